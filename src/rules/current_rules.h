// The current rule set and the first questions asked of it: the ones the country data
// and the band table need. The rules module owns the one object; everyone else asks
// through these functions. A question asked while no rule set exists gets a neutral
// answer (0, not found), never a crash.
#pragma once
#include <memory>
#include <string>

class CRules;
struct tagQSO_v4;
struct tagCTY_ENTITY;

// The current rule set, null while no log is open.
CRules* RULES_getCurrent();
// Makes `rules` the current rule set, freeing the previous one (the factory's half).
void RULES_setCurrent(std::unique_ptr<CRules> rules);
// Frees the current rule set; the band and mode lists are counted afresh.
void RULES_destroy();

int RULES_usesCountryOverrides();
// Pointer to the entry of the override map, null when not found (always for "").
const std::string* RULES_findCountryOverride(const char* prefix);
int RULES_usesCallAreaMultipliers();
int RULES_usesCountyLookup();
int RULES_isCountryMultiplier(const tagQSO_v4* qso);
int RULES_countryIsMultiplier(const tagCTY_ENTITY* entity);
int RULES_isQsoValid(const tagQSO_v4* qso);
int RULES_getContestDays();
int RULES_getDefaultBand();
