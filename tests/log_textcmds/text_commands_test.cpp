#include "log/entry/text_commands.h"

#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/system_privileges.h"
#include "log/entry/entry_keys.h"
#include "log/entry_fields.h"
#include "log/operators.h"
#include "log/file/log_accessors.h"
#include "radio/radio_manager.h"
#include "textcmds_fixture.h"

#include <cstring>
#include <filesystem>
#include <set>

using textcmds::Op;
using textcmds::TextCommandTest;

TEST(TextCommandTable, WordsCodesAndLookups)
{
    EXPECT_EQ(LOG_textCommands[TEXTCMD_COUNT].nCode, -1);
    std::set<int> codes;
    for (int i = 0; i < TEXTCMD_COUNT; ++i) {
        const tagTEXT_COMMAND& c = LOG_textCommands[i];
        ASSERT_NE(c.szName, nullptr) << i;
        EXPECT_LE(std::strlen(c.szName), 13u) << c.szName;
        codes.insert(c.nCode);
    }
    EXPECT_EQ(codes.size(), 153u) << "0 to 153 without 69";
    EXPECT_EQ(codes.count(69), 0u);

    const std::pair<const char*, int> lookups[] = {
        {"QUIT", 0},      {"CWCUSTOMABBRE", 70}, {"CWCUSTOMABBREV", -1}, {"quit", -1}, {"NOLEADINGZERO", 31},
        {"WORKDUPE", 113}, {"PTTON", 79},        {"INTERLOCKSETU", 153}, {"", -1},     {"TIMER", 139},
    };
    for (const auto& [text, code] : lookups)
        EXPECT_EQ(LOG_getTextCommandCode(text), code) << text;

    // Words that stand twice: the CW menu's row first, the RTTY menu's second.
    std::vector<unsigned> lzMenus;
    for (int i = 0; i < TEXTCMD_COUNT; ++i)
        if (std::strcmp(LOG_textCommands[i].szName, "LZ") == 0)
            lzMenus.push_back(LOG_textCommands[i].nMenuId);
    EXPECT_EQ(lzMenus, (std::vector<unsigned> {32929, 33417}));
}

TEST_F(TextCommandTest, TipsPairOnAndOffWordsOnOneLine)
{
    struct Case {
        unsigned menu;
        const char* text;
        int count;
    };
    const Case cases[] = {
        {33122, "REPEAT / NOREPEAT\nRPT / NORPT\nAUTOCQ / NOAUTOCQ\nCQAUTO / NOCQAUTO\nRPTDELAY\nRPTESCONLY / NORPTESCONLY",
         11},
        {33417, "LZ / NOLZ\nLEADINGZERO / NOLEADINGZERO\nLEADINGZEROS / NOLEADINGZERO", 6},
        {33484, "CUTON\nCUTOFF", 2}, // the "off" mark on the first word starts no pair
        {33049, "RUNFREQ", 1},
        {12345, "", 0},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(LOG_getTextCommandTips(c.menu, text), c.count) << c.menu;
        EXPECT_EQ(text, c.text) << c.menu;
    }
    tipsOn = 0;
    std::string text = "kept";
    EXPECT_EQ(LOG_getTextCommandTips(33122, text), 0);
    EXPECT_EQ(text, "kept");
}

TEST_F(TextCommandTest, BandsAndFrequenciesOnALoggedQso)
{
    struct Case {
        const char* text;
        int priority;
        int result, band;
        uint32_t frequency; // 0: unchanged
    };
    const Case cases[] = {
        {"20", 0, 1, 5, 0},           {"40M", 1, 1, 3, 0},          {"14025", 0, 1, 5, 140250},
        {"14025.5", 0, 1, 5, 140255}, {"140255", 0, 1, 5, 140255},  {"7012.3", 0, 1, 3, 70123},
        {"160", 0, 1, 1, 0},          {"160", 1, 1, 5, 141600},     {"5000", 0, 0, -1, 0},
        {"30", 0, 1, 5, 140300},      {"20", 2, 0, -1, 0},          {"M", 0, 0, -1, 0},
        {"14025M", 0, 0, -1, 0},
    };
    // A number that is no frequency of its own completes radio 1's MHz: the radio starts
    // on the contest's default band, 20 m.
    ASSERT_EQ(RADIO_getRxFrequency(0) / 10000, 14u);
    LOG_gotoQso(1);
    ASSERT_FALSE(LOG_isEnteringNewQso());
    tagQSO_v4* q = LOG_getQso(0);
    for (const Case& c : cases) {
        LOG_setDataEntryPriority(c.priority);
        q->nBandID = 9;
        q->dwFrequency = 280200;
        EXPECT_EQ(LOG_processTextCommand(c.text, q, nullptr), c.result) << c.text << " " << c.priority;
        EXPECT_EQ(q->nBandID, c.band < 0 ? 9 : c.band) << c.text;
        EXPECT_EQ(q->dwFrequency, c.frequency ? c.frequency : 280200u) << c.text;
    }
    LOG_setDataEntryPriority(0);
}

