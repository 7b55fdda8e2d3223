// The CQ WW DX family: HF contests whose score is the QSO points times the countries
// (and zones, states and provinces, or prefixes) counted once per band. CQ WW DX in its
// CW/SSB and RTTY forms (chosen by the log's mode category), GACW WWSA DX (CQ WW with
// other bands and points), CQ-M International DX and CQMM DX.
#pragma once
#include "rules/hf/rules_hf_summary.h"

// The log header's mode category, read once in the constructor, splits this class into its two
// forms. Later calls go by bRtty and do not look at the mode category again, so a changed category
// takes a new object.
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

    // 1 for the RTTY form, 0 otherwise. It must agree with the tables and columns the constructor
    // loaded: setting it alone would make ScoreOf read an SP column that was never laid out.
    int bRtty = 0;

protected:
    // Called for the score row of the summary, after the totals row has fixed the values it reads.
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::StateOrProvince; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::CqwwState; }
    RulesAdifExchange GetAdifExchange() override { return RulesAdifExchange::CqZone; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Cqww; }
    RulesLearntField GetLearntField() override { return RulesLearntField::MiscInfoInRtty; }
    int GetRunMultSplitModeCategory() override { return QX_MODECATEGORY_RTTY; }
    RulesScpExchange GetScpExchange() override { return RulesScpExchange::InfoFirst; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::CqZone; }
    int ExchangeIsStateInUsa() override { return 1; }
};

// Inherits the zone and country multipliers and ScoreOf from CQ WW, and replaces the points and
// most output choices. A change to the base constructor or its ScoreOf therefore reaches this
// contest too.
class CRulesGacwDx : public CRulesCqwwDx {
public:
    CRulesGacwDx();
    // Does not look at bRtty, so the points are the same in either mode category.
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::None; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Exchange; }
    RulesAdifExchange GetAdifExchange() override { return RulesAdifExchange::None; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneIfDx; }
    RulesLearntField GetLearntField() override { return RulesLearntField::AfterReport; }
    // Takes back the RTTY category that the base names; without this override the contest would
    // inherit it.
    int GetRunMultSplitModeCategory() override { return -1; }
    RulesScpExchange GetScpExchange() override { return RulesScpExchange::AfterReport; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::Plain; }
};

// Countries are the sole multiplier, shown in the P150C column. The score is that column's total
// times the points.
class CRulesCqM : public CRulesHfSummary {
public:
    CRulesCqM();
    // Needed because bOwnStationDx depends on the own station's prefix: a prefix starting with R
    // gives 0, any other 1.
    void SetupOwnStation() override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    // Accepts every entity. The exception for maritime mobile is made per QSO in
    // IsCountryMultiplier, since an entity alone does not show the call.
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ZoneOrForeignCountry; }
};

// Countries and South American prefixes add up as multipliers. Points combine a word bonus, a band
// factor and the continent.
class CRulesCqmm : public CRulesHfSummary {
public:
    CRulesCqmm();
    // Takes the band index, not a frequency: indexes below 4 give 2, the others 1. GetQsoPoints
    // applies it to contacts outside the own country, not to the fixed 10, 3 and 1 point cases.
    int GetBandPointsFactor(int band) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    // Null for maritime mobile calls, in step with IsCountryMultiplier and
    // CountsForPrefixMultiplier, which refuse them as well.
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int CountsForPrefixMultiplier(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    // Names the received exchange for every QSO, even one with an empty call, which CQ WW leaves
    // out.
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::PrefixOrCountry; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::PrefixesAndEntities; }
    RulesExchangeCheck GetExchangeCheck() override { return RulesExchangeCheck::Offered; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::CountryAndCountedPrefix; }
};
