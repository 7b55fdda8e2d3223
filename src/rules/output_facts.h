// The current rule set's answers to the questions of the log writers, the information windows,
// the keyers and the exchange database (rules.h, "Output, windows and keying"); while no rule
// set exists, a plain contest's.
#pragma once
#include "rules/current_rules.h"
#include "rules/rules_access.h"
#include "rules/rules.h"

// The pointer is fetched once, so the test and the call concern the same object. Nothing is kept
// between calls, so a change of rule set shows at the next question. The functions below that ask
// a rule set directly work the same way and differ in their fallback.
inline RulesCabrilloLocation RULES_getCabrilloLocation()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetCabrilloLocation() : RulesCabrilloLocation::None;
}
inline RulesCabrilloMode RULES_getCabrilloSingleOpMode()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetCabrilloSingleOpMode() : RulesCabrilloMode::None;
}
inline RulesCabrilloMode RULES_getCabrilloMultiOpMode()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetCabrilloMultiOpMode() : RulesCabrilloMode::None;
}
// Without a rule set no bit is set, so a caller that tests single bits needs no case of its own
// for this.
inline unsigned RULES_getCabrilloHeaderLines()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetCabrilloHeaderLines() : 0;
}
// The fallback is the exchange and not None, unlike for the received side in
// RULES_getAdifExchange.
inline RulesAdifSent RULES_getAdifSent()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetAdifSent() : RulesAdifSent::Exchange;
}
inline RulesAdifExchange RULES_getAdifExchange()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetAdifExchange() : RulesAdifExchange::None;
}
inline RulesCheckCountry RULES_getCheckCountryLayout()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetCheckCountryLayout() : RulesCheckCountry::Plain;
}
// Entities is the fallback here, in line with the country answers given for the RTTY and QSY
// multipliers further down.
inline RulesMultLayout RULES_getMultLayout()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetMultLayout() : RulesMultLayout::Entities;
}
inline unsigned RULES_getMultWindowFlags()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetMultWindowFlags() : 0;
}
inline unsigned RULES_getZoneViewFlags()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetZoneViewFlags() : 0;
}
inline RulesNameMacro RULES_getNameMacro()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetNameMacro() : RulesNameMacro::None;
}
inline int RULES_usesPrecedenceMacro()
{
    CRules* r = RULES_getCurrent();
    return r ? r->UsesPrecedenceMacro() : 0;
}
inline RulesMessageSet RULES_getMessageSetChoice()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetMessageSetChoice() : RulesMessageSet::None;
}
// The same fallback, AfterReport, is given by RULES_getScpExchange, so without a rule set the two
// agree on where the exchange is found.
inline RulesLearntField RULES_getLearntField()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetLearntField() : RulesLearntField::AfterReport;
}
inline RulesRttyMultiplier RULES_getRttyMultiplier()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetRttyMultiplier() : RulesRttyMultiplier::Country;
}
inline RulesSecondMultiplier RULES_getSecondMultiplier()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetSecondMultiplier() : RulesSecondMultiplier::None;
}
inline RulesQsyMultiplier RULES_getQsyMultiplier()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetQsyMultiplier() : RulesQsyMultiplier::Country;
}
inline RulesDxpedition RULES_getDxpedition()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetDxpedition() : RulesDxpedition::None;
}
// Without a rule set the exchange of a spot is guessed and not left out.
inline RulesSpotExchange RULES_getSpotExchange()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetSpotExchange() : RulesSpotExchange::Guessed;
}
// This fallback also decides RULES_getSpotMultLabel, which starts from this answer: change it and
// the label without a rule set may change too.
inline RulesSpotMultipliers RULES_getSpotMultipliers()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetSpotMultipliers() : RulesSpotMultipliers::CountryAndZone;
}
// A rule set that counts grid squares: the band map names its first multiplier so, whatever
// RULES_getSpotMultLabel says.
inline bool RULES_spotMultIsGridSquare() { return (RULES_getMultiplierKinds() & RULES_MULT_KIND_GRID_SQUARES) != 0; }

