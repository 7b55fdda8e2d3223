/*
 * Defines the rule sets of the German contests, from WAG to AGCW Happy New Year. A constructor
 * sets bands, multiplier kinds, file ids and summary columns, and SetupOwnStation, where a contest
 * overrides it, later decides in bOwnStationDx on which side the own station plays. For a logged
 * QSO the other methods answer whether it is valid, what it is worth and whether its country or
 * received text is a multiplier. ScoreOf then combines totals of the columns that were passed to
 * SetColumns. HSW rule sets also share one program-wide set of texts, which must be filled before
 * FindHomeCountry searches it.
 */
#include "foundation/settings_store.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/it_de_gb/wag_log_check.h"
#include "foundation/string_table.h"
#include "log/index/mode_functions.h"
#include "log/index/zone_tracker.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "refdata/data_file_path.h"
#include "refdata/mult_list.h"
#include "rules/contest_kinds.h"
#include "rules/it_de_gb/rules_it_de_gb.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// One-letter keys, the same form to which NormaliseMultiplierText reduces a received DOK, so "H24"
// becomes "H" and can match an entry here.
const char* const kWagDistricts[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
                                     "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", ""};

// The German vehicle-registration districts of the telegraphy contest.
const char* const kDtcDistricts[] = {
    "A", "AA", "AB", "ABG", "ABI", "AC", "AE", "AH", "AIB", "AIC", "AK", "ALF", "ALZ", "AM", "AN", "ANA", "ANG",
    "ANK", "AOE", "AP", "APD", "ARN", "ART", "AS", "ASL", "ASZ", "AT", "AU", "AUR", "AW", "AZ", "AZE", "\n",
    "B", "BA", "BAD", "BAR", "BB", "BBG", "BBL", "BC", "BCH", "BD", "BE", "BED", "BER", "BF", "BGD", "BGL",
    "BH", "BI", "BID", "BIN", "BIR", "BIT", "BIW", "BK", "BKS", "BL", "BLB", "BLK", "BM", "BN", "BNA", "BO",
    "BOE", "BOG", "BOH", "BOR", "BOT", "BP", "BRA", "BRB", "BRG", "BRK", "BRL", "BRV", "BS", "BSB", "BSK", "BT",
    "BTF", "BUED", "BUL", "BUER", "BUES", "BUEZ", "BW", "BWL", "BYL", "BZ", "\n", "C", "CA", "CAS", "CB", "CE",
    "CHA", "CLP", "CLZ", "CO", "COC", "COE", "CR", "CUX", "CW", "\n", "D", "DA", "DAH", "DAN", "DAU", "DBR",
    "DD", "DE", "DEG", "DEL", "DGF", "DH", "DI", "DIL", "DIN", "DIZ", "DKB", "DL", "DLG", "DM", "DN", "DO",
    "DON", "DU", "DUD", "DUEW", "DW", "DZ", "\n", "E", "EA", "EB", "EBE", "EBN", "EBS", "ECK", "ED", "EE", "EF",
    "EG", "EH", "EI", "EIC", "EIL", "EIN", "EIS", "EL", "EM", "EMD", "EMS", "EN", "ER", "ERB", "ERH", "ERK",
    "ERZ", "ES", "ESB", "ESW", "EU", "EW", "\n", "F", "FB", "FD", "FDB", "FDS", "FEU", "FF", "FFB", "FG", "FI",
    "FKB", "FL", "FLOE", "FN", "FO", "FOR", "FR", "FRG", "FRI", "FRW", "FS", "FT", "FTL", "FUE", "FUES", "FW",
    "FZ", "\n", "G", "GA", "GAN", "GAP", "GC", "GD", "GDB", "GE", "GEL", "GEO", "GER", "GF", "GG", "GHA", "GHC",
    "GI", "GK", "GL", "GLA", "GM", "GMN", "GN", "GNT", "GOE", "GOA", "GOH", "GP", "GR", "GRA", "GRH", "GRI",
    "GRM", "GRZ", "GS", "GT", "GTH", "GUE", "GUB", "GUN", "GV", "GVM", "GW", "GZ", "\n", "H", "HA", "HAB",
    "HAL", "HAM", "HAS", "HB", "HBN", "HBS", "HC", "HCH", "HD", "HDH", "HDL", "HE", "HEB", "HEF", "HEI", "HEL",
    "HER", "HET", "HF", "HG", "HGN", "HGW", "HH", "HHM", "HI", "HIG", "HIP", "HK", "HL", "HM", "HMUE", "HN",
    "HO", "HOG", "HOH", "HOL", "HOM", "HOR", "HOES", "HOT", "HP", "HR", "HRO", "HS", "HSK", "HST", "HU", "HV",
    "HVL", "HWI", "HX", "HY", "HZ", "\n", "IGB", "IK", "IL", "ILL", "IN", "IZ", "\n", "J", "JE", "JL", "JUEL",
    "\n", "K", "KA", "KB", "KC", "KE", "KEH", "KEL", "KEM", "KF", "KG", "KH", "KI", "KIB", "KK", "KL", "KLE",
    "KLZ", "KM", "KN", "KO", "KOEN", "KOET", "KOEZ", "KR", "KRU", "KS", "KT", "KU", "KUEN", "KUS", "KW", "KY",
    "KYF", "\n", "L", "LA", "LAN", "LAU", "LB", "LBS", "LBZ", "LC", "LD", "LDK", "LDS", "LEO", "LER", "LEV",
    "LF", "LG", "LH", "LI", "LIB", "LIF", "LIP", "LL", "LM", "LN", "LOE", "LOEB", "LOS", "LP", "LR", "LRO",
    "LSA", "LSN", "LSZ", "LU", "LUEN", "LUP", "LWL", "\n", "M", "MA", "MAB", "MAI", "MAK", "MAL", "MB", "MC",
    "MD", "ME", "MED", "MEG", "MEI", "MEK", "MEL", "MER", "MET", "MG", "MGH", "MGN", "MH", "MHL", "MI", "MIL",
    "MK", "MKK", "ML", "MM", "MN", "MO", "MOD", "MOL", "MON", "MOS", "MQ", "MR", "MS", "MSE", "MSH", "MSP",
    "MST", "MTK", "MTL", "MUE", "MUEB", "MUER", "MVL", "MW", "MY", "MYK", "MZ", "MZG", "\n", "N", "NAB", "NAI",
    "NAU", "NB", "ND", "NDH", "NE", "NEA", "NEB", "NEC", "NEN", "NES", "NEW", "NF", "NH", "NI", "NK", "NL",
    "NM", "NMB", "NMS", "NOE", "NOH", "NOL", "NOM", "NOR", "NP", "NR", "NRW", "NT", "NU", "NVP", "NW", "NWM",
    "NY", "NZ", "\n", "OA", "OAL", "OB", "OBB", "OBG", "OC", "OCH", "OD", "OE", "OF", "OG", "OH", "OHA", "OEHR",
    "OHV", "OHZ", "OK", "OL", "OP", "OPR", "OS", "OSL", "OVI", "OVL", "OZ", "\n", "P", "PA", "PAF", "PAN",
    "PAR", "PB", "PCH", "PE", "PEG", "PF", "PI", "PIR", "PL", "PLOE", "PM", "PN", "PR", "PRUE", "PS", "PW",
    "PZ", "\n", "QFT", "QLB", "\n", "R", "RA", "RC", "RD", "RDG", "RE", "REG", "REH", "REI", "RG", "RH", "RI",
    "RID", "RIE", "RL", "RM", "RN", "RO", "ROD", "ROF", "ROK", "ROL", "ROS", "ROT", "ROW", "RP", "RPL", "RS",
    "RSL", "RT", "RU", "RUED", "RUEG", "RV", "RW", "RZ", "\n", "S", "SAB", "SAD", "SAL", "SAN", "SAW", "SB",
    "SBG", "SBK", "SC", "SCZ", "SDH", "SDL", "SDT", "SE", "SEB", "SEE", "SEF", "SEL", "SFB", "SFT", "SG", "SGH",
    "SH", "SHA", "SHG", "SHK", "SHL", "SI", "SIG", "SIM", "SK", "SL", "SLE", "SLF", "SLK", "SLN", "SLS", "SLUE",
    "SLZ", "SM", "SMUE", "SN", "SO", "SOB", "SOG", "SOK", "SOEM", "SON", "SP", "SPB", "SPN", "SR", "SRB", "SRO",
    "ST", "STA", "STB", "STD", "STE", "STL", "SU", "SUL", "SUEW", "SW", "SWA", "SY", "SZ", "SZB", "\n", "TBB",
    "TDO", "TE", "TET", "TF", "TG", "THL", "THW", "TIR", "TO", "TOEL", "TP", "TR", "TS", "TT", "TUE", "TUT",
    "\n", "UEB", "UE", "UEM", "UFF", "UH", "UL", "UM", "UN", "USI", "\n", "V", "VAI", "VB", "VEC", "VER", "VG",
    "VIB", "VIE", "VIT", "VK", "VOH", "VR", "VS", "\n", "W", "WA", "WAF", "WAK", "WAN", "WAR", "WAT", "WB",
    "WBS", "WDA", "WE", "WEL", "WEN", "WER", "WES", "WF", "WHV", "WI", "WIL", "WIS", "WIT", "WIZ", "WK", "WL",
    "WLG", "WM", "WMS", "WN", "WND", "WO", "WOB", "WOH", "WOL", "WOR", "WOS", "WR", "WRN", "WS", "WSF", "WST",
    "WSW", "WT", "WTL", "WTM", "WUE", "WUG", "WUEM", "WUN", "WUR", "WW", "WZ", "WZL", "\n", "X", "\n", "Y",
    "\n", "Z", "ZE", "ZEL", "ZI", "ZIG", "ZP", "ZR", "ZW", "ZZ", "",
};

