/*
 * Checks callsign rules read from CALLSIGN.PAT in the extras folder, and the list of exceptional
 * calls in EXCEPTIONS.DAT. A rule line is converted into a callsign pattern and a band class
 * pattern, both are compiled, and a QSO is tested against the call it holds and the class text of
 * its band and mode. A match yields a rule whose kind and message number lead to its text, and the
 * log checks store that kind in the QSO as a mark. Rules, exceptions, log and check mode are
 * program-wide state, so each test loads what it needs and the fixture clears it afterwards.
 */
#include "refdata/callsign_patterns.h"

#include "foundation/text_utils.h"
#include "log/file/log_accessors.h"
#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "refdata/callsign_exceptions.h"
#include "lists_fixture.h"

#include <cstring>

namespace {

class CallsignPatterns : public ListsTest {
protected:
    // The log keeps bare pointers to QSOs that live on a test's stack, so it must be emptied
    // before another test walks it.
    void TearDown() override
    {
        CALLSIGN_free();
        EXCEPTIONS_free();
        logState().qsos.clear();
        LOG_setCheckCallMode(0);
    }
    // The default band 5 and mode 0 give the class text "4C", which a rule limited to "[12]C" does
    // not match.
    static tagQSO_v4 qso(const char* call, int band = 5, int mode = 0)
    {
        tagQSO_v4 q {};
        std::strcpy(q.szLoggedCall, call);
        q.nBandID = band;
        q.nModeID = mode;
        return q;
    }
    // An empty result means no rule matched. It cannot be confused with a matching rule, because
    // an empty message creates none.
    static std::string check(const char* call, int band = 5, int mode = 0)
    {
        tagQSO_v4 q = qso(call, band, mode);
        const tagCALLSIGN_RULE* rule = CALLSIGN_checkQso(&q);
        return rule ? CALLSIGN_getRuleText(rule->nKind, rule->nMessage) : "";
    }
};

// A message serves just the next pattern line. The ignored first pattern would match K1A, K1AB and
// K1ABC on every band, so the empty results expected for them below also show that it was dropped.
const char* const kRules = "# callsign rules\n"
                           ":A:D+A=\n"                       // before any message: ignored
                           "Error - Two digits after the prefix\n"
                           ":A:A:D:D\n"
                           ":A:D:D\n"                        // the message covered one line only
                           "Warning - Slow CW on 160 and 80\n"
                           ":A:D:A=[12]C\n"
                           "Error - \n"                      // empty message: no rule
                           "K1ABC=\n"
                           "Warning - Q prefix\n"
                           "Q\n";

} // namespace

TEST_F(CallsignPatterns, ConversionToTheDialect)
{
    // The modifier before a class letter sets its count: ':' one, '-' optional, '*' any number,
    // '+' at least one. Letters without a modifier stand for themselves. '=' closes the callsign
    // pattern with "$" and starts the band class; without it the pattern matches just the
    // beginning of a call.
    struct Case {
        const char* line;
        const char* callsign;
        const char* bandClass;
    } cases[] = {
        {":A:D+A=", "^\\a\\d\\a+$", ""},
        {":A:D", "^\\a\\d", ""},
        {"-A*N+D", "^\\a?\\m*\\d+", ""},
        {"K:D=[1-3]C", "^K\\d$", "[1-3]C"},
        {"[!0-9]:A", "^[^0-9]\\a", ""},
        {"+[AD]N", "^[AD]N", ""},          // a bracket clears the modifier; letters inside stay
        {"[K=[12]S", "^[K$", "[12]S"},     // '=' in brackets leaves them
        {":x:A", "^x\\a", ""},             // a modifier waits for the next class letter
        {"DL", "^DL", ""},
    };
    for (const auto& c : cases) {
        std::string callsign, bandClass;
        ASSERT_TRUE(CALLSIGN_convertPattern(c.line, callsign, bandClass)) << c.line;
        EXPECT_EQ(callsign, c.callsign) << c.line;
        EXPECT_EQ(bandClass, c.bandClass) << c.line;
    }
    std::string a, b;
    EXPECT_FALSE(CALLSIGN_convertPattern("K!1", a, b));
    // Even if the run of colons adds nothing, '^', 32 letters, "\a" and 31 letters make 66
    // characters, over the limit of 63.
    EXPECT_FALSE(CALLSIGN_convertPattern(std::string(32, 'X') + std::string(20, ':') + "A" + std::string(31, 'Y'), a, b));
    // With the leading '^', 62 letters give 63 characters, the longest result accepted; one more
    // letter fails.
    EXPECT_TRUE(CALLSIGN_convertPattern(std::string(62, 'X'), a, b));
    EXPECT_FALSE(CALLSIGN_convertPattern(std::string(63, 'X'), a, b));
}

