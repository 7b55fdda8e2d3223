/*
 * Checks the bookkeeping that decides which logged QSOs are repeats. The fixture installs a test
 * rule set and an empty log, and a test then opens the sheets with its choice of per-mode and
 * per-band checking. Records go into the shared log array and through the add and remove hooks,
 * which set dupe flags and points in the records themselves. Expectations then read those records
 * and the sheet's counters and lookups. A separate test covers reading the hour from a time text.
 */
#include "log/index/dupe_sheet.h"
#include "log/index/qso_hour.h"

#include "index_test_log.h"
#include "log/file/log_accessors.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

namespace {

class DupeSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // kStart is midnight UTC, so hours counted from the start equal the clock hours in the
        // test times.
        LOG_setStartTime(TestLog::kStart);
        POINTS_init();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the sheets go while the rules and the log
        // still exist.
        DUPE_free();
        ROVER_free();
    }
    // Kept out of SetUp so that a test can set rule flags first; call it before the first add.
    void open(int perMode, int perBand)
    {
        ROVER_init();
        DUPE_init(perMode, perBand);
    }
    // Puts the QSO at index and runs the hook as the log does; the hook's answer.
    int add(int index, const tagQSO_v4& q, int insert = 0, int append = 0)
    {
        // The record must be in the array before the hook runs. Putting it in the middle moves
        // later records up by one, which insert = 1 reports to the hook.
        tagQSO_v4* p = log.put(index, q);
        return DUPE_addQso(index, p, insert, append);
    }
    void remove(int index)
    {
        // The hook needs the record, so erasing comes second; after it, later records sit one
        // index lower.
        DUPE_removeQso(log.at(index), index);
        log.erase(index);
    }
    void change(int index, const std::function<void(tagQSO_v4&)>& edit)
    {
        // Passes -1 instead of the index because the record stays in the array and no later index
        // may shift.
        DUPE_removeQso(log.at(index), -1);
        edit(*log.at(index));
        DUPE_addQso(index, log.at(index), 0, 0);
    }
    bool dupe(int index) { return (log.at(index)->dwFlags & QSO_FLAG_DUPE) != 0; }
    int points(int index) { return log.at(index)->nPoints; }

    ScopedIndexRules rules;
    TestLog log;
};

TEST_F(DupeSheet, PerBandDupesTheirPointsAndCounts)
{
    open(0, 1);
    EXPECT_EQ(add(0, TestLog::make("DL1AA", 5, 0, "10:05")), 0);
    EXPECT_EQ(add(1, TestLog::make("DL1AA/P", 5, 1, "10:20")), 1); // suffix and mode do not matter
    EXPECT_EQ(add(2, TestLog::make("DL1AA", 3, 0, "11:00")), 0);
    // A QSO without a call is no dupe and is left out of the counts: four are added, yet the total
    // up to hour 23 below is 3.
    EXPECT_EQ(add(3, TestLog::make("", 3, 0, "11:10")), 0);
    EXPECT_FALSE(dupe(0));
    EXPECT_TRUE(dupe(1));
    EXPECT_FALSE(dupe(2));
    EXPECT_EQ(points(0), 2);
    EXPECT_EQ(points(1), 0);
    EXPECT_EQ(points(2), 3);
    // A valid QSO earns 2 points, or 3 on band 3; the dupe adds nothing to its cell.
    EXPECT_EQ(POINTS_getCell(5, 0), 2);
    EXPECT_EQ(POINTS_getCell(3, 0), 3);

    EXPECT_EQ(DUPE_getBandCount(5), 1);
    EXPECT_EQ(DUPE_getBandCountWithDupes(5), 2);
    EXPECT_EQ(DUPE_getBandModeCountWithDupes(5, 1), 1);
    EXPECT_EQ(DUPE_getStatsCountInHour(10, -1, -1), 2);
    EXPECT_EQ(DUPE_getStatsCountUpToHour(23, -1, -1), 3);
    EXPECT_EQ(DUPE_getDupeCountInHour(10, 5, -1), 1);
    EXPECT_EQ(DUPE_getDupeCountUpToHour(23, -1, -1), 1);

    tagQSO_v4 typed = TestLog::make("DL1AA", 5, 2);
    EXPECT_EQ(DUPE_findQso(&typed), 0);
    // Only QSOs below the given index count, so the match at index 0 is not before 0 but is before
    // 4.
    EXPECT_EQ(DUPE_isDupeBefore(&typed, 0), 0);
    EXPECT_EQ(DUPE_isDupeBefore(&typed, 4), 1);
    EXPECT_EQ(DUPE_isNewQso(&typed), 0);
    typed.nBandID = 7;
    EXPECT_EQ(DUPE_isNewQso(&typed), 1);
    EXPECT_EQ(DUPE_findFirstAnyBandMode(&typed), 0);
    typed.szLoggedCall[0] = 0;
    EXPECT_EQ(DUPE_findQso(&typed), -1);
    // This count compares the call as logged, so DL1AA/P is counted apart although the dupe check
    // treats both as one station.
    EXPECT_EQ(DUPE_countQsosWithCall("DL1AA"), 2);
    EXPECT_EQ(DUPE_countQsosWithCall("DL1AA/P"), 1);
    EXPECT_EQ(DUPE_countQsosWithCall(""), 0);
}

