/*
 * Sets up and scores five amateur radio contests: OK/OM DX, the OK1WC Memorial, SP DX, HA DX and
 * LZ DX, with helpers shared through CRulesCeEu. Constructors fix what holds for both sides, such
 * as the band set, the home prefixes and the summary columns. In four of the classes
 * SetupOwnStation then runs the base version and derives bOwnStationDx, which the multiplier and
 * point methods read, so it has to run before them. Points come per QSO from GetQsoPoints,
 * multiplier counts per band from ValueOf, and ScoreOf multiplies the totals.
 */
#include "log/index/zone_tracker.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/ce_eu/ce_eu_log_check.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/ce_eu/rules_ce_eu.h"
#include "rules/rules_tables.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// The OK and OM districts under their call areas.
const char* const kOkOmDistricts[] = {
    ":OK", "APA", "APB", "APC", "APD", "APE", "APF", "APG", "APH", "API", "APJ", "\n", "\t", ":OK", "BBN",
    "BBE", "BKD", "BKO", "BKH", "BME", "BMB", "BNY", "BPZ", "BPV", "BPB", "BRA", "\n", "\t", ":OK", "CBU",
    "CCK", "CJH", "CPE", "CPI", "CPR", "CST", "CTA", "\n", "\t", ":OK", "DDO", "DCH", "DKV", "DKL", "DPM",
    "DPJ", "DPS", "DRO", "DSO", "DTA", "\n", "\r", "\t", ":OK", "ECL", "EDE", "ECH", "EJA", "ELI", "ELT",
    "ELO", "EMO", "ETE", "EUL", "\n", "\t", ":OK", "FHB", "FHK", "FCR", "FJI", "FNA", "FPA", "FRK", "FSE",
    "FSV", "FTR", "FUO", "\n", "\t", ":OK", "GBL", "GBM", "GBV", "GBR", "GHO", "GJI", "GKR", "GPR", "GTR",
    "GUH", "GVY", "GZL", "GZN", "GZS", "\n", "\t", ":OK", "HBR", "HFM", "HJE", "HKA", "HNJ", "HOL", "HOP",
    "HOS", "HPR", "HSU", "HVS", "\n", "\r", "\t", ":OM1", "BAA", "BAB", "BAC", "BAD", "BAE", "MAL", "PEZ",
    "SEN", "\n", "\t", ":OM2", "TRN", "DST", "GAL", "HLO", "PIE", "SEA", "SKA", "\n", "\t", ":OM4", "TNC",
    "BAN", "ILA", "MYJ", "NMV", "PAR", "PBY", "PRI", "PUC", "\n", "\t", ":OM5", "NIT", "KOM", "LVC", "NZA",
    "SAL", "TOP", "ZMO", "\n", "\r", "\t", ":OM6", "ZIL", "BYT", "CAD", "DKU", "KNM", "LMI", "MAR", "NAM",
    "RUZ", "TTE", "TVR", "\n", "\t", ":OM7", "BBY", "BRE", "DET", "KRU", "LUC", "POL", "REV", "RSO", "VKR",
    "ZVO", "ZAR", "ZIH", "BST", "\n", "\t", ":OM8", "KEA", "KEB", "KEC", "KED", "KEO", "GEL", "MIC", "ROZ",
    "SOB", "SNV", "TRE", "\n", "\t", ":OM0", "PRE", "BAR", "HUM", "KEZ", "LEV", "MED", "POP", "SAB", "SNI", "SLU",
    "STR", "SVI", "VRT", ""};

// The OK1WC Memorial's multipliers: the last letter or digit of a call.
const char* const kLettersAndDigits[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "\n", "\r", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "\n", "\r", "U", "V", "W", "X", "Y", "Z", "\n", "\n", "\r", "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", ""};

// The Polish provinces under their call areas.
const char* const kSpProvinces[] = {
    ":SP1", "Z", "\t", ":SP2", "F", "P", "\t", ":SP3", "W", "B", "\t", ":SP4", "J", "O", "\t", ":SP5", "R",
    "\n", "\t", ":SP6", "D", "U", "\t", ":SP7", "C", "S", "\t", ":SP8", "L", "K", "\t", ":SP9", "G", "M", ""};

