/*
 * Checks that rule sets are made by contest id, that the RULES_ functions answer with and without
 * a current rule set, and how the base class builds its mode, band, summary and exchange tables.
 * Tests either let RULES_create() choose the rule set or install a plain one and change it through
 * the returned pointer, reading results from its fields and through the RULES_ functions. The
 * current rule set is shared by the whole program, so tests that install one destroy it at the
 * end.
 */
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Adds nothing, so the tests see the behaviour of CRules itself.
class PlainRules : public CRules {};

// Ownership passes to the rules module; the returned pointer must not be used after
// RULES_destroy().
PlainRules* installPlain()
{
    auto r = std::make_unique<PlainRules>();
    PlainRules* raw = r.get();
    RULES_setCurrent(std::move(r));
    return raw;
}

TEST(RulesFactory, RefusesUnknownIdsAndHasRulesForEveryContest)
{
    // Catches the message box, so that the refusal can be checked for its number and its text.
    qxtest::MessageBoxRecorder boxes;
    RULES_destroy();
    EXPECT_EQ(RULES_create(4242, 0), 0);
    EXPECT_EQ(RULES_getCurrent(), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("4242"), std::string::npos);
    // Every contest the configuration dialog lists has its rule set.
    int contests = 0;
    // Headings only divide the list and have no rule set. RulesTables checks that no id is listed
    // twice, which this count alone would not show.
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int id = RULES_getDxpeditionKey(row);
        if (id == QX_CONTEST_KIND_HEADING)
            continue;
        EXPECT_EQ(RULES_isContestIdAvailable(id), 1) << id;
        ++contests;
    }
    EXPECT_EQ(contests, QX_CONTEST_ID_COUNT);
    ASSERT_EQ(RULES_create(QX_CONTEST_YGDX, 0), 1);
    EXPECT_NE(RULES_getCurrent(), nullptr);
    RULES_destroy();
}

TEST(RulesFactory, MakesTheRuleSetWithModesAndRecountsBands)
{
    ASSERT_EQ(RULES_create(QX_CONTEST_DXPEDITION_HF, QX_MODECATEGORY_MIXED), 1);
    EXPECT_EQ(RULES_getBandCount(), 11);
    EXPECT_EQ(RULES_getModeCount(), 2);
    // The list of modes is a ring: after SSB, the last of the two, comes CW again.
    EXPECT_EQ(RULES_getNextMode(QX_MODE_SSB), QX_MODE_CW);
    EXPECT_EQ(RULES_getCabrilloVersion(), 0);
    EXPECT_EQ(RULES_getContestDays(), 4);
    // A length of zero days is ignored and the 4 days stay.
    RULES_setContestDays(0);
    EXPECT_EQ(RULES_getContestDays(), 4);
    RULES_destroy();
    ASSERT_EQ(RULES_create(QX_CONTEST_CQWW_DX, QX_MODECATEGORY_CW), 1);
    // The new set's 6 bands replace the 11 of the set before; they are not added to them.
    EXPECT_EQ(RULES_getBandCount(), 6);
    // With a single mode there is no other to go to, hence -1 and not CW again.
    EXPECT_EQ(RULES_getNextMode(QX_MODE_CW), -1);
    EXPECT_EQ(RULES_getBand(28), -1);
    EXPECT_EQ(RULES_getNextBand(9), 1); // 10 m wraps to 160 m
    EXPECT_EQ(RULES_getPrevBand(1), 9);
    EXPECT_EQ(RULES_getNextBand(4), -1); // 30 m is no contest band
    // Bit n stands for band number n, not for its position in the list: 2 + 4 + 8 + 32 + 128 + 512
    // = 686.
    EXPECT_EQ(RULES_getBandMask(), (1 << 1) | (1 << 2) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 9));
    RULES_destroy();
}

TEST(RulesAccess, AnswersWithoutARuleSet)
{
    // An earlier test may have left a rule set in force. Without one the answers are permissive:
    // any exchange is accepted and no call is excluded.
    RULES_destroy();
    EXPECT_EQ(RULES_getCabrilloVersion(), 2);
    EXPECT_EQ(RULES_getInfoTitleId(15), 58160);
    EXPECT_EQ(RULES_canSendQtcTo("K1AA"), 1);
    EXPECT_EQ(RULES_checkExchangeValue("K1AA", "14", nullptr), 1);
    EXPECT_EQ(RULES_isCallExcludedFromScp("K1AA"), 0);
    EXPECT_EQ(RULES_getContestDays(), 2);
    EXPECT_EQ(RULES_usesCountryOverrides(), 0);
}

