/*
 * Feeds sealed messages straight to PROTOCOL_dispatch, without a socket, and checks what comes of
 * them: the result that decides the relay, the window messages left in the posted queue and the
 * count of messages refused for their rate. The formatters are checked the other way round, by
 * handing their frames to the dispatcher. Own name, class lists, posted queue and rates are
 * process-wide, so the fixture names this station RUN and clears the lists and the queue. The last
 * tests walk the table of message kinds and so cover a new kind as soon as it is listed.
 */
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "maps/sked_list.h"
#include "network/lan_clock.h"
#include "network/lan_frame.h"
#include "network/lan_kinds.h"
#include "network/network_trace.h"
#include "station/status_list_state.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "platform/post_queue.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

// Seals the text first, so a result of 0 comes from what the message says and not from a bad
// checksum. A nonzero local marks the message as this station's own, fed back to itself.
int dispatch(std::string text, int local = 0)
{
    PROTOCOL_seal(text);
    return PROTOCOL_dispatch(text.c_str(), local);
}

// The own name is set before each test because the rules on sender and addressee compare against
// it. The queue is emptied at both ends, since tests outside this fixture may have left messages
// in it.
class Protocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        PROTOCOL_setOwnStationName("RUN");
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND).clear();
        PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND).clear();
        platform::takePostedMessages();
    }
};

} // namespace

