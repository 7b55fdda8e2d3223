/*
 * Scores V/UHF contests by distance and locator squares and fills their summary table.
 * Constructors choose bands, columns and flags, and the variants change only what differs, such as
 * the points for a QSO. BandRow() collects a band's figures from the shared tallies and
 * GetSummaryCell() turns them into text, adding them to m_totals on the way. Cells must therefore
 * be requested in order: the first header cell clears the totals, the band rows add to them, and
 * the total and score rows read them.
 */
#include "rules/vhf/rules_vhf.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/vhf/vhf_log_check.h"

#include "foundation/text_utils.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/summary_counts_access.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {
constexpr unsigned kVhfLocatorField = 61; // offset of the received locator in the QSO record
constexpr double kMilesPerKm = 0.621371192237334;
} // namespace

CRulesVhf::CRulesVhf()
{
    nSummaryRows = 0;
    Columns({BAND, QSO, DUP, LOC, POINTS, AVG_PTS, AVG_DIS});
    bLocatorContest = 1;
    bSerialNumbers = 1;
    bVhfDisplay = 1;
    bVhfPrefix = 1;
    bLocalizedSummary = 1;
    bPortable = 1;
    strExchangeDbName = "VHF";
    nSpotInfoWidth = 6;
    bVhfLogOutput = 1;
    LCR_addTemplate(VHF_logCheckTemplate());
}

void CRulesVhf::Columns(std::initializer_list<unsigned> keys)
{
    const std::vector<unsigned> columns(keys);
    SetSummaryColumns(&columns);
}

int CRulesVhf::NotCounted(const tagQSO_v4* qso) { return (qso->dwFlags & QSO_FLAG_NOT_COUNTED) ? 1 : 0; }

int CRulesVhf::GetFieldCharClass(int entryFieldKind)
{
    return entryFieldKind == 7 && !bHfLocatorContest ? 0x2300 : 0;
}

// A maritime mobile station gives no country credit, so its call is excluded here, QSO by QSO.
int CRulesVhf::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }
int CRulesVhf::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }

// The points are the distance stored in the record: 250 there gives 250 points, and a QSO flagged
// as not counted gives 0.
int CRulesVhf::GetQsoPoints(const tagQSO_v4* qso) { return NotCounted(qso) ? 0 : qso->nDistance; }

// Returns a pointer to a member that each call refills, so the list is valid only until the next
// call. It stays empty for a null record or when the call or received locator is missing.
const std::vector<unsigned>* CRulesVhf::GetExchangeFields(const tagQSO_v4* qso)
{
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0] && qso->szRcvd2[0])
        aExchangeFields.push_back(kVhfLocatorField);
    return &aExchangeFields;
}

int CRulesVhf::Total(int key) const { return key >= 0 && key < 64 ? m_totals[key] : 0; }

CRulesVhf::Row CRulesVhf::BandRow(int band)
{
    Row row;
    row.name = RULES_getBandName(band);
    row.q = SUMMARY_getBandQsoCount(band);
    // One tally includes dupes and the other does not: 105 against 100 means 5 dupes.
    row.dupes = DUPE_getBandCountWithDupes(band) - DUPE_getBandCount(band);
    row.loc = GRIDMULT_getBandCount(band);
    // Squares multiply the points only when the rules have grid multipliers; the bonus per square
    // is added either way. With 1000 points, 12 squares and a bonus of 500, a band gives 12000 +
    // 6000 = 18000, or 1000 + 6000 = 7000 without multipliers.
    row.points = POINTS_getBandTotal(band) * (RULES_hasGridMultipliers() ? row.loc : 1) +
                 row.loc * GetMultiplierBonus();
    row.dist = DISTANCE_getBandTotal(band);
    row.distQsos = row.q;
    row.result = band;
    row.current = band == LOG_getCurrentBandId();
    return row;
}

// Summary row 1 is the first band, as row 0 is the header.
CRulesVhf::Row CRulesVhf::RowOf(int r) { return BandRow(RULES_getBand(r - 1)); }

// Sums what the POINTS cells have added so far, so it is complete only after all band rows have
// been produced.
int CRulesVhf::ScoreOf() { return Total(POINTS); }

std::string CRulesVhf::Distance(int km, int qsos) const
{
    if (qsos < 1)
        return "0.0 ";
    // The total is converted and rounded to whole miles before the division: 1000 km becomes 621,
    // and over 10 QSOs that shows as 62.1.
    const int shown = LOG_getDistancesInMiles() ? int(km * kMilesPerKm + 0.5) : km;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ", double(float(shown) / float(qsos)));
    return text;
}

namespace {
std::string vhfAverage(int points, int qsos, bool twoDecimals)
{
    char text[32];
    if (qsos < 1)
        return twoDecimals ? "0.00 " : "0.0 ";
    std::snprintf(text, sizeof text, twoDecimals ? "%.2f " : "%.1f ", double(float(points) / float(qsos)));
    return text;
}
} // namespace

