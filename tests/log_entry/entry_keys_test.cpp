#include "foundation/frame_text_command_hooks.h"
#include "foundation/key_codes.h"
#include "keying/cw/morse_engine.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_store.h"
#include "log/entry/text_commands.h"
#include "log/entry_window_link.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log_lifecycle/cqww_log_fixture.h"

#include <deque>
#include <set>

namespace {

using namespace lifecycle;

// A CQ WW log with one QSO an hour, an entry line with a stand-in window that records its
// status lines, the entry timer and the answers of the dialogs.
class EntryKeysTest : public LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        std::vector<Qso> qsos;
        for (int i = 0; i < kQsos; ++i)
            qsos.push_back({i % 2 ? "DL1AB" : "K1ZZ" + std::to_string(i), 5, "14", kStart + 3600 * i, uint32_t(i + 1)});
        qsos[7].call = "JA1XY";
        qxtest::writeFile(path(), cqwwLog(qsos));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        tagENTRY_WINDOW_LINK& link = LOG_entryWindowLink();
        link.hasWindow = true;
        link.repaint = [] {};
        link.visibleLines = [] { return 10; };
        link.setStatusText = [this](int slot, const std::string& text, int) { status[slot] = text; };
        link.clearStatusTexts = [this](bool) { status.clear(); };
        link.startEntryTimer = [this](int ms) { timerMs = ms; };
        link.killEntryTimer = [this] { timerMs = 0; };
        FRAME_setAskStringHandler([this](const std::string& title, const std::string&, std::string& value, bool) {
            asked.push_back(title);
            if (answers.empty())
                return false;
            value = answers.front();
            answers.pop_front();
            return true;
        });
        LOG_setupEntryFields();
        LOG_initQsoRecord(entry(), 0, INITQSO_CLEAR_ALL, 5, 0);
        LOG_gotoQso(kQsos + 1);
    }
    void TearDown() override
    {
        FRAME_setAskStringHandler({});
        LOG_entryWindowLink() = tagENTRY_WINDOW_LINK{};
        LOG_setAutoGuessMode(0);
        LifecycleTest::TearDown();
    }
    tagQSO_v4* entry() { return LOG_getQso(LOG_getQsoCount()); }
    void type(const std::string& text)
    {
        for (char c : text)
            LOG_routeEntryKey(c, 0);
    }
    void ctrl(int key, int extra = 0) { LOG_routeEntryKey(key, KEYMOD_CTRL | extra); }

    static constexpr int kQsos = 40;
    std::map<int, std::string> status;
    std::deque<std::string> answers;
    std::vector<std::string> asked;
    int timerMs = 0;
};

TEST_F(EntryKeysTest, TwelveHourJumpsLandNextToTheQsoTwelveHoursAway)
{
    // One QSO an hour: the search stops on its last probe, which lies at the twelve-hour
    // mark or one QSO before it; past the last QSO it reaches the entry.
    struct Step {
        int key, index;
    };
    const Step steps[] = {
        {KEY_PAGE_UP, 27},   // from the entry: the last QSO (39 h) is the reference
        {KEY_PAGE_UP, 14},   // 15 h is the mark
        {KEY_PAGE_DOWN, 26}, // 26 h is the mark
        {KEY_PAGE_DOWN, 37},
        {KEY_PAGE_DOWN, kQsos},
    };
    for (const Step& s : steps) {
        ctrl(s.key);
        EXPECT_EQ(LOG_getCursorIndex(), s.index);
    }
    LOG_gotoQso(1);
    ctrl(KEY_PAGE_UP); // on the first QSO it stays there
    EXPECT_EQ(LOG_getCursorIndex(), 0);
}

TEST_F(EntryKeysTest, GoToQsoTakesDigitsFromTheCallsignOrTheDialog)
{
    struct Case {
        const char* typed;
        const char* answer; // null: cancel
        int index;
    };
    const Case cases[] = {
        {"12", nullptr, 11}, {"", "START", 0}, {"", "LAST", kQsos}, {"", "5", 4}, {"", nullptr, kQsos},
    };
    int asks = 0;
    const char* answer = nullptr;
    LOG_setGotoQsoAsker([&](std::string& target) {
        ++asks;
        if (!answer)
            return false;
        target = answer;
        return true;
    });
    for (const Case& c : cases) {
        LOG_gotoQso(kQsos + 1);
        type(c.typed);
        answer = c.answer;
        asks = 0;
        ctrl(KEY_VIRTUAL + 'G');
        EXPECT_EQ(LOG_getCursorIndex(), c.index) << c.typed << "/" << (c.answer ? c.answer : "cancel");
        EXPECT_EQ(asks, c.typed[0] ? 0 : 1);
    }
    LOG_setGotoQsoAsker(nullptr);
}

