// The CQ WW DX family: HF contests whose score is the QSO points times the countries
// (and zones, states and provinces, or prefixes) counted once per band. CQ WW DX in its
// CW/SSB and RTTY forms (chosen by the log's mode category), GACW WWSA DX (CQ WW with
// other bands and points), CQ-M International DX and CQMM DX.
#pragma once
#include "rules/hf/rules_hf_summary.h"

class CRulesCqwwDx : public CRulesHfSummary {
public:
    CRulesCqwwDx();
    int ClassifyExchangeWord(const char* word) override;
    int GetQsyLimitPerHour() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

    int bRtty = 0;

protected:
    int ScoreOf() override;
};

class CRulesGacwDx : public CRulesCqwwDx {
public:
    CRulesGacwDx();
    int GetQsoPoints(const tagQSO_v4* qso) override;
};

class CRulesCqM : public CRulesHfSummary {
public:
    CRulesCqM();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;
};

class CRulesCqmm : public CRulesHfSummary {
public:
    CRulesCqmm();
    int GetBandPointsFactor(int band) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int CountsForPrefixMultiplier(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;
};
