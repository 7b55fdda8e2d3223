// The ARRL DX, ARRL 10 m and ARRL 160 m contests, in which US and Canadian stations (the
// home stations, W/VE) and the rest of the world score differently: home stations send
// their state, province or ARRL section, the others a report and power or a serial
// number. The exchange lists are shared with the other North-American rule sets.
#pragma once
#include "rules/hf/rules_hf_summary.h"

// Exchange lists: texts ended by an empty text, ':' texts are group headers.
extern const char* const kArrlUsVeList[];
extern const char* const kArrl10List[];
extern const char* const kArrlSectionList[];

class CRulesArrlDx : public CRulesHfSummary {
public:
    CRulesArrlDx();
    int GetQsyLimitPerHour() override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;
    void FormatOwnStation(std::string* out) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSection; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ArrlDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneIfDx; }
    int ExchangeIsStateInUsa() override { return 1; }
};

class CRulesArrl10 : public CRulesHfSummary {
public:
    CRulesArrl10();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    void FormatOwnStation(std::string* out) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSectionOrMexicanState; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesCabrilloMode GetCabrilloMultiOpMode() override { return RulesCabrilloMode::Mixed; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Arrl10; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ByMode; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_ALL_MODES | RULES_ZONEVIEW_NO_ALL_BANDS; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::HomeOrSerial; }
    int ExchangeIsStateInUsa() override { return 1; }
};

class CRulesArrl160 : public CRulesHfSummary {
public:
    CRulesArrl160();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    void FormatOwnStation(std::string* out) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSection; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Arrl160; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneIfDxShort; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
    int ExchangeIsStateInUsa() override { return 1; }
};
