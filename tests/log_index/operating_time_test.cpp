/*
 * Feeds QSO times to the operating time table and checks the minutes on and off the air, then
 * checks the counting of contest days. The table is shared state behind free functions, so each
 * scenario calls OPTIME_init before its adds. After a batch added with 1, the tests call
 * OPTIME_compute before they read the totals.
 */
#include "log/index/operating_time.h"
#include "log/index/qso_hour.h"
#include "foundation/band_utils.h"

#include "log/file/log_accessors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kTen = 1767261600; // 2026-01-01 10:00 UTC

int64_t at(int hour, int minute, int second = 0) { return kTen + (hour - 10) * 3600 + minute * 60 + second; }

TEST(OperatingTime, OnAndOffTimeAroundTheMinimumBreak)
{
    struct Case {
        int minOff;
        std::vector<int64_t> times;
        int on, off;
    };
    // A break counts as off time once its empty minutes reach the minimum: 10:00 and 10:31 leave
    // 30 empty, but 10:00 and 10:30 only 29, which stay on time.
    for (const Case& c : std::initializer_list<Case> {
             {30, {}, 0, 0},
             {30, {at(10, 0)}, 1, 0},
             {30, {at(10, 0), at(10, 31)}, 2, 30},
             {30, {at(10, 0), at(10, 30)}, 31, 0},
             {30, {at(10, 0, 59), at(10, 1), at(10, 1, 30)}, 2, 0},
             {60, {at(10, 0), at(10, 31), at(12, 0), at(12, 10)}, 43, 88},
             {30, {at(12, 0), at(10, 0), at(10, 5)}, 7, 114}}) {
        LOG_setMinOffTime(c.minOff);
        OPTIME_init(int(c.times.size()));
        for (int64_t t : c.times)
            OPTIME_addTime(t, 1);
        EXPECT_EQ(OPTIME_compute(), c.on) << c.minOff << " " << c.times.size();
        EXPECT_EQ(OPTIME_getOnTimeMinutes(), c.on);
        EXPECT_EQ(OPTIME_getOffTimeMinutes(), c.off);
    }
}

TEST(OperatingTime, RemovingAddingAndGrowing)
{
    LOG_setMinOffTime(30);
    OPTIME_init(250);
    EXPECT_EQ(OPTIME_getCapacity(), 300);
    OPTIME_addTime(at(11, 0), 0);
    OPTIME_addTime(at(11, 0), 0);
    OPTIME_addTime(at(10, 0), 0); // earlier than all: a new first period
    EXPECT_EQ(OPTIME_getOnTimeMinutes(), 2);
    EXPECT_EQ(OPTIME_getOffTimeMinutes(), 59);
    // Only one of the two equal times goes; the other still keeps minute 11:00 on.
    OPTIME_removeTime(at(11, 0), 1);
    EXPECT_EQ(OPTIME_getTimeCount(), 2);
    EXPECT_EQ(OPTIME_getOnTimeMinutes(), 2);
    OPTIME_removeTime(at(9, 0), 1); // not there
    OPTIME_removeTime(at(10, 30), 1);
    EXPECT_EQ(OPTIME_getTimeCount(), 2);
    OPTIME_removeTime(at(10, 0), 1);
    EXPECT_EQ(OPTIME_getOnTimeMinutes(), 1);

    OPTIME_init(250);
    for (int i = 0; i < 300; ++i)
        OPTIME_addTime(at(10, 0, i), 1);
    EXPECT_EQ(OPTIME_getCapacity(), 300);
    OPTIME_addTime(at(20, 0), 1);
    EXPECT_EQ(OPTIME_getCapacity(), 400);

    OPTIME_setMinOffTime(0);
    OPTIME_compute();
    // The 300 seconds end at 10:04:59, so the gap runs from 10:05 to 19:59, 595 minutes.
    EXPECT_EQ(OPTIME_getOffTimeMinutes(), 600 - 4 - 1); // last minute before: 10:04
    OPTIME_free();
}

TEST(OperatingTime, ContestDaysAcrossTheEndOfALeapYear)
{
    const int64_t dec31of2024 = 1735603200, jan1of2025 = 1735689600;
    // 31 December is day 366 of 2024, so subtracting days of the year would fail here.
    EXPECT_EQ(TOOLS_daysBetween(dec31of2024 + 3600, jan1of2025 + 7200), 1);
    EXPECT_EQ(TOOLS_daysBetween(dec31of2024, dec31of2024 + 86399), 0);
    EXPECT_EQ(TOOLS_daysBetween(kTen, kTen + 3 * 86400), 3);
    // A start of 0 gives 0, not the 20454 days since 1970.
    EXPECT_EQ(TOOLS_daysBetween(0, kTen), 0);
}

} // namespace
