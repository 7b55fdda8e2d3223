// The two non-contest logs for DXpedition operation, HF (with 50 MHz) and VHF and up:
// no exchange and no score; QSOs are counted by band and mode in the summary, the
// worked-countries window is shown and self-spotting is allowed.
#pragma once
#include "rules/rules.h"

class CRulesDxpedition : public CRules {
public:
    CRulesDxpedition();
    int GetFieldCharClass(int entryFieldKind) override;
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;

private:
    // Running totals of one pass over the summary: CW, SSB, RTTY, others, dupes.
    int m_totals[5] = {};
};

class CRulesDxpeditionHf : public CRulesDxpedition {
public:
    CRulesDxpeditionHf();

    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesAdifExchange GetAdifExchange() override { return RulesAdifExchange::Notes; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::DxpeditionHf; }
    RulesLearntField GetLearntField() override { return RulesLearntField::None; }
    RulesDxpedition GetDxpedition() override { return RulesDxpedition::Hf; }
};

class CRulesDxpeditionVhf : public CRulesDxpedition {
public:
    CRulesDxpeditionVhf();

    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesAdifExchange GetAdifExchange() override { return RulesAdifExchange::Notes; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::DxpeditionVhf; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::LocatorEntities; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
    RulesDxpedition GetDxpedition() override { return RulesDxpedition::Vhf; }
};
