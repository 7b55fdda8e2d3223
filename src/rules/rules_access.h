// The free functions through which the rest of the program asks the current rule set its
// contest questions: forwarders to its operations, readers of its configuration, list
// and category helpers, and the questions about a bare callsign. Functions that name a
// value for it answer that value while no rule set exists; the others answer a neutral
// value (0, -1, empty, null) rather than fail; the band and mode lists are then every
// band and every mode. The fixed tables are in rules_tables.h,
// the contest kinds in contest_kinds.h, the holder and its first questions in
// current_rules.h.
#pragma once
#include "rules/contest_kinds.h"
#include "rules/current_rules.h"
#include "rules/mult_kinds.h"
#include "rules/rules_tables.h"

#include <cstdint>
#include <string>
#include <vector>

struct tagQSO_v4;
struct tagCTY_ENTITY;
struct tagSUMMARY_CELL;

// Forwarders.
int RULES_canReceiveQtcFrom(const char* call);
int RULES_canSendQtcTo(const char* call);
int RULES_isMultiplierContinent(int continent);
int RULES_getQsoPoints(const tagQSO_v4* qso);
int RULES_qsoHasCountryIndex(const tagQSO_v4* qso);
int RULES_isHomeAreaQso(const tagQSO_v4* qso);
int RULES_isCountryMultiplierAlt(const tagQSO_v4* qso);
int RULES_countryIsMultiplierAlt(const tagCTY_ENTITY* entity);
int RULES_countsForPrefixMultiplier(const tagQSO_v4* qso);
const std::string* RULES_findSecondMapCountry(const tagQSO_v4* qso);
const std::string* RULES_findHomeCountry(const tagQSO_v4* qso);
const std::string* RULES_findHomeCountryByPrefix(const tagCTY_ENTITY* entity);
int RULES_findHomeCountryOfQso(const tagQSO_v4* qso);
int RULES_findSecondExchangeCountryOfQso(const tagQSO_v4* qso);
// The same question under the name the log's second zone tracker asks it.
int RULES_findSecondMapCountryByPrefix(const tagQSO_v4* qso);
void RULES_normaliseMultiplierText(char* text);
void RULES_normaliseSecondMultiplierText(char* text);
const char* RULES_getExchangeEntryA(int index, int sorted);
const char* RULES_getExchangeEntryB(int index, int sorted);
int RULES_getQsyLimitPerHour();
int RULES_getBandPointsFactor(int band);
const std::vector<unsigned>* RULES_getExchangeFields(const tagQSO_v4* qso);
int RULES_getFieldCharClass(int entryFieldKind);
int RULES_classifyExchangeWord(const char* word);
int RULES_getMultiplierBonus();
int RULES_getBandMultiplierWeight(int band, int mode);
void RULES_getMultiplierText(const tagQSO_v4* qso, char* out);
void RULES_formatOwnStation(std::string* out);
void RULES_setupOwnStation();
int RULES_isCallAreaCountry(const char* countryPrefix);
int RULES_usesSquareCentre();
int RULES_isSelfSpotPermittedForMode(int mode);
// May rewrite text to its alias (the buffer holds at least 12 bytes).
const std::string* RULES_findExchangeMultiplier(char* text);
const std::string* RULES_findSecondExchangeValue(const char* text);
// The rule set's fourth look-up map: the values of its second exchange table.
int RULES_findFourthMap(const char* text);
// The rule set may rewrite the word in place: the buffer has room for 10 more characters.
int RULES_isValidExchangeWord(char* word, const tagQSO_v4* qso);
int RULES_getSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage);
// No rule set does anything with it.
void RULES_callHook9(char* text);

