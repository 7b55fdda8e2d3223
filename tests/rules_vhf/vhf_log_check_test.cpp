// The log-check report templates of the locator contests compile with the program's
// pattern engine, and their lines read the reports they are made for.
#include "foundation/regexp/reg_exp.h"
#include "rules/vhf/vhf_log_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The constructor is the whole test: it throws CRegExpException for a pattern the engine rejects,
// and the catch turns that into a failure that names the pattern, so the patterns after it are
// still tried. The ASSERT on null leaves only this helper, not the test that called it.
void expectVhfPatternCompiles(const char* pattern)
{
    ASSERT_NE(pattern, nullptr);
    try {
        CRegExp compiled(pattern);
    } catch (const CRegExpException& e) {
        ADD_FAILURE() << pattern << ": " << e.what();
    }
}

void expectVhfLine(const VhfLcrLine& l)
{
    expectVhfPatternCompiles(l.pattern);
    EXPECT_TRUE(l.kind == 2 || l.kind == 3) << l.pattern;
    // Groups are numbered from 1 and each fills one field. (Some lines name a group more
    // than their pattern has; the report leaves that field empty.)
    for (size_t i = 0; i < l.captures.size(); ++i)
        EXPECT_EQ(l.captures[i].first, int(i) + 1) << l.pattern;
}

TEST(VhfLogCheck, EveryPatternCompiles)
{
    const struct {
        const char* name;
        const VhfLcrTemplate& t;
        int format;
        // Exact sizes, so a line added to or dropped from a template must be matched here: the 13
        // lists of V/UHF hold 22 lines between them.
        size_t bands, lists, alternatives, sections;
    } cases[] = {{"V/UHF", VHF_logCheckTemplate(), 1, 7, 13, 22, 0},
                 {"Stew Perry", VHF_stewPerryLogCheckTemplate(), 0, 4, 2, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.t.reportFormat, c.format);
        EXPECT_EQ(c.t.bandMap.size(), c.bands);
        // The band pattern is optional, unlike the pattern of a line, where null is a failure.
        if (c.t.bandVariable)
            expectVhfPatternCompiles(c.t.bandVariable);
        EXPECT_EQ(c.t.multiLine.size(), c.lists);
        // Summed over all lists, so a line moved from one list to another leaves the total
        // unchanged.
        size_t alternatives = 0;
        for (const auto& list : c.t.multiLine)
            for (const VhfLcrLine& l : list) {
                ++alternatives;
                expectVhfLine(l);
            }
        EXPECT_EQ(alternatives, c.alternatives);
        EXPECT_EQ(c.t.singleLine.size(), c.sections);
        for (const VhfLcrSingleLineSection& s : c.t.singleLine) {
            expectVhfLine(s.start);
            expectVhfLine(s.body);
            expectVhfLine(s.end);
        }
    }
}

TEST(VhfLogCheck, LinesReadTheReportsTheyAreMadeFor)
{
    const VhfLcrTemplate& vhf = VHF_logCheckTemplate();
    const VhfLcrTemplate& stew = VHF_stewPerryLogCheckTemplate();
    // Patterns are picked by position, first the list or section, then the alternative within a
    // list, so reordering a template changes what a row tests. In list 4, alternative 0 is given a
    // good and a bad cell, alternative 1 a single cell, where JO89KJ matches and JO89 must not.
    const struct {
        const char* pattern;
        const char* line;
        const char* group1; // null: no match
    } cases[] = {
        {vhf.bandVariable, "Band: 144 MHz<br>", "144 MHz"},
        {vhf.bandVariable, "Band: 10.368 GHz<br>", "10.368 GHz"},
        {vhf.bandVariable, "Band: 144 kHz<br>", nullptr},
        {vhf.multiLine[4][0].pattern, "<td class='good'>JO89KJ</td><td class='bad'>JO89KK</td>", "JO89KJ"},
        {vhf.multiLine[4][1].pattern, "<td>JO89KJ</td>", "JO89KJ"},
        {vhf.multiLine[4][1].pattern, "<td>JO89</td>", nullptr},
        {vhf.multiLine[9][1].pattern, "<td class='bad'>NIL</td>", "NIL"},
        {stew.multiLine[0][0].pattern, "W1XYZ is a unique call", "W1XYZ"},
        {stew.singleLine[0].body.pattern, "K1AA : FN42 should be FN43", "K1AA"},
        {stew.singleLine[1].body.pattern, "QSO not found in log of W2BB", "W2BB"},
    };
    for (const auto& c : cases) {
        CRegExp re(c.pattern);
        // A wrong match result ends the test here, so group 1 is read only after a successful
        // match.
        ASSERT_EQ(re.Match(c.line), c.group1 != nullptr) << c.pattern << " on " << c.line;
        if (c.group1) {
            EXPECT_EQ(re.GetGroup(1), c.group1) << c.pattern << " on " << c.line;
        }
    }
}

} // namespace