TEST_F(DupeSheet, InsertDeleteAndChangeGiveBackTheRightFlagsAndPoints)
{
    open(1, 1);
    add(0, TestLog::make("F5XX", 5, 0, "10:00"));
    add(1, TestLog::make("K1ZZ", 5, 0, "10:10"));
    add(2, TestLog::make("G4BB", 3, 0, "10:20"));

    // An earlier QSO inserted before K1ZZ takes the valid place; K1ZZ's later QSO turns dupe.
    EXPECT_EQ(add(1, TestLog::make("K1ZZ", 5, 0, "09:50"), 1), 0);
    EXPECT_FALSE(dupe(1));
    EXPECT_TRUE(dupe(2));
    EXPECT_EQ(points(1), 2);
    EXPECT_EQ(points(2), 0);
    EXPECT_EQ(DUPE_getDupeCountUpToHour(23, -1, -1), 1);
    tagQSO_v4 g4 = TestLog::make("G4BB", 3, 0);
    // G4BB went in at index 2; the insert at 1 pushed it to 3, and the sheet's stored index had to
    // follow.
    EXPECT_EQ(DUPE_findQso(&g4), 3);

    // Changing the first one to another band gives the later one back its place.
    change(1, [](tagQSO_v4& q) { q.nBandID = 3; });
    EXPECT_FALSE(dupe(1));
    EXPECT_FALSE(dupe(2));
    EXPECT_EQ(points(1), 3);
    EXPECT_EQ(points(2), 2);
    EXPECT_EQ(DUPE_findQso(&g4), 3);
    EXPECT_EQ(DUPE_getDupeCountUpToHour(23, -1, -1), 0);

    // And back: then deleting the inserted QSO makes the older one valid again.
    change(1, [](tagQSO_v4& q) { q.nBandID = 5; });
    EXPECT_TRUE(dupe(2));
    remove(1);
    EXPECT_FALSE(dupe(1));
    EXPECT_EQ(points(1), 2);
    EXPECT_EQ(DUPE_findQso(&g4), 2);
    EXPECT_EQ(DUPE_getBandCountWithDupes(5), 2);
    EXPECT_EQ(DUPE_getDupeCountUpToHour(23, -1, -1), 0);
    // F5XX and the remaining K1ZZ give 2 + 2; points from the moved and deleted QSO must have been
    // taken back.
    EXPECT_EQ(POINTS_getCell(5, 0), 4);
    EXPECT_EQ(POINTS_getCell(3, 0), 3);
}

TEST_F(DupeSheet, LoadingInOrderMarksLaterRepeats)
{
    open(0, 0);
    EXPECT_EQ(add(0, TestLog::make("OH2A", 5, 0), 0, 1), 0);
    // With both options off, a repeat counts as a dupe even on another band and mode.
    EXPECT_EQ(add(1, TestLog::make("OH2A", 3, 1), 0, 1), 1);
    EXPECT_EQ(DUPE_getBandCount(5), 1);
    EXPECT_EQ(DUPE_getBandCount(3), 0);
    EXPECT_EQ(DUPE_getModeCount(1), 1); // the call's first SSB QSO
    EXPECT_TRUE(dupe(1));
    EXPECT_EQ(DUPE_getDupeCountInHour(10, -1, -1), 1);
}