TEST_F(Protocol, DispatcherResultDecidesTheRelay)
{
    // A result of 1 passes the message on; 0 means it was refused or ends here, as a FATAL
    // addressed to RUN does. The token after the keyword is the sender, and the next one, where
    // the message has it, is the addressee, empty for everyone. Fields are judged only for a
    // message that concerns this station: azimuth 361 sent to everyone gives 0, while 999 sent to
    // OTHER still gives 1.
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"", 0},
        {"BOGUS: \"MULT\" \"\"", 0},
        {"gab: \"MULT\" \"\" \"hi\"", 0},                               // keywords are case-sensitive
        {"GAB: \"MULT\" \"\" \"hi\"", 1},
        {"GAB: \"RUN\" \"\" \"hi\"", 0},                                // our own name
        {"GAB: \"MULT\" \"S2\" \"for another station\"", 1},
        {"GAB: \"MULT\" \"\"", 0},
        {"GAB: \"MULT\" \"\" \"a\" extra", 0},
        {"GAB: \"MULT\" \"\" \"\\", 0},                                 // lone backslash
        {"HELLO: \"RUN\" \"\" 1234 131 \"SLAVE\" 1 2 0", 1},            // judged by its handler
        {"VIOLATION: \"RUN*\" \"\" 1234 \"SYNCDATE\"", 1},
        {"PILEUP: \"MULT\" \"\"", 0},
        {"PILEUP: \"MULT\" \"\" \"NEWFORM\" 1 2", 1},
        {"PILEUP: \"MULT\" \"\" \"ADD\" 5 0 140250 \"DL1ABC\"", 1},
        {"PILEUP: \"MULT\" \"\" \"ADD\" 5 0 140250", 0},
        {"PILEUP: \"MULT\" \"\" \"INIT\" 99 0", 0},                     // no such band
        {"PILEUP: \"MULT\" \"\" \"SETAT\" 5 0 3 140250 \"DL1ABC\"", 1},
        {"READAZIMUTH: \"ROT\" \"\" \"G\" \"R1\" \"A1\" 2 90 361", 0},
        {"READAZIMUTH: \"ROT\" \"\" \"G\" \"R1\" \"A1\" 2 90 360", 1},
        {"READAZIMUTH: \"ROT\" \"\" \"G\" \"\" \"A1\" 2 90 0", 0},
        {"READAZIMUTH: \"ROT\" \"\" \"GROUPNAMEISLONG\" \"R\" \"A\" 2 1 1", 0},
        {"READAZIMUTH: \"ROT\" \"OTHER\" \"G\" \"R\" \"A\" 2 1 999", 1}, // not ours: not judged
        {"CWSKIMMERCLIENT: \"SKIM\" \"RUN\" 2", 1},
        {"CWSKIMMERCLIENT: \"SKIM\" \"RUN\"", 0},
        {"STATUS: \"MULT\" \"\" 2 5 0 1 140250 \"0\" 0 \"1\" 0 \"OP\"", 1},
        {"STATUS: \"MULT\" \"\" 2 5 0 7 140250 \"0\" 0 \"1\" 0 \"OP\"", 0}, // radio 7
        {"TXSTATE: \"MULT\" 1 5 0 3", 1},
        // Skeds no sked dialog makes (no contest here, a time years away) are refused.
        {"ADDSKED: \"MULT\" \"\" 1700000000 140250 5 0 \"DL1ABC\" \"note\"", 0},
        {"ADDSKED: \"MULT\" \"\" 1700000000 140250 5 -9 \"DL1ABC\" \"note\"", 0},
        {"UPDATESKED: \"MULT\" \"\" 1 2 \"A\" 3 4 5 0 \"B\" \"n\"", 0},
        {"DELETESKED: \"MULT\" \"\" 1 2 \"A\"", 1},
        {"LOCKSKED: \"MULT\" \"\" \"MULT\"", 1},
        {"UNLOCKSKED: \"MULT\" \"\" \"MULT\"", 1},
        {"NOTE: \"MULT\" \"\" \"MULT@1@2\" 3 \"2024-01-01\" \"12:00\" 5 0 \"DL1ABC\" \"text\"", 1},
        {"SENDPKT: \"MULT\" \"\" \"DX 14025 DL1ABC\"", 1},
        {"RCVDPKT: \"MULT\" \"\" \"DX de X: 14025.0 DL1ABC\"", 1},
        {"BANDMAP: \"MULT\" \"\" 140250 0 \"DL1ABC\" 0", 1},
        {"LOGIN: \"MULT\" \"\" \"F5ABC\" \"Bob\"", 1},
        {"LOGOUT: \"MULT\" \"\"", 1},
        {"TIME: \"MULT\" \"\" 1700000000", 1},
        {"ADDQSO: \"MULT\" \"\" \"MULT\"", 0},
        {"FATAL: \"MULT\" \"RUN\" \"UNIQUEID\"", 0},             // for us: never relayed
        {"FATAL: \"MULT\" \"S2\" \"UNIQUEID\"", 1},
        {"FATAL: \"MULT\" \"\" \"UNIQUEID\"", 1},
        {"XSWAP: \"MULT\" \"RUN\" 0 140250 140300 0", 1},
        {"XSWAP: \"MULT\" \"RUN\" 0 0 140300 0", 0},                // no frequency A
        {"XSWAP: \"MULT\" \"RUN\" 0 140250 0 -1", 0},
        {"XSWAP: \"MULT\" \"S2\" 0 0 0 -1", 1},                     // not ours: not judged
        {"INVENTORY: \"MULT\" \"\" \"REQUEST\" 0 0 -1 -1 -1 -1 1700000000 \"i\"", 1},
        {"INVENTORY: \"MULT\" \"\" \"ASK\" 0 0 -1 -1 -1 -1 1700000000 \"i\"", 0},
        {"REMOTE: \"MULT\" \"\" \"WIPE\" 0", 1},
        {"NEEDQSO: \"MULT\" \"RUN\" \"RUN@1\" 5 1", 1},
        {"IHAVE: \"MULT\" \"\" \"RUN@1\" O 0 1 0", 1},
        {"IHAVEWAN: \"MULT\" \"\" \"RUN@1\" O 0 1", 0},
        {"SETAZIMUTH: \"RUN2\" \"\" \"GROUP\" \"G\" 90", 0},            // for the rotator program
    };
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(c.text), c.result) << c.text;
    // This station's own HELLO back from the network, and a violation reported against it,
    // are judged by the instance id and never relayed.
    const std::string id = std::to_string(PROTOCOL_getInstanceId());
    // One more than our own id stands for another running program. Each pair of messages below
    // differs only in this number, so the id alone must change the result.
    const std::string other = std::to_string(PROTOCOL_getInstanceId() + 1);
    EXPECT_EQ(dispatch("HELLO: \"X\" \"\" " + id + " 131 \"SLAVE\" 1 2 0"), 0);
    EXPECT_EQ(dispatch("HELLO: \"X\" \"\" " + other + " 131 \"SLAVE\" 1 2 0"), 1);
    EXPECT_EQ(dispatch("VIOLATION: \"MULT*\" \"\" " + id + " \"MASTER\""), 0);
    EXPECT_EQ(dispatch("VIOLATION: \"MULT*\" \"\" " + other + " \"MASTER\""), 1);
    // Our own message fed to ourselves skips the own-name rule.
    EXPECT_EQ(dispatch("GAB: \"RUN\" \"\" \"hi\"", 1), 1);
}

