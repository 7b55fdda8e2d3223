// Contests whose exchange is an ITU zone or, for headquarters and team stations, a word:
// the IARU HF World Championship (ITU zones and member-society HQ stations, each
// society counted under its country) and the Russian Radiosport Team Championship
// (ITU zones and team stations). A QSO is scored by comparing the received zone with the
// own zone.
#pragma once
#include "rules/hf/rules_hf_summary.h"

#include <map>
#include <string>

class CRulesIaruHf : public CRulesHfSummary {
public:
    CRulesIaruHf();
    // Rewrites an HQ word to word + "_" + its country (the buffer has room for 10 more).
    int IsValidExchangeWord(char* word, const tagQSO_v4* qso) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;
    void FormatOwnStation(std::string* out) override;

    int nOwnItuZone = 0;
    // Entity prefix -> the prefix under which that entity's HQ words count.
    std::map<std::string, std::string> mapHqParentPrefixes;

protected:
    int ScoreOf() override;
    int ValueOf(int key, int band, int mode) override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSectionOrDx; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesCabrilloMode GetCabrilloMultiOpMode() override { return RulesCabrilloMode::Mixed; }
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_HQ_STATION; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Iaru; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::HqStations; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NEVER_WORKED_SHOWN; }
    RulesSecondMultiplier GetSecondMultiplier() override { return RulesSecondMultiplier::Headquarters; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::ItuZone; }
    int ExchangeIsStateInUsa() override { return 1; }
};

class CRulesRrtc : public CRulesHfSummary {
public:
    CRulesRrtc();
    int IsValidExchangeWord(char* word, const tagQSO_v4* qso) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

    int nOwnItuZone = 0;

protected:
    int ScoreOf() override;
    int ValueOf(int key, int band, int mode) override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::ModeWhenDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::IaruHomeCqww; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::HqStations; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY_WHEN_DX; }
    int ExchangeIsStateInUsa() override { return 1; }
};
