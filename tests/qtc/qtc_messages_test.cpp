/*
 * Follows a QTC message text from its settings key to the keyer. The tests check how a set, an
 * index, a family and the label or text choice give a key's id and name, which keys an opened log
 * writes to the ini file, how a text expands, and which posts carry the result to the keyer. All
 * but the first test open a WAE log beforehand; the ini test shows that the log's mode category
 * decides whether the CW or the RTTY keys are read and written. The settings are read back through
 * the two helpers, by family or by single key.
 */
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "log/log_open.h"
#include "platform/ini_store.h"
#include "platform/post_queue.h"
#include "qtc/qtc_messages.h"
#include "qtc_fixture.h"

using namespace qtctest;

namespace {

// The family is compared from the third character, after "Rx" or "Tx", so "Cw" gathers the keys of
// both sets: RxCwF1Label as well as TxCwF1Label.
std::vector<std::pair<std::string, std::string>> keysOf(const std::string& family)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : platform::getProfileSection("QTC", QxApp().GetIniPath()))
        if (key.compare(2, family.size(), family) == 0)
            out.emplace_back(key, value);
    return out;
}

std::string valueOf(const std::string& key)
{
    std::string out;
    QxApp().GetSettingStringByName("QTC", key.c_str(), "<none>", out);
    return out;
}

} // namespace

