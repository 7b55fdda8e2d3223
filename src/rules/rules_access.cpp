/*
 * Answers contest questions from whichever rule set is current, and supplies a fallback when none
 * exists. The forwarders and readers fetch the rule set on every call and keep nothing between
 * calls. The band and mode lists are read through two accessors that also serve the searches, the
 * cyclic steps and the counts. The counts and the position table are kept in statics on first use,
 * so RULES_resetCachedCounts must run after the current rule set or its lists change. Questions
 * about a bare callsign build a temporary QSO and put it through the same rule set operations as a
 * logged one.
 */
#include "rules/rules_access.h"

#include "foundation/fixed_field.h"
#include "log/index/mode_functions.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/rules.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kBandPositions = 28;
constexpr int kModePositions = 8;
constexpr int kDefaultInfoTitleId = 58160;
constexpr int kDefaultCabrilloVersion = 2;

// Zero means "not counted yet" here, so a list whose first position is empty is looked at again on
// every request.
int g_bandCount = 0;
int g_modeCount = 0;
tagRULES_POSITIONS g_positions {};
// Guards g_positions: while it is false the table's contents are stale or still zero, and zero
// would read as a real position.
bool g_positionsMade = false;

// Null when no rule set exists, which is why every use tests it first. The pointer is not stored,
// so a replaced rule set is seen at the next call.
CRules* R() { return RULES_getCurrent(); }

// Without a rule set (no log open) the lists hold every band and every mode, so that the
// log's own band and mode questions have an answer.
int bandAt(int i)
{
    // Positions outside the list answer -1 just like empty ones. The loops in
    // RULES_findBandPositionOf have no bound of their own and end on this answer.
    if (i < 0 || i >= kBandPositions)
        return -1;
    return R() ? R()->anBands[i] : i;
}
int modeAt(int i)
{
    if (i < 0 || i >= kModePositions)
        return -1;
    return R() ? R()->anModes[i] : i;
}

int categoryOfLog()
{
    // Both a missing rule set and a missing log header give category 0.
    return R() && R()->pHeader ? R()->pHeader->nCategoryId : 0;
}

// Cyclic step over a list of `size` positions, skipping empty (-1) ones.
int stepCyclic(int (*at)(int), int size, int position, int direction, int value)
{
    // A negative position means the caller's value was not found in the list, so it has no
    // neighbour to step to.
    if (position < 0)
        return -1;
    int p = position;
    for (int n = 0; n < size; ++n) {
        // Adding size keeps the remainder from going negative: from position 0 of 28 with
        // direction -1 this gives (0 - 1 + 28) % 28 = 27.
        p = (p + direction + size) % size;
        int entry = at(p);
        // After size steps the walk is back at its start, so a list with a single entry meets its
        // own value and answers -1, meaning nothing to change to. With 1, 3, 5 in positions 0 to 2
        // and the rest empty, stepping forward from 5 passes positions 3 to 27 and wraps to 1.
        if (entry >= 0)
            return entry == value ? -1 : entry;
    }
    return -1;
}

// A zeroed QSO for a callsign that is not in the log, resolved as the log would.
void scratchQso(tagQSO_v4& q, const char* call, tagCTY_ENTITY& e, bool& resolved)
{
    // Clears the whole record first, so fields not set below are zero rather than stack contents;
    // both callers pass an uninitialised QSO.
    std::memset(&q, 0, sizeof q);
    TOOLS_copyField(q.szLoggedCall, call);
    std::strcpy(q.szRcvd, MODE_getDefaultRst(QX_MODE_CW, 0));
    // The look-up uses the copied field, not the caller's text, so it sees what the record holds.
    resolved = CTY_lookupCallsign(q.szLoggedCall, &e) != 0;
    // For an unresolved callsign the entity and zone fields stay zero, and the caller learns of it
    // only through the flag.
    if (resolved) {
        q.nEntity = e.nEntity;
        q.nCqZone = e.nCqZone;
        q.nItuZone = e.nItuZone;
        q.nEntityRef = e.nAdif;
    }
}

} // namespace

