/*
 * Sets up and scores four contests: 9KCC15, the FOC Marathon, UFT HF and YGDX. Each constructor
 * fixes the bands, window titles and summary columns, and the overrides then answer questions
 * about single QSOs: whether one is valid, what it multiplies and how many points it earns. The
 * points methods ask ScoresNothing first, so the code after it can use the worked entity without a
 * null test. Final scores are made from the column totals, so a key used in ScoreOf or TotalOf
 * must stay in the constructor's column list.
 */
#include "foundation/string_table.h"
#include "foundation/text_utils.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "rules/lcr_rule_templates.h"
#include "refdata/country_resolver.h"
#include "refdata/mult_list.h"
#include "rules/eu_club/eu_club_log_check.h"
#include "rules/eu_club/rules_eu_club.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/rules_tables.h"

#include <cstring>

namespace {

constexpr int kClubBand15 = 7;
constexpr int kClubBand2320 = 17;
constexpr int kClubEntryFieldCallsign = 2;
constexpr int kClubItuZoneKind = 2;

// Null and empty text are turned away before the number test, so a missing member number counts as
// no number.
bool clubIsNumber(const char* text) { return text && *text && TOOLS_isNumber(text, 0); }

} // namespace

// 9KCC15.

CRules9Kcc15::CRules9Kcc15()
{
    ClearBands();
    AppendBand(kClubBand15, 1);
    mapHomeCountries = {"9K"};
    bWaeCountries = 0;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nMultTitleId[1] = 58133;
    nNewMultTextId = 58132;
    cMultMarker1 = 'M';
    nEntryFieldKindA = kClubEntryFieldCallsign;
    bSerialNumbers = 1;
    bSearchWorkedMults = 0;
    strContestFileId = "9KCC15";
    m_alwaysCurrent = 1;
    SetColumns({BAND, QSO, DUP, DXC, MLTS, POINTS, AVG});
}

// The zone tracker's key is the worked callsign: every 9K station multiplies.
CRules::Found CRules9Kcc15::FindExchangeMultiplier(char* text)
{
    tagCTY_ENTITY entity {};
    if (!text || !CTY_lookupCallsign(text, &entity))
        return nullptr;
    return std::strcmp(entity.szPrefix, "9K") == 0 ? Yes() : nullptr;
}

// Countries and 9K stations are added before they multiply: 20 countries, 15 stations and 300
// points give 35 * 300 = 10500.
int CRules9Kcc15::ScoreOf() { return (Total(DXC) + Total(MLTS)) * Total(POINTS); }

// FOC Marathon.

CRulesFocMarathon::CRulesFocMarathon()
{
    SetBandSet(0);
    bWaeCountries = 0;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 57669;
    nSpotInfoWidth = 4;
    // The comparison covers the whole field, so only a sent exchange of exactly "DX" sets the
    // flag; "DX1" does not. Without a header the flag keeps its value.
    if (pHeader && std::strncmp(pHeader->szSentExchange, "DX", sizeof pHeader->szSentExchange) == 0)
        bOwnStationDx = 1;
    // The Antarctic bases of CE9 and 3Y/p are the seventh continent.
    bCountryOverrides = 1;
    mapCountryOverrides = {"CE9", "3Y/p"};
    strExchangeDbName = "FOC_MARATHON";
    strContestFileId = "FOC_MARATHON";
    nContestDays = 3;
    SetColumns({BAND, QSO, DUP, DXC, CTN, BONUS, POINTS, AVG});
}

void CRulesFocMarathon::GetMultiplierText(const tagQSO_v4* qso, char* out) { ExchangeAfterReport(qso, out); }
int CRulesFocMarathon::IsCountryMultiplier(const tagQSO_v4*) { return 1; }
CRules::Found CRulesFocMarathon::FindHomeCountry(const tagQSO_v4*) { return nullptr; }

int CRulesFocMarathon::IsQsoValid(const tagQSO_v4* qso)
{
    // A QSO without a call is valid and must be answered first, before the entity test below could
    // refuse it.
    if (!qso->szLoggedCall[0])
        return 1;
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0)
        return 0;
    return EntityOf(qso) ? 1 : 0;
}

// Members send their number; a QSO without one scores nothing.
int CRulesFocMarathon::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // One byte more than the received field leaves room for the terminator even when the exchange
    // fills the field.
    char number[sizeof qso->szRcvd + 1] = {};
    ExchangeAfterReport(qso, number);
    if (!clubIsNumber(number))
        return 0;
    // The number test comes before this one, so even a listed member earns 0 without a number;
    // with one, a member gives 2 points and another station 1.
    return FOC_isMember(qso, nullptr) ? 2 : 1;
}

int CRulesFocMarathon::CheckExchangeValue(const tagQSO_v4*, const char* text, void*)
{
    return clubIsNumber(text) ? 1 : 0;
}