// The Hungarian counties under their call areas.
const char* const kHaCounties[] = {
    ":HA1", "GY", "VA", "ZA", "  ", "\t", ":HA2", "KO", "VE", "  ", "\n", "\t", ":HA3", "BA", "SO", "TO", "  ",
    "\t", ":HA4", "FE", "  ", "\t", ":HA5", "BP", "\n", "\t", ":HA6", "HE", "NG", "  ", "\t", ":HA7", "PE",
    "SZ", "  ", "\n", "\t", ":HA8", "BE", "BN", "CS", "  ", "\t", ":HA9", "BO", "  ", "\t", ":HA0", "HB", "SA",
    ""};

// The Bulgarian districts, shown after the ITU zones.
const char* const kLzDistricts[] = {
    "\n", "\r", "\n", "BL", "BU", "DO", "GA", "HA", "KA", "KD", "LV", "MN", "PA", "\n", "PD", "PK", "PL", "RS",
    "RZ", "SF", "SL", "SM", "SN", "SO", "\n", "SS", "SZ", "TA", "VD", "VN", "VR", "VT", "YA", ""};

// The ITU zones followed by the Bulgarian districts: the table of stations outside LZ.
const std::vector<const char*>& lzZonesAndDistricts()
{
    // Built on the first call and kept for the rest of the run, so the pointer that
    // SetupOwnStation takes from data() stays valid. Just the pointers are gathered; the strings
    // stay where they are.
    static const std::vector<const char*> table = [] {
        std::vector<const char*> t(kHfItuZoneTable, kHfItuZoneTable + kHfItuZoneCount);
        // The loop ends at the first entry whose first character is zero and does not copy it,
        // which is why a closing entry is pushed again afterwards.
        for (const char* const* p = kLzDistricts; **p; ++p)
            t.push_back(*p);
        t.push_back("");
        return t;
    }();
    return table;
}

bool isMaritimeOrAeronautical(const tagQSO_v4* qso)
{
    return CRules::IsMaritimeMobileCall(qso->szLoggedCall) || CRules::IsAeronauticalMobileCall(qso->szLoggedCall);
}

// The text is upper-cased before the comparison but the suffix is not, so the suffix must be given
// in capitals. The length must be that of the text: for "ok1abc/p" (8) and "/P" (2) the characters
// at 6 and 7 are compared.
bool endsWithSuffix(const char* text, size_t length, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (length < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[length - n + i])) != suffix[i])
            return false;
    return true;
}

} // namespace

// The family.

bool CRulesCeEu::ScoresNothing(const tagQSO_v4* qso)
{
    // The point methods ask this first. Past it the QSO has an entity, so they can use the result
    // of EntityOf without testing it again.
    return !EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED);
}

// The whole prefix has to match, not just its beginning. A null entity matches nothing, so callers
// may pass on an unresolved one.
bool CRulesCeEu::PrefixIs(const tagCTY_ENTITY* entity, const char* prefix)
{
    return entity && std::strcmp(entity->szPrefix, prefix) == 0;
}

bool CRulesCeEu::SameEntity(const tagCTY_ENTITY* entity) const
{
    // An empty own prefix matches no entity; without that test a station not yet resolved would
    // equal an entity that also has an empty prefix.
    return entity && ownStation.szPrefix[0] && std::strcmp(entity->szPrefix, ownStation.szPrefix) == 0;
}

bool CRulesCeEu::SameContinent(const tagCTY_ENTITY* entity) const
{
    return entity && entity->nContinent == ownStation.nContinent;
}

// Gives callers that merely test for null a non-null answer, for rules that accept a station
// without looking it up in mapHomeCountries.
CRules::Found CRulesCeEu::Yes() { return &m_yes; }

// A maritime mobile station gets null even when its prefix belongs to a home country, so it cannot
// supply a district or province.
CRules::Found CRulesCeEu::HomeOfNonMaritime(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && !IsMaritimeMobileCall(qso->szLoggedCall) ? FindHomeCountryByEntity(e) : nullptr;
}

