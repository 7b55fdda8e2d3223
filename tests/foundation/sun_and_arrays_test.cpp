/*
 * Checks sun times and sorted arrays, two helpers that do not depend on each other. The sun tests
 * go from a position and day to a UTC hour and its text, then classify a minute of the day against
 * given rise and set minutes. The array tests cover sorting on request and insertion that keeps
 * the order, with and without duplicates.
 */
#include "foundation/sortable_arrays.h"
#include "foundation/sun_state.h"

#include <gtest/gtest.h>
#include <set>

TEST(SunState, RiseAndSetTimes)
{
    const struct {
        double latitude, longitude;
        int day;
        const char *rise, *set;
    } cases[] = {
        {0, 0, 80, "0603z", "1810z"},
        {48.85, 2.35, 172, "0346z", "1957z"},
        {48.85, 2.35, 355, "0740z", "1555z"},
        {80, 0, 172, "--:--", "--:--"},
        {80, 0, 355, "--:--", "--:--"},
    };
    for (const auto& c : cases) {
        // Five characters, such as "0603z" or "--:--", and the terminator.
        char rise[6], set[6];
        EXPECT_STREQ(SUN_formatHour(SUN_computeUtcHour(c.latitude, c.longitude, c.day, SUN_SUNRISE), rise), c.rise) << c.day;
        EXPECT_STREQ(SUN_formatHour(SUN_computeUtcHour(c.latitude, c.longitude, c.day, SUN_SUNSET), set), c.set) << c.day;
    }
    EXPECT_NEAR(SUN_computeUtcHour(0, 0, 80, SUN_SUNRISE), 6.068, 0.001);
    char text[6];
    // Minutes are cut, not rounded: 6.999 is 59.94 minutes past six and gives 0659z. The hour -1
    // gives the same dashes as the rows at latitude 80.
    const struct {
        double hour;
        const char* text;
    } hours[] = {{6.75, "0645z"}, {6.999, "0659z"}, {0, "0000z"}, {-1, "--:--"}, {23.99, "2359z"}};
    for (const auto& h : hours)
        EXPECT_STREQ(SUN_formatHour(h.hour, text), h.text) << h.hour;
    // The day comes from the clock, so only its range can be checked; 366 occurs in leap years.
    const int day = SUN_dayOfYear();
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 366);
}

TEST(SunState, StateOfTheMoment)
{
    // Times are minutes of the day. The states are 0 for day, 1 for night, 2 near sunrise and 3
    // closer to it, 4 near sunset and 5 closer to it: with a rise at 360, 370 gives 3 and 385
    // gives 2. A rise or set of 0 gives -1. Midnight may lie inside a span: 1430 is 30 minutes
    // before a rise at 20.
    const struct {
        int rise, set, now, state;
    } cases[] = {
        {360, 1080, 370, 3}, {360, 1080, 385, 2}, {360, 1080, 720, 0}, {360, 1080, 1070, 5}, {360, 1080, 1380, 1},
        {1400, 20, 1430, 2}, {0, 1080, 720, -1}, {360, 0, 720, -1}, {1200, 300, 100, 0}, {1200, 300, 600, 1},
        {360, 1080, 1110, 4}, {20, 1000, 1430, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SUN_getStateAt(c.rise, c.set, c.now), c.state) << c.rise << " " << c.set << " " << c.now;
    EXPECT_EQ(SUN_getState(0, 500), -1);
}

TEST(SortableArrays, SortAsTextsOrNumbers)
{
    CSortableStringArray texts;
    texts.assign({"9", "10", "abc", "B", "a"});
    texts.Sort(0);
    // Text order goes by character codes: digits, then upper case, then lower case, and "10"
    // before "9".
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "9", "B", "a", "abc"}));
    texts.Sort(1);
    // Texts without a number count as 0 and come first, in no defined order.
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.begin() + 3), (std::set<std::string>{"B", "a", "abc"}));
    EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()), (std::vector<std::string>{"9", "10"}));
    CSortableUIntArray numbers;
    // 3000000000 does not fit a signed int, so a signed comparison would sort it wrongly.
    numbers.assign({3000000000u, 2, 7});
    numbers.Sort();
    EXPECT_EQ(numbers, (std::vector<unsigned>{2, 7, 3000000000u}));
}

TEST(SortableArrays, SortedInsertion)
{
    // The indexes are the places at the moment of each insertion, and -1 means a refused
    // duplicate. In the first row B goes to 0, A goes before it at 0, and the second B lands
    // behind its equal at 2.
    const struct {
        int descending, unique;
        std::vector<std::string> inserted;
        std::vector<int> indexes;
        std::vector<std::string> result;
    } cases[] = {
        {0, 0, {"B", "A", "B"}, {0, 0, 2}, {"A", "B", "B"}},
        {1, 1, {"A", "C", "B", "C"}, {0, 0, 1, -1}, {"C", "B", "A"}},
        {1, 0, {"A", "C", "C"}, {0, 0, 1}, {"C", "C", "A"}},
        {0, 1, {"b", "B", "b"}, {0, 0, -1}, {"B", "b"}},
    };
    for (const auto& c : cases) {
        CSortedStringArray array(c.descending);
        array.SetUnique(c.unique);
        std::vector<int> indexes;
        for (const auto& text : c.inserted)
            indexes.push_back(array.InsertSorted(text));
        EXPECT_EQ(indexes, c.indexes);
        EXPECT_EQ(static_cast<std::vector<std::string>&>(array), c.result);
    }
    CSortedStringArray array;
    for (const char* text : {"A", "A", "B", "B"})
        array.InsertSorted(text);
    // Switching to unique also removes duplicates already stored.
    array.SetUnique(1);
    EXPECT_EQ(static_cast<std::vector<std::string>&>(array), (std::vector<std::string>{"A", "B"}));
    // With no elements there are no neighbours to compare, and an unsigned size() - 1 would wrap
    // around.
    CSortedStringArray empty;
    empty.SetUnique(1);
    EXPECT_TRUE(empty.empty());
}
