// The Central and South-East European HF contests: OK/OM DX, the OK1WC Memorial, SP DX,
// HA DX, LZ DX, YO DX, YU DX, the Croatian CW and DX contests and the Ukrainian DX
// contest. Most split the world into the sponsor's country, whose stations send a
// district, province, county or oblast, and the rest, who send a serial number; which
// side the own station is on is known only once its call is resolved, so SetupOwnStation
// decides it (again each time it runs).
#pragma once
#include "rules/hf/rules_hf_summary.h"

#include <string>
#include <vector>

// What the contests of this family share: the zone tracker's columns, the own side and
// the tests on the worked station's entity.
class CRulesCeEu : public CRulesHfSummary {
public:
    // Summary-label keys of these contests beyond those of the HF summary; each is the
    // zone tracker's count of the band.
    enum CeEuLabel : int { OBL = 20, PRO = 24, CTY = 33, DIST = 48 };

    // The QSO scores nothing: its entity is unknown or it is marked as not counted.
    static bool ScoresNothing(const tagQSO_v4* qso);
    static bool PrefixIs(const tagCTY_ENTITY* entity, const char* prefix);

protected:
    int ValueOf(int key, int band, int mode) override;
    bool IsMixedLog() const { return HeaderModeCategory() == 2; }
    // Lays out the columns of a mixed log (CW and SSB in place of QSO and DUP, averages
    // over both) or of a one-mode log.
    void SetMixedOrPlainColumns(std::initializer_list<unsigned> mixed, std::initializer_list<unsigned> plain);
    // The worked entity is the own station's (equal primary prefixes).
    bool SameEntity(const tagCTY_ENTITY* entity) const;
    bool SameContinent(const tagCTY_ENTITY* entity) const;
    // FindHomeCountryByEntity of the QSO's entity; not found for an unknown entity or a
    // "/MM" call.
    Found HomeOfNonMaritime(const tagQSO_v4* qso);
    // Replaces exchange table A (SetupOwnStation may swap it when it runs again).
    void ReplaceExchangeTableA(const char* const* list);
    // A non-null answer for the found-or-not questions whose answer is not a map key.
    Found Yes();

private:
    std::string m_yes = "1";
};

// OK/OM DX: OK and OM stations send their district.
class CRulesOkOmDx : public CRulesCeEu {
public:
    CRulesOkOmDx();
    int GetQsyLimitPerHour() override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};

// OK1WC Memorial: the last letter or digit of every worked call multiplies.
class CRulesOk1wcMemorial : public CRulesCeEu {
public:
    CRulesOk1wcMemorial();
    void NormaliseMultiplierText(char* text) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    Found FindExchangeMultiplier(char* text) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesLearntField GetLearntField() override { return RulesLearntField::None; }
};

// SP DX: SP stations count countries, the others the 16 provinces.
class CRulesSpdxc : public CRulesCeEu {
public:
    CRulesSpdxc();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneIfDx; }
};

// HA DX: HA stations send their county; maritime and aeronautical mobiles count for no
// multiplier.
class CRulesHaDx : public CRulesCeEu {
public:
    CRulesHaDx();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};

// LZ DX: everyone sends the ITU zone, LZ stations their district; LZ stations count zones
// and countries, the others zones and districts.
class CRulesLzDx : public CRulesCeEu {
public:
    CRulesLzDx();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
};

// YO DX: YO stations send their county, which counts for the other stations only.
class CRulesYodxc : public CRulesCeEu {
public:
    CRulesYodxc();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ExchangeOrDx; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};

// YU DX: YU stations send their district, which counts for the other stations only.
class CRulesYudxc : public CRulesCeEu {
public:
    CRulesYudxc();
    void SetupOwnStation() override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // The log was mixed-mode when the rule set was made: the summary keeps DUP beside CW
    // and SSB.
    int bMixedLog = 0;

protected:
    std::string TotalsAverage() override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::None; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::CountedPrefix; }
};

// Croatian CW: serial numbers; points by band (160 to 40 m against the higher bands),
// country and continent.
class CRulesCroatianCw : public CRulesCeEu {
public:
    CRulesCroatianCw();
    void SetupOwnStation() override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountry; }
};

// Croatian DX: 9A stations send their county, the others their ITU zone; a night bonus on
// every band.
class CRulesCroatianDx : public CRulesCeEu {
public:
    CRulesCroatianDx();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;
    int IsSelfSpotPermittedForMode(int mode) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // The entity number of 9A, looked up on the first exchange check (0 until found).
    int n9aEntity = 0;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_BANDS_AND_MODES; }
};

// Ukrainian DX: UR stations send their oblast; every QSO counts for the country multiplier.
class CRulesUkrainian : public CRulesCeEu {
public:
    CRulesUkrainian();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};
