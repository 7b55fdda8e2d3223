// The CQ WW DX family: HF contests whose score is the QSO points times the countries
// (and zones, states and provinces, or prefixes) counted once per band. CQ WW DX in its
// CW/SSB and RTTY forms (chosen by the log's mode category), GACW WWSA DX (CQ WW with
// other bands and points), CQ-M International DX and CQMM DX.
#pragma once
#include "rules/hf/rules_hf.h"

#include <map>

// The score summary the family shares: one row per band, totals and the score line,
// with the columns the rule set lays out; ScoreOf forms the score from the totals.
class CRulesSummaryHf : public CRulesHf {
public:
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;

protected:
    // Totals by summary-label key.
    virtual int ScoreOf(const std::map<int, int>& totals) = 0;
    // QSOs a row's average divides by.
    virtual int QsosOfRow(int band);
    int m_mixedAverage = 0; // the average divides by the CW and SSB columns

private:
    int ValueOf(int key, int band);
    std::map<int, int> m_totals;
};

class CRulesCqwwDx : public CRulesSummaryHf {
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
    int ScoreOf(const std::map<int, int>& totals) override;
};

class CRulesGacwDx : public CRulesCqwwDx {
public:
    CRulesGacwDx();
    int GetQsoPoints(const tagQSO_v4* qso) override;
};

class CRulesCqM : public CRulesSummaryHf {
public:
    CRulesCqM();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf(const std::map<int, int>& totals) override;
    int QsosOfRow(int band) override;
};

class CRulesCqmm : public CRulesSummaryHf {
public:
    CRulesCqmm();
    int GetBandPointsFactor(int band) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int CountsForPrefixMultiplier(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ScoreOf(const std::map<int, int>& totals) override;
};
