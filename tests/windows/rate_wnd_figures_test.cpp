// The rate window's figures over logs of chosen QSOs: the rate lines in each unit, the
// instant graph's buckets and extremes, the time since the last QSO, the band-change
// counters per stream and the last band-change times by both methods, the cursor on an
// old QSO, the time texts and the ratios. Checked against a plain walk on a long log.
#include "rules/rules_tables.h"
#include "windows/rates/rate_figures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int64_t kBase = 1'700'000'000 - 1'700'000'000 % 3600; // a top of the hour

struct QsoSpec {
    int64_t time;
    int band = 5;
    int mode = 0;
    int points = 1;
    int continent = 1;
    uint8_t stationFlags = 0;
    uint8_t radio = 0;
    const char* call = "DL1ABC";
};

struct Log {
    std::vector<tagQSO_v4> records;
    tagQSO_v4 entry {}; // the new-QSO element: no time yet
    explicit Log(const std::vector<QsoSpec>& specs)
    {
        for (const QsoSpec& s : specs) {
            tagQSO_v4 r {};
            r.lgmtTime = s.time;
            r.nBandID = s.band;
            r.nModeID = s.mode;
            r.nPoints = s.points;
            r.byContinent = uint8_t(s.continent);
            r.byStationFlags = s.stationFlags;
            r.byRadio = s.radio;
            std::strncpy(r.szLoggedCall, s.call, sizeof r.szLoggedCall - 1);
            records.push_back(r);
        }
    }
    tagRATE_INPUT input(int64_t now, int cursor = -1)
    {
        tagRATE_INPUT in;
        in.count = int(records.size());
        in.cursor = cursor < 0 ? in.count : cursor;
        in.now = now;
        in.qso = [this](int i) -> const tagQSO_v4* {
            if (i >= 0 && i < int(records.size()))
                return &records[size_t(i)];
            return i == int(records.size()) ? &entry : nullptr;
        };
        in.isOwnCall = [](const tagQSO_v4& q) { return std::strcmp(q.szLoggedCall, "F5OWN") == 0; };
        return in;
    }
};

std::vector<QsoSpec> evenly(int n, int64_t first, int64_t step)
{
    std::vector<QsoSpec> v;
    for (int i = 0; i < n; ++i)
        v.push_back({first + step * i});
    return v;
}

tagRATE_FIGURES run(const tagRATE_INPUT& in)
{
    tagRATE_FIGURES f;
    RATE_compute(in, f);
    return f;
}

TEST(RateFigures, RateLinesInEachUnit)
{
    // 120 QSOs one minute apart, 2 points each, ending at kBase + 7200.
    std::vector<QsoSpec> specs = evenly(120, kBase + 7200 - 119 * 60, 60);
    for (QsoSpec& s : specs)
        s.points = 2;
    Log log(specs);
    struct Case {
        int unit;
        double mult;
        double lastHour, last10, last100;
    } cases[] = {
        {RATE_UNIT_QSO, 1, 61, 60, 60},
        {RATE_UNIT_QSO_POINTS, 1, 122, 120, 120},
        {RATE_UNIT_POINTS_PER_QSO, 1, 2, 2, 2},
        {RATE_UNIT_SCORE, 10, 1220, 1200, 1200},
    };
    for (const Case& c : cases) {
        tagRATE_INPUT in = log.input(kBase + 7200 + 30);
        in.unit = c.unit;
        in.multTotal = c.mult;
        const tagRATE_FIGURES f = run(in);
        EXPECT_EQ(f.lastTime, kBase + 7200) << c.unit; // the cursor is on the entry element
        EXPECT_DOUBLE_EQ(f.lastHour, c.lastHour) << c.unit;
        EXPECT_DOUBLE_EQ(f.last10, c.last10) << c.unit;
        EXPECT_DOUBLE_EQ(f.last100, c.last100) << c.unit;
        EXPECT_EQ(f.hourOfRef, int((kBase + 7200) / 3600 % 24));
        EXPECT_EQ(f.sinceHour, 1);
    }
}

