// The log-check report templates of SAC and of the RDA and RAEM contests compile with the
// program's pattern engine, and their QSO lines take real report lines apart into the
// fields the report reads.
#include "foundation/regexp/reg_exp.h"
#include "rules/nordic_cis/nordic_cis_log_check.h"

#include <gtest/gtest.h>

namespace {

// Checks one template line against its own capture table: the engine's group count must be one
// more than the number of captures, so a body line with 12 captures needs 13.
void expectCompiles(const LcrTemplateLine& line)
{
    // A pattern that does not compile throws; catching it here reports the pattern and still lets
    // the checks below and the remaining lines run.
    try {
        CRegExp compiled(line.pattern);
        EXPECT_EQ(compiled.GetGroupCount(), int(line.captures.size()) + 1) << line.pattern;
    } catch (const CRegExpException& e) {
        ADD_FAILURE() << line.pattern << ": " << e.what();
    }
    EXPECT_EQ(line.kind, 2);
    // The captures must be numbered from 1 in order, without gaps or repeats.
    for (size_t i = 0; i < line.captures.size(); ++i)
        EXPECT_EQ(line.captures[i].first, int(i) + 1);
}

TEST(NordicCisLogCheck, EveryPatternCompiles)
{
    const LcrTemplate& sac = NORDICCIS_sacLogCheck();
    EXPECT_EQ(sac.bandMap.size(), 10u);
    const LcrTemplate& russian = NORDICCIS_russianLogCheck();
    EXPECT_EQ(russian.bandMap.size(), 8u);
    for (const LcrTemplate* t : {&sac, &russian}) {
        // Fatal, because sections[0] is read next and must exist.
        ASSERT_EQ(t->sections.size(), 1u);
        const LcrTemplateSection& s = t->sections[0];
        expectCompiles(s.start);
        expectCompiles(s.end);
        expectCompiles(s.body);
        EXPECT_EQ(s.body.captures.size(), 12u);
        EXPECT_TRUE(s.start.captures.empty());
        EXPECT_TRUE(s.end.captures.empty());
    }
}

TEST(NordicCisLogCheck, QsoLinesGiveTheirFields)
{
    const LcrTemplateSection& sac = NORDICCIS_sacLogCheck().sections[0];
    CRegExp sacLine(sac.body.pattern);
    // Fatal, because the groups read below come from this match; they stay on the same sacLine
    // object, so read them before matching another line with it.
    ASSERT_TRUE(sacLine.Match("14025 CW 2025-09-20 1205 K1XYZ 599 001 OH1AA 599 012 0   U not in log"));
    EXPECT_EQ(sacLine.GetGroup(1), "14025");
    EXPECT_EQ(sacLine.GetGroup(8), "OH1AA");
    EXPECT_EQ(sacLine.GetGroup(10), "012");
    EXPECT_EQ(sacLine.GetGroup(11), "U");
    EXPECT_EQ(sacLine.GetGroup(12), "not in log");
    EXPECT_FALSE(sacLine.Match("14025 RY 2025-09-20 1205 K1XYZ 599 001 OH1AA 599 012 0   U"));
    EXPECT_TRUE(CRegExp(sac.start.pattern).Match(" Band Mode  Date"));
    EXPECT_TRUE(CRegExp(sac.end.pattern).Match(""));

    const LcrTemplateSection& russian = NORDICCIS_russianLogCheck().sections[0];
    CRegExp qso(russian.body.pattern);
    // The leading QSO: takes no group of its own: CW is group 2, and call, exchange, code and
    // remark are 8, 10, 11 and 12, as in the SAC line.
    ASSERT_TRUE(qso.Match("QSO: 14025 CW 2025-08-16 1205 UA3XYZ 599 MO02 UA9ABC 599 NS01 0 0 NL wrong district"));
    EXPECT_EQ(qso.GetGroup(2), "CW");
    EXPECT_EQ(qso.GetGroup(8), "UA9ABC");
    EXPECT_EQ(qso.GetGroup(10), "NS01");
    EXPECT_EQ(qso.GetGroup(11), "NL");
    EXPECT_EQ(qso.GetGroup(12), "wrong district");
    EXPECT_TRUE(CRegExp(russian.start.pattern).Match("====="));
    EXPECT_TRUE(CRegExp(russian.end.pattern).Match("END-OF-LOG:"));
}

} // namespace
