/*
 * Scores two Brazilian contests that share one base class. A contact yields a country and one
 * exchange multiplier: a state from Brazil or a continent from elsewhere. The base class loads
 * both tables and holds the multiplier and score logic, while each derived class supplies its
 * continent list, its columns and the point values it passes to PointsBy.
 */
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "rules/asia/rules_asia.h"
#include "rules/rules_tables.h"

#include <cstring>
#include <string>

namespace {

// Each label starting with a colon is followed by the one state it stands for; blanks and line
// breaks are not codes.
const char* const kBrazilianStates[] = {
    ":PP1", "ES", " ", ":PP2", "GO", " ", ":PP5", "SC", " ", ":PP6", "SE", " ", ":PP7", "AL", " ", "\n",
    ":PP8", "AM", " ", ":PQ2", "TO", " ", ":PQ8", "AP", " ", ":PR7", "PB", " ", ":PR8", "MA", " ", "\n",
    ":PS7", "RN", " ", ":PS8", "PI", " ", ":PT2", "DF", " ", ":PT7", "CE", " ", ":PT8", "AC", " ", "\n",
    ":PT9", "MS", " ", ":PV8", "RR", " ", ":PW8", "RO", " ", ":PY1", "RJ", " ", ":PY2", "SP", " ", "\n",
    ":PY3", "RS", " ", ":PY4", "MG", " ", ":PY5", "PR", " ", ":PY6", "BA", " ", ":PY7", "PE", " ", "\n",
    ":PY8", "PA", " ", ":PY9", "MT", " ", ""};
const char* const kLabreContinents[] = {"AF", "AN", "AS", "EU", "OC", "NA", "SA", ""};
// Differs from the list above by the extra "MIL", which is why the constructor takes the list as a
// parameter.
const char* const kCvaContinents[] = {"AF", "AN", "AS", "EU", "OC", "NA", "SA", "MIL", ""};

// Every station outside Brazil sends a continent.
const std::string kContinentSender = "*";

} // namespace

CRulesBrazilDx::CRulesBrazilDx(const char* const* continents, const char* fileId)
{
    // No columns are set here, so every derived constructor has to call SetColumns itself.
    SetBandSet(0);
    mapHomeCountries = {"PY"};
    LoadExchangeTableA(kBrazilianStates);
    LoadExchangeTableB(continents);
    bWaeCountries = 0;
    nZoneWndTitleId = 59099;
    nMultTitleId[1] = 59100;
    nNewMultTextId = 59102;
    cMultMarker1 = 'S';
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    strExchangeDbName = fileId;
    strContestFileId = fileId;
    dwCategoryOptions = 3;
    nCabrilloVersion = 3;
    // The second exchange-multiplier tracker takes its key from the received exchange too.
    nEntryFieldKindB = 3;
}

int CRulesBrazilDx::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }
int CRulesBrazilDx::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }

CRules::Found CRulesBrazilDx::FindSecondExchangeCountry(const tagQSO_v4* qso)
{
    // The exact complement of FindHomeCountry, so a contact is matched to the state table or to
    // the continent table, never to both.
    return FindHomeCountry(qso) ? nullptr : &kContinentSender;
}

int CRulesBrazilDx::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*) { return FindHomeCountry(qso) ? 1 : 0; }

int CRulesBrazilDx::PointsBy(const tagQSO_v4* qso, int factor, int ownCountry, int ownContinent, int otherContinent)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // The own country is tested before the continent, because a station there also shares the
    // continent and would otherwise get the wrong value.
    if (e->nEntity == ownStation.nEntity)
        return ownCountry * factor;
    return (e->nContinent == ownStation.nContinent ? ownContinent : otherContinent) * factor;
}

int CRulesBrazilDx::ValueOf(int key, int band, int mode)
{
    // States and continents appear together in one column, read from the zone tracker.
    return key == ASIA_STA ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

// 60 countries, 25 states and continents and 500 points make (60 + 25) * 500 = 42500.
int CRulesBrazilDx::ScoreOf() { return (Total(DXC) + Total(ASIA_STA)) * Total(POINTS); }

CRulesLabreDx::CRulesLabreDx() : CRulesBrazilDx(kLabreContinents, "LABRE_DX")
{
    // A mixed log shows CW and SSB counts in place of the total and duplicate columns.
    if (HeaderModeCategory() == QX_MODECATEGORY_MIXED) {
        m_mixedAverage = 1;
        SetColumns({BAND, CW, SSB, DXC, ASIA_STA, POINTS, AVG});
    } else {
        SetColumns({BAND, QSO, DUP, DXC, ASIA_STA, POINTS, AVG});
    }
}

int CRulesLabreDx::GetQsyLimitPerHour()
{
    const int category = HeaderCategory();
    return category == QX_CATEGORY_MULTI_SINGLE || category == QX_CATEGORY_MULTI_TWO ? 10 : 0;
}

int CRulesLabreDx::GetBandPointsFactor(int band) { return band < 4 ? 2 : 1; }

// Bands 1 to 3 double the points: another continent earns 3 * 2 = 6 on band 2 and 3 * 1 = 3 on
// band 5.
int CRulesLabreDx::GetQsoPoints(const tagQSO_v4* qso) { return PointsBy(qso, GetBandPointsFactor(qso->nBandID), 1, 2, 3); }

CRulesCvaDx::CRulesCvaDx() : CRulesBrazilDx(kCvaContinents, "CVA_DX")
{
    bSelfSpotPermitted = 1;
    SetColumns({BAND, QSO, DUP, DXC, ASIA_STA, POINTS, AVG});
}

// No band weighting here: 2 points in the own country, 3 on the own continent and 4 beyond it.
int CRulesCvaDx::GetQsoPoints(const tagQSO_v4* qso) { return PointsBy(qso, 1, 2, 3, 4); }