TEST(RateFigures, ShortLogsAndTheSameSecond)
{
    Log five(evenly(5, kBase, 60));
    tagRATE_FIGURES f = run(five.input(kBase + 600));
    EXPECT_EQ(f.last10, 0);
    EXPECT_EQ(f.last100, 0);
    EXPECT_EQ(f.lastHour, 5);

    Log same(evenly(11, kBase, 0));
    f = run(same.input(kBase + 10));
    EXPECT_EQ(f.last10, 600);
    // Out of time order: a later 11th QSO reads as the same second, never a negative rate.
    Log backwards(evenly(11, kBase + 100, -1));
    f = run(backwards.input(kBase + 200));
    EXPECT_EQ(f.last10, 600);
}

TEST(RateFigures, OwnCallAndUntimedRecordsAreSkipped)
{
    std::vector<QsoSpec> specs = evenly(3, kBase, 60);
    specs.push_back({kBase + 200, 5, 0, 1, 1, 0, 0, "F5OWN"});
    specs.push_back({0});
    Log log(specs);
    const tagRATE_FIGURES f = run(log.input(kBase + 300));
    EXPECT_EQ(f.lastHour, 3);
    EXPECT_EQ(f.sinceLastQso, 300 - 120);
}

// The entry element with a time (a new QSO being written, which the disk may still refuse)
// is no QSO of the log: every figure is as without it.
TEST(RateFigures, TheEntryElementIsNeverCounted)
{
    Log log(evenly(12, kBase, 120));
    tagRATE_INPUT in = log.input(kBase + 12 * 120);
    in.category = QX_CATEGORY_SINGLE_OP;
    in.qsyLimit = 6;
    in.lastChangeLines = true;
    const tagRATE_FIGURES without = run(in);
    log.entry.lgmtTime = kBase + 3 * 3600; // another band, hours later
    log.entry.nBandID = 3;
    const tagRATE_FIGURES with = run(in);
    EXPECT_EQ(with.refTime, without.refTime);
    EXPECT_EQ(with.lastTime, without.lastTime);
    EXPECT_EQ(with.lastHour, 12);
    EXPECT_EQ(with.sinceHour, without.sinceHour);
    EXPECT_EQ(with.sinceLastQso, without.sinceLastQso);
    EXPECT_EQ(with.bandChanges[0], 0);
    EXPECT_EQ(with.lastChange[0], without.lastChange[0]);
    for (int k = 0; k < RATE_BUCKETS; ++k)
        EXPECT_EQ(with.bucketCount[k], without.bucketCount[k]) << k;
}

TEST(RateFigures, InstantBucketsAndExtremes)
{
    // A QSO 20 minutes old with P = 15 reaches buckets 5 to 14 only.
    Log old(std::vector<QsoSpec> {{kBase - 20 * 60}});
    tagRATE_FIGURES f = run(old.input(kBase + 10));
    for (int k = 0; k < RATE_BUCKETS; ++k)
        EXPECT_EQ(f.bucketCount[k], k >= 5 ? 1 : 0) << k;

    // A single QSO 7 minutes old: 4 Q/h in buckets 0..7 with P = 15, the others 0.
    Log one({{kBase - 420, 5, 0, 1, 3}});
    f = run(one.input(kBase));
    for (int k = 0; k < RATE_BUCKETS; ++k) {
        EXPECT_EQ(f.bucketValue[k], k <= 7 ? 4 : 0) << k;
        EXPECT_EQ(f.bucketContinent[k][3], k <= 7 ? 1 : 0) << k;
    }
    EXPECT_EQ(f.maxBucket, 0); // the newest bucket wins ties
    EXPECT_EQ(f.minBucket, 8);

    // With P = 5 the same QSO reaches buckets 2..7 only.
    tagRATE_INPUT in = one.input(kBase);
    in.shiftMinutes = 5;
    f = run(in);
    EXPECT_EQ(f.bucketValue[1], 0);
    EXPECT_EQ(f.bucketValue[2], 12);
    EXPECT_EQ(f.bucketValue[7], 12);
    EXPECT_EQ(f.maxBucket, 2);
    EXPECT_EQ(f.minBucket, 0);

    // Nothing recent: every bucket 0 (the window draws no bar).
    Log empty(std::vector<QsoSpec> {{kBase - 10 * 3600}});
    f = run(empty.input(kBase));
    EXPECT_EQ(f.maxValue, 0);
}