int CRulesCeEu::ValueOf(int key, int band, int mode)
{
    // Districts, provinces, counties and oblasts are counted by the same zone tracker, so four
    // column keys share one source. The mode plays no part in these counts; other keys go to the
    // general summary.
    switch (key) {
    case OBL:
    case PRO:
    case CTY:
    case DIST: return ZONE_getBandCount(band);
    default: return CRulesHfSummary::ValueOf(key, band, mode);
    }
}

// The log's kind is asked when the constructor runs, and m_mixedAverage is set from the same
// answer as the columns, which keeps the two in step.
void CRulesCeEu::SetMixedOrPlainColumns(std::initializer_list<unsigned> mixed, std::initializer_list<unsigned> plain)
{
    m_mixedAverage = IsMixedLog() ? 1 : 0;
    SetColumns(IsMixedLog() ? mixed : plain);
}

void CRulesCeEu::ReplaceExchangeTableA(const char* const* list)
{
    // The old multipliers and both widths are reset before the load, so a table chosen for one
    // side does not leave its values behind when SetupOwnStation picks the other.
    mapExchangeMults.clear();
    nExchangeWidthA = nExchangeHeaderWidthA = -1;
    LoadExchangeTableA(list);
}

// OK/OM DX.

CRulesOkOmDx::CRulesOkOmDx()
{
    SetBandSet(0);
    nCabrilloVersion = 3;
    LoadExchangeTableA(kOkOmDistricts);
    mapHomeCountries = {"OK", "OM"};
    bWaeCountries = 0;
    bSearchWorkedMults = 1;
    nZoneWndTitleId = 58015;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nMultTitleId[1] = 57975;
    nNewMultTextId = 57940;
    cMultMarker1 = 'D';
    strExchangeDbName = "OKOMDX";
    strContestFileId = "OKOM_DX";
    dwCategoryOptions = 7;
    // Ten minutes (600 seconds) for multi-single; other categories get 0. Multi-two is held by an
    // hourly count instead, see GetQsyLimitPerHour.
    nQsyRuleSeconds = HeaderCategory() == QX_CATEGORY_MULTI_SINGLE ? 600 : 0;
    bQsyCounter = 1;
    bExcludeEntities2022 = 1;
    SetColumns({BAND, QSO, DUP, DIST, DXC, POINTS, AVG});
    LCR_addTemplate(CEEU_okOmLogCheck());
}

int CRulesOkOmDx::GetQsyLimitPerHour() { return HeaderCategory() == QX_CATEGORY_MULTI_TWO ? 8 : 0; }

void CRulesOkOmDx::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    // Looked up in mapHomeCountries rather than by one prefix, because both OK and OM are home
    // here. Stations outside the two are DX and send serial numbers.
    bOwnStationDx = bSerialNumbers = FindHomeCountryByEntity(&ownStation) ? 0 : 1;
}

// Home countries count as well; a maritime mobile call is the sole exception.
int CRulesOkOmDx::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }

int CRulesOkOmDx::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }

// The order decides: maritime mobile comes before any entity test, and the 10 points for DX
// working OK or OM before the own-entity case. A German station gets 10 for OK, 1 for another
// German, 3 for France and 5 for Japan. An OK station gets 2 for OK but 3 for OM, which is another
// entity on the same continent.
int CRulesOkOmDx::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 5;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (bOwnStationDx && FindHomeCountryByEntity(e))
        return 10;
    if (SameEntity(e))
        return bOwnStationDx ? 1 : 2;
    return SameContinent(e) ? 3 : 5;
}

// With 20 districts, 30 countries and 400 points the score is (20 + 30) * 400 = 20000.
int CRulesOkOmDx::ScoreOf() { return (Total(DIST) + Total(DXC)) * Total(POINTS); }

// OK1WC Memorial.

CRulesOk1wcMemorial::CRulesOk1wcMemorial()
{
    SetBandSet(2);
    LoadExchangeTableA(kLettersAndDigits);
    // No home country is listed, since a multiplier can come from any station; the Find methods
    // below answer Yes() instead of searching.
    mapHomeCountries.clear();
    bWaeCountries = 0;
    nZoneWndTitleId = 57943;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 58524;
    cMultMarker1 = 'M';
    strContestFileId = "MWC";
    dwCategoryOptions = 1;
    bSerialNumbers = 1;
    nCabrilloVersion = 3;
    nContestDays = 1;
    nEntryFieldKindA = 2;
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
}

