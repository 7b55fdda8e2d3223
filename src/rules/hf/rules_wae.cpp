/*
 * Scores the own station's QSOs and QTCs against the other side of the contest. The constructor
 * fixes the RTTY choice from the log header, then SetupOwnStation fixes the own side in
 * bOwnStationDx, so both must have run before validity, points or QTC direction are asked. QTCs
 * enter as points through a replaceable counter, and TotalOf replaces the plain multiplier sum
 * with a weighted one for the score.
 */
#include "rules/hf/rules_wae.h"
#include "platform/hook_default.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"

#include "foundation/string_table.h"
#include "log/index/mode_functions.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/call_area_tracker.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int EU = 1;

// Without the QTC store no QTC counts.
int noQtcs(int) { return 0; }
// Starts at noQtcs, so qtcBandCount can call it without a null test before a store is connected.
int (*g_qtcBandCount)(int band) = &noQtcs;

int qtcBandCount(int band) { return g_qtcBandCount(band); }

// The continent of a callsign, 0 when it cannot be resolved.
int continentOf(const char* call)
{
    tagCTY_ENTITY e {};
    // A resolved call whose entity has no continent gives -1, so callers that test for 0 reject
    // unresolved calls only.
    return call && CTY_lookupCallsign(call, &e) ? (e.nContinent ? e.nContinent : -1) : 0;
}

} // namespace

void WAE_setQtcBandCount(int (*count)(int band)) { HOOK_install(g_qtcBandCount, count, &noQtcs); }

CRulesWaedc::CRulesWaedc()
{
    bRtty = HeaderModeCategory() == QX_MODECATEGORY_RTTY ? 1 : 0;
    SetBandSet(1);
    bWaeCountries = 1;
    nCountryWndTitleId = 57669;
    bSearchWorkedMults = 0;
    bSerialNumbers = 1;
    // One-transmitter multi-operator logs get a ten-minute rule, 600 seconds.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE) {
        nQsyRuleSeconds = 600;
        bQsyRuleOption = 1;
    }
    nMinOffTime = 60;
    dwCategoryOptions = 5;
    bCallAreaMults = 1;
    SetColumns({BAND, QSO, DUP, MLTS, QTC, POINTS, AVG});
    dwMultKinds = RULES_MULT_KIND_CALL_AREA_COUNTRIES;
    nCabrilloVersion = 3;
    bLocalizedSummary = LANG_getCurrentCode() == LANG_GERMAN ? 1 : 0;
    strContestFileId = "WAE";
    nLcrDownloadKind = 4;
    LCR_buildWaeTemplate();
}

// Compares two truth values: a DX station (1) is across from Europe (1), a European (0) from any
// continent other than EU (0); equal values mean opposite sides.
int CRulesWaedc::IsAcross(int continent) const { return (continent == EU) == (bOwnStationDx != 0) ? 1 : 0; }

int CRulesWaedc::CanSendQtcTo(const char* call)
{
    const int continent = continentOf(call);
    if (!continent)
        return 0;
    if (bRtty)
        return continent != ownStation.nContinent ? 1 : 0;
    return bOwnStationDx && continent == EU ? 1 : 0;
}

int CRulesWaedc::CanReceiveQtcFrom(const char* call)
{
    const int continent = continentOf(call);
    if (!continent)
        return 0;
    if (bRtty)
        return continent != ownStation.nContinent ? 1 : 0;
    return !bOwnStationDx && continent != EU ? 1 : 0;
}

int CRulesWaedc::GetBandMultiplierWeight(int band, int)
{
    switch (band) {
    case 2: return 4; // 80 m
    case 3: return 3; // 40 m
    case 5:
    case 7:
    case 9: return 2; // 20, 15 and 10 m
    default: return 1;
    }
}

int CRulesWaedc::IsMultiplierContinent(int continent)
{
    if (bRtty)
        return 1;
    return bOwnStationDx ? (continent == EU ? 1 : 0) : (continent != EU ? 1 : 0);
}

int CRulesWaedc::IsCallAreaCountry(const char* prefix)
{
    if (!prefix)
        return 0;
    for (const char* p : {"K", "VE", "VK", "ZL", "ZS", "JA", "PY", "BY", "UA9"})
        if (std::strcmp(prefix, p) == 0)
            return 1;
    return 0;
}

void CRulesWaedc::SetupOwnStation()
{
    // The base class runs first; the side is then derived from ownStation.
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = ownStation.nContinent != EU ? 1 : 0;
}

int CRulesWaedc::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0)
        return 0;
    // Tested before the entity, because a maritime mobile counts whatever country its call
    // resolves to.
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 1;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e)
        return 0;
    return bRtty ? 1 : IsAcross(e->nContinent);
}

int CRulesWaedc::GetQsoPoints(const tagQSO_v4* qso)
{
    tagCTY_ENTITY e {};
    if (!CTY_lookupCallsign(qso->szLoggedCall, &e) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 1;
    // A QSO without a serial number still scores when it brought its multiplier.
    const size_t skip = size_t(MODE_getDefaultRstLength(qso->nModeID));
    // szRcvd may fill its array without a terminator, hence the bounded length.
    const size_t length = strnlen(qso->szRcvd, sizeof qso->szRcvd);
    // Skips the report to reach the serial: with a three-character report, "599012" gives 12. A
    // text no longer than the report gives 0.
    const int serial = skip < length ? std::atoi(std::string(qso->szRcvd + skip, length - skip).c_str()) : 0;
    if (serial != 0 || (qso->dwFlags & (QSO_FLAG_NEW_COUNTRY | QSO_FLAG_NEW_CALL_AREA)))
        return bRtty ? 1 : IsAcross(e.nContinent);
    return 0;
}

int CRulesWaedc::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case MLTS: return CALLAREA_getBandCount(band);
    case QTC: return qtcBandCount(band);
    // Each QTC is one point: 100 QSO points and 20 QTCs on a band show 120.
    case POINTS: return POINTS_getBandTotal(band) + qtcBandCount(band);
    default: return CRulesHfSummary::ValueOf(key, band, mode);
    }
}

int CRulesWaedc::TotalOf(int key, int sum)
{
    if (key != MLTS)
        return sum;
    // Weights must be applied per band, before adding: 10 multipliers on band 2 and 20 on band 9
    // give 10*4 + 20*2 = 80, not 30.
    int weighted = 0;
    for (int i = 0; i < nBandCount; ++i)
        weighted += CALLAREA_getBandCount(anBands[i]) * GetBandMultiplierWeight(anBands[i], -1);
    return weighted;
}

int CRulesWaedc::ScoreOf() { return Total(POINTS) * Total(MLTS); }
