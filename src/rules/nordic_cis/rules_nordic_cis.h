// The Nordic, Baltic, Russian and CIS HF contests: Baltic, NRAU Baltic, SAC and SARTG
// RTTY; the Russian DX contest, the RDA contest, the CIS DX contest and RAEM. Most split
// the world into a group of home countries and the rest, decided in SetupOwnStation once
// the own call is resolved; RAEM scores the distance between exchanged coordinates.
#pragma once
#include "foundation/regexp/reg_exp.h"
#include "rules/hf/rules_hf_summary.h"

#include <memory>

// Summary-label keys of these contests beyond those of the HF summary.
enum NordicCisLabel : int { NC_OBL = 20, NC_PRO = 24, NC_RDA = 36, NC_CIS = 51 };

// The summary of these contests: the HF layout, whose exchange-multiplier columns (OBL,
// PRO, RDA, CIS) read the log's first zone tracker.
class CRulesNordicCisSummary : public CRulesHfSummary {
protected:
    int ValueOf(int key, int band, int mode) override;
    // An unknown entity or a QSO that does not count: no points.
    static bool ScoresNothing(const tagQSO_v4* qso);
    static bool SameEntity(const tagCTY_ENTITY* entity, const tagCTY_ENTITY& other);
    static bool InEurope(const tagCTY_ENTITY& entity);
    // A non-null answer for the found-or-not questions whose answer is not a map key.
    Found Yes() { return &m_yes; }

private:
    std::string m_yes = "1";
};

// Baltic: ES, LY and YL stations against the world, on 80 m, one summary row a mode.
class CRulesBaltic : public CRulesNordicCisSummary {
public:
    CRulesBaltic();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ByMode; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::None; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::None; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::None; }
};

// NRAU Baltic: stations of the Nordic and Baltic countries work each other; the province
// sent in the information field multiplies.
class CRulesNrauBaltic : public CRulesNordicCisSummary {
public:
    CRulesNrauBaltic();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndProvince; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::WithInfo; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

// SAC: Scandinavian stations work the world for countries, the world works Scandinavia
// for its prefixes.
class CRulesSac : public CRulesNordicCisSummary {
public:
    CRulesSac();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int CountsForPrefixMultiplier(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // The entity prefix is one of the Scandinavian countries.
    static bool IsScandinavian(const tagCTY_ENTITY* entity);

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

private:
    bool m_ownScandinavian = false;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::PrefixIfDx; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::PrefixesWhenDx; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::PrefixWhenDx; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::PrefixWhenDx; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::CountedPrefixWhenDx; }
};

// SARTG RTTY: points by continent; countries, and the call areas of K, VE, VK and JA.
class CRulesSartg : public CRulesNordicCisSummary {
public:
    CRulesSartg();
    int IsCallAreaCountry(const char* countryPrefix) override;
    int IsCountryMultiplierAlt(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallAreaOrCountry; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::EntitiesAndCallAreas; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::CountryAndCallArea; }
};

// The Russian DX contest: Russian stations send their oblast, the others a serial number.
class CRulesRdxc : public CRulesNordicCisSummary {
public:
    CRulesRdxc();
    int GetQsyLimitPerHour() override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    int IsSelfSpotPermittedForMode(int mode) override;

protected:
    int ScoreOf() override;

private:
    int m_mixed = 0;
    int m_ri1anEntity = -1; // the entity of RI1AN (Antarctica), -1 when it does not resolve

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RdaSection; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_SIX_CHARACTER_GRID; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneOrForeignCountry; }
};

// The RDA contest: Russian stations send their RDA district.
class CRulesRdac : public CRulesNordicCisSummary {
public:
    CRulesRdac();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RdaSection; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Rda; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Rda; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::EntitiesAndDistricts; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY | RULES_MULTWND_NO_BANDS_ITEM; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::CountryAndHomeZone; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::Rda; }
    RulesSpotExchange GetSpotExchange() override { return RulesSpotExchange::Rda; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::CountryAndZoneUnguessed; }
};

// The CIS DX contest: CIS stations send their area, a prefix of CTY_CIS.DAT.
class CRulesCis : public CRulesNordicCisSummary {
public:
    CRulesCis();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Cis; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::Cis; }
};

// RAEM: the stations exchange their coordinates in whole degrees ("55N37O"); a QSO is
// worth the distance in degrees between the two positions, plus bonuses.
class CRulesRaem : public CRulesNordicCisSummary {
public:
    CRulesRaem();
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Reads a position out of a text; false when the pattern is not in it or the degrees
    // are out of range.
    bool ReadPosition(const char* text, int* latitude, int* longitude);

protected:
    int ScoreOf() override;

private:
    CRegExp m_coordinates;
    int m_groups = 0;
    int m_ownLatitude = 0, m_ownLongitude = 0;
    int m_ownValid = 0;
    int m_polar = 0;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountryWithInfo; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};