TEST_F(EntryKeysTest, SearchCallsignFindsEarlierQsosAndReportsMisses)
{
    type("JA1XY");
    ctrl(KEY_VIRTUAL + 'G', KEYMOD_SHIFT);
    EXPECT_EQ(LOG_getCursorIndex(), 7);
    EXPECT_EQ(LOG_getQso(kQsos)->szLoggedCall[0], '\0') << "the entry is initialised before the jump";

    LOG_gotoQso(kQsos + 1);
    answers = {"ZZ9ZZ"};
    ctrl(KEY_VIRTUAL + 'G', KEYMOD_SHIFT);
    EXPECT_EQ(asked, std::vector<std::string>{"Goto Callsign"});
    EXPECT_EQ(status[2], "Callsign not found");
    EXPECT_EQ(LOG_getCursorIndex(), kQsos);
}

TEST_F(EntryKeysTest, CwSpeedFromTheCallsignFieldIsCheckedAgainstItsLimits)
{
    struct Case {
        const char* typed;
        int speed;
        const char* message;
        bool cleared;
    };
    const Case cases[] = {
        {"28", 28, "", true},
        {"9", 28, "Minimum CW speed=12 WPM", false},
        {"61", 28, "Maximum CW speed=60 WPM", false},
        {"12", 12, "", true},
    };
    for (const Case& c : cases) {
        LOG_initQsoRecord(entry(), 0, INITQSO_CLEAR_TEXTS, 5, 0);
        entry()->abyCaret[LOG_getEntryFieldIndex(FIELD_CALLSIGN)] = 0;
        status.clear();
        type(c.typed);
        LOG_routeEntryKey(KEY_VIRTUAL + 'V', KEYMOD_ALT);
        EXPECT_EQ(MORSE_getSpeed(), c.speed) << c.typed;
        EXPECT_EQ(status[0], c.message) << c.typed;
        EXPECT_EQ(entry()->szLoggedCall[0] == '\0', c.cleared) << c.typed;
    }
}

TEST_F(EntryKeysTest, DelayedGuessRunsOnlyAfterATimerStartedByCallsignKeys)
{
    LOG_setAutoGuessMode(2);
    type("DL");
    EXPECT_EQ(timerMs, 1500);
    EXPECT_EQ(LOG_getEntryField(entry()->byCurrentField)->type, FIELD_CALLSIGN) << "no guess while typing";
    LOG_onEntryActionTimer();
    EXPECT_EQ(timerMs, 0);
    EXPECT_EQ(LOG_getEntryField(entry()->byCurrentField)->type, FIELD_CALLSIGN) << "the simulated Space stays";
    type(" ");
    EXPECT_NE(LOG_getEntryField(entry()->byCurrentField)->type, FIELD_CALLSIGN);
    type("1");
    EXPECT_EQ(timerMs, 0) << "a key outside the callsign field kills the timer";
}

TEST_F(EntryKeysTest, ModeChangeConvertsTheReportsBetweenThreeAndTwoDigits)
{
    struct Case {
        int from, to;
        const char *sent, *rcvd, *sentAfter, *rcvdAfter;
    };
    const Case cases[] = {
        {0, 1, "599", "59914", "59", "5914"},
        {1, 0, "59", "5914", "599", "59914"},
        {0, 1, "5", "", "5", ""},
        // A report in dB and an RST are not each other's: the new mode's default report,
        // the exchange after it kept.
        {0, 6, "599", "59914", "+00", "+0014"},
        {6, 1, "-05", "-1214", "59", "5914"},
        {1, 7, "57", "5914", "+00", "+0014"},
        {7, 6, "-05", "-1214", "-05", "-1214"},
    };
    for (const Case& c : cases) {
        tagQSO_v4* q = entry();
        q->nModeID = c.from;
        std::strcpy(q->szRstSent, c.sent);
        std::strcpy(q->szRcvd, c.rcvd);
        LOG_changeEntryMode(q, 0, c.to, 0);
        EXPECT_STREQ(q->szRstSent, c.sentAfter);
        EXPECT_STREQ(q->szRcvd, c.rcvdAfter);
        EXPECT_EQ(q->nModeID, c.to);
        EXPECT_EQ(LOG_getCurrentModeId(), c.to);
    }
}