// Without a rule set both QTC questions answer yes, unlike most yes/no questions here, which
// answer 0.
int RULES_canReceiveQtcFrom(const char* call) { return R() ? R()->CanReceiveQtcFrom(call) : 1; }
int RULES_canSendQtcTo(const char* call) { return R() ? R()->CanSendQtcTo(call) : 1; }
int RULES_isMultiplierContinent(int continent) { return R() ? R()->IsMultiplierContinent(continent) : 0; }
// The QSO forwarders of this form test the pointer as well, so the rule set's operation is not
// called with a null QSO.
int RULES_getQsoPoints(const tagQSO_v4* qso) { return R() && qso ? R()->GetQsoPoints(qso) : 0; }
int RULES_qsoHasCountryIndex(const tagQSO_v4* qso) { return R() && qso ? R()->QsoHasCountryIndex(qso) : 0; }
int RULES_isHomeAreaQso(const tagQSO_v4* qso) { return R() && qso ? R()->IsHomeAreaQso(qso) : 0; }
int RULES_isCountryMultiplierAlt(const tagQSO_v4* qso) { return R() && qso ? R()->IsCountryMultiplierAlt(qso) : 0; }
int RULES_countryIsMultiplierAlt(const tagCTY_ENTITY* entity) { return R() ? R()->CountryIsMultiplierAlt(entity) : 0; }
int RULES_countsForPrefixMultiplier(const tagQSO_v4* qso)
{
    return R() && qso ? R()->CountsForPrefixMultiplier(qso) : 0;
}
const std::string* RULES_findSecondMapCountry(const tagQSO_v4* qso)
{
    return R() && qso ? R()->FindSecondExchangeCountry(qso) : nullptr;
}
const std::string* RULES_findHomeCountry(const tagQSO_v4* qso) { return R() && qso ? R()->FindHomeCountry(qso) : nullptr; }
const std::string* RULES_findHomeCountryByPrefix(const tagCTY_ENTITY* entity)
{
    return R() ? R()->FindHomeCountryByEntity(entity) : nullptr;
}
int RULES_findHomeCountryOfQso(const tagQSO_v4* qso) { return RULES_findHomeCountry(qso) ? 1 : 0; }
int RULES_findSecondExchangeCountryOfQso(const tagQSO_v4* qso) { return RULES_findSecondMapCountry(qso) ? 1 : 0; }
// Goes through RULES_findSecondExchangeCountryOfQso to RULES_findSecondMapCountry, so all three
// names share one look-up and differ only in returning 1 or 0 instead of the string.
int RULES_findSecondMapCountryByPrefix(const tagQSO_v4* qso) { return RULES_findSecondExchangeCountryOfQso(qso); }
void RULES_normaliseMultiplierText(char* text)
{
    if (R() && text)
        R()->NormaliseMultiplierText(text);
}
void RULES_normaliseSecondMultiplierText(char* text)
{
    if (R() && text)
        R()->NormaliseSecondMultiplierText(text);
}
const char* RULES_getExchangeEntryA(int index, int sorted) { return R() ? R()->GetExchangeEntryA(index, sorted) : ""; }
const char* RULES_getExchangeEntryB(int index, int sorted) { return R() ? R()->GetExchangeEntryB(index, sorted) : ""; }
int RULES_getQsyLimitPerHour() { return R() ? R()->GetQsyLimitPerHour() : 0; }
// The fallback is 1 rather than 0, so that a product using the factor keeps its value.
int RULES_getBandPointsFactor(int band) { return R() ? R()->GetBandPointsFactor(band) : 1; }
const std::vector<unsigned>* RULES_getExchangeFields(const tagQSO_v4* qso)
{
    return R() && qso ? R()->GetExchangeFields(qso) : nullptr;
}
int RULES_getFieldCharClass(int entryFieldKind) { return R() ? R()->GetFieldCharClass(entryFieldKind) : 0; }
int RULES_classifyExchangeWord(const char* word) { return R() ? R()->ClassifyExchangeWord(word) : 0; }
int RULES_getMultiplierBonus() { return R() ? R()->GetMultiplierBonus() : 0; }
int RULES_getBandMultiplierWeight(int band, int mode) { return R() ? R()->GetBandMultiplierWeight(band, mode) : 1; }
void RULES_getMultiplierText(const tagQSO_v4* qso, char* out)
{
    if (!out)
        return;
    // Terminated before the rule set is asked, so the caller has an empty string to read even with
    // no rule set or no QSO.
    out[0] = 0;
    if (R() && qso)
        R()->GetMultiplierText(qso, out);
}
void RULES_formatOwnStation(std::string* out)
{
    if (R())
        R()->FormatOwnStation(out);
}
// The cached lists are dropped even when there is no rule set to set up.
void RULES_setupOwnStation()
{
    if (R())
        R()->SetupOwnStation();
    RULES_resetCachedCounts(); // the own station may change what the contest lists
}
int RULES_isCallAreaCountry(const char* countryPrefix) { return R() ? R()->IsCallAreaCountry(countryPrefix) : 0; }
int RULES_usesSquareCentre() { return R() ? R()->UsesSquareCentre() : 0; }
int RULES_isSelfSpotPermittedForMode(int mode) { return R() ? R()->IsSelfSpotPermittedForMode(mode) : 0; }
const std::string* RULES_findExchangeMultiplier(char* text) { return R() ? R()->FindExchangeMultiplier(text) : nullptr; }
const std::string* RULES_findSecondExchangeValue(const char* text)
{
    return R() ? R()->FindSecondExchangeValue(text) : nullptr;
}
int RULES_findFourthMap(const char* text) { return RULES_findSecondExchangeValue(text) ? 1 : 0; }
int RULES_isValidExchangeWord(char* word, const tagQSO_v4* qso)
{
    return R() ? R()->IsValidExchangeWord(word, qso) : 0;
}
int RULES_getSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // -1 also covers a null cell, so the rule set is not asked to fill one.
    return R() && cell ? R()->GetSummaryCell(row, column, cell, labelLanguage) : -1;
}
void RULES_callHook9(char*) {}