TEST(RateFigures, CursorOnAnOldQsoComputesAsOfItsTime)
{
    // Two bursts: 30 QSOs an hour ago, 30 now; the cursor on the last of the first burst.
    std::vector<QsoSpec> specs = evenly(30, kBase - 7200, 60);
    for (QsoSpec& s : evenly(30, kBase, 60))
        specs.push_back(s);
    Log log(specs);
    const tagRATE_FIGURES f = run(log.input(kBase + 1800, 29));
    EXPECT_EQ(f.refTime, kBase - 7200 + 29 * 60);
    EXPECT_EQ(f.lastTime, f.refTime);
    EXPECT_EQ(f.lastHour, 30);
    EXPECT_EQ(f.last10, 60);
    EXPECT_EQ(f.sinceHour, 30);
    EXPECT_EQ(f.bucketCount[0], 16); // ages 0 to 15 minutes, the QSO under the cursor once
    // The off-time timer follows the log's newest QSO, not the cursor.
    EXPECT_EQ(f.sinceLastQso, 1800 - 29 * 60);
}

TEST(RateFigures, BandChangeCountersPerCategory)
{
    // Bands 1,2,3,2,1 over the last hour: 4 changes in one stream.
    auto specs = [](uint8_t evenFlags, uint8_t oddFlags) {
        std::vector<QsoSpec> v;
        const int bands[] = {1, 2, 3, 2, 1, 1};
        for (int i = 0; i < 6; ++i)
            v.push_back({kBase + 60 * i, bands[i], 0, 1, 1, uint8_t(i % 2 ? oddFlags : evenFlags)});
        return v;
    };
    struct Case {
        int category;
        bool split;
        uint8_t evenFlags, oddFlags;
        int counters, first, second;
    } cases[] = {
        {QX_CATEGORY_SINGLE_OP, false, 0, 0, 1, 4, 0},
        {QX_CATEGORY_MULTI_SINGLE, false, 0, 2, 1, 2, 0}, // the mult station's QSOs are left out
        {QX_CATEGORY_MULTI_SINGLE, true, 0, 2, 2, 2, 1},
        {QX_CATEGORY_MULTI_TWO, false, 0, 1, 2, 2, 1},
        {QX_CATEGORY_MULTI_MULTI, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Log log(specs(c.evenFlags, c.oddFlags));
        tagRATE_INPUT in = log.input(kBase + 600);
        in.category = c.category;
        in.runMultSplit = c.split;
        in.qsyLimit = 4;
        const tagRATE_FIGURES f = run(in);
        EXPECT_EQ(f.counters, c.counters) << c.category;
        EXPECT_EQ(f.bandChanges[0], c.first) << c.category << c.split;
        EXPECT_EQ(f.bandChanges[1], c.second) << c.category << c.split;
    }
    // CQ WW splits in RTTY, IOTA in mixed; a contest that splits in none has -1.
    EXPECT_TRUE(RATE_isRunMultSplit(QX_MODECATEGORY_RTTY, QX_MODECATEGORY_RTTY, QX_CATEGORY_MULTI_SINGLE));
    EXPECT_TRUE(RATE_isRunMultSplit(QX_MODECATEGORY_MIXED, QX_MODECATEGORY_MIXED, QX_CATEGORY_MULTI_SINGLE));
    EXPECT_FALSE(RATE_isRunMultSplit(QX_MODECATEGORY_RTTY, QX_MODECATEGORY_CW, QX_CATEGORY_MULTI_SINGLE));
    EXPECT_FALSE(RATE_isRunMultSplit(QX_MODECATEGORY_RTTY, QX_MODECATEGORY_RTTY, QX_CATEGORY_MULTI_TWO));
    EXPECT_FALSE(RATE_isRunMultSplit(-1, QX_MODECATEGORY_CW, QX_CATEGORY_MULTI_SINGLE));
    EXPECT_EQ(RATE_counterCount(0, QX_CATEGORY_SINGLE_OP, false), 0);
}

TEST(RateFigures, BandChangeWindowAndModeRules)
{
    // One change into the window is counted; changes before it are not.
    Log log({{kBase - 7200, 1}, {kBase - 5000, 2}, {kBase - 4000, 3}, {kBase + 100, 4}, {kBase + 200, 4, 1}});
    tagRATE_INPUT in = log.input(kBase + 1200);
    in.category = QX_CATEGORY_SINGLE_OP;
    in.qsyLimit = 6;
    EXPECT_EQ(run(in).bandChanges[0], 1);
    in.modeChangeAsQsy = true;
    EXPECT_EQ(run(in).bandChanges[0], 2);
    // Since the top of the hour: the same here (the window starts at kBase).
    in.qsyCounterFromHour = true;
    EXPECT_EQ(run(in).bandChanges[0], 2);

    // Band and mode differing at once count twice when the rules say so.
    Log both({{kBase + 10, 1, 0}, {kBase + 20, 2, 1}});
    in = both.input(kBase + 30);
    in.category = QX_CATEGORY_SINGLE_OP;
    in.qsyLimit = 6;
    in.modeChangeAsQsy = true;
    EXPECT_EQ(run(in).bandChanges[0], 1);
    in.bandAndModeTwice = true;
    EXPECT_EQ(run(in).bandChanges[0], 2);
}

TEST(RateFigures, LastBandChangeTimesByBothMethods)
{
    // Radio 1: 20 m from kBase+600 on; radio 2 (SO2R) on 40 m throughout.
    Log log({{kBase, 3}, {kBase + 300, 3, 0, 1, 1, 0, 1}, {kBase + 600, 5}, {kBase + 900, 5},
             {kBase + 1000, 3, 0, 1, 1, 0, 1}});
    tagRATE_INPUT in = log.input(kBase + 1200);
    in.category = QX_CATEGORY_SINGLE_OP;
    in.lastChangeLines = true;
    in.so2r = true;
    tagRATE_FIGURES f = run(in);
    EXPECT_EQ(f.lastChange[0], 1000 - 600); // T is the newest QSO (kBase + 1000)
    EXPECT_EQ(f.lastChange[1], 1000 - 300);
    in.lastChangeMethod = 1;
    f = run(in);
    EXPECT_EQ(f.lastChange[0], 1200 - 0); // N minus the newest QSO on another band
    EXPECT_EQ(f.lastChange[1], -1);       // never left its band
    // Without SO2R every QSO is one stream, and stream 2 shows none.
    in.so2r = false;
    in.lastChangeMethod = 0;
    f = run(in);
    EXPECT_EQ(f.lastChange[0], 0);
    EXPECT_EQ(f.lastChange[1], -1);
}

TEST(RateFigures, WarningLevelsAndOffTimeBar)
{
    // With a limit of 4: 2 plain, 3 and 4 warning, 5 error.
    EXPECT_EQ(RATE_bandChangeLevel(2, 4), 0);
    EXPECT_EQ(RATE_bandChangeLevel(3, 4), 1);
    EXPECT_EQ(RATE_bandChangeLevel(4, 4), 1);
    EXPECT_EQ(RATE_bandChangeLevel(5, 4), 2);
    bool full = false;
    EXPECT_EQ(RATE_offTimeColumns(150, 300, 200, full), 100);
    EXPECT_FALSE(full);
    EXPECT_EQ(RATE_offTimeColumns(300, 300, 200, full), 200);
    EXPECT_TRUE(full); // at the alarm the whole bar takes the end colour
    EXPECT_EQ(RATE_offTimeColumns(-1, 300, 200, full), 0);
    EXPECT_FALSE(full);
}

TEST(RateFigures, TimeTexts)
{
    struct M {
        int minutes;
        const char* text;
    } minutes[] = {{0, "0 min"}, {5, "5 min"}, {125, "2 h 05 min"}, {99 * 60, "99 h 00 min"}, {99 * 60 + 1, "Over 100 h"}};
    for (const M& m : minutes)
        EXPECT_EQ(CRateWnd_formatMinutes(m.minutes), m.text);
    struct S {
        int64_t seconds;
        const char* text;
    } seconds[] = {{3725, "1 h 02 min 05 sec"}, {65, "1 min 05 sec"}, {5, "5 sec"}, {0, "0 sec"}, {360000, "Over 100 h"}};
    for (const S& s : seconds)
        EXPECT_EQ(CRateWnd_formatSeconds(s.seconds), s.text);
    EXPECT_EQ(RATE_formatRate(1234, RATE_UNIT_QSO), "1 234 Q/h");
    EXPECT_EQ(RATE_formatRate(2.5, RATE_UNIT_POINTS_PER_QSO), "2.50 Pts/Q");
    EXPECT_EQ(RATE_formatRate(99.6, RATE_UNIT_SCORE), "100 Pts/h");
    EXPECT_EQ(RATE_formatMinMax(12, RATE_UNIT_QSO_POINTS, true), "Max: 12 PtsQ/h");
}

TEST(RateFigures, Ratios)
{
    const tagRATE_RATIOS r = RATE_computeRatios(100, 300, 50, 1000, 6000);
    ASSERT_TRUE(r.valid && r.hasRatios);
    EXPECT_EQ(r.a, 150);
    EXPECT_EQ(r.timePerMult, 100);
    EXPECT_NEAR(r.r1, 151 / 50.05, 1e-9);
    EXPECT_NEAR(r.r2, 150 / 300.05, 1e-9);
    EXPECT_EQ(r.b, 453); // 51 x 3 + 100 x 3
    EXPECT_FALSE(RATE_computeRatios(0, 0, 1, 0, 0).valid);
}

// The figures of a long log against the plain walk over every QSO.
TEST(RateFigures, LongLogMatchesThePlainWalk)
{
    std::vector<QsoSpec> specs;
    for (int i = 0; i < 5000; ++i)
        specs.push_back({kBase + 37 * i, 1 + i / 7 % 6, i / 50 % 2, 1 + i % 3, 1 + i % 6});
    Log log(specs);
    for (int cursor : {4999, 2500, 5000}) {
        tagRATE_INPUT in = log.input(kBase + 37 * 5000 + 50, cursor);
        in.unit = RATE_UNIT_QSO_POINTS;
        const tagRATE_FIGURES f = run(in);
        double lastHour = 0;
        int sinceHour = 0;
        int buckets[RATE_BUCKETS] = {};
        const int64_t top = f.refTime - f.refTime % 3600;
        for (int i = 0; i <= cursor && i < 5000; ++i) {
            const int64_t t = log.records[size_t(i)].lgmtTime;
            if (f.lastTime - t <= 3600)
                lastHour += log.records[size_t(i)].nPoints;
            if (t >= top)
                ++sinceHour;
            const int64_t age = f.refTime - t;
            if (age >= 0 && age < 30 * 60)
                for (int k = 0; k < RATE_BUCKETS; ++k)
                    if (age / 60 - 15 <= k && k <= age / 60)
                        ++buckets[k];
        }
        EXPECT_EQ(f.lastHour, lastHour) << cursor;
        EXPECT_EQ(f.sinceHour, sinceHour) << cursor;
        for (int k = 0; k < RATE_BUCKETS; ++k)
            EXPECT_EQ(f.bucketCount[k], buckets[k]) << cursor << " " << k;
    }
}

} // namespace