// Compared with the whole logged call in GetQsoPoints, so a listed call with a suffix such as "/P"
// earns the ordinary single point.
const char* const kDtcClubCalls[] = {"DA0HSC", "DF0HSC", "DK0HSC", "DL0HSC", "DF0ACW",
                                     "DF0AGC", "DL0AGC", "DK0AG",  "DL0DA",  "DL0SLW"};

// Upper case like the keys read from the file, because the lookup compares exactly. "SAX" is
// accepted on its first letter before the set is searched; the other entries depend on being in
// it.
const char* const kHswFixedKeys[] = {"Z01", "Z08", "Z35", "Z47", "Z78", "Z84", "Z85", "DN",  "DSA", "DVH",
                                     "DVS", "DVW", "JR",  "LMM", "SAX", "YL",  "YLH", "YLS", "YLW"};

constexpr int kEurope = 1;

// The program-wide special texts of the HSW contest: each HSW rule set fills them when it
// finds them empty and empties them when it goes, so the next one reads the file again.
std::set<std::string>& hswSpecialKeys()
{
    // Built on the first call, so it exists whenever a rule set asks for it. FindHomeCountry
    // returns pointers to its elements; inserting more keys leaves them good, clearing the set
    // does not.
    static std::set<std::string> keys;
    return keys;
}

