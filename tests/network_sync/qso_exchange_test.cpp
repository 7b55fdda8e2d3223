// The QSO messages on a real opened log with its LAN on loopback, against a far station
// (a raw carrier in this process): a received ADDQSO is logged once, counted and bounded;
// UPDQSO replaces the right QSO; NEEDQSO is answered with at most 50 QSOs; IHAVE asks for
// exactly the gaps it shows, a hundred requests at a time; admission refuses a newcomer with the reason word.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/log_recount.h"
#include "log/store/edit_stamp.h"
#include "log/store/qso_record.h"
#include "log/store/unique_id.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "network/ether_network.h"
#include "network/lan_clock.h"
#include "network/lan_frame.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/qso_wire.h"
#include "network/sequence_id.h"
#include "network/time_distribution.h"
#include "log/store/log_header.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <thread>

namespace {

std::string sealed(std::string text)
{
    PROTOCOL_seal(text);
    return text;
}

std::string textOf(const char* frame)
{
    char out[LAN_MAX_FRAME + 1];
    return std::string(out, PROTOCOL_unseal(frame, out));
}

class QsoExchange : public lifecycle::LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        const std::string ethernet = "1 127.255.255.255 " + std::to_string(port);
        QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ethernet.c_str());
        QxApp().WriteSettingBool(SECTION_Options, KEY_Options_SynLogsDisabled, 0);
        qxtest::writeFile(path(), lifecycle::cqwwLog(lifecycle::cqwwQsos(60)));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        ASSERT_TRUE(NETWORK_getUdpTransport() && NETWORK_getUdpTransport()->IsOpen());
        ASSERT_EQ(SYNC_isEnabled(), 1);
        ASSERT_EQ(far.Open("127.255.255.255", port), 1);
        heard(200); // this station's HELLO
    }
    void TearDown() override
    {
        far.Close();
        LifecycleTest::TearDown();
    }
    // Frames this station sends, as the far station hears them, for the given time.
    std::vector<std::string> heard(int ms = 300)
    {
        std::vector<std::string> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buffer[LAN_MAX_FRAME + 2];
        while (std::chrono::steady_clock::now() < end) {
            NETWORK_poll();
            while (size_t n = far.ReceiveFrame(buffer, sizeof buffer))
                if (n)
                    out.push_back(textOf(buffer));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return out;
    }
    static std::vector<std::string> starting(const std::vector<std::string>& frames, const std::string& head)
    {
        std::vector<std::string> out;
        for (const std::string& f : frames)
            if (f.rfind(head, 0) == 0)
                out.push_back(f);
        return out;
    }
    static std::string addQso(const char* sender, const char* addressee, const char* station, int unique,
                              const char* call, const char* misc = "", int logId = 3)
    {
        return std::string("ADDQSO: \"") + sender + "\" \"" + addressee + "\" \"" + station + "\" " +
               std::to_string(lifecycle::kStart + 7200 + unique) + " 140250 0 5 0 0 0 " + std::to_string(unique) +
               " 1 \"" + call + "\" \"599\" \"59905\" \"\" \"" + misc + "\" \"\" 0 \"\" \"\" \"OP\" " +
               std::to_string(logId);
    }
    // A copy of a QSO whose edit stamp rides above its entry-flags byte.
    static std::string stampedQso(const char* sender, const char* addressee, const char* station, int unique,
                                  const char* call, uint32_t stamp)
    {
        return std::string("ADDQSO: \"") + sender + "\" \"" + addressee + "\" \"" + station + "\" " +
               std::to_string(lifecycle::kStart + 7200 + unique) + " 140250 0 5 0 " +
               std::to_string(stamp << QSOWIRE_STAMP_SHIFT) + " 0 " + std::to_string(unique) + " 1 \"" + call +
               "\" \"599\" \"59905\" \"\" \"\" \"\" 0 \"\" \"\" \"OP\" 3";
    }
    // A correction of the QSO `unique` of STN2 from `sender`: the old identity's call, the
    // new call and the stamp above the entry-flags byte.
    static std::string updQso(const char* sender, int unique, const char* oldCall, const char* call, uint32_t stamp = 0)
    {
        const std::string time = std::to_string(lifecycle::kStart + 7200 + unique);
        return std::string("UPDQSO: \"") + sender + "\" \"\" \"" + sender + "\" " + time + " 140250 0 \"" + oldCall +
               "\" \"STN2\" " + time + " 140250 0 0 " + std::to_string(stamp << QSOWIRE_STAMP_SHIFT) + " 0 " +
               std::to_string(unique) + " 1 \"" + call + "\" \"599\" \"59905\" \"\" \"\" \"\" 0 \"\" \"\" \"OP\" 3";
    }
    // The stamp a heard QSO message carries (its entry-flags token, the 9th of ADDQSO:).
    static uint32_t heardStamp(const std::string& frame, int flagsToken = 9)
    {
        std::string copy = frame;
        char* t[LAN_TOKEN_TABLE_SIZE] = {};
        if (PROTOCOL_tokenize(t, copy.data()) <= flagsToken)
            return 0;
        return uint32_t(PROTOCOL_toInt(t[flagsToken])) >> QSOWIRE_STAMP_SHIFT;
    }
    int dispatch(const std::string& text) { return PROTOCOL_dispatch(sealed(text).c_str(), 0); }
    const tagQSO_v4* find(const char* call)
    {
        for (int i = LOG_getQsoCount() - 1; i >= 0; --i)
            if (std::strcmp(LOG_getQso(i)->szLoggedCall, call) == 0)
                return LOG_getQso(i);
        return nullptr;
    }

    int port = 0;
    CEtherNetwork far;
};