TEST_F(TextCommandTest, ModeNamesMatchExactly)
{
    tagQSO_v4* q = LOG_getEntryQso(-1);
    ASSERT_EQ(q->nModeID, 0);
    EXPECT_EQ(LOG_processTextCommand("CW", q, nullptr), 1);
    EXPECT_EQ(q->nModeID, 0);
    EXPECT_EQ(LOG_processTextCommand("cw", q, nullptr), 0);
}

TEST_F(TextCommandTest, CountdownTexts)
{
    const int64_t lastMinute = LOG_getQso(LOG_getQsoCount() - 1)->lgmtTime / 60 * 60;
    struct Case {
        const char* text;
        int result;
        int hours, minutes, start; // -1: no countdown asked
    };
    const Case cases[] = {
        {"TIMER", 1, 1, 0, 0},      {"TIMER/2", 1, 2, 0, 1},  {"TIMER/1H30", 1, 1, 30, 1}, {"TIMER/1H30M", 1, 1, 30, 1},
        {"TIMER/H30", 1, 0, 30, 1}, {"TIMER/45M", 1, 0, 45, 1}, {"TIMER/49", 0, -1, 0, 0}, {"TIMER/0", 0, -1, 0, 0},
        {"TIMER/1H60", 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        ops.clear();
        EXPECT_EQ(LOG_processTextCommand(c.text, nullptr, nullptr), c.result) << c.text;
        std::vector<Op> timers;
        for (const Op& op : ops)
            if (op[0] == FRAMEOP_COUNTDOWN_TIMER)
                timers.push_back(op);
        if (c.hours < 0) {
            EXPECT_TRUE(timers.empty()) << c.text;
        } else {
            ASSERT_EQ(timers.size(), 1u) << c.text;
            EXPECT_EQ(timers[0], (Op {FRAMEOP_COUNTDOWN_TIMER, c.hours, c.minutes, c.start, lastMinute})) << c.text;
        }
    }
}

TEST_F(TextCommandTest, NamedCommandsPostTheirMenuCommandsAndActions)
{
    struct Case {
        const char* text;
        int result;
        std::vector<platform::PostedMessage> messages;
        std::vector<Op> frameOps;
    };
    const std::vector<Case> cases = {
        {"QUIT", 1, {{QX_WM_CLOSE, 0, 0}}, {}},
        {"OPEN", 1, {{QX_WM_COMMAND, 57601, 0}}, {}},
        {"REOPENNOW", 1, {{QXM_RELOAD_LOG, 1, 1}}, {}},
        {"RELOAD", 1, {{QXM_RELOAD_LOG, 0, 0}}, {}},
        {"MESSAGES", 1, {{QX_WM_COMMAND, 32842, 0}}, {}},
        {"RECORD", 1, {{32798, 335, 6}}, {}},
        {"REPEAT", 1, {}, {{FRAMEOP_DO_ACTION, 4, 0, 0, 0}}},
        {"NORPTESCONLY", 1, {}, {{FRAMEOP_DO_ACTION, 13, 0, 0, 0}}},
        {"QSORATE", 1, {}, {{FRAMEOP_CHILD_MESSAGE, 6, 0, QX_WM_COMMAND, 32992}}},
        {"BANDRATE", 1, {}, {{FRAMEOP_CHILD_MESSAGE, 6, 0, QX_WM_COMMAND, 32979}}},
        {"NOTXTCMDTIP", 1, {}, {{FRAMEOP_SET_TEXT_COMMAND_TIPS, 0, 0, 0, 0}}},
        {"BLOCKCARET", 1, {{QX_WM_COMMAND, 33627, 0}}, {{FRAMEOP_IS_BLOCK_CARET, 0, 0, 0, 0}}},
        {"NOBLOCKCARET", 1, {}, {{FRAMEOP_IS_BLOCK_CARET, 0, 0, 0, 0}}}, // already off
        {"WIZZ", 1, {}, {{FRAMEOP_WIZZ_WINDOW, QX_WND_PARTNER, 0, 0, 0}}},
        {"WORKDUPE", 1, {}, {}},  // CW: the keyer's switch
        {"MIC", 0, {}, {}},       // not a phone mode
        {"RUN", 0, {}, {}},       // a single-operator log
        {"LOGIN", 0, {}, {}},     // not a multi-operator category
        {"OPNAME", 0, {}, {}},
        {"PTTON", 0, {}, {}},
        {"KEYB/", 0, {}, {}},
        {"NOSUCHWORD", 0, {}, {}},
    };
    for (const Case& c : cases) {
        ops.clear();
        EXPECT_EQ(LOG_processTextCommand(c.text, nullptr, nullptr), c.result) << c.text;
        const auto messages = posted();
        ASSERT_EQ(messages.size(), c.messages.size()) << c.text;
        for (size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].message, c.messages[i].message) << c.text;
            EXPECT_EQ(messages[i].wParam, c.messages[i].wParam) << c.text;
            EXPECT_EQ(messages[i].lParam, c.messages[i].lParam) << c.text;
        }
        std::vector<Op> seen;
        for (const Op& op : ops)
            if (op[0] != FRAMEOP_IS_REPORT_OPEN)
                seen.push_back(op);
        EXPECT_EQ(seen, c.frameOps) << c.text;
    }
}

