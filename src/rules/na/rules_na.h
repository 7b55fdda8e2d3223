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
    // These share one number range with the HF summary's keys, since both reach ValueOf as a plain
    // int. A new key must therefore differ from those as well as from the ones here.
    NA_DIGITAL = 22, NA_Q_PH = 37, NA_Q_CW = 38, NA_P_PH = 46, NA_P_CW = 47,
};

// Takes the values of its summary rows from CRulesHfSummary, as it overrides ScoreOf but not
// ValueOf. The exchange is described in several places that have to agree: the field list, the
// character classes, the ADIF forms and the exchange check. Change its make-up in all of them
// together.
class CRulesArrlSweepstakes : public CRulesHfSummary {
public:
    CRulesArrlSweepstakes();
    int GetFieldCharClass(int entryFieldKind) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    // The list is handed out as a pointer to const: callers read it and must not change or delete
    // it.
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    // Gets no QSO or band, so the score has to come from totals already kept when it is called.
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSection; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Sweepstakes; }
    RulesAdifExchange GetAdifExchange() override { return RulesAdifExchange::Sweepstakes; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Sweepstakes; }
    int UsesPrecedenceMacro() override { return 1; }
    RulesLearntField GetLearntField() override { return RulesLearntField::WholeExchange; }
    int ReportInSecondExchange() override { return 1; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::Sweepstakes; }
};

// Changes single summary cells through GetSummaryCell besides supplying values through ValueOf, so
// a wrong figure in the sheet can stem from either. The received class is written to ADIF as such,
// while the learnt field is the information field alone.
class CRulesArrlFd : public CRulesHfSummary {
public:
    CRulesArrlFd();
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    int GetDupeMode(int mode) override;

    // Public, so code outside the class can set it. Until then it is 1, which leaves a product
    // unchanged.
    int nPowerFactor = 1;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSection; }
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_FIELD_DAY_SHEET; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::FieldDay; }
    RulesAdifExchange GetAdifExchange() override { return RulesAdifExchange::FieldDayClass; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::FieldDay; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_BANDS_AND_MODES; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

// Has no points or validity method of its own: both come from the base classes, and only the word
// classes, summary values and score are particular to it.
class CRulesArrlRoundUp : public CRulesHfSummary {
public:
    CRulesArrlRoundUp();
    int ClassifyExchangeWord(const char* word) override;
    int GetQsyLimitPerHour() override;
    // Kept apart from the constructor because it is virtual: a call from a base constructor would
    // not reach this override, the derived part not being built yet.
    void SetupOwnStation() override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSection; }
    // A W/VE station sends its state or province, a DX station a serial number, so the sent text
    // depends on the own station. Both RAC contests use the same choice.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    int ExchangeIsStateInUsa() override { return 1; }
};

// The NAQP and NCCC lists: texts ended by an empty text, ':' texts are group headers.
extern const char* const kNaqpList[];
// Declared without a length, like the list above it, so sizeof cannot count it: a walk runs to the
// end text, and the headers it passes are not multipliers.
extern const char* const kNcccList[];

// North American countries count as multipliers here besides the states and provinces. That rule
// is spread over the continent question, the country questions and FindHomeCountry, which have to
// be changed together.
class CRulesNaqp : public CRulesHfSummary {
public:
    CRulesNaqp();
    int ClassifyExchangeWord(const char* word) override;
    int IsMultiplierContinent(int continent) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    // Asks about a country what IsCountryMultiplier asks about a QSO. The two must agree, or a
    // country could count in one place and be missing in another.
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::NorthAmericanLocation; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::NorthAmericanQsoParty; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::WithInfo; }
    // Differs from both sprints, which answer Own.
    RulesNameMacro GetNameMacro() override { return RulesNameMacro::Received; }
    RulesLearntField GetLearntField() override { return RulesLearntField::WholeExchange; }
    RulesScpExchange GetScpExchange() override { return RulesScpExchange::Whole; }
    int UsesOperatorNameCommand() override { return 1; }
    int ExchangeIsStateInUsa() override { return 1; }
};

// A sibling of CRulesNcccSprint, not its base: the settings the two have in common are written out
// in both, so a change meant for both sprints has to be made twice. This one adds its own validity
// check, points, exchange fields, exchange check and window flags.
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

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::NorthAmericanLocation; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::NorthAmericanSprint; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountryPerBandAndMode; }
    // Separate flags joined with OR; returning one alone would drop the others, as the result
    // replaces the base class's answer and does not add to it.
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_SHOW_ALL | RULES_MULTWND_FIXED_ORDER | RULES_MULTWND_NO_BANDS_ITEM; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
    RulesNameMacro GetNameMacro() override { return RulesNameMacro::Own; }
    RulesMessageSet GetMessageSetChoice() override { return RulesMessageSet::BySecondExchange; }
    RulesLearntField GetLearntField() override { return RulesLearntField::WholeExchange; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::Sprint; }
    int ExchangeIsStateInUsa() override { return 1; }
};

// Leaves QSO validity, points and exchange fields to the base classes, unlike CRulesNaSprint, and
// has no window flags or exchange check of its own.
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

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::NorthAmericanLocation; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::NorthAmericanSprint; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountryPerBandAndMode; }
    RulesNameMacro GetNameMacro() override { return RulesNameMacro::Own; }
    RulesMessageSet GetMessageSetChoice() override { return RulesMessageSet::BySecondExchange; }
    RulesLearntField GetLearntField() override { return RulesLearntField::WholeExchange; }
    int ExchangeIsStateInUsa() override { return 1; }
};

// The length is not part of this declaration, so sizeof does not work on it where only this header
// is included.
extern const char* const kRacList[];

// Both RAC contests: Canada works everybody, the world works Canada.
class CRulesRac : public CRulesHfSummary {
public:
    CRulesRac();
    // Both RAC contests run this one, as neither derived class overrides it.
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

// Points, multipliers and score all come from CRulesRac, whose constructor runs through the
// implicit one here. Only output and window settings are added, and CRulesRacWinter repeats the
// same ones, so keep the two in step.
class CRulesRacDay : public CRulesRac {
public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::BandModeInfoZone; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_BANDS_AND_MODES; }
    // Matters because the RAC contests include 6 m and 2 m: a QSO on 50.125 MHz is written as
    // 50125 and not as a band name.
    int WritesKilohertzAbove30MHz() override { return 1; }
    int ExchangeIsStateInUsa() override { return 1; }
};
// Repeats the settings of CRulesRacDay instead of inheriting them. A setting placed in CRulesRac
// would reach both contests.
class CRulesRacWinter : public CRulesRac {
public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::BandModeInfoZone; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_BANDS_AND_MODES; }
    int WritesKilohertzAbove30MHz() override { return 1; }
    int ExchangeIsStateInUsa() override { return 1; }
};

// Also the base of CRulesCqww160, which takes over its multipliers, points, exchange fields,
// values and score. A change to any of these changes the CQ 160 m results too.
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

public:
    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneOrForeignCountry; }
    int ExchangeIsStateInUsa() override { return 1; }
};

// Overrides no scoring method. The CRulesLotw constructor runs first, so what this constructor
// sets replaces the values made there.
class CRulesCqww160 : public CRulesLotw {
public:
    CRulesCqww160();

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSectionOrZone; }
    RulesAdifExchange GetAdifExchange() override { return RulesAdifExchange::CqZoneOrState; }
    // Replaces the layout of CRulesLotw, while the answer of ExchangeIsStateInUsa is inherited as
    // it is.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneOrForeignCountryShort; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
};
