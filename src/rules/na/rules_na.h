// The North-American HF contests beyond ARRL DX, 10 m and 160 m: the ARRL Sweepstakes,
// Field Day and RTTY Roundup, the NAQP and the two sprints, the RAC contests, LoTW and
// CQ 160 m. Each keeps the score summary of the HF contests and uses the exchange lists of
// the ARRL rule sets.
#pragma once
#include "rules/hf/rules_arrl_dx.h"
#include "rules/hf/rules_hf_summary.h"

#include <set>
#include <string>

// W/VE and its possessions: the home stations of Sweepstakes and Field Day.
const std::set<std::string>& NA_wveAndPossessions();

// Summary-label keys of these contests beyond those of the HF summary.
enum NaLabel : int {
    NA_DIGITAL = 22, NA_Q_PH = 37, NA_Q_CW = 38, NA_P_PH = 46, NA_P_CW = 47,
};

class CRulesArrlSweepstakes : public CRulesHfSummary {
public:
    CRulesArrlSweepstakes();
    int GetFieldCharClass(int entryFieldKind) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;
};

class CRulesArrlFd : public CRulesHfSummary {
public:
    CRulesArrlFd();
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    int GetDupeMode(int mode) override;

    int nPowerFactor = 1;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

class CRulesArrlRoundUp : public CRulesHfSummary {
public:
    CRulesArrlRoundUp();
    int ClassifyExchangeWord(const char* word) override;
    int GetQsyLimitPerHour() override;
    void SetupOwnStation() override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

// The NAQP and NCCC lists: texts ended by an empty text, ':' texts are group headers.
extern const char* const kNaqpList[];
extern const char* const kNcccList[];

class CRulesNaqp : public CRulesHfSummary {
public:
    CRulesNaqp();
    int ClassifyExchangeWord(const char* word) override;
    int IsMultiplierContinent(int continent) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

class CRulesNaSprint : public CRulesHfSummary {
public:
    CRulesNaSprint();
    int ClassifyExchangeWord(const char* word) override;
    int GetFieldCharClass(int entryFieldKind) override;
    int IsMultiplierContinent(int continent) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

class CRulesNcccSprint : public CRulesHfSummary {
public:
    CRulesNcccSprint();
    int ClassifyExchangeWord(const char* word) override;
    int GetFieldCharClass(int entryFieldKind) override;
    int IsMultiplierContinent(int continent) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

extern const char* const kRacList[];

// Both RAC contests: Canada works everybody, the world works Canada.
class CRulesRac : public CRulesHfSummary {
public:
    CRulesRac();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // A station of a Canadian country whose call does not begin with VE0.
    bool IsCanadian(const char* countryPrefix, const char* call) const;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

class CRulesRacDay : public CRulesRac {};
class CRulesRacWinter : public CRulesRac {};

class CRulesLotw : public CRulesHfSummary {
public:
    CRulesLotw();
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

class CRulesCqww160 : public CRulesLotw {
public:
    CRulesCqww160();
};
