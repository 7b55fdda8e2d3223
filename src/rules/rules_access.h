// The contest-rules questions the log asks, answered while no rule set exists yet.
// The rule-set classes and their factory replace these answers; until then every band
// index and mode index counts as one of the contest's, nothing is a locator contest and
// the own station is not DX. The band names and default frequencies are the program's
// fixed tables and do not depend on a rule set.
#pragma once
#include <cstdint>

constexpr int QX_BAND_COUNT = 28;
constexpr int QX_MODE_COUNT = 8;

// Band list of the contest.
int RULES_getBand(int position);
int RULES_getBandCount();
int RULES_isContestBand(int band);
// Band index a log starts on (the current rule set's, rules/current_rules.h).
int RULES_getDefaultBand();
const char* RULES_getBandName(int band);

// Mode list of the contest.
int RULES_getMode(int position);
int RULES_getModeCount();
int RULES_isMixedMode();
// Texts of a mode index: column 0 short name, 1 Cabrillo mode, 2 name; null outside.
const char* RULES_getModeText(int mode, int column);

// Default frequencies in 100 Hz units; 0 for a band or mode outside the tables.
uint32_t RULES_getDefaultFrequency(int band, int mode);
uint32_t RULES_getDefaultCwFrequency(int band);

int RULES_isLocatorContest();
int RULES_isOwnStationDx();
int RULES_usesSerialNumbers();
int RULES_isExchangeRequired();
// The contest's shortest off-time period in minutes.
int RULES_getMinOffTimeMinutes();
