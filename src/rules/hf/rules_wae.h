// The Worked All Europe DX contest. In its CW and SSB forms the world is two sides,
// Europe and the rest: only QSOs across count, the multipliers are the countries (and
// the call areas of nine large countries) of the other side, and QTCs (relayed reports of
// earlier QSOs) go from the non-European to the European side, one point each. In its
// RTTY form every continent boundary counts and QTCs go both ways. Multipliers weigh
// more on the low bands.
#pragma once
#include "rules/hf/rules_hf_summary.h"

class CRulesWaedc : public CRulesHfSummary {
public:
    CRulesWaedc();
    int CanSendQtcTo(const char* call) override;
    int CanReceiveQtcFrom(const char* call) override;
    int GetBandMultiplierWeight(int band, int mode) override;
    int IsMultiplierContinent(int continent) override;
    int IsCallAreaCountry(const char* countryPrefix) override;
    void SetupOwnStation() override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    int bRtty = 0;

protected:
    int ValueOf(int key, int band, int mode) override;
    int TotalOf(int key, int sum) override;
    int ScoreOf() override;

private:
    // 1 when a station of the continent is on the other side of the own station.
    int IsAcross(int continent) const;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::Dok; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Serial; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallArea; }
    RulesRttyMultiplier GetRttyMultiplier() override { return RulesRttyMultiplier::CallArea; }
    RulesQsyMultiplier GetQsyMultiplier() override { return RulesQsyMultiplier::CallArea; }
    int UsesQtcs() override { return 1; }
    RulesSpotExchange GetSpotExchange() override { return RulesSpotExchange::QtcCount; }
    RulesSpotMultipliers GetSpotMultipliers() override { return RulesSpotMultipliers::CallAreaAndZone; }
};

// The QTCs sent per band, which WAE counts as points. The QTC store hands its counter down
// when it opens; before that no QTC exists.
void WAE_setQtcBandCount(int (*count)(int band));
