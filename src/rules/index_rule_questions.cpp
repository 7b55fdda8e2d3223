/*
 * Answers rule questions by passing them to the current rule set, and keeps a running points total
 * per band and mode. The rule set is looked up on each call, with a fixed fallback when there is
 * none. The tally matches the QSOs' stored points only while changes to those points go through
 * POINTS_updateQso, starting from POINTS_init.
 */
#include "rules/index_rule_questions.h"

#include "log/qso_record.h"
#include "rules/current_rules.h"
#include "rules/rules.h"
#include "rules/rules_access.h"

namespace {
int g_pointsTally[QX_BAND_COUNT][QX_MODE_COUNT];

// Guards the array index, since band and mode come straight from a QSO record or caller.
bool inTally(int band, int mode) { return band >= 0 && band < QX_BAND_COUNT && mode >= 0 && mode < QX_MODE_COUNT; }
} // namespace

int CRules::QsoHasCountryIndex(const tagQSO_v4* qso) { return qso && qso->nEntity != 0 ? 1 : 0; }

// Returns the place in the contest's list, not the band number: with bands 7 and 9 listed, band 9
// is at position 1.
int RULES_findBandPosition(int band)
{
    for (int p = 0, n = RULES_getBandCount(); p < n; ++p)
        if (RULES_getBand(p) == band)
            return p;
    return -1;
}

int RULES_findModePosition(int mode)
{
    for (int p = 0, n = RULES_getModeCount(); p < n; ++p)
        if (RULES_getMode(p) == mode)
            return p;
    return -1;
}

int RULES_isContestMode(int mode) { return RULES_findModePosition(mode) >= 0 ? 1 : 0; }

int RULES_allowsRovers() { return RULES_getCurrent() ? RULES_getCurrent()->bAllowsRovers : 0; }
int RULES_getQsoPartyOption() { return RULES_getCurrent() ? RULES_getCurrent()->nQsoPartyOption : 0; }
int RULES_hasComplexExchange() { return RULES_getCurrent() ? RULES_getCurrent()->bComplexExchange : 0; }
// Without a rule set the two field kinds fall back to 3 and 15, not to 0.
int RULES_getEntryFieldKindA() { return RULES_getCurrent() ? RULES_getCurrent()->nEntryFieldKindA : 3; }
int RULES_getEntryFieldKindB() { return RULES_getCurrent() ? RULES_getCurrent()->nEntryFieldKindB : 15; }

int RULES_findHomeCountryOfQso(const tagQSO_v4* qso)
{
    return RULES_getCurrent() ? RULES_getCurrent()->FindHomeCountryOfQso(qso) : 0;
}

int RULES_findSecondMapCountryByPrefix(const tagQSO_v4* qso)
{
    return RULES_getCurrent() ? RULES_getCurrent()->FindSecondMapCountryByPrefix(qso) : 0;
}

// Null text gives 0 here and never reaches the rule set.
int RULES_findExchangeMultiplier(const char* text)
{
    return RULES_getCurrent() && text ? RULES_getCurrent()->FindExchangeMultiplier(text) : 0;
}

int RULES_findFourthMap(const char* text)
{
    return RULES_getCurrent() && text ? RULES_getCurrent()->FindFourthMap(text) : 0;
}

void RULES_normaliseMultiplierText(char* text)
{
    if (RULES_getCurrent() && text)
        RULES_getCurrent()->NormaliseMultiplierText(text);
}

void RULES_callHook9(char*) {}

int RULES_qsoHasCountryIndex(const tagQSO_v4* qso)
{
    return RULES_getCurrent() ? RULES_getCurrent()->QsoHasCountryIndex(qso) : 0;
}

int POINTS_getQsoPoints(const tagQSO_v4* qso)
{
    return RULES_getCurrent() && qso ? RULES_getCurrent()->GetQsoPoints(qso) : 0;
}

void POINTS_updateQso(tagQSO_v4* qso, int points)
{
    if (!qso)
        return;
    // Adds only the difference, so raising a QSO from 1 to 3 adds 2 and repeating the call adds 0.
    // The old nPoints must still be in the record, so this comes before the assignment below.
    if (inTally(qso->nBandID, qso->nModeID))
        g_pointsTally[qso->nBandID][qso->nModeID] += points - qso->nPoints;
    // Stored even when the band or mode lies outside the tally.
    qso->nPoints = points;
}

void POINTS_init()
{
    for (auto& row : g_pointsTally)
        for (int& cell : row)
            cell = 0;
}

int POINTS_getTally(int band, int mode) { return inTally(band, mode) ? g_pointsTally[band][mode] : 0; }
