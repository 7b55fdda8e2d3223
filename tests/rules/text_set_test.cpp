// The rule sets' look-up set of texts: its index must find every text the set holds, and
// only those, through growth, clearing and copying.
#include "rules/text_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void expectHoldsExactly(const CTextSet& set, int first, int last)
{
    EXPECT_EQ(set.size(), size_t(last - first));
    for (int i = first - 5; i < last + 5; ++i) {
        const std::string text = std::to_string(i);
        const std::string* found = set.Find(text.c_str());
        if (i >= first && i < last) {
            ASSERT_NE(found, nullptr) << text;
            EXPECT_EQ(*found, text);
            EXPECT_EQ(found, set.Find(std::string_view(text))); // the set's own copy
            EXPECT_EQ(set.count(text), 1u);
        } else {
            EXPECT_EQ(found, nullptr) << text;
        }
    }
}

TEST(TextSet, FindsWhatItHoldsThroughGrowthClearAndCopy)
{
    CTextSet zones;
    EXPECT_EQ(zones.Find("1"), nullptr);
    EXPECT_EQ(zones.Find(static_cast<const char*>(nullptr)), nullptr);
    for (int z = 1; z <= 40; ++z) {
        zones.insert(std::to_string(z));
        zones.insert(std::to_string(z)); // once only
    }
    expectHoldsExactly(zones, 1, 41);
    EXPECT_EQ(zones.Find("1\0" "0"), zones.Find("1")); // a C text ends at its zero
    EXPECT_EQ(zones.Find(std::string_view("10", 1)), zones.Find("1"));
    EXPECT_EQ(zones.Find(""), nullptr);

    const CTextSet copy = zones;
    zones.clear();
    expectHoldsExactly(zones, 0, 0);
    expectHoldsExactly(copy, 1, 41);
    zones = copy;
    expectHoldsExactly(zones, 1, 41);

    zones = {"", "ON", "ONA"};
    EXPECT_NE(zones.Find(""), nullptr);
    EXPECT_NE(zones.Find("ONA"), nullptr);
    EXPECT_EQ(zones.Find("ONB"), nullptr);
    EXPECT_EQ(*zones.begin(), ""); // in order
}

} // namespace
