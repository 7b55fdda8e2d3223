/*
 * Scores a contest whose multipliers are Irish counties, with no credit for countries. The county
 * a station sends is kept in the record's misc-info text, which serves as the multiplier text and
 * also doubles the contact's points. SetupOwnStation decides whether the operator sends serial
 * numbers.
 */
#include "foundation/fixed_field.h"
#include "log/index/zone_tracker.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "rules/asia/rules_asia.h"
#include "rules/rules_tables.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kIrishCounties[] = {
    "ANT", "ARM", "CAR", "CAV", "CLA", "COR", "DER", "DON", "\n", "DOW", "DUB", "FER", "GAL", "KER", "KLD", "KLK",
    "LAO", "\n", "LEI", "LIM", "LON", "LOU", "MAY", "MEA", "MON", "OFF", "\n", "ROS", "SLI", "TIP", "TYR", "WAT",
    "WES", "WEX", "WIC", ""};

constexpr int kCqirInfoField = 15;

} // namespace

CRulesCqIr::CRulesCqIr()
{
    SetBandSet(1);
    LoadExchangeTableA(kIrishCounties);
    bWaeCountries = 0;
    nZoneWndTitleId = 57922;
    nMultTitleId[1] = 57977;
    nNewMultTextId = 57923;
    cMultMarker1 = 'C';
    nInfoTitleId = 58676;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    strExchangeDbName = "CQIR";
    strContestFileId = "CQIR";
    nEntryFieldKindA = kCqirInfoField;
    if (HeaderModeCategory() == QX_MODECATEGORY_MIXED) {
        m_mixedAverage = 1;
        SetColumns({BAND, CW, SSB, ASIA_CTY, POINTS, AVG});
    } else {
        SetColumns({BAND, QSO, DUP, ASIA_CTY, POINTS, AVG});
    }
}

void CRulesCqIr::GetMultiplierText(const tagQSO_v4* qso, char* out)
{
    // The buffer must have room for the full size of szMiscInfo.
    TOOLS_copyField(out, sizeof qso->szMiscInfo, qso->szMiscInfo);
}

void CRulesCqIr::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    const bool irish = std::strcmp(ownStation.szPrefix, "EI") == 0 || std::strcmp(ownStation.szPrefix, "GI") == 0;
    bOwnStationDx = irish ? 0 : 1;
    // Stations outside Ireland send serial numbers in every case, so the header is not consulted
    // for them.
    if (!irish) {
        bSerialNumbers = 1;
        return;
    }
    // An Irish station that gives no number in its second sent field sends serial numbers.
    char second[sizeof pHeader->szSentExchange2 + 1] = {};
    // Without a header the buffer stays zeroed, which reads as 0 below and so turns serial numbers
    // on.
    if (pHeader)
        std::memcpy(second, pHeader->szSentExchange2, strnlen(pHeader->szSentExchange2, sizeof pHeader->szSentExchange2));
    // atoi gives 0 for text that does not start with a number: "25" turns serial numbers off,
    // while "DUB" leaves them on.
    bSerialNumbers = std::atoi(second) > 0 ? 0 : 1;
}

int CRulesCqIr::IsCountryMultiplier(const tagQSO_v4*) { return 0; }

CRules::Found CRulesCqIr::FindHomeCountry(const tagQSO_v4*)
{
    // Static because its address is returned. Any station may send a county, so the worked call
    // plays no part; the county table decides.
    static const std::string anyStation = "*";
    return &anyStation;
}

int CRulesCqIr::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const int points = qso->nModeID == QX_MODE_CW ? 3 : 2;
    char county[sizeof qso->szMiscInfo + 1] = {};
    std::memcpy(county, qso->szMiscInfo, strnlen(qso->szMiscInfo, sizeof qso->szMiscInfo));
    // CW is worth 3 and other modes 2, doubled when the text is a listed county: 6 or 4. Unlisted
    // text keeps the single value.
    return county[0] && FindExchangeMultiplier(county) ? 2 * points : points;
}

int CRulesCqIr::ValueOf(int key, int band, int mode)
{
    return key == ASIA_CTY ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesCqIr::ScoreOf() { return Total(ASIA_CTY) * Total(POINTS); }
