/*
 * Configures four HF contest rule sets and scores their QSOs. The constructors pick bands,
 * exchange tables, multiplier kinds and summary columns, partly from the log header's categories.
 * For a QSO, GetQsoPoints compares the worked entity with ownStation by country and continent, and
 * gives 0 when there is no entity or the QSO is flagged as not counted. ScoreOf then multiplies
 * multiplier totals by the points total. Those totals exist only once the summary cells have been
 * asked in order, and a key that is not among the laid-out columns reads as 0, so columns and
 * ScoreOf must be changed together.
 */
#include "rules/hf/rules_cqww.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"

#include "log/index/mode_functions.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/contest_log_facts.h"
#include "rules/rules_access.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string>

namespace {

// The values are compared directly with nContinent of the country entities, so they must keep the
// numbering used there.
enum Continent : int { EU = 1, NA = 2, SA = 3, AS = 5 };

constexpr int kQsoFieldReceived = 50; // offset of the received exchange in the QSO record
constexpr int kQsoFieldMiscInfo = 123;

// Exchange table for the RTTY form, closed by an empty text like the other tables. The entries
// starting with a colon carry a call area, the blanks, tabs and line ends are layout, and the rest
// are the values themselves.
const char* const kStatesProvinces[] = {
    ":K1", "CT", "MA", "ME", "NH", "RI", "VT", "  ", "\t", ":K2", "NJ", "NY", "\n", "\t", ":K3", "DE", "PA", "MD",
    "DC", "  ", "\t", ":K4", "AL", "FL", "GA", "KY", "NC", "SC", "TN", "VA", "\n", "\t", ":K5", "AR", "LA", "MS",
    "NM", "OK", "TX", "  ", "\t", ":K6", "CA", "\n", "\t", ":K7", "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY",
    "  ", "\t", ":K8", "MI", "OH", "WV", "\n", "\r", "\t", ":K9", "IL", "IN", "WI", "  ", "\t", ":K0", "CO", "IA",
    "KS", "MN", "MO", "ND", "NE", "SD", "\n", "\t", ":VE9", "NB", ":VE1", "NS", ":VO1", "NF", "  ", "\t", ":VY2",
    "PEI", "  ", "\t", ":VO2", "LB", "  ", "\t", ":VE2", "QC", "  ", "\t", ":VE3", "ON", "\n", "\t", ":VE4", "MB",
    "  ", "\t", ":VE5", "SK", "  ", "\t", ":VE6", "AB", "  ", "\t", ":VE7", "BC", "  ", "\t", ":VE8", "NT", "  ",
    "\t", ":VY1", "YT", "  ", "\t", ":VY0", "NU", ""};

// Seven continent codes, plain and with M, Q, Y or C added. CRulesCqmm::GetQsoPoints looks words
// up here and then tests the third letter, so a new suffix needs a change in both places.
const char* const kCqmmWords[] = {
    "AF", "AS", "EU", "NA", "OC", "SA", "AN", "AFM", "ASM", "EUM", "NAM", "OCM", "SAM", "ANM",
    "AFQ", "ASQ", "EUQ", "NAQ", "OCQ", "SAQ", "ANQ", "AFY", "ASY", "EUY", "NAY", "OCY", "SAY", "ANY",
    "AFC", "ASC", "EUC", "NAC", "OCC", "SAC", "ANC", ""};

const std::string kEveryone = "*";

// Compares prefix texts, not pointers, because ownStation is a separate entity object. The worked
// entity must not be null; the callers test it first.
bool sameCountry(const tagCTY_ENTITY* worked, const tagCTY_ENTITY& own)
{
    return std::strcmp(worked->szPrefix, own.szPrefix) == 0;
}

int headerOverlay(const tagLOG_HEADER* h) { return h ? h->nOverlayId : 0; }

} // namespace

CRulesCqwwDx::CRulesCqwwDx()
{
    // Must be settled first: the band set, tables, columns and template below depend on it.
    bRtty = HeaderModeCategory() == QX_MODECATEGORY_RTTY ? 1 : 0;
    SetBandSet(bRtty ? 1 : 0);
    LoadExchangeTableA(kHfCqZoneTable);
    bWaeCountries = 1;
    nZoneWndTitleId = 57666;
    nCountryWndTitleId = 57669;
    nNewMultTextId = 57770;
    strExchangeDbName = "CQWW";
    strContestFileId = "CQWW";
    nZoneKind = 1;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    dwCategoryOptions = 7;
    bQsyCounter = 1;
    nCabrilloVersion = 3;
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    if (HeaderCategory() == QX_CATEGORY_SINGLE_OP && headerOverlay(pHeader) == QX_OVERLAY_CLASSIC)
        nMinOffTime = 60;
    // The RTTY branch overwrites strExchangeDbName and dwMultKinds set above, so it has to come
    // after the common settings. It also adds the SP column that ScoreOf reads.
    if (bRtty) {
        LoadExchangeTableB(kStatesProvinces);
        mapSecondExchangeCountries = {std::begin(qxf::RTTY_SECOND_EXCHANGE_COUNTRIES),
                                      std::end(qxf::RTTY_SECOND_EXCHANGE_COUNTRIES)};
        nZoneWndTitleId2 = 57668;
        cMultMarker2 = 'S';
        nInfoTitleId = 58532;
        strExchangeDbName = "ARRL-USVE";
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES | RULES_MULT_KIND_ZONES2;
        nMultTitleId[2] = 57969;
        SetColumns({BAND, QSO, CQ, DXC, DUP, SP, POINTS, AVG});
    } else {
        SetColumns({BAND, QSO, CQ, DXC, DUP, POINTS, AVG});
    }
    LCR_buildCqwwTemplate(bRtty != 0);
}

