/*
 * Scores the French 50 MHz contest and the Russian 160 m contest, which add two kinds of
 * multiplier before multiplying by points. The French one works its product into the single
 * summary row, so ScoreOf passes the total through; the Russian one keeps bare points in its mode
 * rows and multiplies in ScoreOf. Both take their areas from a table loaded by the constructor.
 * For the Russian contest SetupOwnStation must run before FindHomeCountry, which needs the RI1AN
 * entity and leaves the oblast in the contact.
 */
#include "foundation/string_table.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "refdata/secondary_country_files.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/vhf/rules_vhf.h"
#include "rules/summary_counts_access.h"

#include <cstring>
#include <string>

namespace {

constexpr int kRefB50 = 10, kR160Band = 1;
// Same value as the grid field in the other contests; both stand for the received locator in the
// QSO record.
constexpr unsigned kR160GridField = 61;

// The French departments in rows; "20" became 2A and 2B.
const char* const kDepartments[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "\n",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "2A", "2B", "\n",
    "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "\n",
    "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "\n",
    "41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "\n",
    "51", "52", "53", "54", "55", "56", "57", "58", "59", "60", "\n",
    "61", "62", "63", "64", "65", "66", "67", "68", "69", "70", "\n",
    "71", "72", "73", "74", "75", "76", "77", "78", "79", "80", "\n",
    "81", "82", "83", "84", "85", "86", "87", "88", "89", "90", "\n",
    "91", "92", "93", "94", "95", ""};

// An entry with a colon heads a group, and a district spread over two rows repeats its heading.
// \"\\n\" ends a row and the empty string ends the table.
const char* const kOblasts[] = {
    ":UA1", "SP", "LO", "KL", "AR", "NO", "VO", "NV", "PS", "MU", "\n",
    ":UA2", "KA", "\n",
    ":UA3", "MA", "MO", "OR", "LP", "TV", "SM", "YR", "KS", "TL", "VR", "TB", "\n",
    ":UA3", "RA", "NN", "IV", "VL", "KU", "KG", "BR", "BO", "\n",
    ":UA4", "VG", "SA", "PE", "SR", "UL", "KI", "TA", "MR", "MD", "UD", "CU", "\n",
    ":UA6", "KR", "KC", "ST", "KM", "SO", "RK", "RO", "\n",
    ":UA6", "CN", "IN", "SE", "AO", "DA", "KB", "AD", "\n",
    ":UA9", "CB", "SV", "PM", "TO", "HM", "YN", "TN", "OM", "NS", "KN", "\n",
    ":UA9", "OB", "KE", "BA", "KO", "AL", "GA", "\n",
    ":UA0", "KK", "HK", "EA", "SL", "MG", "AM", "CK", "PK", "BU", "YA", "\n",
    ":UA0", "IR", "ZK", "HA", "TU", "KT", "\n",
    ":R1AN", "AN", "\n",
    ":R1FJ", "FJ", ""};

} // namespace

// REF DDFM 50 MHz: one point a QSO times locators plus departments.

CRulesRefDdfm50MHz::CRulesRefDdfm50MHz()
{
    AppendBand(kRefB50, 1);
    mapHomeCountries = {"F", "TK"};
    LoadExchangeTableA(kDepartments);
    bSearchWorkedMults = 0;
    nNewMultTextId = 57687;
    nZoneWndTitleId = 57667;
    nCountryWndTitleId = 57835;
    // Departments are handled as zones, which is why the rows below take their count from the zone
    // tracker.
    dwMultKinds = RULES_MULT_KIND_ZONES | RULES_MULT_KIND_GRID_SQUARES;
    nMultTitleId[1] = 57966;
    bShortLocator = 1;
    bGridMults = 1;
    nCabrilloVersion = 0;
    // The sponsor's French labels are shown only to French users.
    bLocalizedSummary = LANG_getCurrentCode() == LANG_FRENCH ? 1 : 0;
    Columns({BAND, QSO, DUP, LOC, DPT, POINTS, AVG_DIS});
}

void CRulesRefDdfm50MHz::SetupOwnStation()
{
    CRulesVhf::SetupOwnStation();
    bOwnStationDx = mapHomeCountries.count(ownStation.szPrefix) ? 0 : 1;
    // Home stations give their department and therefore use no serial numbers; all others do.
    bSerialNumbers = bOwnStationDx;
}

int CRulesRefDdfm50MHz::GetQsoPoints(const tagQSO_v4* qso) { return NotCounted(qso) ? 0 : 1; }

const char* CRulesRefDdfm50MHz::GetExchangeEntryA(int index, int)
{
    // Row breaks count as entries: index 9 is \"10\", index 10 a line break and index 11 \"11\".
    // The last valid index holds the same empty text that is returned outside the range.
    if (index < 0 || index >= int(std::size(kDepartments)))
        return "";
    return kDepartments[index];
}