// Adds one key per usable line to whatever the set already holds; a key that is already there
// changes nothing. A line "z99;text" gives the key "Z99".
void readHswFile()
{
    const std::string path = REFDATA_findFile(QxSettings().GetCountryFilesPath(), "DARC_HSW_DOK.DAT");
    FILE* f = std::fopen(path.c_str(), "rt");
    // A missing file is no error: the set then keeps just the fixed keys.
    if (!f)
        return;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        // The first character alone decides whether a line is blank or a remark. A line that
        // starts with a space gets past this test, yields an empty key and is dropped further
        // down.
        const char c = line[0];
        if (c == 0 || c == '\n' || c == '\r' || c == '!' || c == '#')
            continue;
        // The key ends at the first separator. A line break is not among the separators, so a line
        // holding nothing but a key still carries its line break here.
        std::string key(line, std::strcspn(line, " ,;\t"));
        if (key.size() > 6)
            key.resize(6);
        // Removes the line break left by a line without separators: "Z99" plus line break is four
        // characters, passes the limit of six and is trimmed to "Z99" here.
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
            key.pop_back();
        // FindHomeCountry compares the received text as it stands, so keys are stored in upper
        // case. The cast keeps isspace and toupper defined for characters above 127 where char is
        // signed.
        for (char& ch : key)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        if (!key.empty())
            hswSpecialKeys().insert(key);
    }
    std::fclose(f);
}