int CRulesCqwwDx::ClassifyExchangeWord(const char* word)
{
    if (!word)
        return 0;
    // The second exchange is tried before the zone, since the zone test below turns down anything
    // that is not one or two digits.
    if (bRtty && FindSecondExchangeValue(word))
        return 15;
    size_t n = std::strlen(word);
    // Longer words are refused before the number is read, so a report such as 599 is not taken for
    // a zone.
    if (n == 0 || n >= 3)
        return 0;
    for (size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
            return 0;
    int zone = std::atoi(word);
    // "5" and "05" both give zone 5 and class 3, while "0" and "41" fall outside 1 to 40 and give
    // 0.
    return zone >= 1 && zone <= 40 ? 3 : 0;
}

int CRulesCqwwDx::GetQsyLimitPerHour()
{
    // A multi-single RTTY entry gets this hourly limit on top of the 600 seconds set in the
    // constructor; a multi-single entry in the other form has just the 600 seconds.
    const int category = HeaderCategory();
    if (category == QX_CATEGORY_MULTI_TWO || (bRtty && category == QX_CATEGORY_MULTI_SINGLE))
        return 8;
    return 0;
}

int CRulesCqwwDx::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }

// The result points to a string with static lifetime, so callers may keep it. The QSO plays no
// part, unlike in CRulesCqmm, which returns null for maritime mobile calls.
CRules::Found CRulesCqwwDx::FindHomeCountry(const tagQSO_v4*) { return &kEveryone; }

int CRulesCqwwDx::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // Own country has to be tested before the continent, or it would score as an ordinary contact
    // on the own continent. For a European station the steps own country, own continent, elsewhere
    // give 0, 1, 3, and in RTTY 1, 2, 3. A North American station gets 2 on its own continent in
    // both forms.
    if (sameCountry(e, ownStation))
        return bRtty ? 1 : 0;
    if (e->nContinent != ownStation.nContinent)
        return 3;
    if (bRtty)
        return 2;
    return ownStation.nContinent == NA ? 2 : 1;
}

const std::vector<unsigned>* CRulesCqwwDx::GetExchangeFields(const tagQSO_v4* qso)
{
    // The list is a member that is refilled on each call, so the returned pointer shows the latest
    // QSO asked about. An empty call gives an empty list.
    aExchangeFields.clear();
    if (qso->szLoggedCall[0]) {
        aExchangeFields.push_back(kQsoFieldReceived);
        if (bRtty && qso->szMiscInfo[0])
            aExchangeFields.push_back(kQsoFieldMiscInfo);
    }
    return &aExchangeFields;
}

int CRulesCqwwDx::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    // In RTTY the answer depends on the QSO's country having a second exchange, not on the text
    // passed in. Otherwise every value is accepted.
    return bRtty ? (FindSecondExchangeCountry(qso) ? 1 : 0) : 1;
}

int CRulesCqwwDx::ScoreOf()
{
    // With 30 zones, 70 countries and 500 points the score is (30 + 70) * 500 = 50000.
    return (Total(CQ) + Total(DXC) + (bRtty ? Total(SP) : 0)) * Total(POINTS);
}

CRulesGacwDx::CRulesGacwDx()
{
    // The CQ WW constructor has already run, so these lines replace its choices; columns, zone
    // table and multiplier kinds stay as it left them.
    SetBandSet(1);
    dwCategoryOptions = 5;
    strContestFileId = "GACW";
    // Three rows beyond the bands: header, totals and score. It must follow SetBandSet, which
    // settles nBandCount.
    nSummaryRows = nBandCount + 3;
    LCR_free(); // GACW reports are not read
}

int CRulesGacwDx::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (sameCountry(e, ownStation))
        return 0;
    // Comes before the general continent rule, which would give 3 here. A European station gets 5
    // for South America, 3 for North America and 1 for Europe; South Americans get 1 among
    // themselves, outside their own country.
    if (e->nContinent == SA && ownStation.nContinent != SA)
        return 5;
    return e->nContinent == ownStation.nContinent ? 1 : 3;
}