TEST_F(QsoExchange, AReceivedQsoIsLoggedOnceCountedAndBounded)
{
    const int before = LOG_getQsoCount();
    EXPECT_EQ(dispatch(addQso("STN2", "", "STN2", 1, "W1AW")), 1);
    EXPECT_EQ(dispatch(addQso("STN2", "", "STN2", 1, "W1AW")), 1); // heard again
    ASSERT_EQ(LOG_getQsoCount(), before + 1);
    const tagQSO_v4* q = find("W1AW");
    ASSERT_TRUE(q);
    EXPECT_STREQ(q->szStationName, "STN2");
    EXPECT_EQ(q->dwUniqueID, 1u);
    EXPECT_EQ(q->wLogId, 3);
    EXPECT_STREQ(q->szOperator, "OP");
    EXPECT_GT(q->nPoints, 0) << "scored as if typed here";
    EXPECT_EQ(SYNC_findQso("STN2@3", 1, -1), q);

    // Unique ids outside 1 .. 1,000,000 are dropped; control bytes become blanks; a quote,
    // a backslash and a high byte in a text field come through whole.
    EXPECT_EQ(dispatch(addQso("STN2", "", "STN2", 0, "K0ZERO")), 0);
    EXPECT_EQ(dispatch(addQso("STN2", "", "STN2", 1000001, "K0HUGE")), 0);
    EXPECT_FALSE(find("K0ZERO"));
    EXPECT_FALSE(find("K0HUGE"));
    tagQSO_v4 sample = *q;
    sample.dwUniqueID = 2;
    std::strcpy(sample.szLoggedCall, "DL2XX");
    std::strcpy(sample.szMiscInfo, "a\"b\\c\xE9\x01z");
    std::string frame;
    PROTOCOL_setOwnStationName("STN2");
    PROTOCOL_formatAddQso(frame, sample, nullptr);
    PROTOCOL_setOwnStationName("STN1");
    EXPECT_EQ(PROTOCOL_dispatch(frame.c_str(), 0), 1);
    ASSERT_TRUE(find("DL2XX"));
    EXPECT_STREQ(find("DL2XX")->szMiscInfo, "a\"b\\c\xE9 z");

    // Addressed to another station: relayed, not logged.
    EXPECT_EQ(dispatch(addQso("STN2", "STN3", "STN2", 9, "JA9XX")), 1);
    EXPECT_FALSE(find("JA9XX"));

    // An edit replaces the QSO with that unique id and old identity.
    const std::string upd = updQso("STN2", 1, "W1AW", "W1AWX");
    EXPECT_EQ(dispatch(upd), 1);
    EXPECT_FALSE(find("W1AW"));
    ASSERT_TRUE(find("W1AWX"));
    EXPECT_EQ(LOG_getQsoCount(), before + 2);
}

// A correction travels with its edit stamp, and the announcements tell the stamps of the
// QSOs they cover: a station that missed a correction asks for it, one that holds a more
// corrected copy than the announcer's sends it, and an older copy never undoes one.
// Copies from the LAN, whatever names send them, move one QSO's count on by a bounded
// number of corrections in a minute of the LAN's clock: a host that walks a copy up a
// bounded step a frame gets no further. Another QSO has its own minute, and a minute
// later copies are taken again. Opening a log starts every QSO's minute afresh.
TEST_F(QsoExchange, CopiesMoveAQsosCountOnByABoundedNumberOfCorrectionsAMinute)
{
    dispatch(addQso("STN2", "", "STN2", 1, "W1AW"));
    dispatch(addQso("STN2", "", "STN2", 2, "W2AW"));
    const auto countOf = [&](int unique) {
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            if (LOG_getQso(i)->dwUniqueID == uint32_t(unique) && std::strcmp(LOG_getQso(i)->szStationName, "STN2") == 0)
                return QSO_editCount(LOG_getQso(i)->dwEditStamp);
        return uint32_t(~0u);
    };
    const auto stampOf = [](uint32_t count) { return count << QSO_EDIT_STAMP_COUNT_SHIFT; };
    const auto walk = [&](int unique, int frames) {
        for (int k = 0; k < frames; ++k) {
            const std::string call = "W" + std::to_string(unique) + "W" + std::string(1, char('A' + k % 26));
            dispatch(stampedQso(k % 2 ? "STN3" : "STN4", "STN1", "STN2", unique, call.c_str(),
                                stampOf(countOf(unique) + QSO_EDIT_LAN_STEP)));
        }
    };
    walk(1, 40);
    EXPECT_EQ(countOf(1), QSO_EDIT_LAN_RAISE_PER_MINUTE) << "the walk went past the bound";
    // Another QSO: an honest correction is taken.
    dispatch(stampedQso("STN2", "", "STN2", 2, "W2AWX", stampOf(1)));
    EXPECT_EQ(countOf(2), 1u);
    EXPECT_TRUE(find("W2AWX"));
    // A minute of the LAN's clock later, the walk takes its next bound's worth.
    LAN_advanceClock(std::chrono::seconds(61));
    walk(1, 40);
    EXPECT_EQ(countOf(1), 2 * QSO_EDIT_LAN_RAISE_PER_MINUTE) << "copies were not taken a minute later";
    // Within that minute no further; the log opened again takes them at once.
    walk(1, 1);
    EXPECT_EQ(countOf(1), 2 * QSO_EDIT_LAN_RAISE_PER_MINUTE);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    walk(1, 1);
    EXPECT_EQ(countOf(1), 2 * QSO_EDIT_LAN_RAISE_PER_MINUTE + QSO_EDIT_LAN_STEP) << "the bound outlived the log's opening";
}