// Compares the entity's prefix exactly, so it depends on the country data naming Germany "DL", the
// same key the constructors put in mapHomeCountries.
bool isGermanEntity(const tagCTY_ENTITY& e) { return std::strcmp(e.szPrefix, "DL") == 0; }

// Read while a rule set is being constructed, so the language has to be chosen before that.
int localizedSummary() { return LANG_getCurrentCode() == LANG_GERMAN ? 1 : 0; }

} // namespace

// Worked All Germany: the world works Germany for its DOK districts, Germany works the world.

CRulesWag::CRulesWag()
{
    SetBandSet(1);
    mapHomeCountries = {"DL"};
    LoadExchangeTableA(kWagDistricts);
    bWaeCountries = 1;
    nNewMultTextId = 57940;
    cMultMarker1 = 'D';
    strExchangeDbName = "WAG_DL";
    strContestFileId = "WAG_DL";
    bLocalizedSummary = localizedSummary();
    nCabrilloVersion = 3;
    dwCategoryOptions = 5;
    // Only multi-single logs get this limit of 600 seconds, that is ten minutes; for other
    // categories the value is left as the base class set it.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    nLcrDownloadKind = 4;
    // On its own this does not add RTTY QSOs in CRulesIdgSummary::AverageQsos; that also needs
    // m_rttyAverage, which starts at 0.
    m_mixedAverage = IsMixedLog();
    LCR_addTemplate(WAG_logCheck());
}

void CRulesWag::SetupOwnStation()
{
    // Keep the base call first: the side is read from ownStation after it, and the multiplier
    // kind, window title and columns all follow from that side.
    CRulesIdgSummary::SetupOwnStation();
    const int dx = isGermanEntity(ownStation) ? 0 : 1;
    // One value serves two flags: a station outside Germany is on the foreign side and also works
    // with serial numbers.
    bOwnStationDx = bSerialNumbers = dx;
    nMultTitleId[1] = 57975;
    dwMultKinds = dx ? RULES_MULT_KIND_ZONES : RULES_MULT_KIND_COUNTRIES;
    if (dx)
        nZoneWndTitleId = 58004;
    else
        nCountryWndTitleId = 57669;
    // Must stay in step with ScoreOf, which multiplies by MLTS for a foreign station and by DXC
    // for a German one. This is why the columns are set here and not in the constructor, where the
    // side is not yet known.
    const unsigned third = dx ? MLTS : DXC;
    if (IsMixedLog())
        SetColumns({BAND, CW, SSB, third, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, third, POINTS, AVG});
}

int CRulesWag::IsQsoValid(const tagQSO_v4* qso)
{
    // A record without a call has nothing to be judged by yet and passes.
    if (!qso->szLoggedCall[0])
        return 1;
    if (IsOwnCall(qso) || !EntityOf(qso))
        return 0;
    // The conditional covers the whole "or": a German station may work any resolved entity, while
    // a foreign station needs a call whose entity is found among the home countries.
    return !bOwnStationDx || FindHomeCountry(qso) ? 1 : 0;
}

// For a German station a German call gives 1 point, another European one 3 and the rest 5; a
// foreign station gets 3 throughout.
int CRulesWag::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Comes before the side is looked at, so an unresolved call or a QSO marked as not counted is
    // worth 0 for both sides.
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // The entity is not checked for being German here; IsQsoValid is what turns down other
    // entities for a foreign station.
    if (bOwnStationDx)
        return 3;
    if (isGermanEntity(*e))
        return 1;
    return e->nContinent == kEurope ? 3 : 5;
}