// Member readers.
int RULES_isPortableContest();
int RULES_usesCallAreasOfAllCountries();
int RULES_usesVhfPrefix();
int RULES_isVhfDisplay();
int RULES_getOffTimeFlag();
int RULES_hasLocalizedSummary();
int RULES_getBandMask();
int RULES_getCabrilloVersion();
const char* RULES_getScpFileId();
const char* RULES_getMultiplierFileName();
const char* RULES_getExchangeDbName();
int RULES_getSpotInfoWidth();
int RULES_getGridMultiplierLength();
int RULES_getLcrDownloadKind();
int RULES_getInfoTitleId(int entryFieldKind);
int RULES_getEntryFieldKindA();
int RULES_getEntryFieldKindB();
int RULES_getLogHeaderValue();
const char* RULES_getMultiplierFileId();
// What the score multiplies by: bits RULES_MULT_KIND_* (rules/mult_kinds.h).
int RULES_getMultiplierKinds();
// The rule set counts countries (DXCC, WAE or a contest's own list) as multipliers: only
// then is a station of a country not yet worked "New country" anywhere.
bool RULES_countsCountries();
int RULES_getCountryWindowTitleId();
const tagCTY_ENTITY* RULES_getOwnStationInfo();
int RULES_getNewMultiplierTextId();
int RULES_getMinOffTimeMinutes();
int RULES_getQsyRuleSeconds();
int RULES_getMultiplierTitleId(int kind);
int RULES_getOutputFormatFlag();
int RULES_getZoneKind();
void RULES_setContestDays(int days);
const std::vector<int>* RULES_getSummaryColumns();
int RULES_getSummaryRowCount();
int RULES_getSummaryWidth();
int RULES_getMultMarker1();
int RULES_getMultMarker2();
int RULES_getExchangeWidthA(int withHeaders);
int RULES_getExchangeWidthB(int withHeaders);
int RULES_getZoneWindowTitleId();
int RULES_getZoneWindowTitleId2();
int RULES_countsModeChangeAsQsy();
int RULES_hasQsyCounter();
int RULES_usesWaeCountries();
int RULES_isOwnStationDx();
int RULES_isAgeExchange();
int RULES_acceptsShortLocator();
int RULES_hasGridMultipliers();
int RULES_hasComplexExchange();
int RULES_isQsyRulePerMode();
int RULES_getQsyRuleOption();
int RULES_isExchangeRequired();
int RULES_canSearchWorkedMultipliers();
int RULES_getQsoPartyOption();
int RULES_allowsRovers();
int RULES_isSelfSpotPermitted();
int RULES_usesSerialNumbers();
int RULES_countsBandAndModeChangeTwice();
int RULES_hasCategoryOption(int bits);
int RULES_isHfLocatorContest();
int RULES_isLocatorContest();
int RULES_usesSquareDistance();

// Band and mode lists.
int RULES_getBand(int position);
int RULES_getMode(int position);
int RULES_getBandCount();
int RULES_getModeCount();
int RULES_findBandPosition(int band);
int RULES_findModePosition(int mode);
int RULES_findBandPositionOf(int band);
int RULES_findModePositionOf(int mode);
int RULES_isContestBand(int band);
int RULES_isContestMode(int mode);
int RULES_isMixedMode();
int RULES_getNextBand(int band);
int RULES_getPrevBand(int band);
int RULES_getNextMode(int mode);
int RULES_getPrevMode(int mode);
// Forgets the counted band and mode lists and the position table (a new rule set was
// made, or its lists were set).
void RULES_resetCachedCounts();

// Position in the contest's band and mode lists of every band and mode index (-1: not
// the contest's), with the list lengths: the look-up behind every count of the
// statistics stores, made on first use after the rule set changes.
struct tagRULES_POSITIONS {
    int8_t band[QX_BAND_COUNT];
    int8_t mode[QX_MODE_COUNT];
    int nBands;
    int nModes;

    int BandPosition(int b) const { return b >= 0 && b < QX_BAND_COUNT ? band[b] : -1; }
    int ModePosition(int m) const { return m >= 0 && m < QX_MODE_COUNT ? mode[m] : -1; }
};
const tagRULES_POSITIONS& RULES_getPositions();

// The log's entry category.
int RULES_isMultiSingleCategory();
int RULES_isMultiTwoCategory();
int RULES_isSingleOperatorCategory();
int RULES_isVhfContest();
const char* RULES_getBandClassText();
int RULES_isMaritimeMobile(const char* call);
int RULES_isOwnCall(const tagQSO_v4* qso);

// Questions about a callsign that is not in the log.
int RULES_isCallExcludedFromScp(const char* call);
// 1 when QSO points hang on the zone tracker's first-of-zone mark.
int RULES_pointsFollowZoneMark();
int RULES_checkExchangeValue(const char* call, const char* exchange, void* out);