TEST_F(QsoExchange, CorrectionsMissedOnEitherSideReachTheStationThatLacksThem)
{
    int64_t clock = 1000000; // still: only what each message makes happen is heard
    SYNC_setClock([&] { return clock; });
    for (const char* call : {"W1AW", "W2AW", "W3AW"})
        dispatch(addQso("STN2", "", "STN2", call[1] - '0', call));
    heard(50);
    const uint32_t once = (1u << QSO_EDIT_STAMP_COUNT_SHIFT) | 0x2A;
    const uint32_t twice = (2u << QSO_EDIT_STAMP_COUNT_SHIFT) | 0x01;

    // STN2 corrected its number 2 and the UPDQSO was lost here: its announcement tells.
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"STN2@3\" O 1 1 3/2." + std::to_string(once)), 1);
    EXPECT_EQ(starting(heard(), "NEEDQSO:"), std::vector<std::string> {"NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 2 2"});
    EXPECT_EQ(dispatch(stampedQso("STN2", "STN1", "STN2", 2, "W2AWX", once)), 1);
    ASSERT_TRUE(find("W2AWX"));
    EXPECT_FALSE(find("W2AW"));
    EXPECT_EQ(QSO_editCount(find("W2AWX")->dwEditStamp), 1u);
    EXPECT_EQ(find("W2AWX")->dwEditStamp & 0xFF, QSO_editCheck(*find("W2AWX"))) << "the check is made here";
    EXPECT_TRUE(starting(heard(), "NEEDQSO:").empty());
    // STN2 tells the copy it holds, the one here now.
    const std::string told = "IHAVE: \"STN2\" \"\" \"STN2@3\" O 1 1 3/" + QSOWIRE_toldStamp(2, *find("W2AWX"));
    EXPECT_EQ(dispatch(told), 1);
    const auto afterTold = heard();
    EXPECT_TRUE(starting(afterTold, "NEEDQSO:").empty()) << "equal now: nothing asked";
    EXPECT_TRUE(starting(afterTold, "ADDQSO:").empty()) << "equal now: nothing sent";

    // Older copies change nothing: the uncorrected one answered or heard late, and an
    // unstamped edit of a station that does not stamp, naming an identity gone here.
    EXPECT_EQ(dispatch(addQso("STN2", "STN1", "STN2", 2, "W2AW")), 1);
    EXPECT_EQ(dispatch(addQso("STN2", "", "STN2", 2, "W2AW")), 1);
    const std::string unstamped = updQso("STN3", 2, "W2AW", "W2AWQ");
    EXPECT_EQ(dispatch(unstamped), 1);
    EXPECT_TRUE(find("W2AWX"));
    EXPECT_FALSE(find("W2AWQ"));

    // A second correction whose first this station never saw (its old identity is not the
    // copy here) still replaces it: the stamp names the QSO.
    const std::string second = updQso("STN3", 2, "W2AWZ", "W2AWY", twice);
    EXPECT_EQ(dispatch(second), 1);
    ASSERT_TRUE(find("W2AWY"));
    EXPECT_EQ(QSO_editCount(find("W2AWY")->dwEditStamp), QSO_editCount(twice));
    EXPECT_FALSE(find("W2AWX"));

    // STN2 announces an older copy: it is sent the one here, addressed, stamp and all. A
    // station that tells no corrections (no mark after its runs) is sent nothing.
    EXPECT_EQ(dispatch(told), 1);
    auto pushed = starting(heard(), "ADDQSO: \"STN1\" \"STN2\"");
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_NE(pushed[0].find("\"W2AWY\""), std::string::npos);
    EXPECT_EQ(heardStamp(pushed[0]), find("W2AWY")->dwEditStamp);
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"STN2@3\" O 1 1 3"), 1);
    EXPECT_TRUE(starting(heard(), "ADDQSO:").empty());

    // A correction made here carries its stamp and is announced soon, the QSO's number on.
    int index = -1;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        if (std::strcmp(LOG_getQso(i)->szLoggedCall, "W3AW") == 0)
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_EQ(LOG_changeQso(index, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "W3AWX"); }, 0), 1);
    const uint32_t mine = LOG_getQso(index)->dwEditStamp;
    EXPECT_EQ(QSO_editCount(mine), 1u);
    const auto sentUpdate = starting(heard(60), "UPDQSO:");
    ASSERT_EQ(sentUpdate.size(), 1u);
    EXPECT_EQ(heardStamp(sentUpdate[0], 13), mine);
    clock += 1;
    EXPECT_EQ(starting(heard(60), "IHAVE:"),
              std::vector<std::string> {"IHAVE: \"STN1\" \"\" \"STN2@3\" E 3 1 1/" +
                                        QSOWIRE_toldStamp(3, *LOG_getQso(index))});

    // The own log likewise: an announcer of it that holds an older copy is sent the
    // correction; one that holds a newer copy is asked for it.
    tagQSO_v4 own = *LOG_getQso(0);
    own.wLogId = LOG_getLogId();
    own.dwUniqueID = 0;
    std::strcpy(own.szLoggedCall, "OH1XX");
    ASSERT_EQ(LOG_addQso(&own, 1, 1), 1);
    ASSERT_EQ(LOG_changeQso(LOG_getQsoCount() - 1, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "OH1XY"); }, 0), 1);
    const uint32_t ownStamp = LOG_getQso(LOG_getQsoCount() - 1)->dwEditStamp;
    clock += 100;
    heard(100);
    const std::string ownKey = SYNC_getOwnKey();
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"" + ownKey + "\" E 1 1 1/"), 1);
    pushed = starting(heard(), "ADDQSO: \"STN1\" \"STN2\"");
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_NE(pushed[0].find("\"OH1XY\""), std::string::npos);
    EXPECT_EQ(heardStamp(pushed[0]), ownStamp);
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"" + ownKey + "\" E 1 1 1/1." + std::to_string(ownStamp + 256)), 1);
    EXPECT_EQ(starting(heard(), "NEEDQSO:"),
              std::vector<std::string> {"NEEDQSO: \"STN1\" \"STN2\" \"" + ownKey + "\" 1 1"});
    SYNC_setClock({});
}

