// The rule-set questions that the dupe sheets, the worked trackers and the statistics
// stores ask, and the points tally they keep the QSOs' points in. Without a rule set the
// band and mode lists are every band and mode, nothing qualifies for a zone, no QSO has
// points and no rover or location rule applies.
#pragma once

struct tagQSO_v4;

// Positions in the contest's band and mode lists; -1 when absent.
int RULES_findBandPosition(int band);
int RULES_findModePosition(int mode);
int RULES_isContestMode(int mode);

int RULES_allowsRovers();
int RULES_getQsoPartyOption();
int RULES_hasComplexExchange();
int RULES_getEntryFieldKindA();
int RULES_getEntryFieldKindB();
int RULES_findHomeCountryOfQso(const tagQSO_v4* qso);
int RULES_findSecondMapCountryByPrefix(const tagQSO_v4* qso);
int RULES_findExchangeMultiplier(const char* text);
int RULES_findFourthMap(const char* text);
void RULES_normaliseMultiplierText(char* text);
void RULES_callHook9(char* text);
int RULES_qsoHasCountryIndex(const tagQSO_v4* qso);

// The points the current rules give the QSO; the QSO is not changed.
int POINTS_getQsoPoints(const tagQSO_v4* qso);
// Moves the QSO's stored points to `points`, keeping the tally of its band and mode.
void POINTS_updateQso(tagQSO_v4* qso, int points);
// Clears the tally (a log being opened).
void POINTS_init();
// Points of a band and mode in the tally; 0 outside the band and mode tables.
int POINTS_getTally(int band, int mode);