// A request the main window cannot carry out (its window or dialog is not built, or there
// is no window) is not reported as done: the command answers 0, to a remote sender too.
TEST_F(TextCommandTest, WhatTheWindowDidNotDoIsNotReportedAsDone)
{
    const char* const texts[] = {"CUTON", "CUTOFF", "SCROLLMYLOG", "RUNSP", "TIMER", "TIMER/2", "WWV",
                                 "REPEAT", "TUNE", "RPTDELAY", "HIDEODX", "CONVERTMP3", "TXTCMDTIP"};
    for (int acts : {1, 0}) {
        frameActs = acts;
        for (const char* text : texts)
            EXPECT_EQ(LOG_processTextCommand(text, nullptr, nullptr), acts) << text;
    }
    // RESTART closes the program only when the restart was taken.
    EXPECT_EQ(LOG_processTextCommand("RESTART", nullptr, nullptr), 0);
    EXPECT_TRUE(posted().empty());
}

TEST_F(TextCommandTest, AnOpenReportDialogTakesNoCommand)
{
    FRAME_setTextCommandHandler([](int op, int64_t, int64_t, int64_t, int64_t) { return op == FRAMEOP_IS_REPORT_OPEN; });
    EXPECT_EQ(LOG_processTextCommand("QUIT", nullptr, nullptr), 0);
    EXPECT_TRUE(posted().empty());
}

TEST_F(TextCommandTest, ClearingNowKeepsADatedCopyFirst)
{
    const size_t files = size_t(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
    EXPECT_EQ(LOG_processTextCommand("FORCECLEARLOG", nullptr, nullptr), 1);
    EXPECT_EQ(size_t(std::distance(std::filesystem::directory_iterator(dir.path()), {})), files + 1);
    const auto messages = posted();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, uint32_t(QXM_CLEAR_LOG_NOW));
}