// A QSO with the highest unique id a log can hold costs what any QSO costs: forty of them,
// each under a log id of its own, arrive through the port and grow the registry's tables
// of QSOs by number by well under a megabyte (one table as long as the number is 8 MB).
TEST_F(QsoExchange, HighUniqueIdsCostWhatTheQsosHoldNotTheirNumbers)
{
    const int before = LOG_getQsoCount();
    const size_t bytesBefore = SYNC_getMemoryBytes();
    for (int logId = 100; logId < 140; ++logId) {
        const std::string call = "K" + std::to_string(logId) + "HI";
        const std::string qso = sealed(addQso("STN2", "", "STN2", int(QSO_MAX_UNIQUE_ID), call.c_str(), "", logId));
        ASSERT_EQ(far.SendFrame(qso.c_str(), qso.size() + 1), 1);
    }
    const auto sent = std::chrono::steady_clock::now();
    while (LOG_getQsoCount() < before + 40 && std::chrono::steady_clock::now() - sent < std::chrono::seconds(10))
        heard(100);
    ASSERT_EQ(LOG_getQsoCount(), before + 40);
    ASSERT_TRUE(SYNC_findQso("STN2@139", QSO_MAX_UNIQUE_ID, -1));
    EXPECT_LT(SYNC_getMemoryBytes() - bytesBefore, size_t(1) << 20);
}

// Junk on the port costs this station nothing: ten datagrams of a thousand bytes with bit
// 7 set, and the QSO another station sends right after them is logged within a second,
// polled as the main window's timer polls (every 100 ms, not woken by the socket).
TEST_F(QsoExchange, JunkOnThePortDoesNotDelayAQsoFromAnotherStation)
{
    const std::string junk(1000, '\xC1');
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(far.SendFrame(junk.data(), junk.size()), 1);
    const std::string qso = sealed(addQso("STN2", "", "STN2", 1, "W1AW"));
    ASSERT_EQ(far.SendFrame(qso.c_str(), qso.size() + 1), 1);
    const auto sent = std::chrono::steady_clock::now();
    while (!find("W1AW") && std::chrono::steady_clock::now() - sent < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        NETWORK_poll();
    }
    ASSERT_TRUE(find("W1AW"));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
}

TEST_F(QsoExchange, AnswersInsertedAmongTheLogsQsosReachTheFileInTimeOrder)
{
    // Thirty answers to this station, each older than some QSO of the log: they go in
    // between, several per poll, and the file holds the log's QSOs in the log's order.
    const int before = LOG_getQsoCount();
    for (int k = 0; k < 30; ++k) {
        const std::string call = "DL" + std::to_string(k) + "ZZ";
        const std::string text = "ADDQSO: \"STN2\" \"STN1\" \"STN2\" " + std::to_string(lifecycle::kStart + 60 * k + 30) +
                                 " 140250 0 5 0 0 0 " + std::to_string(k + 1) + " 1 \"" + call +
                                 "\" \"599\" \"59905\" \"\" \"\" \"\" 0 \"\" \"\" \"OP\" 3";
        const std::string frame = sealed(text);
        ASSERT_EQ(far.SendFrame(frame.c_str(), frame.size() + 1), 1);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (LOG_getQsoCount() < before + 30 && std::chrono::steady_clock::now() < end)
        NETWORK_poll();
    ASSERT_EQ(LOG_getQsoCount(), before + 30);
    const std::string bytes = qxtest::readFile(path());
    ASSERT_EQ(bytes.size(), size_t(LOG_recordOffset(LOG_getQsoCount())));
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        tagQSO_v4 stored;
        std::memcpy(&stored, bytes.data() + LOG_recordOffset(i), sizeof stored);
        EXPECT_STREQ(stored.szLoggedCall, LOG_getQso(i)->szLoggedCall) << "record " << i;
        EXPECT_EQ(stored.lgmtTime, LOG_getQso(i)->lgmtTime) << "record " << i;
        if (i > 0) {
            EXPECT_LE(LOG_getQso(i - 1)->lgmtTime, LOG_getQso(i)->lgmtTime) << i;
        }
    }
}

