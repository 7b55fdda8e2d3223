// The Italian, German, British and Irish HF contests: ARI DX, ARI 40/80 m and ARI Sezioni;
// WAG, DARC 10 m, DARC HSW, the DARC Xmas/Easter/RTTY short family, AGCW HNY and DTC;
// RSGB 160 m, 80 m Club Championship, AFS, Commonwealth, 21/28 MHz and UK/EI DX. Most
// split the world into the home society's stations and the rest; which side the own
// station is on is decided in SetupOwnStation, once its call is resolved.
#pragma once
#include "rules/hf/rules_hf_summary.h"

#include <map>
#include <string>

// The summary of these contests: the HF layout, with the averages, totals and score line
// each contest words its own way.
class CRulesIdgSummary : public CRulesHfSummary {
public:
    // Summary-label keys beyond the HF ones.
    enum IdgLabel : int { RTTY = 21, PRO = 24, DIST = 48, BONUS = 49, DOK = 52 };

protected:
    // A mixed log's average also counts the RTTY column when asked.
    int AverageQsos(int band, int mode) override;
    // The ScoreOf formulas are written in terms of these totals, so a key used there has to be one
    // that ValueOf can answer for the contest.
    int Sum(int key) const { return Total(key); }
    // Returns 1 or 0 as an int so that a constructor can store it in m_mixedAverage or pass it to
    // AppendBand as it is. It depends on the log header, so the header's mode category must be
    // settled before a rule set is built.
    int IsMixedLog() const { return HeaderModeCategory() == 2 ? 1 : 0; }
    // The average of a mixed log also divides by the RTTY column.
    int m_rttyAverage = 0;

    // The own station's sent exchange from the log header.
    std::string SentExchange() const;
    // The QSO's received information field as text.
    static std::string MiscOf(const tagQSO_v4* qso);
    // The information field's position when call and field are given.
    const std::vector<unsigned>* MiscField(const tagQSO_v4* qso);
    // An exact comparison with szOwnCall: a call that differs only by a suffix is a different
    // call. The QSO pointer is not checked, so the caller must have a QSO.
    bool IsOwnCall(const tagQSO_v4* qso) const;
    // A DOK: longer than one character, with a letter; "NM" (no member) is not one.
    static bool IsDokSyntax(const char* text);
    // A non-null answer for the found-or-not questions whose answer is not a map key.
    Found Yes();

private:
    // Yes() gives out the address of this string, so that answer is good only as long as the rule
    // set lives. What matters to the found-or-not questions is that the pointer is not null, not
    // the text behind it.
    std::string m_yes = "1";
};

// Italy.

class CRulesAriBase : public CRulesIdgSummary {
public:
    // None of the three ARI rule sets overrides this again, so a change here reaches them all.
    void SetModes(int modeCategory) override;

protected:
    // Protected because the class is only meant as the common part of the ARI rule sets.
    CRulesAriBase();
    // Simply the reverse of bOwnStationDx, so it means something only once SetupOwnStation has
    // settled the side.
    bool IsItalianOwn() const { return !bOwnStationDx; }
    Found HomeOf(const tagCTY_ENTITY* entity);
};

// Answers the multiplier and home-country questions in two forms, for a QSO and for a bare entity.
// A change to the rule in one form needs the matching change in the other, or the same station
// gets two different answers.
class CRulesAri : public CRulesAriBase {
public:
    CRulesAri();
    int ClassifyExchangeWord(const char* word) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::AriMember; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};

// Overrides the same questions as CRulesAri but derives from the common base and not from that
// class, so a change made there does not carry over.
class CRulesAri4080 : public CRulesAriBase {
public:
    CRulesAri4080();
    int ClassifyExchangeWord(const char* word) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::AriSection; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    // This layout and the zone view flags below are set here and not in the common base, so
    // CRulesAri keeps the inherited answers.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::BandsAndModes; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_BANDS_AND_MODES; }
};