TEST_F(TextCommandTest, RebootWithoutTheRightSaysSoAndClosesNothing)
{
    // Without a login manager to ask (no system bus here) the restart is refused.
    const char* bus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string saved = bus ? bus : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + dir.path() + "no-bus").c_str(), 1);
    EXPECT_EQ(TOOLS_enableShutdownPrivilege(), 0);
    EXPECT_EQ(LOG_processTextCommand("REBOOT", nullptr, nullptr), 1);
    if (bus)
        setenv("DBUS_SYSTEM_BUS_ADDRESS", saved.c_str(), 1);
    else
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    const auto messages = posted();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, uint32_t(QXM_STATUS_STRING));
    EXPECT_EQ(messages[0].wParam, 58933u);
    EXPECT_EQ(messages[0].lParam, 4);

    // The login manager's answers, as busctl prints them.
    const std::pair<const char*, int> answers[] = {
        {"s \"yes\"\n", 1}, {"s \"challenge\"\n", 1}, {"s \"no\"\n", 0}, {"s \"na\"\n", 0}, {"", 0}, {"s \"yes", 0},
    };
    for (const auto& [text, expected] : answers)
        EXPECT_EQ(TOOLS_parseCanRebootAnswer(text), expected) << text;
    // The capability test the clock's resync still uses.
    const std::pair<const char*, int> status[] = {
        {"Name:\tqx\nCapEff:\t0000000000400000\n", 1}, // boot capability only
        {"Name:\tqx\nCapEff:\t0000000000000000\n", 0},
        {"Name:\tqx\n", 0},
    };
    for (const auto& [text, expected] : status)
        EXPECT_EQ(TOOLS_hasCapability(text, 22), expected) << text;
}

TEST_F(TextCommandTest, RebootWithTheRightClosesTheLogThenRestarts)
{
    // Only where this machine's login manager lets the user restart it.
    if (!TOOLS_enableShutdownPrivilege())
        GTEST_SKIP() << "logind does not allow a restart here";
    EXPECT_EQ(LOG_processTextCommand("REBOOT", nullptr, nullptr), 1);
    const auto messages = posted();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].wParam, 57602u);
    EXPECT_EQ(messages[1].message, uint32_t(QXM_REBOOT));
}

TEST_F(TextCommandTest, ANicknameLogsItsOperatorIn)
{
    OPERATOR_addOrUpdate("F6ABC", "Bob", nullptr, nullptr);
    EXPECT_EQ(LOG_processTextCommand("BOB", nullptr, nullptr), 1);
    ASSERT_NE(OPERATOR_getLoggedOperator(), nullptr);
    EXPECT_STREQ(OPERATOR_getLoggedOperator()->szCallsign, "F6ABC");
}

// Every command word typed over the callsign of a logged QSO (F11, the word, Enter): the
// QSO keeps the callsign it has on the disk, in memory as on the disk, so that nothing the
// command writes or sends carries the word as a call. The clearing words, which empty the
// log by design, are left out.
TEST_F(TextCommandTest, ACommandTypedOverALoggedQsoNeverBecomesItsCallsign)
{
    LOG_setupEntryFields(); // the main window lays the line out when the log opens
    // The records (a command may keep a setting in the header).
    auto records = [this] { return qxtest::readFile(path()).substr(lifecycle::kHeader); };
    const std::set<std::string> stationTypeWords = {"RUN", "MULT", "RUN1", "RUN2", "SUPPORT", "NOSUPPORT", "PARTNER", "NOPARTNER"};
    std::set<std::string> words;
    for (int i = 0; i < TEXTCMD_COUNT; ++i)
        if (LOG_textCommands[i].nCode != 27)
            words.insert(LOG_textCommands[i].szName);
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        LOG_gotoQso(2);
        ASSERT_EQ(LOG_getCursorIndex(), 1);
        const std::string before = records();
        tagQSO_v4* q = LOG_getQso(1);
        const tagQSO_v4 stored = *q;
        LOG_processEntryKey(q, KEY_F1 + 10, 0, 0);
        ASSERT_STREQ(q->szLoggedCall, "") << "F11 empties the line";
        for (char c : word)
            LOG_processEntryKey(LOG_getQso(LOG_getCursorIndex()), uint8_t(c), 0, 0);
        LOG_processEntryKey(LOG_getQso(LOG_getCursorIndex()), 13, 0, 0);
        ASSERT_GE(LOG_getQsoCount(), 2);
        EXPECT_STREQ(LOG_getQso(1)->szLoggedCall, stored.szLoggedCall);
        EXPECT_EQ(std::memcmp(LOG_getQso(1)->szRcvd, stored.szRcvd, sizeof stored.szRcvd), 0);
        // Leaving the row stores what it holds: the file is as it was, but for the station
        // type words, which set the type of the QSO under the cursor by design.
        LOG_gotoQso(LOG_getQsoCount() + 1);
        if (!stationTypeWords.count(word)) {
            EXPECT_TRUE(records() == before);
        }
    }
}
