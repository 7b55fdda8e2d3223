// The contest rule set: the configuration a contest gives as data members and the
// questions it answers as virtual operations. One object of a subclass is the current
// rule set (current_rules.h); the rest of the program asks it through RULES_ functions.
#pragma once
#include <set>
#include <string>

struct tagQSO_v4;
struct tagCTY_ENTITY;

class CRules {
public:
    CRules() = default;
    virtual ~CRules() = default;
    CRules(const CRules&) = delete;
    CRules& operator=(const CRules&) = delete;

    // Contest questions asked of every QSO and entity.
    virtual int IsCountryMultiplier(const tagQSO_v4* qso) = 0;
    virtual int CountryIsMultiplier(const tagCTY_ENTITY* entity) = 0;
    virtual int IsQsoValid(const tagQSO_v4* qso) = 0;

    // Duration of the contest in days; sizes the hourly statistics.
    int nContestDays = 2;
    // Call areas of call-area countries count as multipliers.
    int bCallAreaMults = 0;
    // Call areas of all countries count as multipliers.
    int bCallAreaMultsAllCountries = 0;
    // Band index the entry starts on (20 m).
    int nDefaultBand = 5;
    // Callsigns carry a county or rover part that is stripped before a country look-up.
    int bCountyLookup = 0;
    // The contest moves the entities of mapCountryOverrides to Antarctica.
    int bCountryOverrides = 0;
    // Entity prefixes whose continent the contest overrides (keys only).
    std::set<std::string> mapCountryOverrides;
};
