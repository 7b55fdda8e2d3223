#include "rules/current_rules.h"

#include "rules/rules.h"
#include "rules/rules_access.h"

namespace {
std::unique_ptr<CRules> g_rules;
constexpr int kDefaultContestDays = 2;
constexpr int kDefaultBand20m = 5;
} // namespace

CRules* RULES_getCurrent() { return g_rules.get(); }

void RULES_setCurrent(std::unique_ptr<CRules> rules)
{
    g_rules = std::move(rules);
    RULES_resetCachedCounts();
}

void RULES_destroy()
{
    g_rules.reset();
    RULES_resetCachedCounts();
}

int RULES_usesCountryOverrides() { return g_rules ? g_rules->bCountryOverrides : 0; }

const std::string* RULES_findCountryOverride(const char* prefix)
{
    if (!g_rules || !prefix || !*prefix)
        return nullptr;
    auto it = g_rules->mapCountryOverrides.find(prefix);
    return it == g_rules->mapCountryOverrides.end() ? nullptr : &*it;
}

int RULES_usesCallAreaMultipliers()
{
    if (!g_rules)
        return 0;
    return g_rules->bCallAreaMultsAllCountries ? 1 : g_rules->bCallAreaMults;
}

int RULES_usesCountyLookup() { return g_rules ? g_rules->bCountyLookup : 0; }

int RULES_isCountryMultiplier(const tagQSO_v4* qso) { return g_rules ? g_rules->IsCountryMultiplier(qso) : 0; }

int RULES_countryIsMultiplier(const tagCTY_ENTITY* entity)
{
    return g_rules ? g_rules->CountryIsMultiplier(entity) : 0;
}

int RULES_isQsoValid(const tagQSO_v4* qso) { return g_rules ? g_rules->IsQsoValid(qso) : 0; }

int RULES_getContestDays() { return g_rules ? g_rules->nContestDays : kDefaultContestDays; }

// Without a rule set the entry starts where a fresh rule set would put it. A rule set whose
// own default band is none of its bands (a one-band contest that appends its band to the
// base's default) starts on its first band: a QSO stored on a band the contest does not have
// would be refused by the next opening.
int RULES_getDefaultBand()
{
    if (!g_rules)
        return kDefaultBand20m;
    if (g_rules->anBands[0] < 0 || RULES_isContestBand(g_rules->nDefaultBand))
        return g_rules->nDefaultBand;
    return g_rules->anBands[0];
}