TEST_F(Protocol, DisabledInboundClassIsRelayedButNotActedOn)
{
    PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND) = {PROTOCOL_CLASS_QTC, PROTOCOL_CLASS_SYSTEM};
    // Malformed messages of a disabled class are still refused.
    EXPECT_EQ(dispatch("QTC: \"MULT\" \"\" 1 2 0 3 \"DL1ABC\" \"1/10\" \"1200\" \"F5X\" \"001\" \"t\""), 1);
    EXPECT_EQ(dispatch("QTC: \"MULT\" \"\" 1 2"), 0);
    EXPECT_EQ(dispatch("SELFSPOT: \"MULT\" \"\""), 1);
    // The next test sends the same QTC and SELFSPOT texts with no class disabled and finds a
    // posted message for each, so an empty queue here shows that the handlers did not act.
    EXPECT_TRUE(platform::takePostedMessages().empty());
}

TEST_F(Protocol, HandlersPostTheirWindowMessages)
{
    EXPECT_EQ(dispatch("QTC: \"MULT\" \"\" 1 2 0 3 \"DL1ABC\" \"1/10\" \"1200\" \"F5X\" \"001\" \"t\""), 1);
    // Differs from the line above only in its fourth number, 10 in place of 3. A refused message
    // must post nothing, hence two posted messages for three dispatches.
    EXPECT_EQ(dispatch("QTC: \"MULT\" \"\" 1 2 0 10 \"DL1ABC\" \"1/10\" \"1200\" \"F5X\" \"001\" \"t\""), 0);
    EXPECT_EQ(dispatch("SELFSPOT: \"MULT\" \"\""), 1);
    auto posted = platform::takePostedMessages();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, platform::WM_APP);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[1].message, WM_APP_SELFSPOT_ALERT);
}

