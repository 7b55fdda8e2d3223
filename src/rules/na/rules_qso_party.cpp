/*
 * Scores a state QSO party from either side of the state line and fills its summary table.
 * SetupOwnStation in the Texas class looks the sent exchange up in the county list and sets
 * bOwnStationDx, which the multiplier, home-country and validity tests read afterwards.
 * strPartyCode is set in the derived constructor, before the state table is loaded. The summary is
 * produced cell by cell, with m_totals carrying sums from the band rows to the totals and score
 * rows, so a pass has to run from the header down.
 */
#include "rules/na/rules_qso_party.h"

#include "foundation/text_utils.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/summary_counts_access.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// The states and provinces of the party's exchange table; entries that begin with a blank,
// tab, CR or LF are layout marks.
const char* const kPartyStates[] = {
    "CT", "MA", "ME", "NH", "RI", "VT", "NJ", "NY", "DE", "PA", "MD", "AL", "FL", "GA", "KY", "NC",
    "SC", "TN", "VA", "AR", "LA", "MS", "NM", "OK", "TX", "CA", "HI", "AK", "AZ", "ID", "MT", "NV",
    "OR", "UT", "WA", "WY", "MI", "OH", "WV", "IL", "IN", "WI", "CO", "IA", "KS", "MN", "MO", "ND",
    "NE", "SD", "NB", "NS", "NF", "PEI", "LB", "QC", "ON", "MB", "SK", "AB", "BC", "NT", "YT", "NU", ""};

#define QX_PARTY_US                                                                                              \
    "CT", "MA", "ME", "NH", "RI", "VT", "  ", "\t", "NJ", "NY", "\n", "\t", "DE", "PA", "MD", "  ", "\t", "AL",  \
        "FL", "GA", "KY", "NC", "SC", "TN", "VA", "\n", "\t", "AR", "LA", "MS", "NM", "OK", "TX", "  ", "\t",    \
        "CA", "  ", "\t", "HI", "  ", "\t", "AK", "\n", "\t", "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY",    \
        "  ", "\r", "\t", "MI", "OH", "WV", "\n", "\t", "IL", "IN", "WI", "  ", "\t", "CO", "IA", "KS", "MN",    \
        "MO", "ND", "NE", "SD", "\n", "\t"

const char* const kPartyUsList[] = {QX_PARTY_US, "NB", "NS", "NF", "  ", "\t", "PEI", "  ", "\t", "LB", "  ", "\t",
                                    "QC", "  ", "\t", "ON", "\n", "\t", "MB", "  ", "\t", "SK", "  ", "\t", "AB",
                                    "  ", "\t", "BC", "  ", "\t", "NT", "  ", "\t", "YT", "  ", "\t", "NU", ""};
// Differs from the list above after the shared part: one MAR entry stands for NB, NS, NF, PEI and
// LB, and the list ends at NT, without YT and NU.
const char* const kPartyVeList[] = {QX_PARTY_US, "MAR", "  ", "\t", "QC", "  ", "\t", "ON", "  ", "\t", "MB",
                                    "  ", "\t", "SK", "  ", "\t", "AB", "  ", "\t", "BC", "  ", "\t", "NT", ""};

#undef QX_PARTY_US

bool partyIsLayout(const char* entry)
{
    return entry[0] == ' ' || entry[0] == '\t' || entry[0] == '\r' || entry[0] == '\n';
}

// These four prefixes are kept out of the country multipliers because their stations count through
// the state and province table, where Hawaii and Alaska stand as HI and AK. Whole prefixes are
// compared, so KH2 does not match.
bool partyIsHomeOrNeighbour(const char* prefix)
{
    for (const char* p : {"K", "VE", "KH6", "KL"})
        if (std::strcmp(prefix, p) == 0)
            return true;
    return false;
}

