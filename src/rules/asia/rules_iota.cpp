/*
 * Scores the islands contest, where the multipliers are island references held in the misc-info
 * text. In a mixed-mode log, references are counted separately for CW and SSB, and the two columns
 * share one key. GetSummaryCell therefore records which column is being filled, ValueOf adds up
 * that column's references, and TotalOf and ScoreOf read those sums. The score of a mixed log is
 * thus right only after the table has been filled.
 */
#include "foundation/fixed_field.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/asia/asia_log_check.h"
#include "log/index/tracker_flags.h"
#include "log/index/worked_trackers.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "rules/asia/rules_asia.h"
#include "rules/points_tally.h"
#include "rules/rules_tables.h"
#include "rules/summary_counts_access.h"

#include <cstring>
#include <string>

namespace {

constexpr unsigned kIotaMiscInfoField = 123; // offset of the misc-info text in the QSO record
// Counted from 0 and tied to the column order the constructor sets for mixed logs; moving a column
// there means changing this too.
constexpr int kIotaSsbColumn = 4; // BAND, CW, IOTA, SSB, IOTA, ...

// The worked reference, empty when none was given or it is not in the IOTA list. The list is
// asked here too: a QSO is scored before the misc-info tracker marks an unlisted reference.
std::string iotaWorkedReference(const tagQSO_v4* qso)
{
    if (qso->dwFlags & QSO_FLAG_INVALID_MISC_INFO)
        return {};
    std::string reference(qso->szMiscInfo, strnlen(qso->szMiscInfo, sizeof qso->szMiscInfo));
    return reference.empty() || IOTA_isValidReference(reference.c_str()) ? reference : std::string();
}

} // namespace

CRulesIota::CRulesIota()
{
    SetBandSet(1);
    bWaeCountries = 1;
    nCountryWndTitleId = 57909;
    nMultTitleId[6] = 57965;
    strExchangeDbName = "IOTA";
    dwCategoryOptions = 7;
    nNewMultTextId = 57913;
    cMultMarker1 = 'I';
    bSerialNumbers = 1;
    nSpotInfoWidth = 5;
    nInfoTitleId = 57910;
    dwMultKinds = RULES_MULT_KIND_MISC_INFO;
    strContestFileId = "IOTA";
    nMinOffTime = 60;
    bCallAreaMults = 1;
    bQsyCounter = 1;
    bModeChangeIsQsy = 1;
    nCabrilloVersion = 3;
    bCountryOverrides = 1;
    mapCountryOverrides = {"CE9", "3Y/p", "3Y/b", "VP8/g", "VP8/h", "VP8/o", "VP8/s", "VK0H", "VK0M"};
    const int category = HeaderCategory();
    bSelfSpotPermitted = category == QX_CATEGORY_SINGLE_OP_ASSISTED || category == QX_CATEGORY_MULTI_SINGLE ||
                                 category == QX_CATEGORY_MULTI_TWO
                             ? 1
                             : 0;
    // Remembered because the columns, the counting and the score all branch on it later.
    m_mixed = HeaderModeCategory() == QX_MODECATEGORY_MIXED ? 1 : 0;
    if (m_mixed) {
        m_mixedAverage = 1;
        SetColumns({BAND, CW, ASIA_IOTA, SSB, ASIA_IOTA, POINTS, AVG});
    } else {
        SetColumns({BAND, QSO, DUP, ASIA_IOTA, POINTS, AVG});
    }
    LCR_addTemplate(ASIA_iotaLogCheck());
}

void CRulesIota::GetMultiplierText(const tagQSO_v4* qso, char* out)
{
    TOOLS_copyField(out, sizeof qso->szMiscInfo, qso->szMiscInfo);
}

int CRulesIota::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const char* own = IOTA_getOwnReference();
    // The own reference may be null or empty; both mean that the operator is not on a listed
    // island.
    const bool ownIsland = own && own[0];
    const std::string worked = iotaWorkedReference(qso);
    if (!ownIsland)
        return worked.empty() ? 2 : 15;
    // From an island, a contact with the same island is worth as little as one with no island at
    // all, 5 points; another island gives 15. An operator without a reference gets 2 or 15.
    if (worked.empty() || worked == own)
        return 5;
    return 15;
}

const std::vector<unsigned>* CRulesIota::GetExchangeFields(const tagQSO_v4* qso)
{
    // The member vector is reused, so the returned pointer shows the result of the latest call
    // only.
    aExchangeFields.clear();
    if (qso->szLoggedCall[0] && qso->szMiscInfo[0])
        aExchangeFields.push_back(kIotaMiscInfoField);
    return &aExchangeFields;
}

int CRulesIota::CheckExchangeValue(const tagQSO_v4*, const char* text, void*)
{
    // Checks the form of the reference only; whether it is in the list is tested when the contact
    // is scored.
    return text && IOTA_isValidSyntax(text) ? 1 : 0;
}

int CRulesIota::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // The first cell starts a new pass. The table must be filled from here, because ValueOf adds
    // to the sums each time it is asked, and a second pass without this reset would count every
    // reference twice.
    if (row == 0 && column == 0)
        m_cwRefs = m_ssbRefs = 0;
    // Set just for the base call, through which ValueOf and TotalOf learn which of the two
    // reference columns is meant, and cleared right after.
    m_ssbColumn = m_mixed && column == kIotaSsbColumn ? 1 : 0;
    const int band = CRulesHfSummary::GetSummaryCell(row, column, cell, labelLanguage);
    m_ssbColumn = 0;
    return band;
}

int CRulesIota::ValueOf(int key, int band, int mode)
{
    if (key != ASIA_IOTA)
        return CRulesHfSummary::ValueOf(key, band, mode);
    if (!m_mixed)
        return MISCINFO_getBandCount(band);
    const int value = MISCINFO_getBandModeCount(band, m_ssbColumn ? QX_MODE_SSB : QX_MODE_CW);
    (m_ssbColumn ? m_ssbRefs : m_cwRefs) += value;
    return value;
}

// Both reference columns of a mixed log share one label key, so their totals are kept apart here.
int CRulesIota::TotalOf(int key, int sum)
{
    // The incoming sum is right for single-mode logs and for other columns, so it passes through.
    if (key != ASIA_IOTA || !m_mixed)
        return sum;
    return m_ssbColumn ? m_ssbRefs : m_cwRefs;
}

int CRulesIota::ScoreOf()
{
    // With 40 CW and 30 SSB references and 2000 points, a mixed log scores (40 + 30) * 2000 =
    // 140000.
    const int refs = m_mixed ? m_cwRefs + m_ssbRefs : Total(ASIA_IOTA);
    return refs * Total(POINTS);
}
