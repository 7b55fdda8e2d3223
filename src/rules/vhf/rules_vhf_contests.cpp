/*
 * Sets up and scores locator contests, from the French THF and ARRL events to the Nordic, Baltic
 * and Swiss ones and Stew Perry. A constructor fixes bands, columns and switches, SetupOwnStation
 * may then decide whether the operator is at home, and GetQsoPoints prices a contact from its band
 * or distance. The stored points are later read back by the RowOf methods, which add multiplier
 * counts from the trackers. Where multipliers apply to the whole log, ScoreOf multiplies the
 * column totals, so they must not also be worked into the row points.
 */
#include "foundation/text_utils.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/vhf/vhf_log_check.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/vhf/rules_vhf.h"
#include "rules/summary_counts_access.h"

#include <cstring>

namespace {
// Compared with nBandID of a contact and passed to AppendBand, so the numbers must stay the
// program's own band ids.
constexpr int kB50 = 10, kB144 = 12, kB222 = 13, kB432 = 14, kB902 = 15, kB1296 = 16, kB2320 = 17,
              kB3400 = 18, kB5700 = 19, kB10G = 20, kB24G = 21, kB47G = 22, kB76G = 23, kB122G = 24,
              kB134G = 25, kB241G = 26;
constexpr unsigned kVhfMiscInfoField = 123; // offset of the received misc-info text in the QSO record
// Reported when szRcvd2 is filled. Like the offset above, it has to follow any change in the
// layout of the QSO record.
constexpr unsigned kVhfGridField = 61;

// Corsica has its own country prefix, TK, but counts as France here. The match is exact, so an
// overseas prefix such as FM does not count.
bool isFrance(const char* prefix) { return std::strcmp(prefix, "F") == 0 || std::strcmp(prefix, "TK") == 0; }
} // namespace

// REF THF: French stations score four times their French contacts.

CRulesRefThf::CRulesRefThf()
{
    SetBandSet(6);
    nCabrilloVersion = 0;
}

void CRulesRefThf::SetupOwnStation()
{
    CRulesVhfEu::SetupOwnStation();
    // Comes after the base call so that this value is the one that stands.
    bOwnStationDx = isFrance(ownStation.szPrefix) ? 0 : 1;
}

int CRulesRefThf::GetBandPointsFactor(int band)
{
    switch (band) {
    case kB144: return 1;
    case kB432: return 3;
    case kB1296: return 5;
    default: return 10;
    }
}

int CRulesRefThf::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || NotCounted(qso))
        return 0;
    // At 100 km on 432 MHz the base is 300. A French station gets 1200 for a French contact and
    // 300 for another; a station outside France gets 300 for a French contact and 0 otherwise.
    const int base = qso->nDistance * GetBandPointsFactor(qso->nBandID);
    if (bOwnStationDx)
        return isFrance(e->szPrefix) ? base : 0;
    return isFrance(e->szPrefix) ? 4 * base : base;
}

// ARRL V/UHF and CQ WW VHF.

CRulesArrlVUhf::CRulesArrlVUhf()
{
    nSummaryRows = 0;
    Columns({BAND, QSO, DUP, LOC, POINTS, AVG_PTS, AVG_DIS});
    bShortLocator = 1;
    bGridMults = 1;
    bExchangeRequired = 0;
    bRovers = 1;
    nCountryWndTitleId = 57835;
    dwMultKinds = RULES_MULT_KIND_GRID_SQUARES;
    bVhfDisplay = 1;
    bVhfPrefix = 1;
    nSpotInfoWidth = 4;
    bVhfLogOutput = 0;
    nMinOffTime = 30;
    bSelfSpotPermitted = 1;
}