// Summary-label keys of the party summary.
enum PartyLabel : int {
    kpBand = 1, kpQso = 5, kpDxc = 10, kpPoints = 14, kpAvg = 15, kpTotal = 18, kpScore = 19, kpSect = 23,
    kpCty = 33, kpQph = 37, kpQcw = 38, kpDph = 39, kpDcw = 40, kpSph = 41, kpScw = 42, kpCph = 43, kpCcw = 44,
};
constexpr int kpMults = 0; // slot of the multiplier total

// CW, RTTY and the digital modes, or SSB and FM.
int partyGroupSum(bool phone, int (*count)(int, int), int band)
{
    int sum = 0;
    for (int mode = 0; mode < QX_MODE_COUNT; ++mode)
        if ((mode == QX_MODE_SSB || mode == QX_MODE_FM) == phone)
            sum += count(band, mode);
    return sum;
}

std::string partyNumber(int n) { return std::to_string(n) + " "; }

// Yields 0.00 when there are no QSOs instead of dividing by zero; 7 points over 3 QSOs give 2.33.
std::string partyAverage(int points, int qsos)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ", qsos > 0 ? double(points) / qsos : 0.0);
    return text;
}

} // namespace

CRulesQsoParty::CRulesQsoParty()
{
    nNewMultTextId = 57691;
    nDefaultBand = 5;
    bCountyLookup = 1;
    const int category = pHeader ? pHeader->nCategoryId : 0;
    bQsoPartyOption = category == QX_CATEGORY_ROVER_STATION || category == QX_CATEGORY_MOBILE_STATION ? 1 : 0;
    bWaeCountries = 0;
}

// With nHomeCountry 0 a KH6 or KL station is not a home-area QSO, although partyIsHomeOrNeighbour
// accepts it. An unresolved entity gives 0.
int CRulesQsoParty::IsHomeAreaQso(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e)
        return 0;
    if (nHomeCountry == 0)
        return std::strcmp(e->szPrefix, "K") == 0 ? 1 : 0;
    if (nHomeCountry == 1)
        return std::strcmp(e->szPrefix, "VE") == 0 ? 1 : 0;
    return 0;
}

// Counterpart of FindHomeCountryByEntity: for a station in the state, a known entity is either a
// country multiplier or found as home country, not both. For a station outside, both say no.
int CRulesQsoParty::CountryIsMultiplier(const tagCTY_ENTITY* e)
{
    if (bOwnStationDx || !e)
        return 0;
    return partyIsHomeOrNeighbour(e->szPrefix) ? 0 : 1;
}

CRules::Found CRulesQsoParty::FindHomeCountryByEntity(const tagCTY_ENTITY* e)
{
    // Static, because the caller gets a pointer to it that has to outlive the call.
    static const std::string found = "K";
    if (bOwnStationDx || !e)
        return nullptr;
    return partyIsHomeOrNeighbour(e->szPrefix) ? &found : nullptr;
}

int CRulesQsoParty::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 0;
}

CRules::Found CRulesQsoParty::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? FindHomeCountryByEntity(e) : nullptr;
}

int CRulesQsoParty::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof qso->szLoggedCall) == 0)
        return 0;
    if (!bOwnStationDx)
        return 1;
    if (!IsHomeAreaQso(qso))
        return 0;
    // Outside the state only QSOs with the state's counties count; one whose exchange is
    // not there yet still does.
    char county[16] = {};
    MULTLIST_getKey(qso, county);
    return !county[0] || MULTLIST_isValid(county) ? 1 : 0;
}

const char* CRulesQsoParty::GetExchangeEntryA(int index, int)
{
    const char* const* list = nHomeCountry == 0 ? kPartyUsList : nHomeCountry == 1 ? kPartyVeList : nullptr;
    if (!list || index < 0)
        return "";
    // The lists carry no length, so this walks up to the index: meeting the empty terminator first
    // means the index lies beyond the end, and list[index] must not be read.
    for (int i = 0; i < index; ++i)
        if (!list[i][0])
            return "";
    // Layout marks pass through unchanged and the party's own state becomes @, so in the Texas
    // party index 0 gives CT and the position of TX gives @.
    return std::strcmp(list[index], strPartyCode) == 0 ? "@" : list[index];
}

