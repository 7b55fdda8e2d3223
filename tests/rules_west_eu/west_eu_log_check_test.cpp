// The log-check report templates of REF and King of Spain compile with the program's
// pattern engine, and their captures are laid out as the report reads them.
#include "foundation/regexp/reg_exp.h"
#include "rules/west_eu/west_eu_log_check.h"

#include <gtest/gtest.h>

namespace {

void expectCompiles(const char* pattern)
{
    if (!pattern)
        return;
    try {
        CRegExp compiled(pattern);
    } catch (const CRegExpException& e) {
        ADD_FAILURE() << pattern << ": " << e.what();
    }
}

TEST(WestEuLogCheck, EveryPatternCompiles)
{
    const WestEuLcrTemplate& ref = WESTEU_refLogCheck();
    EXPECT_EQ(ref.bandMap.size(), 9u);
    ASSERT_EQ(ref.singleLine.size(), 1u);
    EXPECT_TRUE(ref.multiLine.empty());
    for (const WestEuLcrSingleLineSection& s : ref.singleLine) {
        expectCompiles(s.start);
        expectCompiles(s.end);
        expectCompiles(s.body.pattern);
        ASSERT_EQ(s.body.captures.size(), 12u);
        for (size_t i = 0; i < s.body.captures.size(); ++i)
            EXPECT_EQ(s.body.captures[i].first, int(i) + 1);
    }

    const WestEuLcrTemplate& kos = WESTEU_kingOfSpainLogCheck();
    EXPECT_EQ(kos.bandMap.size(), 8u);
    EXPECT_TRUE(kos.singleLine.empty());
    ASSERT_EQ(kos.multiLine.size(), 1u);
    ASSERT_EQ(kos.multiLine[0].lists.size(), 12u);
    for (size_t n = 0; n < kos.multiLine[0].lists.size(); ++n) {
        const WestEuLcrLine& l = kos.multiLine[0].lists[n];
        expectCompiles(l.pattern);
        // Every list but the first (the row start) captures one field.
        EXPECT_EQ(l.captures.size(), n == 0 ? 0u : 1u) << n;
    }
}

// The REF report's QSO line: the fields the groups fill come out of a real line.
TEST(WestEuLogCheck, RefQsoLineMatches)
{
    CRegExp line(WESTEU_refLogCheck().singleLine[0].body.pattern);
    EXPECT_TRUE(line.Match("QSO: 14025 CW 2025-11-28 0800 F5XYZ 599 75 DL1ABC 599 001 [1] NIL"));
    EXPECT_FALSE(line.Match("QSO: 14025 RY 2025-11-28 0800 F5XYZ 599 75 DL1ABC 599 001 [1] NIL"));
}

} // namespace