// The last letter or digit of the call, a "/P", "/M", "/MM" or "/AM" after it left out.
void CRulesOk1wcMemorial::NormaliseMultiplierText(char* text)
{
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (!length)
        return;
    // The index is signed because the backward scan below may run down to -1 when the text holds
    // no letter or digit.
    long start = long(length) - 1;
    // A two-character ending moves the index from the last character to the one before the slash:
    // "OK1WC/P" has length 7, so 7 - 3 = 4, the "C". The minimum length keeps very short texts as
    // they are.
    if (length >= 4 && (endsWithSuffix(text, length, "/M") || endsWithSuffix(text, length, "/P")))
        start = long(length) - 3;
    // "/MM" and "/AM" do not end in "/M", so the test above has left the index alone and 3 is
    // taken from length - 1: for "OK1WC/MM" 7 - 3 = 4, again the "C".
    if (length > 4 && (endsWithSuffix(text, length, "/MM") || endsWithSuffix(text, length, "/AM")))
        start -= 3;
    // Skips trailing punctuation, such as a slash with nothing after it.
    while (start >= 0 && !std::isalnum(static_cast<unsigned char>(text[start])))
        --start;
    const char kept = start >= 0 ? text[start] : 0;
    text[0] = kept;
    // Writes the terminator at 1 after a kept character, or at 0 when none was found. The text had
    // at least one character, so index 1 is still inside it.
    text[kept ? 1 : 0] = 0;
}

int CRulesOk1wcMemorial::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesOk1wcMemorial::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }
CRules::Found CRulesOk1wcMemorial::FindHomeCountry(const tagQSO_v4*) { return Yes(); }
CRules::Found CRulesOk1wcMemorial::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return Yes(); }
CRules::Found CRulesOk1wcMemorial::FindExchangeMultiplier(char*) { return Yes(); }

int CRulesOk1wcMemorial::ScoreOf() { return Total(MLTS) * Total(POINTS); }

// SP DX.

CRulesSpdxc::CRulesSpdxc()
{
    SetBandSet(0);
    nCabrilloVersion = 3;
    LoadExchangeTableA(kSpProvinces);
    mapHomeCountries = {"SP"};
    bWaeCountries = 0;
    strContestFileId = "SPDX";
    dwCategoryOptions = 5;
    // These three switches are turned on for mixed logs alone; otherwise they keep the values they
    // had before.
    if (IsMixedLog())
        bQsyCounter = bModeChangeIsQsy = bBandModeChangeCountsTwice = 1;
    bExcludeEntities2022 = 1;
    SetMixedOrPlainColumns({BAND, CW, SSB, DXC, PRO, POINTS, AVG}, {BAND, QSO, DUP, DXC, PRO, POINTS, AVG});
}

void CRulesSpdxc::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    // A Polish station operating maritime mobile is treated as DX, so the prefix alone does not
    // settle the side.
    bOwnStationDx = !PrefixIs(&ownStation, "SP") || IsMaritimeMobileCall(szOwnCall) ? 1 : 0;
    // Both branches write the same fields. Keep it so when adding one, or a change of own call
    // would leave the other side's value in place.
    if (bOwnStationDx) {
        nZoneWndTitleId = 57869;
        nNewMultTextId = 57870;
        cMultMarker1 = 'P';
        strExchangeDbName = "SPDX";
        dwMultKinds = RULES_MULT_KIND_ZONES;
        bSerialNumbers = 1;
        nMultTitleId[1] = 57968;
        nCountryWndTitleId = 0;
        bSearchWorkedMults = 1;
    } else {
        nZoneWndTitleId = 0;
        nNewMultTextId = 57770;
        cMultMarker1 = 'Z';
        strExchangeDbName.clear();
        dwMultKinds = RULES_MULT_KIND_COUNTRIES;
        bSerialNumbers = 0;
        nMultTitleId[1] = 57960;
        nCountryWndTitleId = 57669;
        bSearchWorkedMults = 0;
    }
}