TEST_F(CallsignPatterns, ClassTextOfBandAndMode)
{
    // Band IDs 1, 2, 3, 5, 7 and 9 become the digits 1 to 6, while the other IDs tried give no
    // digit. Mode 0 is C, mode 1 is S and the other modes tried are O.
    struct Case {
        int band, mode;
        const char* text;
    } cases[] = {{1, 0, "1C"}, {2, 1, "2S"}, {3, 2, "3O"}, {5, 0, "4C"}, {7, 1, "5S"},
                 {9, 6, "6O"}, {4, 0, "C"},  {10, 1, "S"}, {27, 3, "O"}};
    for (const auto& c : cases)
        EXPECT_EQ(CALLSIGN_getClassText(c.band, c.mode), c.text) << c.band << " " << c.mode;
}

TEST_F(CallsignPatterns, RulesInFileOrderWithBandClassesAndSlashes)
{
    EXPECT_EQ(CALLSIGN_load(), 0);
    EXPECT_EQ(CALLSIGN_getPatterns(), nullptr);
    EXPECT_EQ(check("DL12AB"), "");

    putExtrasFile("CALLSIGN.PAT", kRules);
    // The result 1 means loaded, not a count: this file yields three rules.
    ASSERT_EQ(CALLSIGN_load(), 1);
    EXPECT_NE(CALLSIGN_getPatterns(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    struct Case {
        const char* call;
        int band, mode;
        const char* message;
    } cases[] = {
        {"DL12AB", 5, 0, "Two digits after the prefix"},
        {"D12AB", 5, 0, ""},                 // the second pattern line got no message
        {"K1A", 1, 0, "Slow CW on 160 and 80"},
        {"K1A", 2, 1, ""},                   // SSB: the band class does not match
        {"K1A", 5, 0, ""},
        {"K1AB", 1, 0, ""},                  // "$" ends the callsign pattern
        {"K1ABC", 5, 0, ""},                 // its rule had an empty message
        {"QA1X", 5, 0, "Q prefix"},
        {"DL/QA1X", 5, 0, "Q prefix"},       // the longer side of the slash
        {"QA1X/DL/P", 5, 0, "Q prefix"},     // suffix removed, then the longer side
        {"QA/DL1ABC", 5, 0, ""},
        {"QA1X/P", 5, 0, "Q prefix"},
        {"A/B/C", 5, 0, ""},                 // a slash left after the split: not checked
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.call, c.band, c.mode), c.message) << c.call;
    EXPECT_EQ(CALLSIGN_getRuleText(3, 0), nullptr);
    EXPECT_EQ(CALLSIGN_getRuleText(2, 5), nullptr);

    CALLSIGN_free();
    EXPECT_EQ(CALLSIGN_getPatterns(), nullptr);
    EXPECT_EQ(CALLSIGN_getRuleText(2, 0), nullptr);
}

TEST_F(CallsignPatterns, BadLinesAskWhetherToGoOn)
{
    // Each bad line fails at a different stage: conversion, compiling the callsign pattern,
    // compiling the band pattern. The first box quotes the line as written, the others the
    // converted text, and line numbers count the message lines too.
    const std::string file = "Error - Bang\n"
                             "K!1\n"
                             "Error - Open bracket\n"
                             "[K1\n"
                             "Error - Bad class\n"
                             "K=[1\n"
                             "Error - Good\n"
                             "QQ\n";
    putExtrasFile("CALLSIGN.PAT", file);
    ASSERT_EQ(CALLSIGN_load(), 1); // no answers queued: each box's default (Yes) goes on
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, "Pattern conversion error (K!1 [Line 2]).\nDo you want to ignore and continue?");
    EXPECT_EQ(boxes.boxes[1].text,
              "Callsign pattern compilation error (^[K1 [Line 4]).\nDo you want to ignore and continue?");
    EXPECT_EQ(boxes.boxes[2].text, "Band pattern compilation error ([1 [Line 6]).\nDo you want to ignore and continue?");
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_YESNO | platform::MB_ICONERROR);
    EXPECT_EQ(check("QQ1A"), "Good");

    CALLSIGN_free();
    boxes.boxes.clear();
    // Answering No at the first bad line abandons the whole load, so no patterns or texts remain
    // and the result is the same 0 as for a missing file.
    boxes.answers = {platform::IDNO};
    EXPECT_EQ(CALLSIGN_load(), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(CALLSIGN_getPatterns(), nullptr);
    EXPECT_EQ(CALLSIGN_getRuleText(2, 0), nullptr);
}