TEST_F(Protocol, XferRecordsGoToTheTransferSides)
{
    // A sender far longer than the field must arrive as its first 127 characters and not run past
    // the end of szSender.
    const std::string longName(300, 'N');
    // A message of 0 means that nothing may be posted, whatever the result. RREQ and the two
    // acknowledgements are posted as WM_APP_XFER_REQUEST, the other records as WM_APP_XFER_EVENT,
    // and code is the wParam that tells the steps apart.
    struct Case {
        std::string text;
        int result;
        uint32_t message;
        uintptr_t code;
        int number;
        std::string sender, textField;
    } cases[] = {
        {"XFER: \"MULT\" \"RUN\" RREQ \"qx4\"", 1, WM_APP_XFER_REQUEST, 10, 0, "MULT", "qx4"},
        {"XFER: \"MULT\" \"RUN\" WREQ \"c.zip\" 17", 1, WM_APP_XFER_EVENT, 20, 17, "MULT", "c.zip"},
        {"XFER: \"MULT\" \"RUN\" BLOCK 3 \"QUJD\"", 1, WM_APP_XFER_EVENT, 40, 3, "MULT", "QUJD"},
        {"XFER: \"MULT\" \"RUN\" BLOCK_ACK 3", 1, WM_APP_XFER_REQUEST, 41, 3, "MULT", ""},
        {"XFER: \"MULT\" \"RUN\" CANCEL \"why\"", 1, WM_APP_XFER_EVENT, 60, 0, "MULT", "why"},
        {"XFER: \"MULT\" \"RUN\" TERMINATED", 1, WM_APP_XFER_EVENT, 50, 0, "MULT", ""},
        // A transfer between two other stations is relayed but not taken.
        {"XFER: \"MULT\" \"OTHER\" TERMINATED", 1, 0, 0, 0, "", ""},
        {"XFER: \"" + longName + "\" \"RUN\" TERMINATED_ACK", 1, WM_APP_XFER_REQUEST, 51, 0, longName.substr(0, 127), ""},
        {"XFER: \"MULT\" \"RUN\" BLOCK 3", 0, 0, 0, 0, "", ""},
        {"XFER: \"MULT\" \"RUN\" SHRED", 0, 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dispatch(c.text), c.result) << c.text;
        auto posted = platform::takePostedMessages();
        // Covers both ways of posting nothing: a malformed record with result 0, and a good one
        // for another station, which has result 1 but no message.
        if (!c.result || !c.message) {
            EXPECT_TRUE(posted.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.text;
        // The lParam is a heap object that belongs to whoever takes the message, so it is owned
        // here at once and freed even when a check below fails.
        std::unique_ptr<tagXFER_PARAMS> params(reinterpret_cast<tagXFER_PARAMS*>(posted[0].lParam));
        EXPECT_EQ(posted[0].message, c.message) << c.text;
        EXPECT_EQ(posted[0].wParam, c.code) << c.text;
        EXPECT_EQ(params->number, c.number) << c.text;
        EXPECT_EQ(params->szSender, c.sender) << c.text;
        EXPECT_EQ(params->szText, c.textField) << c.text;
    }
}

TEST_F(Protocol, FormattersProduceWhatTheHandlersTake)
{
    std::string frame;
    PROTOCOL_formatGab(frame, "caf\xE9 \"x\"", "");
    // The last byte is the checksum and is cut off, so the text can be compared as it reads. The
    // text field is escaped, 0xE9 as \351 and each inner quote with a backslash, while the empty
    // addressee stays as a pair of quotes.
    EXPECT_EQ(frame.substr(0, frame.size() - 1), "GAB: \"RUN\" \"\" \"caf\\351 \\\"x\\\"\"");
    PROTOCOL_formatTxState(frame, 1, 5, 0, 3);
    EXPECT_EQ(frame.substr(0, frame.size() - 1), "TXSTATE: \"RUN\" 1 5 0 3");
    PROTOCOL_formatViolation(frame, 77, "SYNCDATE");
    EXPECT_EQ(frame.substr(0, frame.size() - 1), "VIOLATION: \"RUN*\" \"\" 77 \"SYNCDATE\"");
    // A null name is written as "AUTO"; the 4 does not appear in the frame.
    PROTOCOL_formatSetAzimuth(frame, 4, nullptr, 2, 270);
    EXPECT_EQ(frame.substr(0, frame.size() - 1), "SETAZIMUTH: \"RUN\" \"\" \"AUTO\" 2 270");
    PROTOCOL_formatXfer(frame, "MULT", "BLOCK", "3 \"QUJD\"");
    EXPECT_EQ(frame.substr(0, frame.size() - 1), "XFER: \"RUN\" \"MULT\" BLOCK 3 \"QUJD\"");
    // Every formatted message is a well-formed frame the other side accepts.
    PROTOCOL_setOwnStationName("MULT");
    std::string frames[4];
    // Empty records must still give a frame with all its fields, as the dispatcher gives 0 to a
    // message that lacks one.
    PROTOCOL_formatStatus(frames[0], {});
    PROTOCOL_formatPileupRtSupport(frames[1], 5, 1, 2, 140250, "DL1ABC");
    PROTOCOL_formatDeleteSked(frames[2], {});
    PROTOCOL_formatLogin(frames[3], "F5ABC", "Bob");
    // The formatters write the current own name as the sender. The frames were made as MULT and
    // the name goes back to RUN before they are dispatched, because a frame from RUN arriving at
    // RUN would be refused as our own.
    PROTOCOL_setOwnStationName("RUN");
    for (const std::string& f : frames) {
        EXPECT_EQ(NETWORK_checkChecksum(f.c_str()), 1) << f;
        EXPECT_EQ(PROTOCOL_dispatch(f.c_str(), 0), 1) << f;
    }
}

// Runs without the fixture, so it has to empty both lists and detach the ini path itself before
// its temporary directory goes.
TEST(ProtocolSettings, ClassListsAndBridgeHeadRoundTrip)
{
    qxtest::TempDir dir;
    SETTINGS_initNames();
    QxApp().SetIniPath(dir.file("qx.ini"));
    QxApp().WriteSettingString(SECTION_Protocol, KEY_Protocol_DisabledInbound, "11 5  x 5 20");
    QxApp().WriteSettingString(SECTION_Protocol, KEY_Protocol_BridgeHead, "1");
    PROTOCOL_loadSettings();
    // The text "11 5  x 5 20" is split at blanks, and the double blank adds no entry. The x reads
    // as 0, the second 5 is dropped as a duplicate, and the order of the text is kept.
    EXPECT_EQ(PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND), (std::vector<unsigned>{11, 5, 0, 20}));
    EXPECT_TRUE(PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND).empty());
    // Class 20 is not offered by the settings dialog but still counts when the ini file names it.
    // Each direction has its own list, so outbound stays unaffected.
    EXPECT_EQ(PROTOCOL_isClassDisabled(20, PROTOCOL_LIST_INBOUND), 1);
    EXPECT_EQ(PROTOCOL_isClassDisabled(20, PROTOCOL_LIST_OUTBOUND), 0);
    EXPECT_EQ(PROTOCOL_isBridgeHead(), 1);

    // Given out of order on purpose: saving must write the list as it stands, "13 2", and not sort
    // it.
    PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND) = {13, 2};
    PROTOCOL_setBridgeHead(0);
    PROTOCOL_saveSettings();
    std::string text;
    QxApp().GetSettingString(SECTION_Protocol, KEY_Protocol_DisabledOutbound, "", text);
    EXPECT_EQ(text, "13 2");
    QxApp().GetSettingString(SECTION_Protocol, KEY_Protocol_BridgeHead, "", text);
    EXPECT_EQ(text, "0");

    // The display tables: no Summary row inbound, no transmit-state row at all.
    int inboundRows = 0, outboundRows = 0;
    // The table ends with -1 instead of giving a count, so the loop relies on that end mark.
    while (PROTOCOL_getInboundClass(inboundRows) != -1) {
        EXPECT_NE(PROTOCOL_getInboundClass(inboundRows), int(PROTOCOL_CLASS_SUMMARY));
        ++inboundRows;
    }
    while (PROTOCOL_getOutboundClass(outboundRows) != -1)
        ++outboundRows;
    // One row more than the 18 and 19 the settings dialog offers, because the System class has a
    // row here and none there.
    EXPECT_EQ(inboundRows, 19);
    EXPECT_EQ(outboundRows, 20);
    EXPECT_STREQ(PROTOCOL_getOutboundClassText(13), "Summary");
    EXPECT_EQ(PROTOCOL_getInboundClassText(-1), nullptr);
    PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND).clear();
    PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND).clear();
    QxApp().SetIniPath("");
}