CRulesCqM::CRulesCqM()
{
    SetBandSet(0);
    bWaeCountries = 1;
    nCountryWndTitleId = 57894;
    strContestFileId = "CQM";
    nMultTitleId[0] = 57971;
    bSerialNumbers = 1;
    bSearchWorkedMults = 0;
    nCabrilloVersion = 3;
    // The mixed layout has CW and SSB columns in place of QSO, so the average has to add those two
    // modes up.
    m_mixedAverage = HeaderModeCategory() == QX_MODECATEGORY_MIXED ? 1 : 0;
    if (m_mixedAverage)
        SetColumns({BAND, CW, SSB, P150C, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, P150C, POINTS, AVG});
    LCR_buildCqmTemplate();
}

void CRulesCqM::SetupOwnStation()
{
    // ownStation is read for the prefix test below only after the base set-up has run.
    CRulesHfSummary::SetupOwnStation();
    dwMultKinds = RULES_MULT_KIND_COUNTRIES;
    bOwnStationDx = ownStation.szPrefix[0] != 'R' ? 1 : 0;
}

int CRulesCqM::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }
int CRulesCqM::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }
CRules::Found CRulesCqM::FindHomeCountry(const tagQSO_v4*) { return nullptr; }
CRules::Found CRulesCqM::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return nullptr; }

int CRulesCqM::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // Stands after the entity test, so a maritime mobile QSO without an entity still gives 0.
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 3;
    // Europe and Asia count as one area: a European station gets 2 for Asia as well as for Europe,
    // and 3 elsewhere. Other stations get 2 on their own continent and 3 outside it.
    const bool ownEuAs = ownStation.nContinent == EU || ownStation.nContinent == AS;
    if (!ownEuAs)
        return e->nContinent == ownStation.nContinent ? 2 : 3;
    return e->nContinent == EU || e->nContinent == AS ? 2 : 3;
}

int CRulesCqM::ScoreOf()
{
    return Total(P150C) * Total(POINTS);
}

CRulesCqmm::CRulesCqmm()
{
    SetBandSet(1);
    LoadExchangeTableA(kCqmmWords);
    nCountryWndTitleId = 58987;
    cMultMarker1 = 'P';
    nNewMultTextId = 0;
    strExchangeDbName = "CQMM";
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_PREFIXES;
    dwCategoryOptions = 5;
    bSearchWorkedMults = 0;
    nMinOffTime = 60;
    bSelfSpotPermitted = 1;
    nCabrilloVersion = 3;
    SetColumns({BAND, QSO, DUP, DXC, PFX, POINTS, AVG});
}

int CRulesCqmm::GetBandPointsFactor(int band) { return band < 4 ? 2 : 1; }
int CRulesCqmm::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }

CRules::Found CRulesCqmm::FindHomeCountry(const tagQSO_v4* qso)
{
    return IsMaritimeMobileCall(qso->szLoggedCall) ? nullptr : &kEveryone;
}

// Prefixes count for South American entities other than CE9; a maritime mobile call is refused
// whatever its entity.
int CRulesCqmm::CountsForPrefixMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return !IsMaritimeMobileCall(qso->szLoggedCall) && e && std::strcmp(e->szPrefix, "CE9") != 0 &&
                   e->nContinent == SA
               ? 1
               : 0;
}

int CRulesCqmm::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 3;
    char word[16] = {};
    // Cuts the report off the front of the received text: with a three-character report "599SAM"
    // leaves "SAM". When nothing follows the report, the zeroed buffer stays an empty word.
    size_t skip = size_t(MODE_getDefaultRstLength(qso->nModeID));
    size_t length = strnlen(qso->szRcvd, sizeof qso->szRcvd);
    if (skip < length)
        std::memcpy(word, qso->szRcvd + skip, length - skip);
    // The length test guards the read of word[2]. Words with C are in the table but go on to the
    // distance rules. As this precedes the own-country test, an M, Q or Y station at home also
    // gives 10.
    if (std::strlen(word) > 2 && FindExchangeMultiplier(word) && (word[2] == 'M' || word[2] == 'Q' || word[2] == 'Y'))
        return 10;
    if (sameCountry(e, ownStation))
        return 1;
    // Another continent gives 6 on bands with an index below 4 and 3 on the rest; another country
    // on the own continent gives 4 and 2.
    return GetBandPointsFactor(qso->nBandID) * (e->nContinent != ownStation.nContinent ? 3 : 2);
}

const std::vector<unsigned>* CRulesCqmm::GetExchangeFields(const tagQSO_v4*)
{
    aExchangeFields.assign(1, kQsoFieldReceived);
    return &aExchangeFields;
}

int CRulesCqmm::ScoreOf()
{
    return (Total(DXC) + Total(PFX)) * Total(POINTS);
}