// Judges only the form of the text, not whether its letter is in the district table. The answer is
// the shared non-null string of Yes(), not the matched key.
CRules::Found CRulesWag::FindExchangeMultiplier(char* text) { return text && IsDokSyntax(text) ? Yes() : nullptr; }

// Rewrites the text in place to its district: "H24" becomes "H", "05b" becomes "B", and "NM" or
// "123" becomes empty, meaning no district.
void CRulesWag::NormaliseMultiplierText(char* text)
{
    // Has to come before the letter search, which would otherwise take the N of "NM" for a
    // district.
    if (std::strcmp(text, "NM") == 0) {
        text[0] = 0;
        return;
    }
    // A single character is taken as already reduced and left as it is. Longer texts also
    // guarantee that there is room for the letter and its terminator.
    if (std::strlen(text) < 2)
        return;
    // The district is the DOK's letter.
    for (const char* p = text; *p; ++p)
        if (std::isalpha(static_cast<unsigned char>(*p))) {
            text[0] = char(std::toupper(static_cast<unsigned char>(*p)));
            text[1] = 0;
            return;
        }
    // Reached when the text has no letter at all, such as a serial number.
    text[0] = 0;
}

// Goes by the entity of the call and hands over to the entity form below, so the check of the own
// side applies to both.
CRules::Found CRulesWag::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? FindHomeCountryByEntity(e) : nullptr;
}

CRules::Found CRulesWag::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    // A German station gets null for any entity. The qualified name is needed: without it the call
    // would come back to this override and never end.
    return bOwnStationDx ? CRules::FindHomeCountryByEntity(entity) : nullptr;
}

// An unresolved call answers 1 on either side; only a resolved one is left to CountryIsMultiplier,
// which looks at the side alone.
int CRulesWag::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 1;
}

int CRulesWag::CountryIsMultiplier(const tagCTY_ENTITY*) { return bOwnStationDx ? 0 : 1; }

// Both factors must be above zero for a score: a German station with 200 points and 30 countries
// has 6000.
int CRulesWag::ScoreOf() { return Sum(POINTS) * (bOwnStationDx ? Sum(MLTS) : Sum(DXC)); }

// DARC 10 m: one band, countries and DOKs per mode.

CRulesDarc10::CRulesDarc10()
{
    AddBand(9, 2);
    mapHomeCountries = {"DL"};
    bWaeCountries = 1;
    nCountryWndTitleId = 57943;
    nMultTitleId[1] = 58251;
    // Both kinds count, which matches the sum of DXC and DOK in ScoreOf.
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nNewMultTextId = 58252;
    cMultMarker1 = 'D';
    bSerialNumbers = 1;
    nInfoTitleId = 58253;
    nSpotInfoWidth = 6;
    strExchangeDbName = "WAG_DL";
    strContestFileId = "DARC_10M";
    nContestDays = 1;
    bLocalizedSummary = localizedSummary();
    nCabrilloVersion = 3;
    nEntryFieldKindA = 15;
    // Goes with MODE in place of BAND as the first column: on a single band the rows are told
    // apart by mode.
    m_modeRows = 1;
    SetColumns({MODE, QSO, DUP, DXC, DOK, POINTS, AVG});
}

// Without a log header SentExchange() is empty, which is not "DX", so a German station then stays
// on the German side.
void CRulesDarc10::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    // A German station that sends "DX" takes part as a foreign one.
    bOwnStationDx = isGermanEntity(ownStation) && SentExchange() != "DX" ? 0 : 1;
}

void CRulesDarc10::GetMultiplierText(const tagQSO_v4* qso, char* out) { CopyMisc(qso, out); }
int CRulesDarc10::IsCountryMultiplier(const tagQSO_v4*) { return 1; }
int CRulesDarc10::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }
const std::vector<unsigned>* CRulesDarc10::GetExchangeFields(const tagQSO_v4* qso) { return MiscField(qso); }
// No null check is needed here because IsDokSyntax makes its own.
CRules::Found CRulesDarc10::FindExchangeMultiplier(char* text) { return IsDokSyntax(text) ? Yes() : nullptr; }