TEST_F(QsoExchange, ARequestIsAnsweredWithAtMostFiftyQsos)
{
    heard(50);
    // The log file's 60 QSOs of STN1 under log id 7.
    EXPECT_EQ(dispatch("NEEDQSO: \"STN2\" \"STN1\" \"STN1@7\" 1 60"), 1);
    const auto answers = starting(heard(), "ADDQSO: \"STN1\" \"STN2\" \"STN1\"");
    ASSERT_EQ(answers.size(), 50u);
    EXPECT_NE(answers.front().find(" 1 1 \""), std::string::npos) << answers.front();

    struct Case {
        const char* request;
        size_t answered;
    } cases[] = {
        {"NEEDQSO: \"STN2\" \"STN1\" \"STN1@7\" 5 4", 0},          // last below first
        {"NEEDQSO: \"STN2\" \"STN1\" \"STN1@7\" -5 2", 2},         // negatives find nothing
        {"NEEDQSO: \"STN2\" \"STN1\" \"STN1@7\" 59 99999999", 2},  // clamped to the array
        {"NEEDQSO: \"STN2\" \"STN3\" \"STN1@7\" 1 5", 0},          // asked of another station
        {"NEEDQSO: \"STN2\" \"STN1\" \"NOBODY@1\" 1 5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dispatch(c.request), 1) << c.request;
        EXPECT_EQ(starting(heard(150), "ADDQSO:").size(), c.answered) << c.request;
    }
}

// Requests cost a host one frame each and this station up to 50 answers: the answers are
// bounded per asker (what the asking side may ask, 500 QSOs per 10 s, NEEDQSO and IHAVE
// together) and for all askers together, whatever names the requests carry.
TEST_F(QsoExchange, AnswersAreBoundedPerAskerAndInTotal)
{
    int64_t clock = 2000000;
    SYNC_setClock([&] { return clock; });
    // Sixty QSOs of this opening's own numbering, which both kinds of request reach.
    for (int i = 0; i < 60; ++i) {
        tagQSO_v4 q = *LOG_getQso(i);
        q.wLogId = LOG_getLogId();
        q.dwUniqueID = 0;
        std::snprintf(q.szLoggedCall, sizeof q.szLoggedCall, "OH%dXX%c", i % 10, 'A' + i / 10);
        ASSERT_EQ(LOG_addQso(&q, 1, 1), 1);
    }
    // Each corrected once: an announcer that tells no corrections is sent them.
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        if (LOG_getQso(i)->wLogId != LOG_getLogId())
            continue;
        tagQSO_v4 corrected = *LOG_getQso(i);
        corrected.dwEditStamp = 1u << QSO_EDIT_STAMP_COUNT_SHIFT;
        ASSERT_EQ(LOG_applyNewerCopy(corrected), 1) << i;
    }
    const std::string own = SYNC_getOwnKey();
    heard(50);
    // The answers one request brings, read as they come (the far station's buffer holds a
    // request's worth).
    auto answers = [&](const std::string& request) {
        EXPECT_EQ(dispatch(request), 1) << request;
        size_t n = 0;
        char buffer[LAN_MAX_FRAME + 2];
        for (;;) {
            pollfd p{far.GetSocket(), POLLIN, 0};
            if (::poll(&p, 1, 30) != 1 && far.QueuedFrames() == 0)
                return n;
            while (far.ReceiveFrame(buffer, sizeof buffer) > 0)
                n += textOf(buffer).rfind("ADDQSO:", 0) == 0 || textOf(buffer).rfind("UPDQSO:", 0) == 0;
        }
    };
    auto need = [&](const char* asker) { return std::string("NEEDQSO: \"") + asker + "\" \"STN1\" \"" + own + "\" 1 60"; };
    auto ihave = [&](const char* asker) { return std::string("IHAVE: \"") + asker + "\" \"\" \"" + own + "\" O 1 0 60"; };
    struct Case {
        const char* asker;
        int requests;
        bool announce; // IHAVE instead of NEEDQSO
        size_t answered;
    } cases[] = {
        {"STN2", 12, false, 500}, // 600 asked: one asker's 500
        {"STN2", 3, true, 0},     // the same asker announcing
        {"STN3", 6, true, 300},
        {"STN3", 6, false, 200},
        {"STN4", 15, false, 500},
        {"STN5", 15, true, 500},  // 2,000 answered in all
        {"STN6", 2, false, 0},
    };
    for (const Case& c : cases) {
        size_t got = 0;
        for (int i = 0; i < c.requests; ++i)
            got += answers(c.announce ? ihave(c.asker) : need(c.asker));
        EXPECT_EQ(got, c.answered) << c.asker << (c.announce ? " IHAVE" : " NEEDQSO");
    }
    // Once the window has passed, askers are answered again.
    clock += 11;
    EXPECT_EQ(answers(need("STN6")), 50u);
    EXPECT_EQ(answers(need("STN2")), 50u);
    // An announcement that holds every QSO uncorrected draws this station's corrections:
    // bounded by the same budget.
    clock += 11;
    const std::string uncorrected = "IHAVE: \"STN7\" \"\" \"" + own + "\" O 1 1 61/";
    size_t pushed = 0;
    for (int i = 0; i < 12; ++i)
        pushed += answers(uncorrected);
    EXPECT_EQ(pushed, 500u);
    SYNC_setClock({});
}

TEST_F(QsoExchange, AnAnnouncementAsksForExactlyTheGapsItShows)
{
    int64_t clock = 1000000; // still: the gaps are not asked again meanwhile
    SYNC_setClock([&] { return clock; });
    dispatch(addQso("STN2", "", "STN2", 1, "W1AW"));
    dispatch(addQso("STN2", "", "STN2", 5, "W5AW"));
    EXPECT_EQ(starting(heard(50), "NEEDQSO:"), std::vector<std::string> {"NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 2 4"})
        << "the gap the second QSO shows is asked at once";
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"STN2@3\" O 1 1 10"), 1);
    const auto asked = starting(heard(), "NEEDQSO:");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 2 4");
    EXPECT_EQ(asked[1], "NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 6 10");

    // A relay's announcement waits until the relay has announced the key alone for 180 s.
    EXPECT_EQ(dispatch("IHAVE: \"STN3\" \"\" \"STN2@3\" E 1 1 10"), 1);
    EXPECT_TRUE(starting(heard(), "NEEDQSO:").empty());
    SYNC_setClock({});
}