TEST_F(DupeSheet, RoverStationsCountAgainFromEverySquare)
{
    rules->bRovers = 1;
    open(0, 1);
    auto from = [](const char* square, const char* time) {
        tagQSO_v4 q = TestLog::make("W9R/R", 12, 1, time);
        std::strcpy(q.szRcvd2, square);
        return q;
    };
    EXPECT_EQ(DUPE_getLocatorKey("AA00"), 0);
    // Two letters and two digits give 26 * 26 * 10 * 10 = 67600 keys, so the last is 67599.
    EXPECT_EQ(DUPE_getLocatorKey("ZZ99"), 67599);
    EXPECT_EQ(add(0, from("EN52", "10:00")), 0);
    EXPECT_EQ(add(1, from("EN53", "10:10")), 0);
    EXPECT_EQ(add(2, from("EN52", "10:20")), 1);
    EXPECT_TRUE(dupe(2));
    EXPECT_EQ(DUPE_getBandCount(12), 2);

    tagQSO_v4 spot = from("EN53", "00:00");
    // The received square decides: szMyGrid differs here, yet EN53 is still a known square and
    // EN54 below is new.
    std::strcpy(spot.szMyGrid, "JN18");
    EXPECT_EQ(DUPE_isNewQso(&spot), 0);
    std::strcpy(spot.szRcvd2, "EN54");
    EXPECT_EQ(DUPE_isNewQso(&spot), 1);
}

TEST_F(DupeSheet, OwnRoverLocationsKeepTheirOwnSheets)
{
    rules->bQsoPartyOption = 1;
    open(1, 1);
    auto at = [](const char* location, const char* time) {
        tagQSO_v4 q = TestLog::make("N0AX", 5, 0, time);
        std::strcpy(q.szLocation, location);
        return q;
    };
    EXPECT_EQ(add(0, at("ADA", "10:00")), 0);
    EXPECT_EQ(add(1, at("BUT", "11:00")), 0);
    EXPECT_EQ(add(2, at("ADA", "12:00")), 1);
    EXPECT_EQ(add(3, at("BUT", "13:00")), 1);
    EXPECT_EQ(DUPE_getBandCount(5), 2);
    EXPECT_EQ(DUPE_getBandCountWithDupes(5), 4);
    EXPECT_EQ(DUPE_getDupeCountUpToHour(23, -1, -1), 2);

    remove(0);
    EXPECT_FALSE(dupe(1)); // ADA's later QSO takes the valid place, now at index 1
    tagQSO_v4 but = at("BUT", "00:00");
    // Removing index 0 moved BUT's first QSO from 1 to 0.
    EXPECT_EQ(DUPE_findQso(&but), 0);
    tagQSO_v4 elsewhere = at("CAS", "00:00");
    EXPECT_EQ(DUPE_findQso(&elsewhere), -1);
    EXPECT_EQ(DUPE_findQsoAnyLocation(&elsewhere), 1); // ADA comes first in the store

    std::string location;
    CCheckDupe* sheet = nullptr;
    int count = 0;
    // A position of 0 ends the walk; location and sheet are filled in for each entry.
    for (int p = ROVER_begin(); p; p = ROVER_getNext(p, location, sheet))
        ++count;
    EXPECT_EQ(count, 4); // the main sheet under the empty location, ADA, BUT and CAS, asked about
}

} // namespace

TEST(QsoHour, TheHourIsTheNumberAtTheStartOfTheTime)
{
    // Reading stops at the first non-digit after leading blanks. There is no range check, so "123"
    // gives 123, and text without a number gives 0, the same as midnight.
    const std::pair<const char*, int> cases[] = {{"00:00", 0}, {"09:59", 9}, {"23:05", 23}, {" 7:15", 7},
                                                 {"7:15", 7},   {"123", 123}, {"", 0},       {"xx:yy", 0}};
    for (const auto& [time, hour] : cases) {
        tagQSO_v4 q {};
        // The terminator is not copied; the zeroed record supplies it for short texts such as
        // "123".
        std::memcpy(q.szTime, time, std::strlen(time));
        EXPECT_EQ(INDEX_getQsoHour(&q), hour) << time;
    }
}