// The offered text is not used; the answer rests on the QSO alone.
int CRulesDarc10::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    return CRules::FindHomeCountry(qso) ? 1 : 0;
}

int CRulesDarc10::ValueOf(int key, int band, int mode)
{
    // The DOK column is counted per mode and ignores the band; other keys go to the base class.
    return key == DOK ? ZONE_getModeCount(mode) : CRulesIdgSummary::ValueOf(key, band, mode);
}

// Countries and DOKs are added before multiplying: 20 countries, 50 DOKs and 300 points give
// 21000.
int CRulesDarc10::ScoreOf() { return (Sum(DXC) + Sum(DOK)) * Sum(POINTS); }

// DARC HSW: the DOKs of three districts and a few special texts.

CRulesDarcHsw::CRulesDarcHsw()
{
    const int mixed = IsMixedLog();
    // Exactly one of these four calls passes 1 as its second argument: that for band 2 in a
    // single-mode log, that for band 12 in a mixed one.
    AppendBand(2, !mixed);
    AppendBand(9, 0);
    AppendBand(12, mixed);
    AppendBand(14, 0);
    mapHomeCountries = {"DL"};
    bWaeCountries = 1;
    nCountryWndTitleId = 57943;
    nMultTitleId[1] = 58251;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 58252;
    cMultMarker1 = 'D';
    bSerialNumbers = 1;
    nInfoTitleId = 58253;
    nSpotInfoWidth = 6;
    strExchangeDbName = "WAG_DL";
    strContestFileId = "DARC_HSW";
    nContestDays = 1;
    bLocalizedSummary = localizedSummary();
    nCabrilloVersion = 3;
    nEntryFieldKindA = 15;
    m_mixedAverage = mixed;
    if (mixed)
        SetColumns({BAND, CW, SSB, DOK, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, DOK, POINTS, AVG});
    // A set that already has keys is used as it is, without reading the file again. The fixed keys
    // keep it from being empty even when the file is missing.
    if (hswSpecialKeys().empty()) {
        hswSpecialKeys().insert(std::begin(kHswFixedKeys), std::end(kHswFixedKeys));
        readHswFile();
    }
}

// Pointers that FindHomeCountry took from the set are invalid after this.
CRulesDarcHsw::~CRulesDarcHsw() { hswSpecialKeys().clear(); }

// Without the file this is 19, the number of fixed keys; a file line that repeats one of them does
// not raise it.
int CRulesDarcHsw::SpecialKeyCount() { return int(hswSpecialKeys().size()); }

void CRulesDarcHsw::SetModes(int modeCategory)
{
    if (modeCategory != QX_MODECATEGORY_MIXED) {
        CRulesIdgSummary::SetModes(modeCategory);
        return;
    }
    // The list is emptied first so that calling this again does not append the three modes twice.
    ClearModes();
    AppendMode(QX_MODE_CW);
    AppendMode(QX_MODE_SSB);
    AppendMode(QX_MODE_FM);
}

// Looks at the received text and not at the country, unlike the WAG method of the same name; null
// means the text does not count.
CRules::Found CRulesDarcHsw::FindHomeCountry(const tagQSO_v4* qso)
{
    const std::string misc = MiscOf(qso);
    if (misc.empty())
        return nullptr;
    // The first letter settles it and the rest is not examined: "H24" and "S" both pass, but a
    // lower-case "h24" goes on to the set.
    if (misc[0] == 'H' || misc[0] == 'S' || misc[0] == 'W')
        return Yes();
    // Here the whole text must match a key; the result points into the shared set.
    auto it = hswSpecialKeys().find(misc);
    return it == hswSpecialKeys().end() ? nullptr : &*it;
}

void CRulesDarcHsw::GetMultiplierText(const tagQSO_v4* qso, char* out) { CopyMisc(qso, out); }
const std::vector<unsigned>* CRulesDarcHsw::GetExchangeFields(const tagQSO_v4* qso) { return MiscField(qso); }
CRules::Found CRulesDarcHsw::FindExchangeMultiplier(char* text) { return IsDokSyntax(text) ? Yes() : nullptr; }