int CRulesSpdxc::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    // Stations outside Poland collect provinces and no countries; Polish stations use the general
    // country test.
    return bOwnStationDx ? 0 : CRulesCeEu::CountryIsMultiplier(entity);
}

int CRulesSpdxc::IsCountryMultiplier(const tagQSO_v4* qso)
{
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // An unresolved call answers 1 here, though GetQsoPoints gives it nothing because
    // ScoresNothing stops it.
    return e ? CountryIsMultiplier(e) : 1;
}

CRules::Found CRulesSpdxc::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    // Polish stations get null for any entity, as they collect countries and not provinces.
    return bOwnStationDx ? CRulesCeEu::FindHomeCountryByEntity(entity) : nullptr;
}

CRules::Found CRulesSpdxc::FindHomeCountry(const tagQSO_v4* qso) { return HomeOfNonMaritime(qso); }

int CRulesSpdxc::IsQsoValid(const tagQSO_v4* qso)
{
    // A QSO without a call passes before the other tests, which need a call to judge.
    if (!qso->szLoggedCall[0])
        return 1;
    if (!BaseIsQsoValid(qso))
        return 0;
    // For DX stations the QSO must be with Poland and not maritime mobile, since FindHomeCountry
    // rejects both other cases.
    if (bOwnStationDx)
        return FindHomeCountry(qso) ? 1 : 0;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 1;
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 0;
}

int CRulesSpdxc::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    const bool maritime = IsMaritimeMobileCall(qso->szLoggedCall);
    const tagCTY_ENTITY* e = EntityOf(qso);
    // DX stations get 3 points for a Polish station on land and 0 for anything else, so their QSOs
    // with each other add nothing.
    if (bOwnStationDx)
        return !maritime && CRulesCeEu::FindHomeCountryByEntity(e) ? 3 : 0;
    // Tested ahead of the country, so a maritime mobile contact brings a Polish station 3 points
    // whatever its prefix.
    if (maritime)
        return 3;
    if (!CountryIsMultiplier(e))
        return 0;
    return SameContinent(e) ? 1 : 3;
}

int CRulesSpdxc::ScoreOf() { return (Total(PRO) + Total(DXC)) * Total(POINTS); }

// HA DX.

CRulesHaDx::CRulesHaDx()
{
    SetBandSet(0);
    nCabrilloVersion = 3;
    LoadExchangeTableA(kHaCounties);
    mapHomeCountries = {"HA"};
    bWaeCountries = 1;
    nZoneWndTitleId = 57922;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nMultTitleId[1] = 57977;
    nNewMultTextId = 57923;
    cMultMarker1 = 'C';
    strExchangeDbName = "HADX";
    strContestFileId = "HADX";
    dwCategoryOptions = 5;
    SetMixedOrPlainColumns({BAND, CW, SSB, DXC, CTY, POINTS, AVG}, {BAND, QSO, DUP, DXC, CTY, POINTS, AVG});
}

void CRulesHaDx::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    // One answer sets both fields: stations outside Hungary are DX and send serial numbers.
    bOwnStationDx = bSerialNumbers = PrefixIs(&ownStation, "HA") ? 0 : 1;
}

int CRulesHaDx::IsCountryMultiplier(const tagQSO_v4* qso)
{
    return isMaritimeOrAeronautical(qso) ? 0 : CRulesCeEu::IsCountryMultiplier(qso);
}

CRules::Found CRulesHaDx::FindHomeCountry(const tagQSO_v4* qso)
{
    return isMaritimeOrAeronautical(qso) ? nullptr : CRulesCeEu::FindHomeCountry(qso);
}

const std::vector<unsigned>* CRulesHaDx::GetExchangeFields(const tagQSO_v4* qso)
{
    // The null test comes first because FindHomeCountry reads the call. The flag passed on is true
    // for a home station that is neither maritime nor aeronautical mobile.
    return ReceivedExchangeField(qso, qso && FindHomeCountry(qso));
}

int CRulesHaDx::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // Has to precede the home test: HA5ABC/MM brings 2 points, not the 10 of a Hungarian station
    // on land. The own side is not asked, so Hungarian stations also get 10 for each other.
    if (isMaritimeOrAeronautical(qso))
        return 2;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (CRulesCeEu::FindHomeCountryByEntity(e))
        return 10;
    return SameContinent(e) ? 2 : 5;
}