// Leaves both forms of FindHomeCountry to the base classes and instead takes over the exchange
// questions: where the text lies in the record, whether it is a multiplier and whether an offered
// value fits.
class CRulesAriSezioni : public CRulesAriBase {
public:
    CRulesAriSezioni();
    int ClassifyExchangeWord(const char* word) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    // Replaces the version in CRulesIdgSummary, so the addition of the RTTY count there applies
    // only if this override calls it.
    int AverageQsos(int band, int mode) override;
    std::string TotalsAverage() override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Exchange; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::BandsAndModesNamed; }
    // This rule set alone among the ARI ones chooses its own multiplier layout.
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::ZonesWithSecondList; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
};

// Germany.

class CRulesWag : public CRulesIdgSummary {
public:
    CRulesWag();
    // The only override of this method in the header. WAG needs it because its multiplier is the
    // district letter, while the DARC contests below work with the received DOK as text.
    void NormaliseMultiplierText(char* text) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    // The entity form carries the rule, and the QSO form resolves the entity and then asks it. The
    // two forms of FindHomeCountry are split the same way, so a change of rule belongs in the
    // entity form.
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;

protected:
    // No ValueOf override goes with this one: WAG uses the MLTS and DXC columns as the base class
    // supplies them.
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Dok; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    // Fits SetupOwnStation, which turns bSerialNumbers on for a foreign station and off for a
    // German one.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_BANDS_AND_MODES; }
};

// The DOK is the received information field. GetMultiplierText copies it out, GetExchangeFields
// tells where it lies in the record and FindExchangeMultiplier judges its form; the three have to
// go on meaning the same field.
class CRulesDarc10 : public CRulesIdgSummary {
public:
    CRulesDarc10();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    // Needed for the DOK key, which the base class does not know; the count comes from the zone
    // tracker.
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Dok; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::BandsAndModesDok; }
    // Shows both multiplier kinds that the constructor puts in dwMultKinds: DOKs, which are kept
    // as zones, and countries.
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::ZonesAndEntities; }
    // The same field that MiscField points to and CopyMisc reads.
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

// An object of this class does more than hold settings: constructing one fills the shared special
// texts and destroying it empties them, so its lifetime decides when FindHomeCountry can find
// them.
class CRulesDarcHsw : public CRulesIdgSummary {
public:
    CRulesDarcHsw();
    // Has work of its own, the emptying of the shared set, so it must run even when the object is
    // deleted through a base pointer.
    ~CRulesDarcHsw() override;
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    // Only a mixed log is treated specially, getting CW, SSB and FM; a single-mode category goes
    // on to the base class.
    void SetModes(int modeCategory) override;
    // Only the QSO form is overridden, because the rule looks at the received text and a bare
    // entity has none.
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

    // The program-wide special texts (fixed keys and "DARC_HSW_DOK.DAT"); empty while no
    // HSW rule set exists.
    static int SpecialKeyCount();

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Dok; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    // Zones alone, since countries do not enter the score of this contest.
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::Zones; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

// Also serves as the base of the Easter and RTTY short contests, which change nothing but the file
// id. A change to scoring, columns or output here therefore changes all three.
class CRulesDarcXmas : public CRulesIdgSummary {
public:
    // The default is the Christmas contest's own id; derived classes pass theirs. Explicit keeps a
    // plain string from being turned into a rule set by accident.
    explicit CRulesDarcXmas(const char* fileId = "DARC_XMAS");
    int ClassifyExchangeWord(const char* word) override;
    void SetupOwnStation() override;
    // Goes by the received exchange and not by MiscField as the other two DARC contests do,
    // because a station may send a DOK, "NM" or a number.
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Dok; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ExchangeNameDokXmas; }
    // Matches the score, which adds the DOK and PFX totals before multiplying by the points.
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::ZonesAndPrefixes; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
    RulesMessageSet GetMessageSetChoice() override { return RulesMessageSet::ByExchange; }
    // Prefixes are multipliers here beside the DOKs, so this answer and the two after it all name
    // the counted prefix; the one for spots names the zone as well.
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::CountedPrefix; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::CountedPrefix; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::CountedPrefixAndZone; }
};

// Plays by the Christmas rules unchanged; only the file id passed up is different.
class CRulesDarcEaster : public CRulesDarcXmas {
public:
    CRulesDarcEaster() : CRulesDarcXmas("DARC_EASTER") {}
};