int CRulesDarcHsw::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    // The qualified name bypasses this class's own FindHomeCountry, so neither the H, S and W rule
    // nor the special texts play a part in this answer.
    return CRules::FindHomeCountry(qso) ? 1 : 0;
}

int CRulesDarcHsw::ValueOf(int key, int band, int mode)
{
    // DOKs are counted per band here, where DARC 10 m counts them per mode.
    return key == DOK ? ZONE_getBandCount(band) : CRulesIdgSummary::ValueOf(key, band, mode);
}

int CRulesDarcHsw::ScoreOf() { return Sum(POINTS) * Sum(DOK); }

// DARC Christmas, Easter and RTTY short contests: DOKs and prefixes on 80 and 40 m; each has
// a check-partial file of its own.

CRulesDarcXmas::CRulesDarcXmas(const char* fileId)
{
    SetBandSet(2);
    mapHomeCountries = {"DL"};
    bWaeCountries = 1;
    nCountryWndTitleId = 57943;
    nMultTitleId[1] = 58251;
    // DOKs travel under the zone kind; together with prefixes they form the multiplier sum in
    // ScoreOf.
    dwMultKinds = RULES_MULT_KIND_ZONES | RULES_MULT_KIND_PREFIXES;
    nNewMultTextId = 58252;
    cMultMarker1 = 'D';
    nSpotInfoWidth = 6;
    strExchangeDbName = "WAG_DL";
    strContestFileId = fileId;
    nContestDays = 1;
    bLocalizedSummary = localizedSummary();
    nCabrilloVersion = 3;
    m_mixedAverage = IsMixedLog();
    if (IsMixedLog())
        SetColumns({BAND, CW, SSB, DOK, PFX, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, DOK, PFX, POINTS, AVG});
}

void CRulesDarcXmas::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    // Goes by the entity alone; unlike in DARC 10 m, sending "DX" does not move a German station
    // to the foreign side.
    bOwnStationDx = bSerialNumbers = isGermanEntity(ownStation) ? 0 : 1;
}

// Answers only 3 or 0: a DOK or "NM" is accepted at once, and any other word only if the base
// class also says 3 and it is not empty.
int CRulesDarcXmas::ClassifyExchangeWord(const char* word)
{
    if (!word)
        return 0;
    // "NM" needs its own comparison because IsDokSyntax rejects it.
    if (std::strcmp(word, "NM") == 0 || IsDokSyntax(word))
        return 3;
    return CRulesIdgSummary::ClassifyExchangeWord(word) == 3 && word[0] ? 3 : 0;
}

const std::vector<unsigned>* CRulesDarcXmas::GetExchangeFields(const tagQSO_v4* qso)
{
    if (!qso || !qso->szLoggedCall[0])
        return ReceivedExchangeField(qso, false);
    // Zeroed so that an exchange that is not filled in reads as empty below.
    char exchange[16] = {};
    ReceivedExchangeOf(qso, exchange);
    // The flag is true for a DOK or "NM" and false for an empty exchange or a plain serial number
    // such as "123".
    return ReceivedExchangeField(qso, exchange[0] && (IsDokSyntax(exchange) || std::strcmp(exchange, "NM") == 0));
}

CRules::Found CRulesDarcXmas::FindExchangeMultiplier(char* text) { return IsDokSyntax(text) ? Yes() : nullptr; }

int CRulesDarcXmas::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    return CRules::FindHomeCountry(qso) ? 1 : 0;
}

int CRulesDarcXmas::ValueOf(int key, int band, int mode)
{
    return key == DOK ? ZONE_getBandCount(band) : CRulesIdgSummary::ValueOf(key, band, mode);
}

int CRulesDarcXmas::ScoreOf() { return (Sum(DOK) + Sum(PFX)) * Sum(POINTS); }

// AGCW DTC: one point a QSO, two for the club's own stations; no multipliers.