// A QSO whose number lies above the next one this station holds of its station shows
// what was lost on the way: asked of the station that sent it at once, again every half
// second while it stays lacking, eight times, then left to the announcements.
TEST_F(QsoExchange, AGapInAnotherStationsNumbersIsAskedAtOnceAndAgainUntilFilled)
{
    int64_t clock = 1000000;
    SYNC_setClock([&] { return clock; });
    const auto asked = [&] { return starting(heard(60), "NEEDQSO:"); };
    using Frames = std::vector<std::string>;
    dispatch(addQso("STN2", "", "STN2", 1, "W1AA"));
    EXPECT_TRUE(asked().empty());
    dispatch(addQso("STN2", "", "STN2", 4, "W1AB"));
    EXPECT_EQ(asked(), Frames {"NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 2 3"});
    dispatch(addQso("STN2", "", "STN2", 5, "W1AC"));
    EXPECT_TRUE(asked().empty()) << "asked again only when the first request has had its time";
    clock += 1;
    EXPECT_EQ(asked(), Frames {"NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 2 3"});

    // Number 2 comes as an answer from another holder: the rest is asked of that one, eight
    // times from the last progress, and then no more.
    dispatch(addQso("STN3", "STN1", "STN2", 2, "W1AD"));
    EXPECT_TRUE(asked().empty());
    for (int i = 0; i < 8; ++i) {
        clock += 1;
        EXPECT_EQ(asked(), Frames {"NEEDQSO: \"STN1\" \"STN3\" \"STN2@3\" 3 3"}) << i;
    }
    clock += 1;
    EXPECT_TRUE(asked().empty());
    clock += 1;
    EXPECT_TRUE(asked().empty());

    // A later number asks the hole given up again, with the new gap: one answer's worth (50)
    // at once, so that what comes back fits this station's receive buffer, and the next
    // part as soon as that has come, without waiting for the retry; this station's own
    // numbers and a switched-off synchronisation ask nothing.
    dispatch(addQso("STN2", "", "STN2", 160, "W1AE"));
    EXPECT_EQ(asked(), (Frames {"NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 3 3", "NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 6 54"}));
    for (int n = 3; n <= 54; ++n) {
        if (n == 4 || n == 5)
            continue;
        const std::string call = std::string("N") + char('0' + n % 10) + char('A' + n / 10) + "ZZ";
        dispatch(addQso("STN2", "STN1", "STN2", n, call.c_str()));
    }
    EXPECT_EQ(asked(), (Frames {"NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" 55 104"}));
    dispatch(addQso("STN2", "", "STN1", 9, "W1AF", "", LOG_getLogId()));
    dispatch(addQso("STN2", "", "STN1", 9, "W1AG", "", 7));
    SYNC_setEnabled(0);
    dispatch(addQso("STN2", "", "STN4", 9, "W1AH"));
    clock += 1;
    EXPECT_TRUE(asked().empty());
    SYNC_setClock({});
}

// A station that missed many QSOs asks for them as fast as the request cap lets it: each
// answer's worth as soon as the one before has come, and once 500 were asked within 10 s,
// the next when the window frees; a request the cap holds back is no unanswered try, so the
// gap is never given up for it.
TEST_F(QsoExchange, AStationThatMissedManyQsosAsksAsFastAsTheCapLets)
{
    int64_t clock = 1000000;
    SYNC_setClock([&] { return clock; });
    const auto asked = [&] { return starting(heard(60), "NEEDQSO:"); };
    const auto need = [](int first, int last) {
        return std::vector<std::string> {"NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" " + std::to_string(first) + " " +
                                         std::to_string(last)};
    };
    dispatch(addQso("STN2", "", "STN2", 1, "W1AA"));
    dispatch(addQso("STN2", "", "STN2", 700, "W1AB"));
    int next = 2;
    for (int round = 0; round < 10; ++round) {
        ASSERT_EQ(asked(), need(next, next + 49)) << "round " << round;
        for (int n = next; n < next + 50; ++n) {
            const std::string call = std::string("N") + char('0' + n % 10) + char('A' + n / 10 % 26) + char('A' + n / 260) + "Z";
            dispatch(addQso("STN2", "STN1", "STN2", n, call.c_str()));
        }
        next += 50;
    }
    // 500 asked within the window: nothing more until it frees, however long the retries go on.
    for (int second = 0; second < 10; ++second) {
        EXPECT_TRUE(asked().empty()) << second << " s after the cap was reached";
        clock += 1;
    }
    clock += 1;
    EXPECT_EQ(asked(), need(next, next + 49)) << "the gap was given up while the cap held it back";
    SYNC_setClock({});
}

// Requests all lost (this station cut off the LAN for a few seconds): the holes are asked
// again at once when a later number of their station comes in. A number the holder never
// answers (a QSO deleted there) is asked in two such rounds more, then left to the
// announcements, while newer gaps are still asked at once.
TEST_F(QsoExchange, HolesGivenUpAreAskedAgainByALaterNumberAFewRoundsAtMost)
{
    int64_t clock = 1000000;
    SYNC_setClock([&] { return clock; });
    const auto asked = [&] { return starting(heard(60), "NEEDQSO:"); };
    using Frames = std::vector<std::string>;
    const auto need = [](int n) {
        return Frames {"NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" " + std::to_string(n) + " " + std::to_string(n)};
    };
    // The first request went out with the QSO that showed the hole: seven more, then none.
    const auto runOut = [&](int hole) {
        for (int i = 0; i < 7; ++i) {
            clock += 1;
            EXPECT_EQ(asked(), need(hole)) << hole << " try " << i + 2;
        }
        clock += 1;
        EXPECT_TRUE(asked().empty()) << hole;
        clock += 5;
        EXPECT_TRUE(asked().empty()) << hole;
    };
    dispatch(addQso("STN2", "", "STN2", 1, "W1AA"));
    dispatch(addQso("STN2", "", "STN2", 3, "W1AC"));
    EXPECT_EQ(asked(), need(2));
    runOut(2);
    dispatch(addQso("STN2", "", "STN2", 4, "W1AD"));
    EXPECT_EQ(asked(), need(2)) << "the lost hole is asked again at once";
    dispatch(addQso("STN2", "STN1", "STN2", 2, "W1AB"));
    clock += 1;
    EXPECT_TRUE(asked().empty()) << "filled";

    dispatch(addQso("STN2", "", "STN2", 6, "W1AF"));
    EXPECT_EQ(asked(), need(5));
    runOut(5);
    for (int round = 0; round < 2; ++round) {
        dispatch(addQso("STN2", "", "STN2", 7 + round, "W1AG"));
        EXPECT_EQ(asked(), need(5)) << round;
        runOut(5);
    }
    dispatch(addQso("STN2", "", "STN2", 9, "W1AH"));
    EXPECT_TRUE(asked().empty()) << "left to the announcements";
    dispatch(addQso("STN2", "", "STN2", 11, "W1AJ"));
    EXPECT_EQ(asked(), need(10));
    SYNC_setClock({});
}

// A QSO stored here is announced soon after, from its number: a station that lost the copy
// sees no later number that would show the gap. Six times, as an announcement can be lost
// too; then only the cycle announces the log.
TEST_F(QsoExchange, TheOwnLogIsAnnouncedSoonAfterAQsoIsStored)
{
    int64_t clock = 1000000;
    SYNC_setClock([&] { return clock; });
    tagQSO_v4 q = *LOG_getQso(0);
    q.wLogId = LOG_getLogId();
    q.dwUniqueID = 0;
    std::strcpy(q.szLoggedCall, "OH1XX");
    ASSERT_EQ(LOG_addQso(&q, 1, 1), 1);
    std::strcpy(q.szLoggedCall, "OH2XX");
    q.dwUniqueID = 0;
    ASSERT_EQ(LOG_addQso(&q, 1, 1), 1);
    // The mark after the runs: this station tells corrections (none here).
    const std::string expected = "IHAVE: \"STN1\" \"\" \"" + SYNC_getOwnKey() + "\" O 1 1 2/";
    EXPECT_TRUE(starting(heard(60), "IHAVE:").empty());
    // The test clock counts seconds: each step brings one announcement due.
    for (int step : {1, 1, 1, 1, 2, 3}) {
        clock += step;
        EXPECT_EQ(starting(heard(60), "IHAVE:"), std::vector<std::string> {expected}) << "after " << step << " s more";
    }
    clock += 10;
    EXPECT_TRUE(starting(heard(60), "IHAVE:").empty());
    SYNC_setClock({});
}

// Scattered gaps make one request each: a hundred leave with the announcement, the rest
// with the next LAN polls, every gap asked once and in order.
TEST_F(QsoExchange, ManyScatteredGapsAreAskedAHundredAtATimeEachOnce)
{
    int64_t clock = 1000000; // still: the gaps the QSOs show are asked once, then wait
    SYNC_setClock([&] { return clock; });
    for (int unique = 1; unique < 500; unique += 2)
        dispatch(addQso("STN2", "", "STN2", unique, "W1AW"));
    heard(50);
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"STN2@3\" O 1 1 500"), 1);
    std::vector<std::string> asked;
    char buffer[LAN_MAX_FRAME + 2];
    while (far.ReceiveFrame(buffer, sizeof buffer) > 0) // no poll yet
        asked.push_back(textOf(buffer));
    asked = starting(asked, "NEEDQSO:");
    EXPECT_EQ(asked.size(), 100u);
    for (const std::string& later : starting(heard(), "NEEDQSO:"))
        asked.push_back(later);
    ASSERT_EQ(asked.size(), 250u);
    for (size_t i = 0; i < asked.size(); ++i) {
        const std::string n = std::to_string(2 * (i + 1));
        EXPECT_EQ(asked[i], "NEEDQSO: \"STN1\" \"STN2\" \"STN2@3\" " + n + " " + n);
    }

    // Switched off while requests wait: the waiting ones are not sent.
    clock = 2000000; // past the request window of the first announcement
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"STN2@3\" O 1 1 500"), 1);
    SYNC_setEnabled(0);
    EXPECT_EQ(starting(heard(), "NEEDQSO:").size(), 100u);
    SYNC_setClock({});
}

