// The island, Asian and Pacific HF contests: IOTA, All Asian DX, JIDX, KCJ (and its
// Topband form), JARTS WW RTTY, YOTA, Oceania DX, the Asia Pacific Sprint and WAPC. Several split the world into a home area and
// the rest; the side of the own station is only known once the log is open, so it is
// decided in SetupOwnStation, never in a constructor.
#pragma once
#include "rules/hf/rules_hf_summary.h"

// Summary-label keys of these contests beyond those of the HF summary.
enum AsiaLabel : int { ASIA_PRO = 24, ASIA_PRE = 25, ASIA_IOTA = 30, ASIA_CTY = 33, ASIA_AGE = 57, ASIA_STA = 58 };

// Scores by island references. The summary hooks ValueOf, TotalOf, ScoreOf and GetSummaryCell
// belong together here, because a mixed log needs a cell and a total for each mode; a change to
// the columns has to be followed through all four.
class CRulesIota : public CRulesHfSummary {
public:
    CRulesIota();
    // No buffer size is passed, so the text written must fit what the caller provides.
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    // A pointer is handed out, so the list behind it must outlive the call; a local vector would
    // not do.
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    // The untyped out pointer hides its target from the compiler: caller and override must agree
    // on the type for this contest's exchange.
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int TotalOf(int key, int sum) override;
    int ScoreOf() override;

private:
    // A mixed log shows the references twice, once per mode; the second column is SSB's.
    int m_mixed = 0;
    int m_ssbColumn = 0;
    // Separate counts per mode, since a reference worked on CW and on SSB stands in both columns.
    // They read 0 until first filled.
    int m_cwRefs = 0;
    int m_ssbRefs = 0;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesCabrilloMode GetCabrilloMultiOpMode() override { return RulesCabrilloMode::Mode; }
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_IOTA_LINES; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Iota; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::BandModeInfo; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::IotaReferences; }
    // The flags are single bits joined with |; a further restriction is added to the expression,
    // not put in its place.
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_FIXED_DISPLAY | RULES_MULTWND_FIXED_ORDER; }
    // The learnt field, the RTTY and QSY multipliers and the spot multipliers all name MiscInfo,
    // because the reference is kept there. Moving it elsewhere means changing the four together.
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::MiscInfo; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::MiscInfo; }
    int GetRunMultSplitModeCategory() override { return QX_MODECATEGORY_MIXED; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::Iota; }
    RulesSpotExchange GetSpotExchange() override { return RulesSpotExchange::Iota; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::MiscInfoAndZone; }
};

// Multipliers differ by side: the country tests and the prefix test both take part, and
// SetupOwnStation has to run before their answers can be relied on.
class CRulesAllAsian : public CRulesHfSummary {
public:
    CRulesAllAsian();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    void SetupOwnStation() override;
    // Judges a logged QSO, while CountryIsMultiplier judges a bare entity with no QSO at hand. A
    // change to the country rule has to reach both.
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int CountsForPrefixMultiplier(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::PrefixIfDx; }
    // The value is the same for both sides; the condition "when DX" lies in the enumerator and is
    // applied by whoever reads it. The getter therefore needs no own-station state. The
    // check-country, RTTY, QSY and spot choices work in the same way and should keep the same
    // condition.
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::PrefixesWhenDx; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::PrefixWhenDx; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::PrefixWhenDx; }
    int KeepsAsiaticTurkey() override { return 1; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::CountedPrefixWhenDx; }
};

// Splits the contest into a home side and the rest, so validity, points, exchange fields and
// multipliers all depend on the side found in SetupOwnStation.
class CRulesJidx : public CRulesHfSummary {
public:
    CRulesJidx();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    // The home country can be looked up from a QSO or, in the next method, from an entity alone;
    // both have to lead to the same home entry.
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneIfDx; }
    int ExchangeIsStateInUsa() override { return 1; }
};

// Has the same home-side structure as CRulesJidx but declares no IsQsoValid or ValueOf, so those
// answers come from the base class.
class CRulesKcj : public CRulesHfSummary {
public:
    CRulesKcj();
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneIfDx; }
};