CRulesVhf::Row CRulesRefDdfm50MHz::RowOf(int)
{
    Row row = BandRow(kRefB50);
    row.zones = ZONE_getBandCount(kRefB50);
    // With 40 points, 12 locators and 20 departments the row shows (12 + 20) * 40 = 1280.
    row.points = (row.loc + row.zones) * POINTS_getBandTotal(kRefB50);
    return row;
}

// The multipliers are already in the row, so multiplying here would count them twice.
int CRulesRefDdfm50MHz::ScoreOf() { return Total(POINTS); }

// Russian 160: 10 points and one more for every full 500 km, times oblasts and countries.

CRulesRussian160::CRulesRussian160()
{
    AddBand(kR160Band, 2);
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
    strContestFileId = "R_160M";
    nSpotInfoWidth = 4;
    Columns({MODE, QSO, DUP, DXC, OBL, POINTS, AVG});
    // CE9 is Antarctica, which is home only for Russian calls; FindHomeCountry sorts out the rest.
    mapHomeCountries = {"UA", "UA2", "UA9", "CE9", "R1FJ", "R1MV"};
    LoadExchangeTableA(kOblasts);
    dwCategoryOptions = 1;
    bWaeCountries = 1;
    nZoneWndTitleId = 57810;
    nMultTitleId[1] = 57976;
    nCountryWndTitleId = 57669;
    nNewMultTextId = 57812;
    cMultMarker1 = 'O';
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nCabrilloVersion = 3;
    bSelfSpotPermitted = 1;
    nEntryFieldKindA = 15;
    m_totalsFlags = SUMMARY_TOTALS | SUMMARY_LINE_TOP;
}

void CRulesRussian160::SetupOwnStation()
{
    CRulesVhf::SetupOwnStation();
    tagCTY_ENTITY e {};
    char call[] = "RI1AN";
    // A failed lookup resets the number, so a value from an earlier setup does not linger.
    nRi1anEntity = CTY_lookupCallsign(call, &e) ? e.nEntity : -1;
}

CRules::Found CRulesRussian160::FindHomeCountry(const tagQSO_v4* qso)
{
    static const std::string kR1anf = "R1ANF";
    // The oblast of a home station is looked up here and kept with the QSO.
    auto* q = const_cast<tagQSO_v4*>(qso);
    // Cleared before any test, so a contact that is no longer a home station keeps no old oblast.
    // The zeros also end the text copied below, which fills at most all but the last byte.
    std::memset(q->szMiscInfo, 0, sizeof q->szMiscInfo);
    const char* call = qso->szLoggedCall;
    Found found = nullptr;
    // A maritime mobile call gets neither a home country nor an oblast.
    if (!IsMaritimeMobileCall(call)) {
        found = CRulesVhf::FindHomeCountry(qso);
        // Other nations' stations share the entity of RI1AN, so there a call must begin with R to
        // count as home.
        if (found && qso->nEntity == nRi1anEntity && call[0] != 'R')
            found = nullptr;
        // The whole call is compared, so R1ANF matches but R1ANF/P does not. The name is static
        // because the result is a pointer that must outlive this call.
        if (!found && std::strncmp(call, "R1ANF", sizeof qso->szLoggedCall) == 0)
            found = &kR1anf;
    }
    tagCTY_ENTITY oblast {};
    if (found && OBL_lookupCallsign(call, &oblast))
        std::strncpy(q->szMiscInfo, oblast.szPrefix, sizeof q->szMiscInfo - 1);
    return found;
}

// The remainder is dropped: 499 km give 10 points, 500 km give 11 and 1234 km give 12.
int CRulesRussian160::GetQsoPoints(const tagQSO_v4* qso) { return NotCounted(qso) ? 0 : qso->nDistance / 500 + 10; }

const std::vector<unsigned>* CRulesRussian160::GetExchangeFields(const tagQSO_v4* qso)
{
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0])
        aExchangeFields.push_back(kR160GridField);
    return &aExchangeFields;
}

int CRulesRussian160::IsSelfSpotPermittedForMode(int mode) { return mode == QX_MODE_SSB ? 1 : 0; }

CRulesVhf::Row CRulesRussian160::RowOf(int r)
{
    // Rows are numbered from 1.
    const int mode = r == 1 ? QX_MODE_CW : QX_MODE_SSB;
    Row row;
    // The cell adds the blank that ends " CW " and "SSB ".
    row.name = mode == QX_MODE_CW ? " CW" : "SSB";
    row.q = SUMMARY_getModeQsoCount(mode);
    row.dupes = DUPE_getModeCountWithDupes(mode) - DUPE_getModeCount(mode);
    row.dxc = CTY_getCountOnMode(mode);
    row.zones = ZONE_getModeCount(mode);
    row.points = POINTS_getCell(kR160Band, mode);
    row.result = kR160Band;
    row.current = mode == LOG_getCurrentModeId();
    return row;
}

// The two kinds are added first: 20 oblasts, 15 countries and 900 points give 35 * 900 = 31500.
int CRulesRussian160::ScoreOf() { return (Total(OBL) + Total(DXC)) * Total(POINTS); }