// Phone takes in FM here.
void CRulesArrlVUhf::SetModes(int modeCategory)
{
    ClearModes();
    // Indexed by the mode category, so the order of the rows is fixed by the category numbers.
    static const std::vector<int> kModes[] = {
        {QX_MODE_CW},
        {QX_MODE_SSB, QX_MODE_FM},
        {QX_MODE_CW, QX_MODE_SSB, QX_MODE_FM},
        {QX_MODE_RTTY},
        {QX_MODE_RTTY, QX_MODE_PSK, QX_MODE_PKT, QX_MODE_FT8, QX_MODE_FT4},
        {QX_MODE_CW, QX_MODE_SSB, QX_MODE_FM, QX_MODE_RTTY, QX_MODE_PSK, QX_MODE_PKT, QX_MODE_FT8, QX_MODE_FT4},
    };
    // The modes are already cleared here, so an unknown category leaves the contest with none.
    if (modeCategory < 0 || modeCategory >= int(std::size(kModes)))
        return;
    for (int mode : kModes[modeCategory])
        AppendMode(mode);
}

// The rover dupe sheet keeps every mode in its mode-0 cell.
CRulesVhf::Row CRulesArrlVUhf::RowOf(int r)
{
    const int band = RULES_getBand(r - 1);
    Row row = BandRow(band);
    // Replaces the count from BandRow with mode cell 0, the cell that dupes is taken from as well.
    row.q = SUMMARY_getQsoCount(band, 0);
    row.dupes = DUPE_getBandModeCountWithDupes(band, 0) - DUPE_getBandModeCount(band, 0);
    row.points = POINTS_getBandTotal(band);
    row.distQsos = SUMMARY_getBandQsoCount(band);
    return row;
}

// Totals are multiplied, not rows: 30 and 20 points with 10 and 5 squares give 50 * 15 = 750, not
// 30 * 10 + 20 * 5 = 400.
int CRulesArrlVUhf::ScoreOf() { return Total(POINTS) * Total(LOC); }

CRulesArrlUhfAug::CRulesArrlUhfAug() { SetBandSet(10); }

int CRulesArrlUhfAug::GetQsoPoints(const tagQSO_v4* qso)
{
    if (NotCounted(qso))
        return 0;
    switch (qso->nBandID) {
    case kB222:
    case kB432: return 3;
    case kB902:
    case kB1296: return 6;
    // Every band above 1296 MHz lands here, so a band added to the set is worth 12 without further
    // change.
    default: return 12;
    }
}

CRulesArrlVhfJan::CRulesArrlVhfJan() { SetBandSet(7); }

int CRulesArrlVhfJan::GetQsoPoints(const tagQSO_v4* qso)
{
    if (NotCounted(qso))
        return 0;
    switch (qso->nBandID) {
    case kB50:
    case kB144: return 1;
    case kB222:
    case kB432: return 2;
    case kB902:
    case kB1296: return 4;
    default: return 8;
    }
}

CRulesArrlVhfJun::CRulesArrlVhfJun() { SetBandSet(7); }

int CRulesArrlVhfJun::GetQsoPoints(const tagQSO_v4* qso)
{
    if (NotCounted(qso))
        return 0;
    switch (qso->nBandID) {
    case kB50:
    case kB144: return 1;
    case kB222:
    case kB432: return 2;
    case kB902:
    case kB1296: return 3;
    default: return 4;
    }
}

CRulesCqwwVhf::CRulesCqwwVhf()
{
    // The CRulesVhf settings the ARRL base changed.
    bVhfLogOutput = 0;
    nSpotInfoWidth = 6;
    bSelfSpotPermitted = 0;
    // Clearing first leaves exactly the two bands appended below.
    ClearBands();
    AppendBand(kB50, 0);
    AppendBand(kB144, 1);
    bSquareDistance = 1;
    Columns({BAND, QSO, DUP, LOC, POINTS, AVG_PTS});
}

int CRulesCqwwVhf::ClassifyExchangeWord(const char* word)
{
    // A null word is measured as length 0, which keeps strlen off a null pointer.
    const size_t n = word ? std::strlen(word) : 0;
    for (size_t i = 0; i < n; ++i)
        if (word[i] < '0' || word[i] > '9')
            return 0;
    // A number of up to four digits gives 3: \"59\" passes, while \"12345\" fails on length and
    // \"FN31\" on its letters.
    return n <= 4 ? 3 : 0;
}

