// The log-check report templates of the European HF Championship and of the Gagarin
// contest compile with the program's pattern engine, and their QSO lines take real report
// lines apart into the fields the report reads.
#include "foundation/regexp/reg_exp.h"
#include "rules/eu_club/eu_club_log_check.h"

#include <gtest/gtest.h>

namespace {

void expectCompiles(const LcrTemplateLine& line)
{
    try {
        CRegExp compiled(line.pattern);
        EXPECT_EQ(compiled.GetGroupCount(), int(line.captures.size()) + 1) << line.pattern;
    } catch (const CRegExpException& e) {
        ADD_FAILURE() << line.pattern << ": " << e.what();
    }
    EXPECT_EQ(line.kind, 2);
    for (size_t i = 0; i < line.captures.size(); ++i)
        EXPECT_EQ(line.captures[i].first, int(i) + 1);
}

TEST(EuClubLogCheck, EveryPatternCompiles)
{
    const LcrTemplate& euHf = EUCLUB_euHfLogCheck();
    EXPECT_EQ(euHf.bandMap, (std::vector<std::pair<int, int>> {{2, 10}, {3, 4}, {4, 5}, {5, 11}, {6, 14}, {7, 25}}));
    const LcrTemplate& ygdx = EUCLUB_ygdxLogCheck();
    EXPECT_EQ(ygdx.bandMap,
              (std::vector<std::pair<int, int>> {{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 14}, {8, 18}, {9, 25}}));
    for (const LcrTemplate* t : {&euHf, &ygdx}) {
        ASSERT_EQ(t->sections.size(), 1u);
        const LcrTemplateSection& s = t->sections[0];
        expectCompiles(s.start);
        expectCompiles(s.end);
        expectCompiles(s.body);
        EXPECT_TRUE(s.start.captures.empty());
        EXPECT_TRUE(s.end.captures.empty());
    }
    EXPECT_EQ(euHf.sections[0].body.captures.size(), 10u);
    EXPECT_EQ(ygdx.sections[0].body.captures.size(), 12u);
    // The fields the Gagarin report fills.
    const std::vector<std::pair<int, int>> ygdxFields = {{1, 2}, {2, 5}, {3, 7},  {4, 10}, {5, 0},  {6, 0},
                                                         {7, 0}, {8, 11}, {9, 12}, {10, 14}, {11, 0}, {12, 25}};
    EXPECT_EQ(ygdx.sections[0].body.captures, ygdxFields);
}

TEST(EuClubLogCheck, QsoLinesGiveTheirFields)
{
    const LcrTemplateSection& euHf = EUCLUB_euHfLogCheck().sections[0];
    CRegExp line(euHf.body.pattern);
    ASSERT_TRUE(line.Match("12  14025 CW  1205 F5ABC   85  + * 0 wrong year"));
    EXPECT_EQ(line.GetGroup(2), "14025");
    EXPECT_EQ(line.GetGroup(3), "CW");
    EXPECT_EQ(line.GetGroup(4), "1205");
    EXPECT_EQ(line.GetGroup(5), "F5ABC");
    EXPECT_EQ(line.GetGroup(6), "85");
    EXPECT_EQ(line.GetGroup(10), " wrong year");
    EXPECT_FALSE(line.Match("12  14025 RY  1205 F5ABC   85  + * 0"));
    EXPECT_TRUE(CRegExp(euHf.start.pattern).Match("QSO#  Freq Mode"));
    EXPECT_FALSE(CRegExp(euHf.start.pattern).Match("QSO# Freq Mode"));
    EXPECT_TRUE(CRegExp(euHf.end.pattern).Match(""));

    const LcrTemplateSection& ygdx = EUCLUB_ygdxLogCheck().sections[0];
    CRegExp qso(ygdx.body.pattern);
    ASSERT_TRUE(qso.Match("QSO: 14025 CW 2025-04-12 1205 DL1XYZ 599 28 UA9ABC 599 31 0 0 NL not in log"));
    EXPECT_EQ(qso.GetGroup(1), "14025");
    EXPECT_EQ(qso.GetGroup(3), "2025-04-12");
    EXPECT_EQ(qso.GetGroup(8), "UA9ABC");
    EXPECT_EQ(qso.GetGroup(10), "31");
    EXPECT_EQ(qso.GetGroup(12), "not in log");
    EXPECT_TRUE(CRegExp(ygdx.start.pattern).Match("====="));
    EXPECT_TRUE(CRegExp(ygdx.end.pattern).Match("END-OF-LOG:"));
}

} // namespace