// Fills one cell and returns the band of its row, SUMMARY_NO_BAND for the header, total and score,
// or -1 when there is nothing to show.
int CRulesVhf::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // Column positions are stored one place further on than the column keys, so the index column +
    // 1 is what must fit. A negative position also means no cell.
    if (!cell || column < 0 || size_t(column) + 1 >= aSummaryColumnX.size())
        return -1;
    cell->x = aSummaryColumnX[size_t(column) + 1];
    if (cell->x < 0)
        return -1;
    const int key = aSummaryColumns[size_t(column)];
    // Header, total and score take three rows. With nSummaryRows at 8, the bands are rows 1 to 5,
    // the total is row 6 and the score row 7.
    const int rows = nSummaryRows - 3;
    if (row == 0) {
        if (column == 0)
            std::memset(m_totals, 0, sizeof m_totals);
        cell->text = std::string(RULES_getSummaryLabel(key, labelLanguage)) + " ";
        cell->flags = SUMMARY_HEADER | SUMMARY_LINE_BOTTOM;
        return SUMMARY_NO_BAND;
    }
    if (row >= 1 && row <= rows) {
        const Row r = RowOf(row);
        // Stays at -1 for cells that write their own text. Zero is a real value and is still shown
        // and added.
        int value = -1;
        switch (key) {
        case BAND:
        case MODE: cell->text = r.name + " "; break;
        case QSO: value = r.q; break;
        case DUP: value = r.dupes; break;
        case LOC: value = r.loc; break;
        case DPT:
        case OBL:
        case CAN: value = r.zones; break;
        case DXC: value = r.dxc; break;
        case POINTS: value = r.points; break;
        case AVG_PTS:
        case AVG: cell->text = vhfAverage(r.points, r.q, key == AVG || m_twoDecimals); break;
        case AVG_DIS:
            // Sums the distances and not the averages, so the total row can divide by all QSOs.
            m_totals[AVG_DIS] += r.dist;
            cell->text = Distance(r.dist, r.distQsos);
            break;
        default: cell->text = " "; break;
        }
        if (value >= 0) {
            // Requesting a band cell twice without a new header counts it twice.
            m_totals[key] += value;
            cell->text = std::to_string(value) + " ";
        }
        cell->flags = SUMMARY_BAND_ROW | (r.current ? unsigned(SUMMARY_CURRENT_BAND) : 0u);
        return r.result;
    }
    if (row == rows + 1) {
        switch (key) {
        case BAND:
        case MODE: cell->text = std::string(RULES_getSummaryLabel(TOTAL, labelLanguage)) + " "; break;
        // Computed again from the totals: 100 points in 10 QSOs and 300 in 60 give 400 / 70 = 5.7,
        // not the mean of 10.0 and 5.0. A column set with averages thus also needs the QSO and
        // POINTS columns, which feed these totals.
        case AVG_PTS:
        case AVG: cell->text = vhfAverage(Total(POINTS), Total(QSO), key == AVG || m_twoDecimals); break;
        case AVG_DIS: cell->text = Distance(Total(AVG_DIS), Total(QSO)); break;
        default: cell->text = std::to_string(Total(key)) + " "; break;
        }
        cell->flags = m_totalsFlags;
        return SUMMARY_NO_BAND;
    }
    if (row == rows + 2 && column == 0) {
        const int score = ScoreOf();
        // Producing this cell also hands the score to the points tally, so it does more than draw.
        POINTS_setExtra(score);
        std::string text = std::to_string(score);
        TOOLS_groupThousands(text);
        cell->text = std::string(RULES_getSummaryLabel(SCORE, labelLanguage)) + " " + text;
        cell->x = nSummaryWidth;
        cell->flags = SUMMARY_SCORE;
        return SUMMARY_NO_BAND;
    }
    return -1;
}

// European V/UHF.

CRulesVhfEu::CRulesVhfEu()
{
    SetBandSet(5);
    bShortLocator = 1;
    // Serial numbers unless the station sends a fixed exchange text: its contest row says
    // so, and the rules factory reads the header by it.
}

CRulesVhfEu10::CRulesVhfEu10()
{
    ClearBands();
    AddBand(9, 2);
}

void VHF_setBands5070(CRules* rules)
{
    // Replaces the band list set by the base constructors, which have already run when the two
    // 50/70 constructors call this.
    rules->ClearBands();
    rules->AppendBand(10, 1);
    for (int band : {11, 12, 14, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26})
        rules->AppendBand(band, 0);
}

CRulesVhfEu5070::CRulesVhfEu5070() { VHF_setBands5070(this); }

CRulesVhfEuGridsquare::CRulesVhfEuGridsquare()
{
    bGridMults = 1;
    nCountryWndTitleId = 57835;
    // Replaces the base columns with a set that has no averages.
    Columns({BAND, QSO, DUP, LOC, POINTS});
    dwMultKinds = RULES_MULT_KIND_GRID_SQUARES;
}

CRulesVhfEuGridsquare5070::CRulesVhfEuGridsquare5070() { VHF_setBands5070(this); }

// One point for each counted QSO, whatever the distance; three such QSOs give 3.
int CRulesVhfEuGridsquareNoDist::GetQsoPoints(const tagQSO_v4* qso) { return NotCounted(qso) ? 0 : 1; }
int CRulesVhfEuGridsquareNoDist5070::GetQsoPoints(const tagQSO_v4* qso) { return NotCounted(qso) ? 0 : 1; }

// IARU Region 1.

CRulesIaruVhf::CRulesIaruVhf()
{
    // Adds to the inherited bands without clearing them.
    AppendBand(12, 1);
    bSearchWorkedMults = 1;
    bSelfSpotPermitted = 1;
}

// The IARU VHF sponsors score every logged QSO; checking removes the bad ones.
CRulesIaruCw::CRulesIaruCw() { bSelfSpotPermitted = 1; }

CRulesIaruUhf::CRulesIaruUhf()
{
    SetBandSet(8);
    bSearchWorkedMults = 1;
    strExchangeDbName = "VHF";
    bSelfSpotPermitted = 1;
}

CRulesIaru50MHz::CRulesIaru50MHz()
{
    AppendBand(10, 1);
    bSquareCentre = 1;
    bShortLocator = 1;
    bSelfSpotPermitted = 1;
}