TEST_F(QsoExchange, AnnouncementsOfTheOwnLogPushWhatTheAnnouncerLacks)
{
    // The log file's QSOs were numbered under log id 7 elsewhere; this opening numbers its
    // own from 1: a QSO stored here is own key number 1.
    tagQSO_v4 q = *LOG_getQso(0);
    q.wLogId = LOG_getLogId();
    q.dwUniqueID = 0;
    std::strcpy(q.szLoggedCall, "OH1XX");
    ASSERT_EQ(LOG_addQso(&q, 1, 1), 1);
    EXPECT_EQ(q.dwUniqueID, 1u);
    heard(50);
    const std::string own = SYNC_getOwnKey();
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"" + own + "\" O 0 1 0"), 1);
    EXPECT_TRUE(starting(heard(), "ADDQSO:").empty());
    EXPECT_EQ(dispatch("IHAVE: \"STN2\" \"\" \"" + own + "\" O 0 0 10"), 1);
    const auto pushed = starting(heard(), "ADDQSO: \"STN1\" \"STN2\"");
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_NE(pushed[0].find("\"OH1XX\""), std::string::npos);
}

TEST_F(QsoExchange, ANewcomerIsJudgedInOrderAndAnsweredWithTheReason)
{
    const std::string first = std::to_string(uint32_t(LOG_getStartTime()));
    const std::string late = std::to_string(uint32_t(LOG_getStartTime()) + 1728001);
    const std::string edge = std::to_string(uint32_t(LOG_getStartTime()) + 1728000);
    const std::string contest = std::to_string(LOG_getContestId());
    struct Case {
        std::string hello;
        const char* reason; // null: admitted
    } cases[] = {
        {"HELLO: \"STN2\" \"\" 1 130 \"SLAVE\" " + contest + " 0 " + first, "PROTOCOL VERSION"},
        {"HELLO: \"STN1\" \"\" 1 131 \"SLAVE\" " + contest + " 0 " + first, "STATION NAME"},
        {"HELLO: \"STN2\" \"\" 1 131 \"SLAVE\" 9999 0 " + first, "CONTESTID"},
        {"HELLO: \"STN2\" \"\" 1 131 \"SLAVE\" " + contest + " 0 " + late, "SYNCDATE"},
        {"HELLO: \"STN2\" \"\" 1 131 \"SLAVE\" " + contest + " 0 " + edge, nullptr},
        {"HELLO: \"STN2\" \"\" 1 0 \"SLAVE\" 0 0 0", nullptr}, // zeros are not checked
        {"HELLO: \"STN1\" \"\" 1 130 \"SLAVE\" 9999 0 " + late, "PROTOCOL VERSION"}, // the first check wins
    };
    for (const Case& c : cases) {
        heard(30);
        EXPECT_EQ(dispatch(c.hello), 1) << c.hello; // relayed either way
        const auto answers = starting(heard(150), "VIOLATION:");
        if (!c.reason) {
            EXPECT_TRUE(answers.empty()) << c.hello;
            continue;
        }
        ASSERT_EQ(answers.size(), 1u) << c.hello;
        EXPECT_EQ(answers[0], std::string("VIOLATION: \"STN1*\" \"\" 1 \"") + c.reason + "\"");
    }

    // Refused itself, this station shows the reason and closes its UDP side.
    EXPECT_EQ(dispatch("VIOLATION: \"STN2*\" \"\" " + std::to_string(PROTOCOL_getInstanceId()) + " \"STATION NAME\""),
              0);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "STN2 detected a network error.\nFor safety, the network is now disabled.\n\n"
                                       "Error:\nA station having the name STN1 is already on the network.");
    EXPECT_TRUE(!NETWORK_getUdpTransport() || !NETWORK_getUdpTransport()->IsOpen());
}