int CRulesCqwwVhf::GetQsoPoints(const tagQSO_v4* qso)
{
    if (NotCounted(qso))
        return 0;
    return qso->nBandID == kB50 ? 1 : 2;
}

// NAC: distance times a band factor, 500 for each locator of a band.

CRulesNac::CRulesNac()
{
    bSerialNumbers = 0;
    bExchangeRequired = 0;
    bSearchWorkedMults = 0;
}

int CRulesNac::GetBandPointsFactor(int band)
{
    // From 2320 MHz up the factors are the squares of 2 to 11, one step a band. Thus 50 km on 24
    // GHz give 50 * 36 = 1800, and on 1296 MHz and below just 50.
    switch (band) {
    case kB2320: return 4;
    case kB3400: return 9;
    case kB5700: return 16;
    case kB10G: return 25;
    case kB24G: return 36;
    case kB47G: return 49;
    case kB76G: return 64;
    case kB122G: return 81;
    case kB134G: return 100;
    case kB241G: return 121;
    default: return 1;
    }
}

int CRulesNac::GetMultiplierBonus() { return 500; }

int CRulesNac::GetQsoPoints(const tagQSO_v4* qso)
{
    // A contact whose country is not resolved earns nothing, whatever its distance.
    if (!EntityOf(qso) || NotCounted(qso))
        return 0;
    return qso->nDistance * GetBandPointsFactor(qso->nBandID);
}

CRulesNac10::CRulesNac10()
{
    ClearBands();
    // After ClearBands this is the one band, which RowOf relies on when it reads anBands[0].
    AddBand(9, 4);
    bSerialNumbers = 0;
    bExchangeRequired = 0;
    bSearchWorkedMults = 0;
}

void CRulesNac10::SetModes(int)
{
    // The category is ignored: these four modes are always set, and their order is the order of
    // the summary rows.
    ClearModes();
    for (int mode : {QX_MODE_CW, QX_MODE_SSB, QX_MODE_FM, QX_MODE_RTTY})
        AppendMode(mode);
}

int CRulesNac10::GetMultiplierBonus() { return 500; }

int CRulesNac10::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || NotCounted(qso))
        return 0;
    return qso->nDistance;
}

CRulesVhf::Row CRulesNac10::RowOf(int r)
{
    static const char* const kNames[] = {" CW ", "SSB ", "RTTY", " FM "};
    const int mode = RULES_getMode(r - 1);
    const int band = anBands[0];
    Row row;
    // The names are indexed by mode id, not by row; a mode outside the table gets an empty name.
    row.name = mode >= 0 && mode < 4 ? kNames[mode] : "";
    row.q = SUMMARY_getModeQsoCount(mode);
    row.dupes = DUPE_getModeCountWithDupes(mode) - DUPE_getModeCount(mode);
    row.loc = GRIDMULT_getModeCount(mode);
    // The bonus is added after any multiplication. Without grid multipliers, 1200 points and 3
    // locators give 1200 + 3 * 500 = 2700.
    row.points = POINTS_getCell(band, mode) * (RULES_hasGridMultipliers() ? row.loc : 1) +
                 row.loc * GetMultiplierBonus();
    row.dist = DISTANCE_getCell(band, mode);
    row.distQsos = row.q;
    row.result = band;
    row.current = mode == LOG_getCurrentModeId();
    return row;
}

// Baltic Open: distance times a band factor; 3 points in the own locator.

CRulesBalticOpenVUSHF::CRulesBalticOpenVUSHF()
{
    AppendBand(kB144, 1);
    AppendBand(kB432, 0);
    AppendBand(kB1296, 0);
    nCabrilloVersion = 0;
    bExcludeEntities2022 = 1;
}

int CRulesBalticOpenVUSHF::GetBandPointsFactor(int band)
{
    return band == kB432 ? 2 : band == kB1296 ? 4 : 1;
}