TEST(QtcMessageKeys, IdsAndIndexesFollowTheKeysOfEachSet)
{
    // A text's id is 100 above its label's. The transmit set has no F8 and F9, yet the ids leave
    // room for them: index 6 (F7) is 2647, but index 11 (CR) is 2654 and not 2652.
    struct Case {
        int set, index;
        bool rtty, text;
        unsigned id;
        const char* name;
    } cases[] = {
        {0, 0, false, false, 2501, "RxCwF1Label"},      {0, 14, true, true, 2635, "RxRttyPLUSMessage"},
        {0, 7, false, true, 2608, "RxCwF8Message"},     {1, 6, false, true, 2647, "TxCwF7Message"},
        {1, 7, false, false, 2550, "TxCwF10Label"},     {1, 10, true, false, 2573, "TxRttyINSLabel"},
        {1, 12, true, true, 2675, "TxRttyPLUSMessage"}, {1, 11, false, true, 2654, "TxCwCRMessage"},
    };
    SETTINGS_initNames();
    for (const Case& c : cases) {
        EXPECT_EQ(QTC_getMessageKeyId(c.set, c.index, c.rtty, c.text), c.id) << c.name;
        EXPECT_STREQ(SETTINGS_getName(c.id), c.name);
    }
    // Each row is set, index, result. The receive set runs to 14 and the transmit set to 12. An
    // index outside its set gives 0, not the nearest end, and so does an unknown set.
    const int clamps[][3] = {{1, 13, 0}, {0, 14, 14}, {1, 12, 12}, {0, -1, 0}, {0, 15, 0}, {2, 3, 0}, {-1, 0, 0}};
    for (const auto& c : clamps)
        EXPECT_EQ(QTC_clampMessageIndex(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(QtcTest, OpeningALogWritesTheFiftySixKeysOfItsModeFamily)
{
    open(waeStation(), {});
    // 15 receive and 13 transmit messages, each with a label and a text: (15 + 13) * 2 = 56.
    EXPECT_EQ(keysOf("Cw").size(), 56u);
    EXPECT_EQ(keysOf("Rtty").size(), 0u);
    EXPECT_EQ(valueOf("RxCwF3Message"), "$MYCALL");
    EXPECT_EQ(valueOf("RxRttyF3Label"), "<none>");
    EXPECT_EQ(valueOf("TxCwINSMessage"), "$NEXT $DONE $TIME $CALLSIGN $SERIAL");
    EXPECT_EQ(valueOf("TxCwF12Label"), "Not used");
    EXPECT_EQ(valueOf("TxCwF12Message"), "");
    EXPECT_EQ(QTC_getMessageLabel(QTC_SET_TRANSMIT, 1), "&QTC $QTC");
    EXPECT_EQ(QTC_getMessageText(QTC_SET_RECEIVE, 13), "$NEXT R");

    // A key the operator changed keeps its text; an RTTY log writes the RTTY family and
    // leaves the CW keys as they were.
    QxApp().WriteSettingStringByName("QTC", "RxCwF1Message", "QTC? PSE");
    // Written before an RTTY log is opened, so opening it has to fill in the other keys around
    // this one.
    QxApp().WriteSettingStringByName("QTC", "RxRttyF2Message", "QRV QRV");
    // Taken after the change to RxCwF1Message, so the comparison below also proves that the
    // operator's text survives.
    const auto cw = keysOf("Cw");
    Station rtty = waeStation("K1ABC", 3);
    open(rtty, {}, "RTTY.qx4");
    EXPECT_EQ(keysOf("Cw"), cw);
    EXPECT_EQ(keysOf("Rtty").size(), 56u);
    EXPECT_EQ(QTC_getMessageText(QTC_SET_RECEIVE, 1), "QRV QRV");
    EXPECT_EQ(QTC_getMessageText(QTC_SET_RECEIVE, 2), "");
    EXPECT_EQ(QTC_getMessageLabel(QTC_SET_RECEIVE, 2), "Not used");
    EXPECT_EQ(valueOf("TxRttyINSMessage"), "QTC: $QTC QTC: $QTC$13$SERIES~QSL? DE $MYCALL KKK");
    EXPECT_EQ(valueOf("TxRttyPLUSMessage"), "TU DE $MYCALL $SAVE");

    // The editor's way: change, then save under the store's category.
    QTC_setMessageText(QTC_SET_TRANSMIT, 0, "QRV? PSE");
    QTC_setMessageLabel(QTC_SET_TRANSMIT, 0, nullptr);
    QTC_saveMessages(-1);
    EXPECT_EQ(valueOf("TxRttyF1Message"), "QRV? PSE");
    EXPECT_EQ(valueOf("TxRttyF1Label"), "");
    EXPECT_EQ(valueOf("TxCwF1Message"), "QRV?");
}

TEST_F(QtcTest, MessageTextsExpandToTheBytesTheKeyerSends)
{
    // The window's macros are asked by name and return false for a name they don't know. The other
    // macros don't come from this callback: $MYCALL from the station, $LOGGED from the
    // correspondent, while $SAVE and $VALID call save.
    open(waeStation(), {});
    int saves = 0;
    tagQTC_EXPANSION_CONTEXT context;
    context.correspondent = "OH2BH";
    context.save = [&saves] { ++saves; };
    context.windowMacro = [](const std::string& name, tagQTC_EXPANSION& x) {
        if (name == "$QTC")
            x.text += "12/10";
        else if (name == "$SERIES")
            x.text += "0010-DL1AA-001\r0011-F5AA-002\r";
        else if (name == "$NEXT")
            x.skipBlank = true;
        else if (name == "$STOP")
            x.cancelled = true;
        else
            return false;
        return true;
    };
    // An unknown or lower-case macro expands to nothing, and $13 gives a carriage return in mode 2
    // but nothing in mode 0. "#" puts A0 and A1 around the next word or quoted text and swallows
    // the blank after it. The expected literals are split after \xA0 because a hex escape would
    // take the following "a" as another digit.
    struct Case {
        const char* text;
        int mode;
        std::string bytes;
        int saves;
    } cases[] = {
        {"QSL $QTC", 0, "QSL 12/10", 0},
        {"QTC: $QTC QTC: $QTC$13$SERIES~QSL? DE $MYCALL KKK", 2,
         "QTC: 12/10 QTC: 12/10\r0010-DL1AA-001\r0011-F5AA-002\r~QSL? DE K1ABC KKK", 0},
        {"$13", 0, "", 0},
        {"$MYCALL$13", 2, "K1ABC\r", 0},
        {"$UNKNOWN R", 0, " R", 0},
        {"$FIELD?", 0, "?", 0},
        {"$mycall", 0, "", 0},
        {"$ $", 0, " ", 0},
        {"$NEXT R", 0, "R", 0},
        {"TU $SAVE", 0, "TU ", 1},
        {"$VALID TU", 2, " TU", 1},
        {"$LOGGED $LOGGEDCALL?", 0, "OH2BH OH2BH?", 0},
        {"#abc def", 0, "\xA0" "abc\xA1" "def", 0},
        {"#abc", 0, "\xA0" "abc\xA1", 0},
        {"#'a b'~x", 0, "\xA0'a b'\xA1~x", 0},
        {"#\"x y\" z #q", 0, "\xA0\"x y\"\xA1z \xA0q\xA1", 0},
        {"#\"open ~ quote", 0, "\xA0\"open ~ quote\xA1", 0},
        {"A $STOP B", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The lambda counts into this one variable, so it starts again from zero for each text.
        saves = 0;
        context.mode = c.mode;
        const tagQTC_EXPANSION x = QTC_expandMessage(c.text, context);
        EXPECT_EQ(x.text, c.bytes);
        EXPECT_EQ(saves, c.saves);
    }
}

TEST_F(QtcTest, ASentMessageGoesToTheKeyerThenABlank)
{
    open(waeStation(), {});
    // Empties the queue, so that what is taken below was posted by the three sends alone.
    platform::takePostedMessages();
    tagQTC_EXPANSION_CONTEXT context;
    context.correspondent = "DL1AA";
    // The last argument comes back as the wParam of the post. The two sends below pass 0, so a
    // post from either would also fail the check for 1.
    QTC_sendMessage("TU $LOGGED", context, 1);
    context.mode = 1; // phone: the keyer has nothing to send
    QTC_sendMessage("TU", context, 0);
    context.mode = 2;
    QTC_sendMessage("", context, 0);
    const auto posted = platform::takePostedMessages();
    std::vector<std::string> texts;
    for (const auto& m : posted)
        if (m.message == QXM_KEYER_SEND_TEXT) {
            EXPECT_EQ(m.wParam, 1u);
            texts.push_back(reinterpret_cast<const char*>(m.lParam));
        }
    EXPECT_EQ(texts, (std::vector<std::string> {"TU DL1AA", " "}));
}