int RULES_isPortableContest() { return R() ? R()->bPortable : 0; }
int RULES_usesCallAreasOfAllCountries() { return R() ? R()->bCallAreaMultsAllCountries : 0; }
int RULES_usesVhfPrefix() { return R() ? R()->bVhfPrefix : 0; }
int RULES_isVhfDisplay() { return R() ? R()->bVhfDisplay : 0; }
int RULES_getOffTimeFlag() { return R() ? R()->bOffTimeFlag : 0; }
int RULES_hasLocalizedSummary() { return R() ? R()->bLocalizedSummary : 0; }
int RULES_getBandMask()
{
    if (R())
        return R()->GetBandMask();
    // Without a rule set every band is a contest band, as in the band list.
    int mask = 0;
    // With all 28 bands listed, bits 0 to 27 are set, giving 0x0FFFFFFF, which still fits a signed
    // int.
    for (int position = 0; position < RULES_getBandCount(); ++position)
        mask |= 1 << RULES_getBand(position);
    return mask;
}
int RULES_getCabrilloVersion() { return R() ? R()->nCabrilloVersion : kDefaultCabrilloVersion; }
// This pointer, like those of the other name readers, leads into a string owned by the rule set.
// It must not be kept beyond the life of that rule set or a change to the string.
const char* RULES_getScpFileId() { return R() ? R()->strContestFileId.c_str() : ""; }
const char* RULES_getMultiplierFileName() { return R() ? R()->strMultFileName.c_str() : ""; }
const char* RULES_getExchangeDbName() { return R() ? R()->strExchangeDbName.c_str() : ""; }
int RULES_getSpotInfoWidth() { return R() ? R()->nSpotInfoWidth : -1; }
int RULES_getGridMultiplierLength() { return R() ? R()->nGridMultLength : 4; }
int RULES_getLcrDownloadKind() { return R() ? R()->nLcrDownloadKind : 0; }
int RULES_getInfoTitleId(int entryFieldKind)
{
    if (!R())
        return kDefaultInfoTitleId;
    // Entry field kind 18 alone selects the second title; every other kind shares the first.
    return entryFieldKind == 18 ? R()->nInfoTitleId2 : R()->nInfoTitleId;
}
int RULES_getEntryFieldKindA() { return R() ? R()->nEntryFieldKindA : 3; }
int RULES_getEntryFieldKindB() { return R() ? R()->nEntryFieldKindB : 15; }
int RULES_getLogHeaderValue() { return R() && R()->pHeader ? R()->pHeader->nModeCategoryId : 0; }
const char* RULES_getMultiplierFileId() { return R() ? R()->strMultWndFile.c_str() : ""; }
int RULES_getMultiplierKinds() { return R() ? R()->dwMultKinds : 0; }
bool RULES_countsCountries()
{
    // Either bit is enough. With no rule set the kinds are 0, so the answer is false.
    return (RULES_getMultiplierKinds() & (RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_CALL_AREA_COUNTRIES)) != 0;
}
int RULES_getCountryWindowTitleId() { return R() ? R()->nCountryWndTitleId : 0; }
// Points at the rule set's own member, not a copy, so it is valid only as long as that rule set.
const tagCTY_ENTITY* RULES_getOwnStationInfo() { return R() ? &R()->ownStation : nullptr; }
int RULES_getNewMultiplierTextId() { return R() ? R()->nNewMultTextId : 57770; }
int RULES_getMinOffTimeMinutes() { return R() ? R()->nMinOffTime : 30; }
int RULES_getQsyRuleSeconds() { return R() ? R()->nQsyRuleSeconds : 0; }
// Kinds 0 to 8 index the title table; a kind of 9 or -1 answers -1 without touching it.
int RULES_getMultiplierTitleId(int kind) { return R() && kind >= 0 && kind <= 8 ? R()->nMultTitleId[kind] : -1; }
int RULES_getOutputFormatFlag() { return R() ? R()->bVhfLogOutput : 0; }
int RULES_getZoneKind() { return R() ? R()->nZoneKind : 0; }
void RULES_setContestDays(int days)
{
    // Zero leaves the stored number of days as it was; other values are stored unchecked.
    if (R() && days != 0)
        R()->nContestDays = days;
}
const std::vector<int>* RULES_getSummaryColumns() { return R() ? &R()->aSummaryColumns : nullptr; }
int RULES_getSummaryRowCount() { return R() ? R()->nSummaryRows : 0; }
int RULES_getSummaryWidth() { return R() ? R()->nSummaryWidth : 0; }
// The cast keeps characters above 127 positive: a byte of 0xE9 comes back as 233, not as -23 where
// char is signed.
int RULES_getMultMarker1() { return R() ? static_cast<unsigned char>(R()->cMultMarker1) : 'Z'; }
int RULES_getMultMarker2() { return R() ? static_cast<unsigned char>(R()->cMultMarker2) : 'Z'; }
int RULES_getExchangeWidthA(int withHeaders)
{
    return R() ? (withHeaders ? R()->nExchangeHeaderWidthA : R()->nExchangeWidthA) : -1;
}
int RULES_getExchangeWidthB(int withHeaders)
{
    return R() ? (withHeaders ? R()->nExchangeHeaderWidthB : R()->nExchangeWidthB) : -1;
}
int RULES_getZoneWindowTitleId() { return R() ? R()->nZoneWndTitleId : 0; }
int RULES_getZoneWindowTitleId2() { return R() ? R()->nZoneWndTitleId2 : 0; }
int RULES_countsModeChangeAsQsy() { return R() ? R()->bModeChangeIsQsy : 0; }
int RULES_hasQsyCounter() { return R() ? R()->bQsyCounter : 0; }
// Only the exact value 1 counts as yes; another non-zero setting answers 0.
int RULES_usesWaeCountries() { return R() && R()->bWaeCountries == 1 ? 1 : 0; }
int RULES_isOwnStationDx() { return R() ? R()->bOwnStationDx : 0; }
int RULES_isAgeExchange() { return R() ? R()->bAgeExchange : 0; }
int RULES_acceptsShortLocator() { return R() ? R()->bShortLocator : 0; }
int RULES_hasGridMultipliers() { return R() ? R()->bGridMults : 0; }
int RULES_hasComplexExchange() { return R() ? R()->bComplexExchange : 0; }
int RULES_isQsyRulePerMode() { return R() ? R()->bQsyRulePerMode : 0; }
int RULES_getQsyRuleOption() { return R() ? R()->bQsyRuleOption : 0; }
int RULES_isExchangeRequired() { return R() ? R()->bExchangeRequired : 0; }
int RULES_canSearchWorkedMultipliers() { return R() ? R()->bSearchWorkedMults : 0; }
int RULES_getQsoPartyOption() { return R() ? R()->bQsoPartyOption : 0; }
int RULES_allowsRovers() { return R() ? R()->bRovers : 0; }
int RULES_isSelfSpotPermitted() { return R() ? R()->bSelfSpotPermitted : 0; }
int RULES_usesSerialNumbers() { return R() ? R()->bSerialNumbers : 0; }
int RULES_countsBandAndModeChangeTwice() { return R() ? R()->bBandModeChangeCountsTwice : 0; }
// Returns the matching bits themselves, not 1: options 4 asked with bits 6 give 4. Test the result
// against zero.
int RULES_hasCategoryOption(int bits) { return R() ? (R()->dwCategoryOptions & bits) : 0; }
int RULES_isHfLocatorContest() { return R() ? R()->bHfLocatorContest : 0; }
int RULES_isLocatorContest() { return R() ? R()->bLocatorContest : 0; }
int RULES_usesSquareDistance() { return R() ? R()->bSquareDistance : 0; }

