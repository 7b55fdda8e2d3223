// The European HF contests and the club and memorial contests: the EU DX contest (the
// regions of the European Union countries multiply), the EU Sprint (no multipliers), the
// three contests whose multiplier is the year the operator was first licensed (European HF
// Championship, SCC RTTY, IG-RY), and 9KCC15, the FOC Marathon, the UFT HF contest and the
// Yuri Gagarin DX contest.
#pragma once
#include "rules/hf/rules_hf_summary.h"

#include <string>

// What these contests share: their summary columns beyond the HF ones and the tests on
// the worked station's entity.
class CRulesEuClub : public CRulesHfSummary {
public:
    // Summary-label keys of these contests beyond those of the HF summary.
    enum EuClubLabel : int { YRS = 34, BONUS = 49, CTN = 53, REG = 56 };

    // The QSO scores nothing: its entity is unknown or it is marked as not counted.
    static bool ScoresNothing(const tagQSO_v4* qso);
    static bool InEurope(const tagCTY_ENTITY& entity);
    // The received exchange after the report of the mode's default length (out holds 16 bytes).
    static void ExchangeAfterReport(const tagQSO_v4* qso, char* out);

protected:
    int ValueOf(int key, int band, int mode) override;
    bool IsMixedLog() const { return HeaderModeCategory() == 2; }
    // The worked entity is the own station's (equal primary prefixes).
    bool SameEntity(const tagCTY_ENTITY& entity) const;
    // A non-null answer for the found-or-not questions whose answer is not a map key.
    Found Yes() { return &m_yes; }

private:
    std::string m_yes = "1";
};

// The EU DX contest: EU stations send their region, the others a serial number.
class CRulesEuDx : public CRulesEuClub {
public:
    CRulesEuDx();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

    std::string strOwnRegion;
    int bMixedLog = 0;

protected:
    std::string TotalsAverage() override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    int ExchangeIsStateInUsa() override { return 1; }
};

// The EU Sprint: serial number and name, one point a QSO; stations outside Europe work
// only Europe.
class CRulesEuSprint : public CRulesEuClub {
public:
    CRulesEuSprint();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndName; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOnly; }
    RulesMessageSet GetMessageSetChoice() override { return RulesMessageSet::ByExchange; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::None; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::NeverSuggested; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::None; }
};

// The European HF Championship: European stations send the two-digit year of their
// first licence; the years multiply per band.
class CRulesEuHf : public CRulesEuClub {
public:
    CRulesEuHf();
    int GetQsyLimitPerHour() override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
};

// The four-digit licence years (1930 to 2029) of the SCC RTTY and IG-RY contests.
class CRulesLicenceYear : public CRulesEuClub {
public:
    int ClassifyExchangeWord(const char* word) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;

protected:
    // The settings the two contests share.
    CRulesLicenceYear();
    int ScoreOf() override;
};

// SCC RTTY: points by continent and, inside the call-area countries, by call area,
// Argentine province or Russian oblast.
class CRulesScc : public CRulesLicenceYear {
public:
    CRulesScc();
    int GetQsyLimitPerHour() override;
    int IsCallAreaCountry(const char* countryPrefix) override;
    void SetupOwnStation() override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // The call lies in one of the oblasts of European Russia that send UA9 calls.
    static bool InEuropeanOblast(const char* call);

    char szOwnArea[16] = {};

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::SccArea; }
};

// IG-RY: one point a QSO.
class CRulesIgRy : public CRulesLicenceYear {
public:
    CRulesIgRy();
    int GetQsoPoints(const tagQSO_v4* qso) override;
};

// 9KCC15: one band; every different 9K station multiplies beside the countries.
class CRules9Kcc15 : public CRulesEuClub {
public:
    CRules9Kcc15();
    Found FindExchangeMultiplier(char* text) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountry; }
};

// The FOC Marathon: member numbers, continents and bonuses for calls worked in five and
// six band and mode slots.
class CRulesFocMarathon : public CRulesEuClub {
public:
    CRulesFocMarathon();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int TotalOf(int key, int sum) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountryWide; }
    RulesNameMacro GetNameMacro() override { return RulesNameMacro::Own; }
};

// The UFT HF contest: members send their number (the multipliers, checked against the
// member list), the others "NM".
class CRulesUftHf : public CRulesEuClub {
public:
    CRulesUftHf();
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ExchangeName; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::Zones; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
};

// The Yuri Gagarin DX contest: ITU zones, points weighted by band, a flat score on 2320.
class CRulesYgdx : public CRulesEuClub {
public:
    CRulesYgdx();
    int GetBandMultiplierWeight(int band, int mode) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    int ExchangeIsStateInUsa() override { return 1; }
};