// Takes points, multipliers, exchange and score from CRulesKcj unchanged. Its constructor runs
// after the base one and can therefore replace settings made there; a change to CRulesKcj reaches
// this contest too.
class CRulesKcjTopband : public CRulesKcj {
public:
    CRulesKcjTopband();

    // Output, windows and keying.
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
};

// Has no SetupOwnStation of its own: no home side is decided at that point.
class CRulesJarts : public CRulesHfSummary {
public:
    CRulesJarts();
    int ClassifyExchangeWord(const char* word) override;
    // Decides by country prefix whether call areas count in place of the country. It goes with the
    // CallArea layout below, which shows the same split.
    int IsCallAreaCountry(const char* countryPrefix) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Continent; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallArea; }
};

// Overrides only scoring, multipliers and the exchange; output, windows and keying stay as the
// base class has them.
class CRulesYota : public CRulesHfSummary {
public:
    CRulesYota();
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

// Prefixes are the multipliers on both sides: the layout, RTTY and QSY choices below carry no DX
// condition, unlike those of CRulesAllAsian. The side matters for validity and points.
class CRulesOcDx : public CRulesHfSummary {
public:
    CRulesOcDx();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountsForPrefixMultiplier(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Prefix; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::Prefixes; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_NO_COPY; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::Prefix; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::Prefix; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::PrefixAndZone; }
};

// Declares no GetQsoPoints, so points come from the base class; what is special lies in which QSOs
// are valid and in the score.
class CRulesApSprint : public CRulesHfSummary {
public:
    CRulesApSprint();
    void SetupOwnStation() override;
    int IsQsoValid(const tagQSO_v4* qso) override;

    // The call resolves to an entity of the Asia-Pacific list, or to an oblast of Asiatic
    // Russia on that list (never without the oblast file).
    static bool IsAsiaPacificCall(const char* call);

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Prefix; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::PrefixDigitGrid; }
    // NO_BANDS_ITEM joins the two flags that IOTA also uses.
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_FIXED_DISPLAY | RULES_MULTWND_FIXED_ORDER | RULES_MULTWND_NO_BANDS_ITEM; }
    RulesMessageSet GetMessageSetChoice() override { return RulesMessageSet::ByExchange; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::Prefix; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::PrefixAndZone; }
};

class CRulesWapc : public CRulesHfSummary {
public:
    CRulesWapc();
    // Takes band and mode, so one multiplier can weigh differently from band to band; sums over
    // bands have to use the weight and not a plain count.
    int GetBandMultiplierWeight(int band, int mode) override;
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::ExchangeOrSerialWhenDx; }
};

// CQIR Ireland Calling: Irish counties, doubled points for QSOs with a county.
class CRulesCqIr : public CRulesHfSummary {
public:
    CRulesCqIr();
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override;
    // Settles which side the own station is on; the country test, the points and the score must
    // not be asked for before it has run.
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialOrSecondExchange; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::WithInfo; }
    // Bands and modes are shown mixed in the zone view.
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_BANDS_AND_MODES; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfo; }
};

// LABRE DX and CVA DX: Brazil sends its state, the world its continent; countries and
// states are the multipliers.
class CRulesBrazilDx : public CRulesHfSummary {
public:
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindSecondExchangeCountry(const tagQSO_v4* qso) override;
    int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out) override;

protected:
    // Protected, so only derived classes can build one, and each has to pass its continent list
    // and file ID. The list comes without a length, so its end must be recognisable or its size
    // agreed.
    explicit CRulesBrazilDx(const char* const* continents, const char* fileId);
    // Points on the own country, the own continent and another continent.
    int PointsBy(const tagQSO_v4* qso, int factor, int ownCountry, int ownContinent, int otherContinent);
    int ValueOf(int key, int band, int mode) override;
    int ScoreOf() override;
};

// Adds a QSY limit per hour and a points factor per band to the shared rules; PointsBy has a
// factor parameter to take such a value.
class CRulesLabreDx : public CRulesBrazilDx {
public:
    CRulesLabreDx();
    int GetQsyLimitPerHour() override;
    int GetBandPointsFactor(int band) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
};

// Declares no band factor or QSY limit of its own, so both stay as inherited. The Cabrillo
// location is taken from the exchange.
class CRulesCvaDx : public CRulesBrazilDx {
public:
    CRulesCvaDx();
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Exchange; }
};