int CRulesHaDx::ScoreOf() { return (Total(CTY) + Total(DXC)) * Total(POINTS); }

// LZ DX.

CRulesLzDx::CRulesLzDx()
{
    SetBandSet(1);
    nCabrilloVersion = 3;
    mapHomeCountries = {"LZ"};
    bWaeCountries = 0;
    strContestFileId = "LZDX";
    nZoneKind = 2;
    nLcrDownloadKind = 4;
    // The ten-minute rule, counted per mode, and the category options are set for multi-single
    // alone.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE) {
        dwCategoryOptions = 5;
        nQsyRuleSeconds = 600;
        bQsyRulePerMode = 1;
    }
    SetMixedOrPlainColumns({BAND, CW, SSB, MLTS, POINTS, AVG}, {BAND, QSO, DUP, MLTS, POINTS, AVG});
    LCR_addTemplate(CEEU_lzLogCheck());
}

void CRulesLzDx::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    bOwnStationDx = PrefixIs(&ownStation, "LZ") ? 0 : 1;
    // The constructor loads no exchange table, so this choice supplies it: zones and districts for
    // DX, zones alone for LZ. Both branches write the same fields, so a later change of side
    // leaves nothing over.
    if (bOwnStationDx) {
        ReplaceExchangeTableA(lzZonesAndDistricts().data());
        strExchangeDbName = "LZDX";
        cMultMarker1 = 'M';
        nMultTitleId[1] = 57954;
        nNewMultTextId = 58524;
        dwMultKinds = RULES_MULT_KIND_ZONES;
        nZoneWndTitleId = 57943;
        nCountryWndTitleId = 0;
    } else {
        ReplaceExchangeTableA(kHfItuZoneTable);
        strExchangeDbName = "ITU";
        cMultMarker1 = 'Z';
        nMultTitleId[1] = 57973;
        nNewMultTextId = 57770;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
        nZoneWndTitleId = 57767;
        nCountryWndTitleId = 57669;
    }
}

int CRulesLzDx::IsCountryMultiplier(const tagQSO_v4*) { return bOwnStationDx ? 0 : 1; }
int CRulesLzDx::CountryIsMultiplier(const tagCTY_ENTITY*) { return bOwnStationDx ? 0 : 1; }

CRules::Found CRulesLzDx::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    // DX stations accept any entity, because others send a zone where LZ sends a district. LZ
    // stations accept any but their own.
    return bOwnStationDx || !PrefixIs(entity, "LZ") ? Yes() : nullptr;
}

CRules::Found CRulesLzDx::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // An unresolved QSO is stopped here, as the entity version would answer Yes() to null.
    return e ? FindHomeCountryByEntity(e) : nullptr;
}

int CRulesLzDx::CheckExchangeValue(const tagQSO_v4* qso, const char* text, void*)
{
    if (bOwnStationDx)
        return CRulesCeEu::FindHomeCountry(qso) ? 1 : 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // The second character is read only if the first is a digit, so an empty text is not overrun.
    // "28" passes; "5" fails on its terminator.
    const bool twoDigits = text && std::isdigit(static_cast<unsigned char>(text[0])) &&
                           std::isdigit(static_cast<unsigned char>(text[1]));
    return e && !PrefixIs(e, "LZ") && twoDigits ? 1 : 0;
}

int CRulesLzDx::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // The 10 points are for DX working LZ. Two LZ stations fall through to the continent test and
    // get 1.
    if (bOwnStationDx && PrefixIs(e, "LZ"))
        return 10;
    return SameContinent(e) ? 1 : 3;
}

int CRulesLzDx::ValueOf(int key, int band, int mode)
{
    // Both kinds of multiplier share one column: 12 zones and 30 countries on a band give an LZ
    // station 42, a DX station 12. ScoreOf therefore needs no separate country total.
    if (key == MLTS)
        return ZONE_getBandCount(band) + (bOwnStationDx ? 0 : CTY_getCountOnBand(band));
    return CRulesCeEu::ValueOf(key, band, mode);
}

int CRulesLzDx::ScoreOf() { return Total(MLTS) * Total(POINTS); }