int RULES_getBand(int position) { return bandAt(position); }
int RULES_getMode(int position) { return modeAt(position); }

// Counts entries up to the first empty position and keeps the result until
// RULES_resetCachedCounts. A list of 3, -1, 5 has count 1, although RULES_findBandPosition still
// finds band 5 at position 2.
int RULES_getBandCount()
{
    if (g_bandCount == 0)
        while (g_bandCount < kBandPositions && RULES_getBand(g_bandCount) >= 0)
            ++g_bandCount;
    return g_bandCount;
}

int RULES_getModeCount()
{
    if (g_modeCount == 0)
        while (g_modeCount < kModePositions && RULES_getMode(g_modeCount) >= 0)
            ++g_modeCount;
    return g_modeCount;
}

// Only marks the values as stale; they are worked out again when next asked for. A reference
// already obtained from RULES_getPositions shows the old table until that function is called
// again.
void RULES_resetCachedCounts()
{
    g_bandCount = 0;
    g_modeCount = 0;
    g_positionsMade = false;
}

// Rebuilds the table once after a reset and then answers from memory. The reference is to one
// shared static, so a later rebuild changes what earlier holders see.
const tagRULES_POSITIONS& RULES_getPositions()
{
    if (!g_positionsMade) {
        // The first position that holds an index, as RULES_findBandPosition answers.
        for (int b = 0; b < QX_BAND_COUNT; ++b)
            g_positions.band[b] = int8_t(RULES_findBandPosition(b));
        for (int m = 0; m < QX_MODE_COUNT; ++m)
            g_positions.mode[m] = int8_t(RULES_findModePosition(m));
        // These lengths stop at the first empty position while the searches above do not, so with
        // a gap in the list a stored position can be at or beyond nBands.
        g_positions.nBands = RULES_getBandCount();
        g_positions.nModes = RULES_getModeCount();
        g_positionsMade = true;
    }
    return g_positions;
}

