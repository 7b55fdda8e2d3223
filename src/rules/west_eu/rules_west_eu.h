// The western European HF contests: REF (HF and 160 m) and Helvetia, the UBA DX, UBA
// spring and ON contests, King of Spain, PACC, the IARU Region 1 field days and four small
// memorial and grid-field contests (TOEC, MRAI, Marconi HF, Samuel Morse). Most split the
// world into the sponsor's country, whose stations send a department, canton, section or
// province, and the rest; which side the own station is on is known only once the log is
// open, so it is decided in SetupOwnStation.
#pragma once
#include "rules/hf/rules_hf_summary.h"

// Summary-label keys of these contests beyond those of the HF summary.
enum WestEuLabel : int { WEU_DPT = 11, WEU_RTTY = 21, WEU_PRO = 24, WEU_YRS = 34, WEU_EEC = 45, WEU_CAN = 50 };

// REF: French stations (France and its overseas countries) send their department.
class CRulesRefHf : public CRulesHfSummary {
public:
    CRulesRefHf();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    void FormatOwnStation(std::string* out) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RefSection; }
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_WORKING_CONDITIONS; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};

class CRulesRef160 : public CRulesRefHf {
public:
    CRulesRef160();
};

// Helvetia: Swiss stations send their canton and are worth 10 points to everyone.
class CRulesHelvetia : public CRulesHfSummary {
public:
    CRulesHelvetia();
    int ClassifyExchangeWord(const char* word) override;
    void SetModes(int modeCategory) override;
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

private:
    int m_mixed = 0;
    int m_rttyQsos = 0; // the RTTY QSOs behind the averages of the current pass

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::BreakTimes; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesCabrilloMode GetCabrilloMultiOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};

// UBA DX: Belgian stations send their UBA section; the others count EU countries (from the
// EEC country file), sections and Belgian prefixes.
class CRulesUbaDx : public CRulesHfSummary {
public:
    CRulesUbaDx();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int CountsForPrefixMultiplier(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

    // The call resolves in the EEC file to the country the QSO's entity is.
    static bool IsEecStation(const tagQSO_v4* qso);

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::UbaSection; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndProvince; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::WithInfoNarrow; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::PrefixesAndEecWhenDx; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY_WHEN_DX; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

// The UBA spring and ON contests: one band each (two for the ON contest on 80 m).
class CRulesUbaSpring : public CRulesHfSummary {
public:
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    explicit CRulesUbaSpring(bool onContest);
    // The ON contests rather than the UBA spring contests.
    bool IsOnContest() const;
    int ScoreOf() override;

private:
    bool m_onContest;
};

class CRulesUbaSpring80m : public CRulesUbaSpring {
public:
    CRulesUbaSpring80m() : CRulesUbaSpring80m(false) {}

    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndProvince; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::WithInfo; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
    unsigned GetZoneViewFlags() override;

protected:
    explicit CRulesUbaSpring80m(bool onContest);
};

class CRulesUbaSpring6m : public CRulesUbaSpring {
public:
    CRulesUbaSpring6m() : CRulesUbaSpring6m(false) {}

    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mixed; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndProvince; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::WithInfo; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }

protected:
    explicit CRulesUbaSpring6m(bool onContest);
};

class CRulesUbaSpring2m : public CRulesUbaSpring {
public:
    CRulesUbaSpring2m() : CRulesUbaSpring2m(false) {}

    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mixed; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndProvince; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::WithInfo; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }

protected:
    explicit CRulesUbaSpring2m(bool onContest);
};

// The ON contests: the UBA spring contests' rules, held among Belgian stations.
class CRulesOnContest80m : public CRulesUbaSpring80m {
public:
    CRulesOnContest80m() : CRulesUbaSpring80m(true) {}
};

class CRulesOnContest6m : public CRulesUbaSpring6m {
public:
    CRulesOnContest6m() : CRulesUbaSpring6m(true) {}
};

class CRulesOnContest2m : public CRulesUbaSpring2m {
public:
    CRulesOnContest2m() : CRulesUbaSpring2m(true) {}
};

// King of Spain: Spanish stations send their province.
class CRulesKingOfSpain : public CRulesHfSummary {
public:
    CRulesKingOfSpain();
    void SetupOwnStation() override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::UreSection; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};

// PACC: Dutch stations send their province; they count countries with the call areas of
// the large countries, the others count the provinces.
class CRulesPacc : public CRulesHfSummary {
public:
    CRulesPacc();
    int IsCallAreaCountry(const char* countryPrefix) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    void FormatOwnStation(std::string* out) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ExchangeOrDx; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallAreaUnlessDx; }
};

// IARU Region 1 Field Day: portable stations against fixed ones; countries multiply.
class CRulesIaruFdR1 : public CRulesHfSummary {
public:
    CRulesIaruFdR1();
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // "/P", "/M", "/MM" or "/AM".
    static bool IsPortableStation(const char* call);

protected:
    int ScoreOf() override;
    int m_ownPortable = 0;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::SkipZone; }
};

class CRulesIaruFdR1Darc : public CRulesIaruFdR1 {
public:
    CRulesIaruFdR1Darc();

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Dok; }
};

class CRulesIaruFdR1Rsgb : public CRulesIaruFdR1 {
public:
    CRulesIaruFdR1Rsgb();
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

private:
    int m_cw = 0;
};

// TOEC: grid fields (the first two characters of the square) multiply.
class CRulesToec : public CRulesHfSummary {
public:
    CRulesToec();
    void NormaliseMultiplierText(char* text) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Square; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::Zones; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
};

// MRAI: the year of the first QSO with the honoured station multiplies; one row per mode.
class CRulesMrai : public CRulesHfSummary {
public:
    CRulesMrai();
    int ClassifyExchangeWord(const char* word) override;
    void SetModes(int modeCategory) override;
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

private:
    int m_points = 0, m_years = 0, m_qsos = 0, m_dupes = 0;

public:
    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ByMode; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_ALL_MODES | RULES_ZONEVIEW_NO_ALL_BANDS; }
};

class CRulesMarconiHf : public CRulesHfSummary {
public:
    CRulesMarconiHf();

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountry; }
};

// Samuel Morse Memorial: the ITU zone is sent; countries multiply once.
class CRulesSamuelMorseMemorial : public CRulesHfSummary {
public:
    CRulesSamuelMorseMemorial();
    int GetQsoPoints(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountry; }
};