// Nothing is set here for RTTY: columns, bands and points are those of the Christmas rule set, and
// only the file id differs.
class CRulesDarcRttyShort : public CRulesDarcXmas {
public:
    CRulesDarcRttyShort() : CRulesDarcXmas("DARC_RTTY_SHORT") {}
};

// The score is the plain sum of points, so the class overrides none of the multiplier questions
// and leaves dwMultKinds at 0.
class CRulesAgcwDtc : public CRulesIdgSummary {
public:
    CRulesAgcwDtc();
    void SetupOwnStation() override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeUnlessDx; }
    // With no multipliers in the contest there is nothing to gain by moving a station to another
    // band, and spots have none to show either.
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::NeverSuggested; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::None; }
};

// The multipliers come from the received information field, and countries never count.
// GetQsoPoints is not overridden, so the value of a QSO is decided in the base classes.
class CRulesAgcwHny : public CRulesIdgSummary {
public:
    CRulesAgcwHny();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    Found FindExchangeMultiplier(char* text) override;
    // Works on a copy of the QSO with the offered text put in its information field, so the
    // caller's record stays unchanged.
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ScoreOf() override;

private:
    // Backs the pointer that FindHomeCountry returns. It holds the key of the last QSO asked
    // about, and CheckExchangeValue overwrites it too.
    std::string m_memberLetter;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ExchangeNameWithInfo; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::Zones; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

// Britain and Ireland.

class CRulesRsgb160 : public CRulesIdgSummary {
public:
    CRulesRsgb160();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    // The entity form of the question above it; both have to apply the same rule for the own side.
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndProvince; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ByModeBands; }
    // Two separate flags are combined here, so dropping one leaves the other in force.
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_ALL_MODES | RULES_ZONEVIEW_NO_ALL_BANDS; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

// Of the scoring methods only ScoreOf is replaced; validity, QSO points and column values are
// inherited. The answers about RTTY, QSY and spot multipliers are all None, and CRulesRsgbAfs
// inherits them.
class CRulesRsgb80Cc : public CRulesIdgSummary {
public:
    CRulesRsgb80Cc();

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RsgbClub; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountryShort; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::None; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::None; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::None; }
};

// Takes ScoreOf from the 80 m Club Championship, so a change to that formula changes this contest
// as well. What it replaces itself is output: the Cabrillo mode and the check-country layout.
class CRulesRsgbAfs : public CRulesRsgb80Cc {
public:
    CRulesRsgbAfs();

    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::None; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountry; }
};

class CRulesRsgbCmw : public CRulesIdgSummary {
public:
    CRulesRsgbCmw();
    ~CRulesRsgbCmw() override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // The bonus of one band: per call area at most 3 QSOs, plus the headquarters, times 20.
    static int BonusOfBand(int band);

protected:
    int ValueOf(int key, int band, int mode) override;
    // ValueOf, AveragePoints, TotalsAverage and ScoreOf are all replaced in this class; they need
    // to treat the band bonus alike, or the columns and the score line disagree.
    int AveragePoints(int band, int mode) override;
    std::string TotalsAverage() override;
    int ScoreOf() override;

private:
    // Owned by this rule set and freed with it. The pointer can be null until a map is made, and
    // holding it makes the class impossible to copy.
    std::unique_ptr<std::map<std::string, int>> m_ukPrefixes;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_OPEN_OVERLAY; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Commonwealth; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::HeadquartersAndEntities; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
    RulesSecondMultiplier GetSecondMultiplier() override { return RulesSecondMultiplier::MiscInfo; }
};

class CRulesRsgb1510 : public CRulesIdgSummary {
public:
    CRulesRsgb1510();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    // Takes a country prefix as text, not a QSO or an entity; no other rule set in this header
    // overrides it.
    int IsCallAreaCountry(const char* countryPrefix) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_OPEN_OVERLAY; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndProvince; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallAreaOrInfoWhenDx; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

class CRulesUkEi : public CRulesIdgSummary {
public:
    CRulesUkEi();
    // Makes the points depend on the band, which no other rule set in this header does through
    // this method.
    int GetBandPointsFactor(int band) override;
    void SetupOwnStation() override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    // The two country-multiplier questions and IsQsoValid are not overridden here, so the base
    // classes answer them.
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndProvince; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::WithInfo; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};