int RULES_findBandPosition(int band)
{
    // Empty positions hold -1, so without this test a search for -1 would report one of them as a
    // match.
    if (band < 0)
        return -1;
    // Asked for every QSO of a log as it loads: the rule set is fetched once, not per position.
    const CRules* rules = R();
    for (int i = 0; i < kBandPositions; ++i)
        if ((rules ? rules->anBands[i] : i) == band)
            return i;
    return -1;
}

// Looks at all eight positions, past empty ones, and answers the first match if a mode is listed
// twice.
int RULES_findModePosition(int mode)
{
    if (mode < 0)
        return -1;
    for (int i = 0; i < kModePositions; ++i)
        if (modeAt(i) == mode)
            return i;
    return -1;
}

// Stops at the first empty position, unlike RULES_findBandPosition, so a band listed after a gap
// is not found. A search for -1 ends the loop at once or at the gap and answers -1.
int RULES_findBandPositionOf(int band)
{
    for (int i = 0; RULES_getBand(i) >= 0; ++i)
        if (RULES_getBand(i) == band)
            return i;
    return -1;
}

int RULES_findModePositionOf(int mode)
{
    for (int i = 0; RULES_getMode(i) >= 0; ++i)
        if (RULES_getMode(i) == mode)
            return i;
    return -1;
}

int RULES_isContestBand(int band)
{
    int p = RULES_findBandPosition(band);
    return p >= 0 && bandAt(p) >= 0 ? 1 : 0;
}

int RULES_isContestMode(int mode)
{
    int p = RULES_findModePosition(mode);
    return p >= 0 && modeAt(p) >= 0 ? 1 : 0;
}