CRulesAgcwDtc::CRulesAgcwDtc()
{
    SetBandSet(2);
    mapHomeCountries = {"DL"};
    LoadExchangeTableA(kDtcDistricts);
    bWaeCountries = 0;
    dwMultKinds = 0;
    nNewMultTextId = 0;
    strExchangeDbName = "AGCW_DTC";
    strContestFileId = "AGCW_DTC";
    bLocalizedSummary = localizedSummary();
    nCabrilloVersion = 3;
    SetColumns({BAND, QSO, DUP, POINTS, AVG});
}

void CRulesAgcwDtc::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    const std::string sent = SentExchange();
    // The side follows from what is sent, not from the entity as in WAG: no exchange or "DX" means
    // foreign. A missing log header also ends up here as foreign.
    bOwnStationDx = sent.empty() || sent == "DX" ? 1 : 0;
}

int CRulesAgcwDtc::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    // There is no condition on the country: any resolved call other than the own one counts, for
    // both sides.
    return !IsOwnCall(qso) && EntityOf(qso) ? 1 : 0;
}

int CRulesAgcwDtc::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // strnlen keeps the read inside the field even if the call fills it without a terminator.
    const std::string call(qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
    for (const char* club : kDtcClubCalls)
        if (call == club)
            return 2;
    return 1;
}

int CRulesAgcwDtc::ScoreOf() { return Sum(POINTS); }

// AGCW Happy New Year: the members' numbers are the multipliers.

CRulesAgcwHny::CRulesAgcwHny()
{
    SetBandSet(2);
    AppendBand(5, 0);
    bWaeCountries = 0;
    nCountryWndTitleId = 58245;
    nZoneWndTitleId = 0;
    nMultTitleId[1] = 58246;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 58244;
    cMultMarker1 = 'M';
    bSerialNumbers = 1;
    nSpotInfoWidth = 4;
    strExchangeDbName = "AGCW_HNY";
    strContestFileId = "AGCW_HNY";
    nContestDays = 1;
    bLocalizedSummary = localizedSummary();
    nEntryFieldKindA = 15;
    m_groupScore = 0;
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
}

void CRulesAgcwHny::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    const std::string sent = SentExchange();
    bOwnStationDx = sent.empty() || sent == "DX" ? 1 : 0;
}

int CRulesAgcwHny::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    return !IsOwnCall(qso) && EntityOf(qso) ? 1 : 0;
}

// The key is just the first character of the information field, so "1234" gives "1"; an empty
// field gives null.
CRules::Found CRulesAgcwHny::FindHomeCountry(const tagQSO_v4* qso)
{
    if (!qso->szMiscInfo[0])
        return nullptr;
    // The result points to a member that the next call overwrites, so it must be used or copied
    // before asking again.
    m_memberLetter.assign(1, qso->szMiscInfo[0]);
    return &m_memberLetter;
}

void CRulesAgcwHny::GetMultiplierText(const tagQSO_v4* qso, char* out) { CopyMisc(qso, out); }
int CRulesAgcwHny::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
const std::vector<unsigned>* CRulesAgcwHny::GetExchangeFields(const tagQSO_v4* qso) { return MiscField(qso); }
CRules::Found CRulesAgcwHny::FindExchangeMultiplier(char* text) { return text && EXCHLIST_isValid(text) ? Yes() : nullptr; }

int CRulesAgcwHny::CheckExchangeValue(const tagQSO_v4* qso, const char* text, void*)
{
    // Asked of the QSO as it would be with this text as its information field.
    tagQSO_v4 with = *qso;
    // Clearing the field and copying one character less than its size keeps the text terminated; a
    // null text leaves it empty.
    std::memset(with.szMiscInfo, 0, sizeof with.szMiscInfo);
    if (text)
        std::strncpy(with.szMiscInfo, text, sizeof with.szMiscInfo - 1);
    // Any non-empty text passes, since FindHomeCountry needs only a first character. The call also
    // replaces m_memberLetter.
    return FindHomeCountry(&with) ? 1 : 0;
}

int CRulesAgcwHny::ScoreOf() { return Sum(POINTS) * Sum(MLTS); }