// Rebuilds the set from scratch, so a repeated setup leaves no old entries behind. The own state
// is skipped since its stations count by county. The width becomes that of the longest code kept,
// 3 for PEI in the Texas party.
void CRulesQsoParty::LoadStateTable()
{
    mapExchangeMults.clear();
    nExchangeWidthA = 0;
    for (const char* const* p = kPartyStates; (*p)[0]; ++p) {
        if (partyIsLayout(*p) || std::strcmp(*p, strPartyCode) == 0)
            continue;
        mapExchangeMults.insert(*p);
        nExchangeWidthA = std::max(nExchangeWidthA, int(std::strlen(*p)));
    }
}

void CRulesQsoParty::SetupSummaryColumns()
{
    // The three extra rows are the header, the totals and the score, so five bands give 8 rows.
    // GetSummaryCell subtracts the same 3 to find the band rows; both must change together.
    nSummaryRows = 3 + nBandCount;
    std::vector<unsigned> keys;
    if (RULES_isMixedMode())
        keys = {kpBand, kpQcw, kpQph, kpDcw, kpDph, kpScw, kpSph, kpCcw, kpCph, kpPoints, kpAvg};
    else
        keys = {kpBand, kpQso, kpDxc, kpSect, kpCty, kpPoints, kpAvg};
    SetSummaryColumns(&keys);
}

int CRulesQsoParty::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // Column n takes its x from entry n + 1, so that entry must exist; with 8 positions the last
    // valid column is 6.
    if (!cell || column < 0 || size_t(column) + 1 >= aSummaryColumnX.size())
        return -1;
    cell->x = aSummaryColumnX[size_t(column) + 1];
    if (cell->x < 0)
        return -1;
    const int key = aSummaryColumns[size_t(column)];
    const bool mixed = RULES_isMixedMode() != 0;
    if (row == 0) {
        // The first header cell starts a new pass. Requesting the band rows again without passing
        // here would add their values to the totals twice.
        if (column == 0)
            std::fill(std::begin(m_totals), std::end(m_totals), 0);
        cell->text = std::string(RULES_getSummaryLabel(key, labelLanguage)) + " ";
        cell->flags = SUMMARY_HEADER | SUMMARY_LINE_BOTTOM;
        return SUMMARY_NO_BAND;
    }
    const int bandRows = nSummaryRows - 3;
    if (row >= 1 && row <= bandRows) {
        const int band = RULES_getBand(row - 1);
        const int qsos = SUMMARY_getBandQsoCount(band);
        int value = 0;
        switch (key) {
        case kpBand: cell->text = std::string(RULES_getBandName(band)) + " "; break;
        case kpQso: value = qsos; break;
        case kpDxc: value = CTY_getCountOnBand(band); m_totals[kpMults] += value; break;
        case kpSect: value = ZONE_getBandCount(band); m_totals[kpMults] += value; break;
        case kpCty: value = MULTLIST_getBandCount(band); m_totals[kpMults] += value; break;
        case kpQcw: value = partyGroupSum(false, SUMMARY_getQsoCount, band); break;
        case kpQph: value = partyGroupSum(true, SUMMARY_getQsoCount, band); break;
        case kpDcw:
            value = partyGroupSum(false, CTY_getCountOnBandMode, band);
            // The multiplier total grows by the band count, not by the mode sums, and the phone
            // column of the pair must not add it again.
            m_totals[kpMults] += CTY_getCountOnBand(band);
            break;
        case kpDph: value = partyGroupSum(true, CTY_getCountOnBandMode, band); break;
        case kpScw:
            value = partyGroupSum(false, ZONE_getBandModeCount, band);
            m_totals[kpMults] += ZONE_getBandCount(band);
            break;
        case kpSph: value = partyGroupSum(true, ZONE_getBandModeCount, band); break;
        case kpCcw:
            value = partyGroupSum(false, MULTLIST_getBandModeCount, band);
            m_totals[kpMults] += MULTLIST_getBandCount(band);
            break;
        case kpCph: value = partyGroupSum(true, MULTLIST_getBandModeCount, band); break;
        case kpPoints: value = POINTS_getBandTotal(band); break;
        case kpAvg: cell->text = partyAverage(POINTS_getBandTotal(band), qsos); break;
        default: break;
        }
        // Band and average cells already hold their text and are not summed. The others add to the
        // slot of their key, so a new key must stay below 64, the size of m_totals.
        if (key != kpBand && key != kpAvg) {
            m_totals[key] += value;
            cell->text = partyNumber(value);
        }
        cell->flags = SUMMARY_BAND_ROW | (band == LOG_getCurrentBandId() ? unsigned(SUMMARY_CURRENT_BAND) : 0u);
        return band;
    }
    if (row == bandRows + 1) {
        if (key == kpBand) {
            cell->text = std::string(RULES_getSummaryLabel(kpTotal, labelLanguage)) + " ";
        } else if (key == kpAvg) {
            // A mixed summary has no kpQso column, so its QSO total comes from the two mode
            // groups. The average is computed from totals, not from the band averages.
            const int qsos = mixed ? m_totals[kpQcw] + m_totals[kpQph] : m_totals[kpQso];
            cell->text = partyAverage(m_totals[kpPoints], qsos);
        } else {
            cell->text = partyNumber(m_totals[key]);
        }
        cell->flags = SUMMARY_TOTALS | SUMMARY_LINE_TOP;
        return SUMMARY_NO_BAND;
    }
    if (row == bandRows + 2 && column == 0) {
        // Correct only after the band rows of this pass have been requested: 20 multipliers and
        // 300 points give 6000. Requesting this cell also hands the score to POINTS_setExtra.
        const int score = m_totals[kpMults] * m_totals[kpPoints];
        POINTS_setExtra(score);
        std::string text = std::to_string(score);
        TOOLS_groupThousands(text);
        cell->text = std::string(RULES_getSummaryLabel(kpScore, labelLanguage)) + " " + text;
        cell->x = nSummaryWidth;
        cell->flags = SUMMARY_SCORE;
        return SUMMARY_NO_BAND;
    }
    return -1;
}