// A word of the text-command table (or a mode word) that the line refuses is said in the
// status line and leaves the callsign field empty: the call typed next is stored as it was
// typed, never behind the word. The refused words of this log's state, among them SWAP
// with one radio and the modes CQ WW CW lacks.
TEST_F(EntryKeysTest, ARefusedWordLeavesTheCallsignFieldToTheNextCall)
{
    std::vector<std::string> words = {"SWAP", "RTTY", "SSB", "PSK", "FT8"};
    for (int i = 0; i < TEXTCMD_COUNT; ++i)
        if (LOG_textCommands[i].nCode != 27)
            words.push_back(LOG_textCommands[i].szName);
    std::set<std::string> refused;
    int n = 0;
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        LOG_gotoQso(LOG_getQsoCount() + 1);
        LOG_initQsoRecord(entry(), 0, INITQSO_CLEAR_TEXTS, -1, -1);
        status.clear();
        type(word);
        LOG_routeEntryKey(13, 0);
        if (LOG_getTextCommandRefusal().empty() || !LOG_isEnteringNewQso())
            continue;
        refused.insert(word);
        EXPECT_NE(status[0].find(word), std::string::npos) << status[0];
        EXPECT_STREQ(entry()->szLoggedCall, "");
        EXPECT_EQ(LOG_getEntryField(entry()->byCurrentField)->type, FIELD_CALLSIGN);
        const int before = LOG_getQsoCount();
        const std::string call = "DL" + std::to_string(n++ % 10) + "AAB";
        type(call + " 14");
        LOG_routeEntryKey(13, 0);
        ASSERT_EQ(LOG_getQsoCount(), before + 1) << "not stored: " << status[0];
        EXPECT_EQ(std::string(LOG_getQso(before)->szLoggedCall), call);
    }
    EXPECT_TRUE(refused.count("SWAP") && refused.count("RTTY") && refused.count("FT8"));
}

// A word typed over the callsign of a logged row (Ctrl+G to it, Ctrl+W, the word, Enter)
// leaves the cursor on that row's callsign, not in the field the QSO was stored from:
// the next keys edit the call, never the exchange. Band, frequency and mode words, which
// change the row, and a refused word alike.
TEST_F(EntryKeysTest, AWordTypedOverALoggedRowKeepsTheCursorOnItsCallsign)
{
    const struct {
        const char* word;
        int band; // -1: the row's band stays
    } cases[] = {{"40", 3}, {"21025", 7}, {"CW", -1}, {"SWAP", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // A QSO stored by Enter in its exchange field.
        LOG_gotoQso(LOG_getQsoCount() + 1);
        type("DL5XX 14");
        ASSERT_EQ(LOG_getEntryField(entry()->byCurrentField)->type, FIELD_RCVD);
        LOG_routeEntryKey(13, 0);
        const int row = LOG_getQsoCount() - 1;
        ASSERT_STREQ(LOG_getQso(row)->szLoggedCall, "DL5XX");
        type(std::to_string(row + 1));
        ctrl(KEY_VIRTUAL + 'G');
        ASSERT_EQ(LOG_getCursorIndex(), row);
        const int band = LOG_getQso(row)->nBandID;
        ctrl(KEY_VIRTUAL + 'W');
        type(c.word);
        LOG_routeEntryKey(13, 0);
        ASSERT_EQ(LOG_getCursorIndex(), row);
        tagQSO_v4* q = LOG_getQso(row);
        EXPECT_EQ(q->nBandID, c.band < 0 ? band : c.band);
        EXPECT_STREQ(q->szLoggedCall, "DL5XX");
        EXPECT_EQ(LOG_getEntryField(q->byCurrentField)->type, FIELD_CALLSIGN);
        const std::string rcvd = q->szRcvd;
        ctrl(KEY_VIRTUAL + 'W');
        type("K1ZZ");
        EXPECT_STREQ(q->szLoggedCall, "K1ZZ");
        EXPECT_EQ(std::string(q->szRcvd), rcvd);
        LOG_gotoQso(LOG_getQsoCount() + 1);
    }
}

TEST_F(EntryKeysTest, UpTakesShiftFromItsOwnKeyWhateverTheKeyboardHoldsNow)
{
    // Two QSOs of another station after this station's last one (row 39).
    ASSERT_GE(addLanQso("OH1AA", -1, 60, 9001), 0);
    ASSERT_GE(addLanQso("OH2BB", -1, 60, 9002), 0);
    const int ownLast = kQsos - 1, farLast = kQsos + 1;
    ASSERT_STREQ(LOG_getQso(farLast)->szStationName, "RUN2");
    // A key typed ahead of a busy program comes out of the queue while the keyboard holds
    // what the operator pressed after it: Shift for the next capital letter, or nothing.
    bool heldNow = false;
    LOG_entryWindowLink().shiftDown = [&heldNow] { return heldNow; };
    bool myLogOnly = false;
    LOG_entryWindowLink().scrollInMyLog = [&myLogOnly] { return myLogOnly; };
    const struct {
        bool myLogOnly;
        int modifiers;
        int row;
    } cases[] = {{false, 0, farLast}, {false, KEYMOD_SHIFT, ownLast}, {true, 0, ownLast}, {true, KEYMOD_SHIFT, farLast}};
    for (const auto& c : cases)
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(c.myLogOnly ? "my log only, " : "") + (c.modifiers ? "Shift+Up" : "Up") +
                         (held ? ", Shift held now" : ""));
            myLogOnly = c.myLogOnly;
            heldNow = held;
            LOG_gotoQso(LOG_getQsoCount() + 1);
            LOG_routeEntryKey(KEY_UP, c.modifiers);
            EXPECT_EQ(LOG_getCursorIndex(), c.row);
        }
}

