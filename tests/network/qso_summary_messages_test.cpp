/*
 * Pins down the text of the QSO and summary messages, then checks which QSO message really leaves
 * the station. The first tests pass a record or the log header to a formatter and compare the
 * resulting text. For QSO frames they also feed the frame back to the dispatcher under another
 * station name. The last test sends through real loopback sockets and reads at a second station.
 * The own station name, the log header and the outbound class list are shared state, so tests that
 * change the first two put them back.
 */
#include "foundation/version_text_access.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

using qxtest::kLoopbackBroadcast;
using qxtest::textOf;
using qxtest::waitReadable;

namespace {

// Starts from zeroed memory, so a field not set here is sent as 0 or "".
tagQSO_v4 sampleQso()
{
    tagQSO_v4 q{};
    q.nSerialSent = 15;
    q.nBandID = 5;
    q.nModeID = 0;
    q.wQtcNumber = 7;
    q.lgmtTime = 1700000123;
    std::strcpy(q.szLoggedCall, "DL1ABC");
    std::strcpy(q.szRstSent, "599");
    std::strcpy(q.szRcvd, "599015");
    std::strcpy(q.szRcvd2, "JN18");
    std::strcpy(q.szPrecedence, "A");
    // With the local-id flag masked out, the entry flags go out as 2. In "1 2 2 42 15" the two 2s
    // are the station flags and these remaining entry flags.
    q.byEntryFlags = QSO_ENTRY_LOCAL_UNIQUE_ID | QSO_ENTRY_FROM_SPOT;
    q.dwFrequency = 140255;
    std::strcpy(q.szStationName, "MULT");
    q.byRadio = 1;
    q.byStationFlags = 2;
    q.dwUniqueID = 42;
    // A single byte, 0xE9 = 233 = 3*64 + 5*8 + 1, hence the octal \351 in the expected texts.
    std::strcpy(q.szMiscInfo, "Caf\xE9");
    std::strcpy(q.szLocation, "NY");
    q.wLogId = 65535;
    std::strcpy(q.szMiscInfo2, "M2");
    std::strcpy(q.szOperator, "F5ABC");
    return q;
}

class QsoMessages : public ::testing::Test {
protected:
    void SetUp() override { PROTOCOL_setOwnStationName("RUN"); }
};

} // namespace

TEST_F(QsoMessages, AddQsoCarriesTheRecordFieldsInWireOrder)
{
    const tagQSO_v4 q = sampleQso();
    // Text fields are escaped like every quoted field (0xE9 as \351, so a '"' or a high
    // byte in an exchange cannot break the frame); the entry flag of a locally numbered
    // unique id (bit 2) is not sent.
    const std::string fields = " \"MULT\" 1700000123 140255 0 5 1 2 2 42 15 \"DL1ABC\" \"599\" \"599015\" \"JN18\" "
                               "\"Caf\\351\" \"M2\" 7 \"NY\" \"A\" \"F5ABC\" 65535";
    struct Case {
        const char* addressee;
        std::string text;
    } cases[] = {
        {nullptr, "ADDQSO: \"RUN\" \"\"" + fields},
        {"", "ADDQSO: \"RUN\" \"\"" + fields},
        {"S\"2", "ADDQSO: \"RUN\" \"S\\\"2\"" + fields}, // the addressee is escaped
    };
    for (const Case& c : cases) {
        std::string frame;
        PROTOCOL_formatAddQso(frame, q, c.addressee);
        EXPECT_EQ(textOf(frame), c.text);
        EXPECT_EQ(frame.find("\x7F\x69"), std::string::npos);
        // A peer takes it: 24 tokens, one checksum byte.
        EXPECT_EQ(NETWORK_checkChecksum(frame.c_str()), 1);
        // A station refuses frames that carry its own name as sender, so the name changes before
        // dispatch. The frame addressed to S"2, which is not this station's name, must still
        // return 1.
        PROTOCOL_setOwnStationName("S2");
        EXPECT_EQ(PROTOCOL_dispatch(frame.c_str(), 0), 1);
        PROTOCOL_setOwnStationName("RUN");
    }
}

TEST_F(QsoMessages, UpdQsoCarriesTheOldIdentityAndTheNewQso)
{
    // Differs from the new record in call, frequency, mode and time, the four values sent as the
    // old identity. The station ahead of them is "RUN", the sender's own name, although this
    // record holds "MULT".
    tagQSO_v4 before = sampleQso();
    std::strcpy(before.szLoggedCall, "DL1ABD");
    before.dwFrequency = 140200;
    before.nModeID = 1;
    before.lgmtTime = 1700000100;
    std::string frame;
    PROTOCOL_formatUpdQso(frame, before, sampleQso());
    // Eight tokens up to the old call plus twenty for the new record make 28. The new record has
    // one field fewer than in ADDQSO: the band (5) is left out.
    EXPECT_EQ(textOf(frame), "UPDQSO: \"RUN\" \"\" \"RUN\" 1700000100 140200 1 \"DL1ABD\" \"MULT\" 1700000123 140255 0 "
                             "1 2 2 42 15 \"DL1ABC\" \"599\" \"599015\" \"JN18\" \"Caf\\351\" \"M2\" 7 \"NY\" \"A\" "
                             "\"F5ABC\" 65535");
    PROTOCOL_setOwnStationName("S2");
    EXPECT_EQ(PROTOCOL_dispatch(frame.c_str(), 0), 1); // 28 tokens
    PROTOCOL_setOwnStationName("RUN");
}