// The Texas QSO party.

CRulesQsoPartyTX::CRulesQsoPartyTX()
{
    SetBandSet(0);
    AppendBand(10, 0);
    AppendBand(12, 0);
    strMultFileName = "TX_CNTY.DAT";
    std::strcpy(strPartyCode, "TX");
    strExchangeDbName = "TXQP";
    strContestFileId = "TX_QP";
}

int CRulesQsoPartyTX::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    return qso->nModeID == QX_MODE_SSB || qso->nModeID == QX_MODE_FM ? 2 : 3;
}

void CRulesQsoPartyTX::SetupOwnStation()
{
    CRulesQsoParty::SetupOwnStation();
    SetupSummaryColumns();
    // One byte longer than the header field and zero-filled, so a field that uses its full length
    // is still terminated after the bounded copy.
    char sent[sizeof tagLOG_HEADER::szSentExchange + 1] = {};
    if (pHeader)
        std::memcpy(sent, pHeader->szSentExchange, strnlen(pHeader->szSentExchange, sizeof pHeader->szSentExchange));
    // A sent exchange found in the county list makes this a Texas station; otherwise it is treated
    // as outside.
    const bool inTexas = MULTLIST_isValid(sent) != 0;
    bOwnStationDx = inTexas ? 0 : 1;
    if (inTexas) {
        LoadStateTable();
        nZoneWndTitleId = 57668;
        nMultTitleId[1] = 57969;
        nCountryWndTitleId = 57943;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES | RULES_MULT_KIND_MULT_LIST;
    } else {
        mapExchangeMults.clear();
        nCountryWndTitleId = 57922;
        dwMultKinds = RULES_MULT_KIND_MULT_LIST;
    }
}