TEST_F(EntryKeysTest, FrequencyChangeMovesTheEntryToAContestBandOnly)
{
    LOG_changeEntryFrequency(0, 70250, -1); // 7025.0 kHz
    EXPECT_EQ(entry()->nBandID, 3);
    LOG_changeEntryFrequency(0, 101200, -1); // 10 MHz: no CQ WW band
    EXPECT_EQ(entry()->nBandID, 3);
}

TEST_F(EntryKeysTest, TextCommandDialogRefusesAnUnknownWord)
{
    answers = {"NOSUCHWORD"};
    type("K1ZZ");
    LOG_initQsoRecord(entry(), 0, INITQSO_CLEAR_TEXTS, 5, 0);
    ctrl(KEY_VIRTUAL + 'X');
    EXPECT_EQ(asked, std::vector<std::string>{"Text command"});
    EXPECT_EQ(LOG_getEntryField(entry()->byCurrentField)->type, FIELD_CALLSIGN);
}

} // namespace

namespace {

TEST(EntryEditor, KeysEditTheTextAsTheFieldFlagsSay)
{
    struct Case {
        const char* text;
        int caret, width, classWord, key, modifiers;
        const char* after;
        int caretAfter, changed;
    };
    const int call = 0x9 | 0x700, rst = 0x2 | 0x100, loc = 0x4 | 0x1 | 0x2300;
    const Case cases[] = {
        {"599", 1, 3, rst, '7', 0, "579", 2, 1},                      // overwrite
        {"DL1ABC", 3, 13, call, 8, KEYMOD_CTRL, "ABC", 0, 1},          // Ctrl+Backspace keeps the rest
        {"DL1ABC", 3, 13, call, KEY_DELETE, KEYMOD_CTRL, "DL1", 3, 1}, // Ctrl+Delete cuts to the end
        {"DL1ABC", 3, 13, call, 8, 0, "DLABC", 2, 1},
        {"DL?AB", 2, 13, call, '1', 0, "DL1AB", 3, 1},                 // '?' is overwritten in insert mode
        {"DL1AB", 2, 13, call, 'x', 0, "DLX1AB", 3, 1},                // upper-cased and inserted
        {"JN18EU", 6, 9, loc, 'A', 0, "JN18EU", 6, 0},                 // nothing at or after 6
        {"JN18EUAB", 6, 9, loc, KEY_RIGHT, 0, "JN18EUAB", 6, 0},       // Right stops at 6
        {"599", 3, 3, rst, 'A', 0, "599", -1, 0},                      // refused by the class
        {"DL1", 0, 13, call, 8, 0, "DL1", 0, 0},
        {"DL1", 1, 13, call, KEY_END, 0, "DL1", 3, 0},
        {"DL1", 1, 13, call, KEY_UP, 0, "DL1", -1, 0},
    };
    for (const Case& c : cases) {
        char text[32] = {};
        std::strcpy(text, c.text);
        int changed = 0;
        const int caret = LOG_editFieldText(c.key, c.modifiers, text, c.caret, c.width, c.classWord, changed);
        EXPECT_STREQ(text, c.after) << c.text << " key " << c.key;
        EXPECT_EQ(caret, c.caretAfter) << c.text << " key " << c.key;
        EXPECT_EQ(changed, c.changed) << c.text << " key " << c.key;
    }
}

} // namespace

// A guessed zone is typed over, not appended to: the Rcvd field overwrites from its caret,
// which the guess leaves just after the report.
TEST_F(EntryKeysTest, TypingOverAGuessedZoneReplacesIt)
{
    struct Case {
        const char *call, *typed, *rcvd;
    };
    const Case cases[] = {
        {"K1ABC", "5", "5995"},
        {"W6XX", "3", "5993"},
        {"DL1ZZ", "14", "59914"},
        {"DL1ZZ", "15", "59915"},
    };
    for (const Case& c : cases) {
        LOG_setAutoGuessMode(1);
        LOG_initQsoRecord(entry(), 0, INITQSO_CLEAR_ALL, 5, 0);
        LOG_gotoQso(kQsos + 1);
        type(c.call);
        type(" ");
        type(c.typed);
        EXPECT_STREQ(entry()->szRcvd, c.rcvd) << c.call << " " << c.typed;
    }
}
