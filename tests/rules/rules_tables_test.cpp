/*
 * Checks the fixed tables of bands, modes, categories, summary labels and contest kinds. In the
 * keyed tables a find function turns a key into a row, and the text is then read by row and
 * column, where column -1 gives the text in the user's language. Keys or rows that do not exist
 * give -1 or a null pointer, while band names fall back to a default.
 */
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(RulesTables, BandsFrequenciesAndModes)
{
    // The band names below fall back to the rule set's default band, so none may be left from
    // another test.
    RULES_destroy();
    EXPECT_STREQ(RULES_getBandName(27), "60");
    EXPECT_STREQ(RULES_getBandName(28), "20"); // the default band without a rule set
    EXPECT_STREQ(RULES_getBandName(-1), "20");
    EXPECT_EQ(RULES_getDefaultFrequency(5, 2), 140900u);
    EXPECT_EQ(RULES_getDefaultFrequency(5, 4), 140900u);
    // Modes run from 0 to 7, so 8 has no frequency and, below, no text.
    EXPECT_EQ(RULES_getDefaultFrequency(5, 8), 0u);
    // Larger than 2147483647, the limit of a signed 32-bit number, so frequencies must stay
    // unsigned.
    EXPECT_EQ(RULES_getDefaultFrequency(26, 0), 2410000000u);
    EXPECT_EQ(RULES_getDefaultFrequency(28, 0), 0u); // out of range, never read past the table
    EXPECT_STREQ(RULES_getModeText(1, 1), "PH");
    EXPECT_STREQ(RULES_getModeText(6, 1), "DG");
    EXPECT_EQ(RULES_getModeText(8, 0), nullptr);
    EXPECT_STREQ(RULES_getModeTextOf(2, -1), "RTTY");
}

TEST(RulesTables, KeyedTables)
{
    EXPECT_EQ(RULES_findOverlay(1), 0);
    EXPECT_STREQ(RULES_getOverlayText(0, 0), "---");
    EXPECT_EQ(RULES_getOverlayKey(1), 4);
    // One past the last row gives -1, which lets a caller walk the rows until the key runs out.
    EXPECT_EQ(RULES_getOverlayKey(16), -1);
    EXPECT_STREQ(RULES_getCategoryText(RULES_findCategory(4), 6), "TWO");
    EXPECT_EQ(RULES_getCategoryKey(12), -1);
    EXPECT_EQ(RULES_getCategoryText(12, 0), nullptr);
    EXPECT_STREQ(RULES_getModeCategoryText(RULES_findModeCategory(1), 1), "SSB");
    EXPECT_STREQ(RULES_getModeCategoryText(5, -1), "All modes");
    EXPECT_EQ(RULES_findModeCategory(6), -1);
    EXPECT_STREQ(RULES_getPowerClassText(RULES_findPowerClass(2), 1), "QRP");
    EXPECT_STREQ(RULES_getBandCategoryText(RULES_findBandCategory(1), 1), "LIMITED");
    EXPECT_STREQ(RULES_getSummaryLabelText(RULES_findSummaryLabel(16), 1), "8");
    EXPECT_STREQ(RULES_getSummaryLabelText(RULES_findSummaryLabel(16), -1), "AVG PTS");
    // The user-language text is cut to one less than the column width.
    EXPECT_STREQ(RULES_getSummaryLabelText(RULES_findSummaryLabel(58), -1), "STA");
    EXPECT_STREQ(RULES_getSummaryLabelText(RULES_findSummaryLabel(19), -1), "FINAL SCORE:");
    // The text is returned as a format; its %s is left for the caller to fill.
    EXPECT_STREQ(RULES_getSummaryLabelText(RULES_findSummaryLabel(113), 0), "Powered by Quoxtera %s");
    EXPECT_EQ(RULES_findSummaryLabel(200), -1);
}

// Every contest id has exactly one row of the contest kinds, and every row that is not a
// heading is a contest id; names written to log files are never empty.
TEST(RulesTables, ContestKindsCoverEveryContestId)
{
    EXPECT_EQ(RULES_getDxpeditionKey(0), QX_CONTEST_DXPEDITION_HF);
    EXPECT_EQ(RULES_findDxpeditionKind(410), 1);
    EXPECT_STREQ(RULES_getDxpeditionText(0, 1), "DXPED-HF");
    EXPECT_STREQ(RULES_getDxpeditionText(1, 4), "G");
    EXPECT_STREQ(RULES_getDxpeditionText(1, -1), "DX expedition (VHF and above)");
    EXPECT_EQ(RULES_getDxpeditionText(-1, 0), nullptr);
    // Many rows share the heading key, so it identifies none of them and the search refuses it.
    EXPECT_EQ(RULES_findDxpeditionKind(QX_CONTEST_KIND_HEADING), -1);
    EXPECT_STREQ(RULES_getDxpeditionText(RULES_findDxpeditionKind(200), 1), "CQ-WW-");

    std::set<int> ids;
    int headings = 0;
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        int key = RULES_getDxpeditionKey(row);
        if (key == QX_CONTEST_KIND_HEADING) {
            ++headings;
            continue;
        }
        SCOPED_TRACE(key);
        EXPECT_TRUE(RULES_isKnownContestId(key));
        // insert() reports false for an id already in the set, so a second row for one contest
        // fails here.
        EXPECT_TRUE(ids.insert(key).second);
        EXPECT_STRNE(RULES_getDxpeditionText(row, 0), "");
        EXPECT_STRNE(RULES_getDxpeditionText(row, 1), "");
        EXPECT_STREQ(RULES_getDxpeditionText(row, 2), "");
    }
    // Each id was found to be known and listed once, so an equal count means that none is absent.
    EXPECT_EQ(int(ids.size()), QX_CONTEST_ID_COUNT);
    EXPECT_GT(headings, 3);
}

} // namespace