TEST_F(QsoMessages, SummaryFormsEndWithoutATrailingBlank)
{
    // A reference to the live header, not a copy. The checks below do not stop the test on
    // failure, so the restore at the end is reached.
    tagLOG_HEADER& h = *LOG_getHeader();
    const tagLOG_HEADER saved = h;
    std::strcpy(h.szMyCall, "F6XYZ");
    std::strcpy(h.szMyGrid, "JN18DQ");
    std::strcpy(h.szSentExchange, "14");
    // Five different numbers, so that two swapped fields would show in the text.
    h.nContestId = 3;
    h.nModeCategoryId = 2;
    h.nCategoryId = 1;
    h.nOverlayId = 4;
    h.nPowerClassId = 5;

    std::string frame;
    PROTOCOL_formatSummaryId(frame, 77, 6, 9);
    std::string version;
    TOOLS_getVersionText(version);
    EXPECT_EQ(textOf(frame), std::string("SUMMARY: \"RUN\" \"\" 77 \"ID\" \"") + version +
                                 "\" 131 \"F6XYZ\" \"JN18DQ\" \"14\" 3 2 1 4 5 6 9");
    // The count passed is 3, and the -1 behind the keys must not reach the text.
    const int keys[] = {1, 2, 3, -1};
    PROTOCOL_formatSummaryHeaders(frame, 77, 3, keys);
    EXPECT_EQ(textOf(frame), "SUMMARY: \"RUN\" \"\" 77 \"HEADERS\" 1 2 3");

    // Cells are trimmed; the first is quoted and the others go bare. With flags 0x200 the row
    // number is kept (6 stays 6), while with 0x401 row 29 is sent as 0. A lone blank cell still
    // gives "".
    struct Case {
        std::vector<std::string> cells;
        int row;
        unsigned flags;
        std::string text;
    } cases[] = {
        {{" 20 ", "102 ", " 5"}, 6, 0x200, "SUMMARY: \"RUN\" \"\" 77 \"ROW\" 6 \"20\" 102 5"},
        {{"TOTAL", "999 "}, 29, 0x401, "SUMMARY: \"RUN\" \"\" 77 \"ROW\" 0 \"TOTAL\" 999"},
        {{"  "}, 3, 0x200, "SUMMARY: \"RUN\" \"\" 77 \"ROW\" 3 \"\""},
    };
    for (const Case& c : cases) {
        PROTOCOL_formatSummaryScore(frame, 77, c.cells, c.row, c.flags);
        EXPECT_EQ(textOf(frame), c.text);
    }
    // The score line: the time, the operating minutes and the score's digits.
    PROTOCOL_formatSummaryScore(frame, 77, {"TOTAL SCORE : 1 234 567"}, 30, 0x1000);
    // A pattern, because the time and the minutes are not passed in and vary from run to run. The
    // blanks grouping the score are dropped: "1 234 567" becomes 1234567.
    EXPECT_TRUE(std::regex_match(textOf(frame), std::regex("SUMMARY: \"RUN\" \"\" 77 \"SCORE\" [0-9]{10} [0-9]+ 1234567")))
        << textOf(frame);
    h = saved;
}

// The sender's choice and class rule, heard by a far station on loopback.
class QsoSender : public qxtest::LanFixture {
protected:
    // Ends when the socket stays quiet for 100 ms and no frame is queued, so an empty result means
    // silence. Fourteen characters just cover the keyword, the sender and the blank after it.
    std::vector<std::string> heard(CEtherNetwork& far)
    {
        std::vector<std::string> texts;
        char buffer[NETWORK_POLL_BUFFER];
        while (waitReadable(far.GetSocket(), 100) || far.ReceiveFrame(buffer, sizeof buffer) > 0)
            if (size_t n = far.ReceiveFrame(buffer, sizeof buffer))
                texts.push_back(textOf(std::string(buffer, n)).substr(0, 14));
        return texts;
    }
};

TEST_F(QsoSender, EditsGoAsUpdQsoAndAnswersUseTheSyncClass)
{
    CEtherNetwork far;
    ASSERT_EQ(far.Open(kLoopbackBroadcast, port), 1);
    const tagQSO_v4 q = sampleQso();
    // Both serve as the state before the edit; q is the state after it.
    tagQSO_v4 blank{}, edited = sampleQso();
    std::strcpy(edited.szLoggedCall, "DL1ABD");
    // A named addressee moves the message from the QSO class to the sync class, so only the sync
    // switch silences it. An empty addressee counts as none and stays in the QSO class.
    struct Case {
        const tagQSO_v4* before;
        const char* addressee;
        std::vector<unsigned> disabled;
        std::vector<std::string> expected;
    } cases[] = {
        {nullptr, nullptr, {}, {"ADDQSO: \"RUN\" "}},
        {&blank, nullptr, {}, {"ADDQSO: \"RUN\" "}}, // the callsign was empty before the edit
        {&edited, nullptr, {}, {"UPDQSO: \"RUN\" "}},
        {nullptr, "S2", {PROTOCOL_CLASS_QSO}, {"ADDQSO: \"RUN\" "}},
        {nullptr, "S2", {PROTOCOL_CLASS_SYNC}, {}},
        {nullptr, "", {PROTOCOL_CLASS_QSO}, {}},
        {&edited, nullptr, {PROTOCOL_CLASS_QSO}, {}},
    };
    for (const Case& c : cases) {
        // Assigning through the returned reference replaces the whole list, so no class stays
        // disabled from the case before.
        PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND) = c.disabled;
        NETWORK_sendQso(c.before, q, c.addressee);
        EXPECT_EQ(heard(far), c.expected);
    }
}
