/*
 * Scores two prefix contests whose QSO points depend on whether the other station shares the own
 * country or continent. CRulesCqwwWpx also scales points by band and varies them for RTTY, then
 * multiplies them by prefixes. CRulesSa10 keeps one band in rows by mode, so its TotalOf takes
 * multiplier totals from the band trackers instead of adding the rows.
 */
#include "rules/hf/rules_wpx.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"

#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <cstring>
#include <string>

namespace {

enum Continent : int { NA = 2, SA = 3 };
constexpr int kBand10 = 9;

// FindHomeCountry returns a pointer to this, so it needs storage that outlives the call.
const std::string kEveryone = "*";

} // namespace

CRulesCqwwWpx::CRulesCqwwWpx()
{
    // Set first, because the band set chosen on the next line depends on it.
    bRtty = HeaderModeCategory() == QX_MODECATEGORY_RTTY ? 1 : 0;
    SetBandSet(bRtty ? 1 : 0);
    bWaeCountries = 1;
    nCountryWndTitleId = 57831;
    bSearchWorkedMults = 0;
    dwCategoryOptions = 3;
    bSerialNumbers = 1;
    dwMultKinds = RULES_MULT_KIND_PREFIXES;
    bQsyCounter = 1;
    strContestFileId = "WPX";
    nMinOffTime = 60;
    nCabrilloVersion = 3;
    SetColumns({BAND, QSO, DUP, PFX, POINTS, AVG});
    LCR_buildWpxTemplate();
}

int CRulesCqwwWpx::GetQsyLimitPerHour()
{
    switch (HeaderCategory()) {
    case QX_CATEGORY_MULTI_SINGLE: return 10;
    case QX_CATEGORY_MULTI_TWO: return 8;
    default: return 0;
    }
}

int CRulesCqwwWpx::GetBandPointsFactor(int band) { return band < 4 ? 2 : 1; }

int CRulesCqwwWpx::GetQsoPoints(const tagQSO_v4* qso)
{
    // Resolved afresh: the prefix decides, not the entity the log stored.
    tagCTY_ENTITY e {};
    if (!CTY_lookupCallsign(qso->szLoggedCall, &e) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const int f = GetBandPointsFactor(qso->nBandID);
    // The own country is tested before the continent. Outside RTTY it stays at 1 point even on the
    // low bands, where the factor would give 2.
    if (std::strcmp(e.szPrefix, ownStation.szPrefix) == 0)
        return bRtty ? f : 1;
    // Another continent gives 3 * 2 = 6 on band 3 and 3 on band 7.
    if (e.nContinent != ownStation.nContinent)
        return 3 * f;
    // Within one continent, RTTY and North American pairs get the double rate; two Europeans in CW
    // on band 3 get just the factor, 2.
    if (bRtty || (e.nContinent == NA && ownStation.nContinent == NA))
        return 2 * f;
    return f;
}

int CRulesCqwwWpx::ScoreOf() { return Total(PFX) * Total(POINTS); }

CRulesSa10::CRulesSa10()
{
    AddBand(kBand10, 2);
    LoadExchangeTableA(kHfCqZoneTable);
    nZoneWndTitleId = 57666;
    nCountryWndTitleId = 57831;
    dwMultKinds = RULES_MULT_KIND_ZONES | RULES_MULT_KIND_PREFIXES;
    nNewMultTextId = 57770;
    nZoneKind = 1;
    strExchangeDbName = "CQWW";
    strContestFileId = "SA_10M";
    nCabrilloVersion = 3;
    m_modeRows = 1;
    SetColumns({MODE, QSO, DUP, CQ, PFX, POINTS, AVG});
}

// Every station sends its zone.
CRules::Found CRulesSa10::FindHomeCountry(const tagQSO_v4*) { return &kEveryone; }

int CRulesSa10::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // Mobiles at sea or in the air get 2 before any continent or country test, though their entity
    // must still resolve.
    if (IsMaritimeMobileCall(qso->szLoggedCall) || IsAeronauticalMobileCall(qso->szLoggedCall))
        return 2;
    // True when exactly one of the two stations is in South America.
    if ((e->nContinent == SA) != (ownStation.nContinent == SA))
        return 4;
    if (std::strcmp(e->szPrefix, ownStation.szPrefix) == 0)
        return 0;
    return 2;
}

const std::vector<unsigned>* CRulesSa10::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

// A zone or prefix worked in both modes is one multiplier of the band.
int CRulesSa10::TotalOf(int key, int sum)
{
    // Adding the mode rows would count a zone worked in CW and SSB twice; the band tracker counts
    // it once.
    if (key == CQ)
        return ZONE_getBandCount(kBand10);
    if (key == PFX)
        return PREFIX_getBandCount(kBand10);
    return sum;
}

int CRulesSa10::ScoreOf() { return Total(POINTS) * (Total(CQ) + Total(PFX)); }