// The label is derived from the multiplier choice and not asked of the rule set, so a rule set
// that changes GetSpotMultipliers gets the matching label without further code.
inline RulesSpotMultLabel RULES_getSpotMultLabel()
{
    // There is no default case, so a compiler that checks switches over enumerations can report a
    // newly added value that has no label here.
    switch (RULES_getSpotMultipliers()) {
    case RulesSpotMultipliers::None:
        return RulesSpotMultLabel::None;
    // Whether prefixes are counted makes no difference to the label, so both choices share it.
    case RulesSpotMultipliers::PrefixAndZone:
    case RulesSpotMultipliers::CountedPrefixAndZone:
        return RulesSpotMultLabel::Prefix;
    // This choice keeps a label of its own, because whether the prefix applies depends on the
    // station and cannot be settled here.
    case RulesSpotMultipliers::CountedPrefixWhenDx:
        return RulesSpotMultLabel::PrefixWhenDx;
    case RulesSpotMultipliers::MiscInfoAndZone:
        return RulesSpotMultLabel::Iota;
    case RulesSpotMultipliers::CallAreaAndZone:
        return RulesSpotMultLabel::CountryOrMultiplier;
    // The choices that lead with the country leave the switch and share the last return, which
    // also catches a value outside the enumeration.
    case RulesSpotMultipliers::CountryAndZone:
    case RulesSpotMultipliers::CountryAndZoneUnguessed:
    case RulesSpotMultipliers::CountryAndCallArea:
    case RulesSpotMultipliers::CountryAndCountedPrefix:
        break;
    }
    return RulesSpotMultLabel::Country;
}
inline int RULES_locatesSpots()
{
    CRules* r = RULES_getCurrent();
    return r ? r->LocatesSpots() : 0;
}
inline int RULES_usesQtcs()
{
    CRules* r = RULES_getCurrent();
    return r ? r->UsesQtcs() : 0;
}
// The fallback is -1 and not 0 as for the flags around it, so the result must not be tested as a
// plain truth value: -1 would count as true.
inline int RULES_getRunMultSplitModeCategory()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetRunMultSplitModeCategory() : -1;
}
inline RulesScpExchange RULES_getScpExchange()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetScpExchange() : RulesScpExchange::AfterReport;
}
// The yes-or-no questions return int, and without a rule set the answer is no, so special handling
// stays off.
inline int RULES_usesOperatorNameCommand()
{
    CRules* r = RULES_getCurrent();
    return r ? r->UsesOperatorNameCommand() : 0;
}
inline int RULES_reportInSecondExchange()
{
    CRules* r = RULES_getCurrent();
    return r ? r->ReportInSecondExchange() : 0;
}
inline int RULES_writesKilohertzAbove30MHz()
{
    CRules* r = RULES_getCurrent();
    return r ? r->WritesKilohertzAbove30MHz() : 0;
}
inline RulesEdiExchange RULES_getEdiExchange()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetEdiExchange() : RulesEdiExchange::None;
}
inline int RULES_usesEdiSingleOrMulti()
{
    CRules* r = RULES_getCurrent();
    return r ? r->UsesEdiSingleOrMulti() : 0;
}
// Plain is also what RULES_getCheckCountryLayout falls back to, so without a rule set neither
// check asks for anything special.
inline RulesExchangeCheck RULES_getExchangeCheck()
{
    CRules* r = RULES_getCurrent();
    return r ? r->GetExchangeCheck() : RulesExchangeCheck::Plain;
}
inline int RULES_exchangeIsStateInUsa()
{
    CRules* r = RULES_getCurrent();
    return r ? r->ExchangeIsStateInUsa() : 0;
}
inline int RULES_keepsAsiaticTurkey()
{
    CRules* r = RULES_getCurrent();
    return r ? r->KeepsAsiaticTurkey() : 0;
}
