/*
 * Checks the free functions through which other code asks about the contest rules. They read one
 * process-wide current rule set and fall back to fixed answers when there is none; ScopedRuleSet
 * puts a set in place for one test.
 */
#include "rules/current_rules.h"

#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "test_rule_set.h"

#include <gtest/gtest.h>

// Destroys any current set first, so the result does not depend on which tests ran before.
TEST(CurrentRules, NeutralAnswersWithoutARuleSet)
{
    RULES_destroy();
    tagQSO_v4 q {};
    tagCTY_ENTITY e {};
    EXPECT_EQ(RULES_getCurrent(), nullptr);
    EXPECT_EQ(RULES_usesCountryOverrides(), 0);
    EXPECT_EQ(RULES_findCountryOverride("CE9"), nullptr);
    EXPECT_EQ(RULES_usesCallAreaMultipliers(), 0);
    EXPECT_EQ(RULES_usesCountyLookup(), 0);
    EXPECT_EQ(RULES_isCountryMultiplier(&q), 0);
    EXPECT_EQ(RULES_countryIsMultiplier(&e), 0);
    EXPECT_EQ(RULES_isQsoValid(&q), 0);
    EXPECT_EQ(RULES_getContestDays(), 2);
    EXPECT_EQ(RULES_getDefaultBand(), 5);
}

TEST(CurrentRules, AnswersOfTheCurrentRuleSet)
{
    ScopedRuleSet rules;
    rules->mapCountryOverrides = {"CE9", "3Y/p"};
    rules->bCountryOverrides = 1;
    rules->nContestDays = 4;
    rules->nDefaultBand = 1;
    rules->bCountyLookup = 1;
    rules->qsoValid = 0;
    EXPECT_EQ(RULES_usesCountryOverrides(), 1);
    ASSERT_NE(RULES_findCountryOverride("3Y/p"), nullptr);
    EXPECT_EQ(*RULES_findCountryOverride("CE9"), "CE9");
    // Overrides match exactly, case included: "3Y/p" is in the set, "3Y/P" is not.
    EXPECT_EQ(RULES_findCountryOverride("3Y/P"), nullptr);
    EXPECT_EQ(RULES_findCountryOverride(""), nullptr);
    EXPECT_EQ(RULES_getContestDays(), 4);
    EXPECT_EQ(RULES_getDefaultBand(), 1);
    EXPECT_EQ(RULES_usesCountyLookup(), 1);
    // The test rule set answers from its fields, so no QSO is needed.
    EXPECT_EQ(RULES_isQsoValid(nullptr), 0);
    EXPECT_EQ(RULES_isCountryMultiplier(nullptr), 1);

    // Either flag alone is enough.
    struct { int mults, allCountries, answer; } areas[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (const auto& a : areas) {
        rules->bCallAreaMults = a.mults;
        rules->bCallAreaMultsAllCountries = a.allCountries;
        EXPECT_EQ(RULES_usesCallAreaMultipliers(), a.answer);
    }
}