// The one list of kinds: every kind it says is taken has a handler, every handler is for a
// kind of the list, and every kind this program formats is in it.
TEST_F(Protocol, TheKindsListAndTheHandlersAgree)
{
    // Compares both ways at once: a kind marked as received needs a handler, and a kind with any
    // other use must not have one.
    for (const LAN_KIND& kind : LAN_kinds())
        EXPECT_EQ(PROTOCOL_hasHandler(kind.keyword), kind.use == LanUse::Received) << kind.keyword;
    for (const char* keyword : PROTOCOL_routedKeywords()) {
        const LAN_KIND* kind = LAN_findKind(keyword);
        // ASSERT and not EXPECT, because the next line would read through a null pointer.
        ASSERT_NE(kind, nullptr) << keyword << " has a handler and no kind";
        EXPECT_EQ(kind->use, LanUse::Received) << keyword;
    }
    // A frame's kind is read from its keyword, whatever follows it.
    std::string frame;
    PROTOCOL_formatLogout(frame);
    // Both calls must give the same entry of the table, so comparing the pointers is enough.
    EXPECT_EQ(LAN_kindOfFrame(frame.c_str(), frame.size()), LAN_findKind("LOGOUT:"));
    // The whole keyword with its colon must match: a longer word that begins with LOGOUT gives no
    // kind, and neither does LOGOUT without the colon.
    EXPECT_EQ(LAN_kindOfFrame("LOGOUTX: ", 9), nullptr);
    EXPECT_EQ(LAN_kindOfFrame("LOGOUT", 6), nullptr);
}