TEST_F(CallsignPatterns, LogLoadAndCallsignFieldChecksMarkTheQso)
{
    putExtrasFile("CALLSIGN.PAT", kRules);
    ASSERT_EQ(CALLSIGN_load(), 1);
    tagQSO_v4 logged[4] = {qso("DL12AB"), qso("K1ABC"), qso("QA1X"), qso("DL12AB")};
    logged[1].byCallCheck = 2; // a stale mark is cleared
    for (auto& q : logged)
        logState().qsos.push_back(&q); // the last one is the entry QSO
    CALLSIGN_checkLog();
    // The mark is the rule's kind, 2 for an error and 1 for a warning. The last QSO matches the
    // same rule as the first but stays 0, since the log check leaves the entry QSO out.
    EXPECT_EQ(logged[0].byCallCheck, 2);
    EXPECT_EQ(logged[1].byCallCheck, 0);
    EXPECT_EQ(logged[2].byCallCheck, 1);
    EXPECT_EQ(logged[3].byCallCheck, 0);

    tagQSO_v4 entry = qso("DL12AB");
    // With mode 0 the entry check returns no rule and sets no mark, even for a call that breaks
    // one.
    LOG_setCheckCallMode(0);
    EXPECT_EQ(CALLSIGN_checkEntryQso(&entry), nullptr);
    EXPECT_EQ(entry.byCallCheck, 0);
    LOG_setCheckCallMode(1);
    const tagCALLSIGN_RULE* rule = CALLSIGN_checkEntryQso(&entry);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(entry.byCallCheck, 2);
    EXPECT_STREQ(CALLSIGN_getRuleText(rule->nKind, rule->nMessage), "Two digits after the prefix");
}

TEST_F(CallsignPatterns, ExceptionList)
{
    EXPECT_EQ(EXCEPTIONS_isException("12345"), 0);
    // A call of digits alone is refused until the exception list names it.
    EXPECT_EQ(TOOLS_isCallsign("12345"), 0);
    EXPECT_EQ(EXCEPTIONS_load(), -1);
    putExtrasFile("EXCEPTIONS.DAT", "# special calls\n12345 a club station\r\n\n67890;other\nABCDEFGHIJKLMNOPQ\n");
    // Comment and blank lines are not counted. An entry ends at a space or semicolon and is cut to
    // 13 characters, so the 17-letter call is found by its first 13 letters and not by its full
    // text.
    EXPECT_EQ(EXCEPTIONS_load(), 3);
    struct Case {
        const char* text;
        int listed;
    } cases[] = {{"12345", 1}, {"67890", 1}, {"ABCDEFGHIJKLM", 1}, {"ABCDEFGHIJKLMNOPQ", 0}, {"1234", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(EXCEPTIONS_isException(c.text), c.listed) << c.text;
    EXPECT_EQ(TOOLS_isCallsign("12345"), 1);

    putExtrasFile("EXCEPTIONS.DAT", "11111\n22222\n");
    EXPECT_EQ(EXCEPTIONS_load(), 2);
    EXPECT_EQ(EXCEPTIONS_isException("1111"), 0); // outside the listed lengths
    EXCEPTIONS_free();
    EXPECT_EQ(EXCEPTIONS_isException("11111"), 0);
}