int CRulesFocMarathon::ValueOf(int key, int band, int mode)
{
    // No band or mode has a bonus of its own; TotalOf works it out for the log as a whole.
    return key == BONUS ? 0 : CRulesEuClub::ValueOf(key, band, mode);
}

// The bonus is earned by the whole log: continents, countries and the calls worked in
// five and six slots.
int CRulesFocMarathon::TotalOf(int key, int sum)
{
    if (key != BONUS)
        return sum;
    // Two members and one other call in five slots, with one of each in six, give 40 + 10 + 30 =
    // 80. With 4 continents and 30 countries the bonus is 20 + 60 + 80 = 160.
    const int slots = 20 * FOC_getCountMember5() + 10 * FOC_getCountOther5() +
                      15 * (FOC_getCountOther6() + FOC_getCountMember6());
    return 5 * Total(CTN) + 2 * Total(DXC) + slots;
}

int CRulesFocMarathon::ScoreOf() { return Total(POINTS) + Total(BONUS); }

// UFT HF.

CRulesUftHf::CRulesUftHf()
{
    SetBandSet(1);
    bWaeCountries = 0;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 58245;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nMultTitleId[1] = 58246;
    nNewMultTextId = 58244;
    cMultMarker1 = 'M';
    nSpotInfoWidth = 4;
    bLocalizedSummary = LANG_getCurrentCode();
    strExchangeDbName = "UFT_HF";
    strContestFileId = "UFT_HF";
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
}

int CRulesUftHf::IsCountryMultiplier(const tagQSO_v4*) { return 0; }

// A member sends a number, a non-member "NM".
CRules::Found CRulesUftHf::FindHomeCountry(const tagQSO_v4* qso)
{
    if (!EntityOf(qso))
        return nullptr;
    char exchange[sizeof qso->szRcvd + 1] = {};
    ExchangeAfterReport(qso, exchange);
    // Only the exact text "NM" marks a non-member; other text, even an empty exchange, is taken as
    // a member's.
    return std::strcmp(exchange, "NM") != 0 ? Yes() : nullptr;
}

// Only the numbers of the member list multiply; without the list none does.
CRules::Found CRulesUftHf::FindExchangeMultiplier(char* text) { return EXCHLIST_isValid(text) ? Yes() : nullptr; }

int CRulesUftHf::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // This call is tested before membership, so it earns 20 points whatever exchange it sends.
    if (std::strncmp(qso->szLoggedCall, "F8UFT", sizeof qso->szLoggedCall) == 0)
        return 20;
    // The entity is known at this point, so a null answer can only mean that the station sent
    // "NM".
    if (!FindHomeCountry(qso))
        return 1;
    return EntityOf(qso)->nContinent == ownStation.nContinent ? 5 : 10;
}

int CRulesUftHf::ScoreOf() { return Total(MLTS) * Total(POINTS); }

// YGDX.

CRulesYgdx::CRulesYgdx()
{
    SetBandSet(0);
    AppendBand(kClubBand2320, 0);
    LoadExchangeTableA(kHfItuZoneTable);
    bWaeCountries = 1;
    nZoneWndTitleId = 57767;
    nCountryWndTitleId = 0;
    nMultTitleId[1] = 57973;
    nNewMultTextId = 57770;
    bSearchWorkedMults = 1;
    nZoneKind = kClubItuZoneKind;
    dwCategoryOptions = 5;
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 300;
    strExchangeDbName = "ITU";
    strContestFileId = "YGDX";
    nCabrilloVersion = 3;
    SetColumns({BAND, QSO, DUP, ITU, POINTS, AVG});
    LCR_addTemplate(EUCLUB_ygdxLogCheck());
}

int CRulesYgdx::GetBandMultiplierWeight(int band, int)
{
    // The weight depends on the band alone, and bands not named here count once.
    if (band == 1 || band == 2)
        return 3;
    return band == 3 ? 2 : 1;
}

int CRulesYgdx::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
CRules::Found CRulesYgdx::FindHomeCountry(const tagQSO_v4*) { return Yes(); }

int CRulesYgdx::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // The flat score is settled before country, continent and band weight come in, but a QSO that
    // ScoresNothing refuses still gets 0.
    if (qso->nBandID == kClubBand2320)
        return 25;
    const tagCTY_ENTITY& worked = *EntityOf(qso);
    int base = 4;
    // The own country is tested first because it also lies on the own continent. Another continent
    // on band 1 gives 4 * 3 = 12 points, the own country on band 3 gives 2 * 2 = 4.
    if (SameEntity(worked))
        base = 2;
    else if (worked.nContinent == ownStation.nContinent)
        base = 3;
    return base * GetBandMultiplierWeight(qso->nBandID, qso->nModeID);
}

int CRulesYgdx::ScoreOf() { return Total(ITU) * Total(POINTS); }
