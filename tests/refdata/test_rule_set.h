// A plain rule set for the reference-data tests: every QSO valid and every entity a
// country multiplier unless a test says otherwise. Installed as the current rule set for
// the life of the object.
#pragma once
#include "rules/current_rules.h"
#include "rules/rules.h"

#include <memory>

class TestRuleSet : public CRules {
public:
    // Every band and every mode belong to the contest.
    TestRuleSet()
    {
        for (int band = 0; band < 28; ++band)
            AppendBand(band, 0);
        SetModes(5);
    }
    int IsCountryMultiplier(const tagQSO_v4*) override { return countryMultiplier; }
    int CountryIsMultiplier(const tagCTY_ENTITY*) override { return countryMultiplier; }
    int IsQsoValid(const tagQSO_v4*) override { return qsoValid; }
    int countryMultiplier = 1;
    int qsoValid = 1;
};

class ScopedRuleSet {
public:
    ScopedRuleSet()
    {
        auto rules = std::make_unique<TestRuleSet>();
        m_rules = rules.get();
        RULES_setCurrent(std::move(rules));
    }
    ~ScopedRuleSet() { RULES_destroy(); }
    TestRuleSet* operator->() { return m_rules; }

private:
    TestRuleSet* m_rules;
};
