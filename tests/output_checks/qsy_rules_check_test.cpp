// The band-change rule checks over sequences of QSOs worked by hand: the minimum time on
// a band per station, the band changes per clock hour, and the multiplier station's QSOs
// that are no multipliers; markers are never counted.
#include "log/store/qso_record.h"
#include "output/log_check/qsy_rules_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int64_t kStart = 1764288000; // 2025-11-28 00:00 UTC
enum { B40 = 3, B20 = 5, B15 = 7, B10 = 9 };

struct Q {
    int minute, band;
    uint8_t stationFlags = 0;
    uint32_t flags = 0;
    const char* call = "K1AAA";
};

struct Found {
    std::string station;
    int qso;
    std::string remark;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) { return os << f.station << " #" << f.qso << " " << f.remark; }

std::vector<tagQSYRULE_FINDING> run(int kind, const std::vector<Q>& table, tagQSYRULE_PARAMS p)
{
    static std::vector<tagQSO_v4> records;
    records.assign(table.size(), tagQSO_v4{});
    std::vector<const tagQSO_v4*> qsos;
    for (size_t i = 0; i < table.size(); ++i) {
        tagQSO_v4& r = records[i];
        r.lgmtTime = kStart + 60 * int64_t(table[i].minute);
        r.nBandID = table[i].band;
        r.byStationFlags = table[i].stationFlags;
        r.dwFlags = table[i].flags;
        std::strncpy(r.szLoggedCall, table[i].call, sizeof r.szLoggedCall - 1);
        qsos.push_back(&r);
    }
    if (p.ownCall.empty())
        p.ownCall = "F5XYZ";
    return QSYRULES_check(kind, qsos, p);
}

std::vector<Found> found(const std::vector<tagQSYRULE_FINDING>& findings)
{
    std::vector<Found> out;
    for (const auto& f : findings)
        out.push_back({f.station, f.qsoNumber, f.remark});
    return out;
}

TEST(QsyRulesCheck, MinimumTimePerStationWithTheRuleOption)
{
    const uint8_t mult = QSYRULES_MULT_STATION_FLAG, run2 = QSYRULES_SECOND_RUN;
    const std::vector<Q> log = {
        {0, B20},          {2, B15},          {4, B20},           // run: 20, 15, 20 within 5 minutes
        {5, B40, mult},    {7, B10, mult},                        // multiplier station changes after 2 minutes
        {8, B20, run2},                                          // a second-run QSO is the run station here
        {9, B20},          {30, B15},                             // long enough on 20 m
        {31, B40, QSYRULES_MULT_STATION_FLAG, QSO_FLAG_NOT_COUNTED, "F5XYZ"}, // a marker
    };
    struct Case {
        int option;
        std::vector<Found> expected;
    } cases[] = {
        {0, {{"RUN", 2, "QSY: 2 min"}, {"RUN", 3, "QSY: 2 min"}, {"MULT", 5, "QSY: 2 min"}}},
        {1, {{"RUN", 2, "QSY: 2 min"}, {"RUN", 3, "QSY: 2 min"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        tagQSYRULE_PARAMS p;
        p.limit = 10;
        p.qsyRuleOption = c.option;
        const auto findings = run(QSYRULES_MIN_TIME, log, p);
        EXPECT_EQ(found(findings), c.expected);
        ASSERT_FALSE(findings.empty());
        EXPECT_EQ(findings[0].line, "RUN      2 2025-11-28 00:02  15 K1AAA         : QSY 2 min\n");
        EXPECT_EQ(findings[0].date, "2025-11-28");
        EXPECT_EQ(findings[0].time, "00:02");
        EXPECT_EQ(findings[0].band, "15");
    }
}

TEST(QsyRulesCheck, HourlyCountsPerStationAndRestartAtTheClockHour)
{
    std::vector<Q> log;
    // Ten run QSOs alternating 20/15 m in hour 0: nine band changes.
    for (int i = 0; i < 10; ++i)
        log.push_back({i * 5, i % 2 ? B15 : B20});
    // A multiplier-station QSO and a second-run QSO share the second station's count.
    log.push_back({51, B40, QSYRULES_MULT_STATION_FLAG});
    log.push_back({52, B10, QSYRULES_SECOND_RUN});
    // Hour 1: the counts start again; the last bands stay (20 m is a change from 15 m).
    for (int i = 0; i < 8; ++i)
        log.push_back({60 + i * 5, i % 2 ? B15 : B20});
    log.push_back({59, B20, 0, QSO_FLAG_NOT_COUNTED, "F5XYZ"}); // a marker changes nothing
    for (int multiSingle : {0, 1}) {
        SCOPED_TRACE(multiSingle);
        tagQSYRULE_PARAMS p;
        p.limit = 8;
        p.multiSingle = multiSingle;
        const char* runLabel = multiSingle ? "RUN" : "RUN1";
        EXPECT_EQ(found(run(QSYRULES_PER_HOUR, log, p)), (std::vector<Found>{{runLabel, 10, "QSY #9"}}));
        p.limit = 0;
        const auto all = found(run(QSYRULES_PER_HOUR, log, p));
        ASSERT_EQ(all.size(), 9u + 1u + 8u);
        EXPECT_EQ(all[9], (Found{"RUN2", 12, "QSY #1"})); // after the MULT QSO on 40 m
        EXPECT_EQ(all[10], (Found{runLabel, 13, "QSY #1"}));
    }
}

TEST(QsyRulesCheck, MultiplierStationQsosThatAreNoMultipliers)
{
    const uint8_t mult = QSYRULES_MULT_STATION_FLAG;
    const std::vector<Q> log = {
        {0, B20, mult, 0x4},                        // a new country
        {1, B20, mult, QSO_FLAG_DUPE},              // no multiplier bit
        {2, B20, 0, 0},                             // run station: never
        {3, B20, mult, 0x10000},                    // another multiplier bit
        {4, B20, QSYRULES_SECOND_RUN, 0},           // second run station: never
        {5, B20, mult, QSO_FLAG_NOT_COUNTED, "F5XYZ"}, // marker
    };
    const auto findings = run(QSYRULES_MULT_STATION, log, {});
    EXPECT_EQ(found(findings), (std::vector<Found>{{"MULT", 2, "Not a mult"}}));
    EXPECT_EQ(findings[0].line, "MULT     2 2025-11-28 00:01  20 K1AAA         : Not a mult\n");
}

TEST(QsyRulesCheck, ItemTextsAndMessages)
{
    EXPECT_EQ(QSYRULES_itemText(QSYRULES_MIN_TIME, 10), "10 min QSY rule check");
    EXPECT_EQ(QSYRULES_itemText(QSYRULES_PER_HOUR, 8), "8 QSY per hour check");
    EXPECT_EQ(QSYRULES_itemText(QSYRULES_MULT_STATION, 0), "Check that QSO on Mult station are Mults");
    EXPECT_STREQ(QSYRULES_compliantMessage(QSYRULES_PER_HOUR), "This log is compliant with the QSY rules!");
    EXPECT_STREQ(QSYRULES_compliantMessage(QSYRULES_MULT_STATION), "No bad mults found!");
}

} // namespace
