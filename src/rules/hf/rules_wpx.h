// Prefix contests: CQ WPX (CW, SSB and RTTY forms, chosen by the log's mode category),
// whose score is the QSO points times the WPX prefixes, with points doubled on the low
// bands; and South America 10 m, one band scored by mode, whose multipliers are the CQ
// zones and prefixes of the band.
#pragma once
#include "rules/hf/rules_hf_summary.h"

class CRulesCqwwWpx : public CRulesHfSummary {
public:
    CRulesCqwwWpx();
    int GetQsyLimitPerHour() override;
    int GetBandPointsFactor(int band) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    int bRtty = 0;

protected:
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::StateOrProvince; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesAdifExchange GetAdifExchange() override { return RulesAdifExchange::Prefix; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Prefix; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::PrefixDigitGrid; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_FIXED_DISPLAY | RULES_MULTWND_FIXED_ORDER | RULES_MULTWND_NO_BANDS_ITEM; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::Prefix; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::Prefix; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::PrefixAndZone; }
};

class CRulesSa10 : public CRulesHfSummary {
public:
    CRulesSa10();
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    int TotalOf(int key, int sum) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Prefix; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::PrefixDigitGrid; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_FIXED_DISPLAY | RULES_MULTWND_FIXED_ORDER | RULES_MULTWND_NO_BANDS_ITEM; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
    int ExchangeIsStateInUsa() override { return 1; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::PrefixAndZone; }
};