// Every kind bounded per sender takes a burst from one sender, then refuses the rest as
// over its rate (counted so, never as malformed), while another sender is still taken.
TEST_F(Protocol, EveryBoundedKindRefusesASenderPastItsRate)
{
    for (const LAN_KIND& kind : LAN_kinds()) {
        // Zero or less means that the kind has no limit per sender, so there is nothing to exceed.
        if (kind.perSenderPerMinute <= 0)
            continue;
        SCOPED_TRACE(kind.keyword);
        // A minute on: whatever the other tests took of the kind's rates is back.
        LAN_advanceClock(std::chrono::minutes(1));
        // The row number of the kind makes a sender of its own for each kind, such as R0 or R7.
        // This needs kind to be a reference into the table, since its address less that of the
        // first entry gives the row.
        const std::string sender = std::string("R") + std::to_string(&kind - LAN_kinds().data());
        // The counter keeps running across kinds and tests, so only its growth from here is
        // judged.
        const uint64_t overRate = NETWORK_getDropCounts().overRate;
        // The frame need not be one the handler takes: the rate is judged first.
        const int burst = kind.perSenderPerMinute + 10;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < burst; ++i)
            dispatch(std::string(kind.keyword) + " \"" + sender + "\" \"NOBODY\"");
        // What the rate gave back while the burst went on, on a slow machine too.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // For a limit of 60 a minute, a burst that takes 2 seconds gets 2 messages back, and 1 is
        // added for what the conversion to a whole number cuts off.
        const auto refilled = uint64_t(seconds * kind.perSenderPerMinute / 60.0) + 1;
        const uint64_t refused = NETWORK_getDropCounts().overRate - overRate;
        // A quarter of the limit, but at least 5, may pass at once. With a limit of 60 the burst
        // is 70 messages and 15 may pass, so at least 55 must be refused, less those refilled.
        // With a limit of 12 a quarter would be 3, so 5 may pass and 17 of 22 must be refused.
        EXPECT_GE(refused + refilled, uint64_t(burst) - uint64_t(std::max(5, kind.perSenderPerMinute / 4)));
        // The upper bound catches a message that is counted more than once.
        EXPECT_LE(refused, uint64_t(burst));
        // Another sender has a rate of its own.
        const uint64_t before = NETWORK_getDropCounts().overRate;
        // The added X makes a new sender name. The first sender has just used up its rate, so a
        // count that stays the same shows that the two do not share one.
        dispatch(std::string(kind.keyword) + " \"" + sender + "X\" \"NOBODY\"");
        EXPECT_EQ(NETWORK_getDropCounts().overRate, before);
    }
}