int RULES_isMixedMode() { return RULES_getModeCount() > 1 ? 1 : 0; }

// All four steps begin at the first position holding the value and differ only in list and
// direction. -1 comes back when the value is not listed or is the only entry.
int RULES_getNextBand(int band) { return stepCyclic(bandAt, kBandPositions, RULES_findBandPosition(band), 1, band); }
int RULES_getPrevBand(int band) { return stepCyclic(bandAt, kBandPositions, RULES_findBandPosition(band), -1, band); }
int RULES_getNextMode(int mode) { return stepCyclic(modeAt, kModePositions, RULES_findModePosition(mode), 1, mode); }
int RULES_getPrevMode(int mode) { return stepCyclic(modeAt, kModePositions, RULES_findModePosition(mode), -1, mode); }

int RULES_isMultiSingleCategory() { return categoryOfLog() == QX_CATEGORY_MULTI_SINGLE ? 1 : 0; }
int RULES_isMultiTwoCategory() { return categoryOfLog() == QX_CATEGORY_MULTI_TWO ? 1 : 0; }
int RULES_isSingleOperatorCategory()
{
    switch (categoryOfLog()) {
    case QX_CATEGORY_SINGLE_OP:
    case QX_CATEGORY_SINGLE_OP_ASSISTED:
    case QX_CATEGORY_ROVER_STATION:
    case QX_CATEGORY_MARITIME_MOBILE:
    case QX_CATEGORY_MOBILE_STATION:
    case QX_CATEGORY_SINGLE_OP_EXPLORER: return 1;
    default: return 0;
    }
}
// Without a rule set both locator questions answer 0, so the contest is not VHF and
// RULES_getBandClassText gives "HF".
int RULES_isVhfContest() { return RULES_isLocatorContest() && !RULES_isHfLocatorContest() ? 1 : 0; }
const char* RULES_getBandClassText() { return RULES_isVhfContest() ? "VHF" : "HF"; }
int RULES_isMaritimeMobile(const char* call) { return CRules::IsMaritimeMobileCall(call); }
int RULES_isOwnCall(const tagQSO_v4* qso)
{
    // An exact, case-sensitive comparison, bounded by the size of the own-call field. A callsign
    // that merely starts with the own call does not match, because the terminator is compared too.
    return R() && qso && std::strncmp(qso->szLoggedCall, R()->szOwnCall, sizeof R()->szOwnCall) == 0 ? 1 : 0;
}

int RULES_isCallExcludedFromScp(const char* call)
{
    if (!R())
        return 0;
    tagQSO_v4 q;
    tagCTY_ENTITY e {};
    bool resolved = false;
    scratchQso(q, call, e, resolved);
    // The rule set's flag chooses which test decides. QsoDoesNotCount already answers in the sense
    // of "excluded", while RULES_isQsoValid answers the opposite and has to be inverted.
    if (R()->bScpUsesDoesNotCount)
        return R()->QsoDoesNotCount(&q);
    return RULES_isQsoValid(&q) ? 0 : 1;
}

int RULES_pointsFollowZoneMark() { return R() && R()->bPointsFollowZoneMark ? 1 : 0; }

int RULES_checkExchangeValue(const char* call, const char* exchange, void* out)
{
    // With no rule set the answer is 1, whereas the own call and an empty exchange answer 0 below
    // without asking the rule set.
    if (!R())
        return 1;
    tagQSO_v4 q;
    tagCTY_ENTITY e {};
    bool resolved = false;
    scratchQso(q, call, e, resolved);
    if (RULES_isOwnCall(&q) || !exchange || !*exchange)
        return 0;
    // Replaces the bare report from scratchQso with report and exchange joined without a space, so
    // a report of 599 and an exchange of 14 would read 59914. Text too long for the field is cut
    // off, but the rule set also receives the full exchange separately.
    std::snprintf(q.szRcvd, sizeof q.szRcvd, "%s%s", MODE_getDefaultRst(QX_MODE_CW, 0), exchange);
    // scratchQso does not fill in the continent, so it is added here, and only when the look-up
    // succeeded; otherwise it stays 0.
    if (resolved)
        q.byContinent = uint8_t(e.nContinent);
    return R()->CheckExchangeValue(&q, exchange, out);
}
