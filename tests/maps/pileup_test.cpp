// The partner list's own rules: where an added callsign goes, which slot texts a logged
// callsign clears, and how a received change is filtered by the entry's band and mode.
#include "maps/pileup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> stack()
{
    std::vector<std::string> calls;
    for (int slot = 0; slot < PILEUP_STACK_SLOTS; ++slot)
        calls.push_back(PILEUP_getCall(slot));
    return calls;
}

} // namespace

TEST(PartnerList, TheStackFillsDownwardsAndWrapsIntoTheGaps)
{
    PILEUP_clearAll();
    PILEUP_insert("A1", 0);
    EXPECT_EQ(PILEUP_getFirstUsed(), 0);
    PILEUP_clearEntry(0);
    PILEUP_setEntry(0, "B1", 0);
    PILEUP_setEntry(4, "B5", 0);
    PILEUP_insert("NEXT", 0); // after the last used slot, not into the gap at 2
    EXPECT_EQ(stack(), (std::vector<std::string>{"B1", "", "", "", "B5", "NEXT", "", "", ""}));

    for (int slot = 0; slot < PILEUP_STACK_SLOTS; ++slot)
        PILEUP_setEntry(slot, ("C" + std::to_string(slot + 1)).c_str(), 0);
    PILEUP_clearEntry(2);
    PILEUP_insert("GAP", 0); // the last slot is used: the first gap from the top
    EXPECT_EQ(PILEUP_getCall(2), std::string("GAP"));
    PILEUP_insert("FULL", 0); // dropped without a word
    EXPECT_EQ(PILEUP_getCall(8), std::string("C9"));
    for (const std::string& call : stack())
        EXPECT_NE(call, "FULL");

    PILEUP_setEntry(0, "ABCDEFGHIJKLMNOP", 0);
    EXPECT_EQ(PILEUP_getCall(0), std::string("ABCDEFGHIJKLM"));
    EXPECT_STREQ(PILEUP_getCall(9), "");
    EXPECT_STREQ(PILEUP_getCall(-1), "");
    EXPECT_STREQ(PILEUP_getRealTimeSupportCall(3), "");
    PILEUP_clearAll();
    EXPECT_EQ(PILEUP_getFirstUsed(), -1);
}

TEST(PartnerList, ALoggedCallMatchesTheSlotTextsItContains)
{
    const struct {
        const char* pattern;
        bool match;
    } cases[] = {
        {"DL1ABC", true}, {"ABC", true},    {"L1A", true},     {"DL?ABC", true}, {"?ABC?", true},
        {"DL?", true},    {"?", true},      {"XDL1ABC", false}, {"DL1ABD", false}, {"D??BC", false},
        {"dl1abc", false}, {"DL1A?C", true}, {"DL1ABC?X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PILEUP_matchCall("DL1ABC", c.pattern), c.match) << c.pattern;
}

TEST(PartnerList, ALoggedCallLeavesWhicheverListHoldsIt)
{
    // Band and mode -1: the removal applies whatever the entry line holds.
    const struct {
        const char* where;
        void (*place)();
        const char* (*held)();
    } cases[] = {
        {"stack", [] { PILEUP_setEntry(6, "DL1ABC", 0); }, [] { return PILEUP_getCall(6); }},
        {"support", [] { PILEUP_onRealTimeSupport("DL1ABC", 2, -1, -1, 0); },
         [] { return PILEUP_getRealTimeSupportCall(2); }},
        {"run", [] { PILEUP_onRealTimeRun("DL1ABC", -1, -1, 0); }, [] { return PILEUP_getRealTimeRunCall(); }},
    };
    for (const auto& c : cases) {
        PILEUP_clearAll();
        c.place();
        ASSERT_STREQ(c.held(), "DL1ABC") << c.where;
        PILEUP_removeCall("DL1ABC", -1, -1, 1);
        EXPECT_STREQ(c.held(), "") << c.where;
    }
    PILEUP_clearAll();
    PILEUP_removeCall("DL1ABC", -1, -1, 1); // nothing held: nothing to clear
    EXPECT_EQ(PILEUP_getFirstUsed(), -1);
}