int CRulesBalticOpenVUSHF::GetQsoPoints(const tagQSO_v4* qso)
{
    if (NotCounted(qso))
        return 0;
    // The test for an empty received locator comes first, because two empty ones would compare
    // equal and earn the 3 points. A contact in the own locator on 432 MHz gives 3 * 2 = 6.
    const int base = qso->szRcvd2[0] && strncmp(qso->szRcvd2, qso->szMyGrid, sizeof qso->szMyGrid) == 0
                         ? 3
                         : qso->nDistance;
    return base * GetBandPointsFactor(qso->nBandID);
}

// Helvetia VHF: kilometres times the cantons of all bands.

namespace {
const char* const kCantons[] = {"AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL", "\n", "GR", "JU", "LU",
                                "NE", "NW", "OW", "SG", "SH", "\n", "SO", "SZ", "TG", "TI", "UR", "VD",
                                "VS", "ZG", "ZH", ""};
}

CRulesHelvetiaVhf::CRulesHelvetiaVhf()
{
    // Helvetia runs no 122 GHz band.
    AppendBand(kB144, 1);
    for (int band : {kB432, kB1296, kB2320, kB3400, kB5700, kB10G, kB24G, kB47G, kB76G, kB134G, kB241G})
        AppendBand(band, 0);
    mapHomeCountries = {"HB"};
    LoadExchangeTableA(kCantons);
    nZoneWndTitleId = 58135;
    nMultTitleId[1] = 58136;
    nNewMultTextId = 58137;
    cMultMarker1 = 'P';
    nInfoTitleId = 58166;
    Columns({BAND, QSO, DUP, CAN, POINTS, AVG_PTS, AVG_DIS});
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nEntryFieldKindA = 15;
}

void CRulesHelvetiaVhf::SetupOwnStation()
{
    CRulesVhf::SetupOwnStation();
    bOwnStationDx = mapHomeCountries.count(ownStation.szPrefix) ? 0 : 1;
}

const std::vector<unsigned>* CRulesHelvetiaVhf::GetExchangeFields(const tagQSO_v4* qso)
{
    // Cleared before the contact is checked, so a null or empty one yields an empty list and never
    // a null pointer.
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0]) {
        if (qso->szRcvd2[0])
            aExchangeFields.push_back(kVhfGridField);
        if (qso->szMiscInfo[0])
            aExchangeFields.push_back(kVhfMiscInfoField);
    }
    return &aExchangeFields;
}

CRulesVhf::Row CRulesHelvetiaVhf::RowOf(int r)
{
    const int band = RULES_getBand(r - 1);
    Row row = BandRow(band);
    row.zones = ZONE_getBandCount(band);
    row.points = POINTS_getBandTotal(band);
    return row;
}

// The same canton counts again on another band: 5 on 144 MHz and 3 on 432 MHz multiply all
// kilometres by 8.
int CRulesHelvetiaVhf::ScoreOf() { return Total(POINTS) * Total(CAN); }

// Stew Perry: a point and one more for every full 500 km.

CRulesStewPerry::CRulesStewPerry()
{
    AddBand(1, 1);
    bLocatorContest = 1;
    bHfLocatorContest = 1;
    bSerialNumbers = 0;
    bShortLocator = 1;
    bSquareDistance = 1;
    bGridMults = 0;
    bExchangeRequired = 0;
    bSearchWorkedMults = 0;
    bVhfDisplay = 0;
    bVhfPrefix = 0;
    strExchangeDbName = "STEW-PERRY";
    strContestFileId = "STEW-PERRY";
    nCabrilloVersion = 3;
    nSpotInfoWidth = 4;
    Columns({BAND, QSO, DUP, POINTS, AVG_PTS});
    bPortable = 0;
    bVhfLogOutput = 0;
    nMinOffTime = 30;
    m_totalsFlags = SUMMARY_TOTALS | SUMMARY_LINE_TOP;
    // The order matters: freeing after the next line would drop the template just added.
    LCR_free();
    LCR_addTemplate(VHF_stewPerryLogCheckTemplate());
}

// The division drops the remainder, so 499 km give 1 point, 500 km give 2 and 1234 km give 3.
int CRulesStewPerry::GetQsoPoints(const tagQSO_v4* qso) { return NotCounted(qso) ? 0 : qso->nDistance / 500 + 1; }