TEST(RulesBase, ModesBandSetsAndSummaryColumns)
{
    PlainRules* r = installPlain();
    // Category 2 has 2 modes, or 7 once digital modes are mixed in; category 7 is unknown and
    // leaves the list empty.
    struct { int category, mixedDigital, count; } modes[] = {{0, 0, 1}, {2, 0, 2}, {2, 1, 7}, {4, 0, 5}, {5, 0, 8}, {7, 0, 0}};
    for (auto c : modes) {
        r->bMixedWithDigital = c.mixedDigital;
        r->SetModes(c.category);
        EXPECT_EQ(r->nModeCount, c.count) << c.category;
        // The list ends with -1 even when category 5 fills all of the places 0 to 7.
        EXPECT_EQ(r->anModes[8], -1);
    }
    r->SetBandSet(0);
    EXPECT_EQ(r->nBandCount, 6);
    EXPECT_EQ(r->nDefaultBand, 5);
    EXPECT_EQ(r->nSummaryRows, 9);
    r->SetBandSet(2);
    EXPECT_EQ(r->nDefaultBand, 2);
    // An unknown band set empties the list of bands but keeps the default band of the set before.
    r->SetBandSet(11);
    EXPECT_EQ(r->nBandCount, 0);
    EXPECT_EQ(r->nDefaultBand, 2);
    r->AddBand(9, 2);
    EXPECT_EQ(r->nSummaryRows, 5);
    EXPECT_EQ(RULES_getMultiplierTitleId(9), -1);
    EXPECT_EQ(RULES_getMultiplierTitleId(-1), -1);

    const std::vector<unsigned> keys = {1, 5, 14};
    r->SetSummaryColumns(&keys);
    // Each entry is where a column starts, and the last before -1 is the total width: the columns
    // are 6, 6 and 8 wide.
    EXPECT_EQ(r->aSummaryColumnX, (std::vector<int> {0, 6, 12, 20, -1}));
    EXPECT_EQ(r->nSummaryWidth, 20);
    // A width below the present one never narrows a column, and a key that is not shown is
    // ignored.
    r->WidenSummaryColumn(5, 0);
    r->WidenSummaryColumn(99, 9);
    EXPECT_EQ(r->nSummaryWidth, 20);
    // Key 5 is the second column: it grows from 6 to 9, so everything after it moves by 3, 12 to
    // 15 and 20 to 23.
    r->WidenSummaryColumn(5, 9);
    EXPECT_EQ(r->aSummaryColumnX, (std::vector<int> {0, 6, 15, 23, -1}));
    EXPECT_EQ(r->nSummaryWidth, 23);
    RULES_destroy();
}

TEST(RulesBase, ExchangeTablesAndAliases)
{
    qxtest::TempDir dir;
    SETTINGS_initNames();
    ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
    PlainRules* r = installPlain();
    static const char* const list[] = {":G1", "TX", "ME", ":G2", "-", "WA", "05", ""};
    r->LoadExchangeTableA(list);
    // Holds indexes into the list in the order of their texts: 05, ME, TX, WA. The headings with a
    // colon and the "-" are left out.
    EXPECT_EQ(r->aExchangeSortedA, (std::vector<int> {6, 2, 1, 5}));
    EXPECT_STREQ(RULES_getExchangeEntryA(3, 0), ":G2");
    EXPECT_STREQ(RULES_getExchangeEntryA(4, 1), "");
    EXPECT_STREQ(RULES_getExchangeEntryA(8, 0), ""); // past the closing empty text
    EXPECT_EQ(r->nExchangeWidthA, 2);
    // A writable buffer, since the look-up may replace the text in place, as it does with the
    // alias below.
    char text[12] = "5";
    EXPECT_NE(RULES_findExchangeMultiplier(text), nullptr); // a leading zero is not part of the key
    std::strcpy(text, "-");
    EXPECT_EQ(RULES_findExchangeMultiplier(text), nullptr);
    static const char* const flat[] = {"A", "B", ""};
    r->LoadExchangeTableB(flat);
    EXPECT_STREQ(RULES_getExchangeEntryB(0, 1), "");

    // Found in any letter case, as every other data file.
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "States.dat", "# aliases\nTEXAS TX\n!x y\nMAINE ME\nlonely\n");
    // 0 means loaded, 1 means not found. The line without a second word does not make the load
    // fail.
    EXPECT_EQ(r->LoadAliasFile("STATES.DAT"), 0);
    EXPECT_EQ(r->LoadAliasFile("MISSING.DAT"), 1);
    std::strcpy(text, "TEXAS");
    EXPECT_NE(RULES_findExchangeMultiplier(text), nullptr);
    EXPECT_STREQ(text, "TX");
    RULES_destroy();
}

TEST(RulesBase, CallSuffixes)
{
    // The numbers are the expected answers in the order of the checks below. /MM and /AM do not
    // also count as /M, and a suffix with no call before it counts as nothing.
    struct { const char* call; int mm, m, p, am; } cases[] = {
        {"G4AA/MM", 1, 0, 0, 0}, {"g4aa/mm", 1, 0, 0, 0}, {"/MM", 0, 0, 0, 0}, {"DL1A/M", 0, 1, 0, 0},
        {"F5X/P", 0, 0, 1, 0}, {"/P", 0, 0, 0, 0}, {"K1A/AM", 0, 0, 0, 1}, {"K1A", 0, 0, 0, 0}};
    for (auto c : cases) {
        EXPECT_EQ(CRules::IsMaritimeMobileCall(c.call), c.mm) << c.call;
        EXPECT_EQ(CRules::IsMobileCall(c.call), c.m) << c.call;
        EXPECT_EQ(CRules::IsPortableCall(c.call), c.p) << c.call;
        EXPECT_EQ(CRules::IsAeronauticalMobileCall(c.call), c.am) << c.call;
    }
}

} // namespace
