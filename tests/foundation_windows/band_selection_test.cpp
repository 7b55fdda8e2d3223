/*
 * Turns a mask of hidden bands into a list of choices and back. Bit n set means band n is hidden,
 * the opposite of its tick.
 */
#include "rules/band_selection.h"
#include "rules/rules_access.h"
#include "rules/rules_access.h"

#include <gtest/gtest.h>

TEST(BandSelection, HiddenBandsAreUntickedAndEveryBandHiddenIsRefused)
{
    const uint32_t hidden = 1u << 2 | 1u << 27; // 80 m and 60 m
    std::vector<tagBAND_CHOICE> choices = BANDSEL_choices(hidden);
    ASSERT_EQ(int(choices.size()), RULES_getBandCount());
    for (const tagBAND_CHOICE& c : choices) {
        EXPECT_EQ(c.checked, c.band != 2 && c.band != 27) << c.band;
        EXPECT_EQ(c.name, RULES_getBandName(c.band));
    }
    EXPECT_EQ(BANDSEL_hiddenMask(choices), hidden);

    for (tagBAND_CHOICE& c : choices)
        c.checked = false;
    // With nothing ticked the mask holds just the bits of the known bands, not all 32.
    EXPECT_EQ(BANDSEL_hiddenMask(choices), RULES_getBandMask());
    EXPECT_TRUE(BANDSEL_hidesEverything(BANDSEL_hiddenMask(choices)));
    // One ticked band is enough to be accepted.
    choices.back().checked = true;
    EXPECT_FALSE(BANDSEL_hidesEverything(BANDSEL_hiddenMask(choices)));
}