TEST_F(QsoExchange, TheDistributorsTimeSetsTheClockOrIsRefusedOnce)
{
    // The distributor sends its UTC time.
    EXPECT_EQ(NETWORK_isTimeDistributor(), 0);
    LOG_getHeader()->nTimeDistribution = 1;
    EXPECT_EQ(NETWORK_isTimeDistributor(), 1);
    heard(30);
    NETWORK_sendCurrentTime();
    const auto sent = starting(heard(150), "TIME: \"STN1\" \"\" ");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(double(std::stoll(sent[0].substr(sent[0].rfind(' ') + 1))), double(std::time(nullptr)), 5.0);
    LOG_getHeader()->nTimeDistribution = 0;

    // STN2 announces itself as the distributor. Without a setter (only the program's main
    // installs the real one) its time is relayed and the clock left alone.
    EXPECT_EQ(dispatch("HELLO: \"STN2\" \"\" 4321 131 \"MASTER\" 0 0 0"), 1);
    const std::string now = std::to_string(std::time(nullptr));
    EXPECT_EQ(dispatch("TIME: \"STN2\" \"\" " + now), 1);
    EXPECT_TRUE(boxes.boxes.empty());

    std::vector<std::tm> set;
    int refuse = 0;
    NETWORK_setClockSetter([&](const std::tm& utc, int ms) {
        set.push_back(utc);
        EXPECT_EQ(ms, 0);
        return refuse;
    });
    // After 2038: read as 64 bits.
    EXPECT_EQ(dispatch("TIME: \"STN2\" \"\" 4102444800"), 1);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].tm_year, 200);
    EXPECT_EQ(set[0].tm_mon, 0);
    EXPECT_EQ(set[0].tm_mday, 1);

    // Refused: asked once; after No the time is ignored and still relayed.
    refuse = 1;
    boxes.answers.push_back(platform::IDNO);
    EXPECT_EQ(dispatch("TIME: \"STN2\" \"\" " + now), 1);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(PROTOCOL_isTimeRefused(), 1);
    EXPECT_EQ(dispatch("TIME: \"STN2\" \"\" " + now), 1);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    PROTOCOL_setTimeRefused(0);
    NETWORK_setClockSetter({});
}

TEST_F(QsoExchange, TheSlowStepAnnouncesEveryKeyAndTheRequestsAreCapped)
{
    heard(30);
    // The log file's QSOs carry this station's name under an earlier log id, numbered
    // elsewhere: announced as another's log ('E'). The first step starts the cycle.
    SYNC_onTimer();
    EXPECT_TRUE(starting(heard(100), "IHAVE:").empty());
    SYNC_onTimer();
    auto announced = starting(heard(150), "IHAVE:");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], "IHAVE: \"STN1\" \"\" \"STN1@7\" E 1 1 60/");
    // Nine silent steps end the cycle; then it starts again.
    for (int i = 0; i < 10; ++i)
        SYNC_onTimer();
    EXPECT_TRUE(starting(heard(100), "IHAVE:").empty());
    SYNC_onTimer();
    EXPECT_EQ(starting(heard(150), "IHAVE:").size(), 1u);

    // A relay's announcement is acted on once the same relay has announced the key for
    // 180 s without the owner; the owner's own announcement restarts that wait. (Only the
    // requests to the relay count here: the owner is asked again.)
    int64_t clock = 1000000;
    SYNC_setClock([&] { return clock; });
    const std::string toRelay = "NEEDQSO: \"STN1\" \"STN3\"";
    EXPECT_EQ(dispatch("IHAVE: \"STN3\" \"\" \"STN5@1\" E 1 1 3"), 1);
    clock += 179;
    EXPECT_EQ(dispatch("IHAVE: \"STN3\" \"\" \"STN5@1\" E 1 1 3"), 1);
    EXPECT_TRUE(starting(heard(150), toRelay).empty());
    clock += 1;
    EXPECT_EQ(dispatch("IHAVE: \"STN3\" \"\" \"STN5@1\" E 1 1 3"), 1);
    announced = starting(heard(150), toRelay);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], "NEEDQSO: \"STN1\" \"STN3\" \"STN5@1\" 1 3");
    EXPECT_EQ(dispatch("IHAVE: \"STN5\" \"\" \"STN5@1\" O 1 1 3"), 1);
    heard(100);
    clock += 11;
    EXPECT_EQ(dispatch("IHAVE: \"STN3\" \"\" \"STN5@1\" E 1 1 3"), 1);
    EXPECT_TRUE(starting(heard(150), toRelay).empty());

    // Held runs of 50 with one number lacking between them: each request counts 50, and
    // the requests of 10 s stop at 500 QSOs. (Only the requests to the owner count here:
    // the relay's key above is asked again of its owner.)
    const std::string toOwner = "NEEDQSO: \"STN1\" \"STN4\"";
    clock += 11;
    std::string runs = "50";
    for (int i = 0; i < 14; ++i)
        runs += "-1-50";
    EXPECT_EQ(dispatch("IHAVE: \"STN4\" \"\" \"STN4@2\" O 1 1 " + runs), 1);
    EXPECT_EQ(starting(heard(200), toOwner).size(), 10u);
    EXPECT_EQ(dispatch("IHAVE: \"STN4\" \"\" \"STN4@2\" O 1 1 " + runs), 1);
    EXPECT_TRUE(starting(heard(150), toOwner).empty());
    clock += 11;
    EXPECT_EQ(dispatch("IHAVE: \"STN4\" \"\" \"STN4@2\" O 1 1 " + runs), 1);
    EXPECT_EQ(starting(heard(200), toOwner).size(), 10u);
    SYNC_setClock({});
}

} // namespace
