// The points and distance tallies with their hourly statistics, and the contest questions
// asked for a bare callsign (exchange database and check-partial files) under real rule
// sets and the real country file.
#include "rules_hf/hf_contest_log.h"

#include "log/file/log_file.h"
#include "log/index/stats_data.h"
#include "log/index/stats_dxcc.h"

namespace {

using namespace hftest;

constexpr int64_t kDay = 86400;

tagQSO_v4 timed(int band, int mode, int day, const char* time)
{
    tagQSO_v4 q;
    std::memset(&q, 0, sizeof q);
    std::strcpy(q.szLoggedCall, "K1AA");
    q.nBandID = band;
    q.nModeID = mode;
    std::memcpy(q.szTime, time, 5);
    q.lgmtTime = kStart + day * kDay + 3600 * std::atoi(time);
    return q;
}

class Tallies : public ::testing::Test {
protected:
    void SetUp() override
    {
        LOG_setStartTime(kStart);
        ASSERT_EQ(RULES_create(QX_CONTEST_CQWW_DX, QX_MODECATEGORY_MIXED), 1);
        POINTS_init();
        DISTANCE_init();
    }
    void TearDown() override
    {
        POINTS_free();
        DISTANCE_free();
        RULES_destroy();
    }
};

// Rows: hour + 24 x day; 20 m CW at 10:00 on day 0 is row 10, 20 m SSB at 11:00 on day
// 1 is row 35.
TEST_F(Tallies, PointsFollowEachQsoIntoItsCellAndHour)
{
    EXPECT_EQ(POINTS_getExtra(), 0);
    tagQSO_v4 cw = timed(B20, CW, 0, "10:00");
    tagQSO_v4 ssb = timed(B20, SSB, 1, "11:00");
    POINTS_updateQso(&cw, 3);
    POINTS_updateQso(&cw, 3); // unchanged: nothing more counted
    POINTS_updateQso(&ssb, 2);
    struct Read {
        int row, band, mode, hour, upTo;
    } reads[] = {{10, -1, -1, 3, 3}, {10, B20, CW, 3, 3}, {10, -1, SSB, 0, 0}, {35, -1, -1, 2, 5},
                 {35, B20, SSB, 2, 2}, {9, -1, -1, 0, 0},   {47, B40, -1, 0, 0}};
    for (const Read& r : reads) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(POINTS_getStatsB(r.row, r.band, r.mode), r.hour);
        EXPECT_EQ(POINTS_getStatsA(r.row, r.band, r.mode), r.upTo);
    }
    EXPECT_EQ(POINTS_getCell(B20, CW), 3);
    EXPECT_EQ(POINTS_getBandTotal(B20), 5);

    POINTS_updateQso(&cw, 0); // it became a dupe
    EXPECT_EQ(cw.nPoints, 0);
    EXPECT_EQ(POINTS_getCell(B20, CW), 0);
    EXPECT_EQ(POINTS_getStatsA(47, -1, -1), 2);

    tagQSO_v4 outside = timed(40, CW, 0, "10:00"); // a band no table has
    POINTS_updateQso(&outside, 5);
    EXPECT_EQ(POINTS_getStatsA(47, -1, -1), 2);

    POINTS_setExtra(49);
    EXPECT_EQ(POINTS_getExtra(), 49);
    POINTS_free(); // no statistics: the tables still count
    POINTS_updateQso(&cw, 1);
    EXPECT_EQ(POINTS_getCell(B20, CW), 1);
    EXPECT_EQ(POINTS_getStatsA(47, -1, -1), 0);
    EXPECT_EQ(POINTS_getStatsB(10, -1, -1), 0);
    POINTS_init();
    EXPECT_EQ(POINTS_getExtra(), 0);
}

TEST_F(Tallies, DistancesInKilometresAndMiles)
{
    struct Miles {
        int km, miles;
    } miles[] = {{1000, 621}, {1, 1}, {0, 0}, {1609, 1000}, {804, 500}, {2, 1}};
    for (const Miles& m : miles)
        EXPECT_EQ(DISTANCE_kmToMiles(m.km), m.miles) << m.km;

    tagQSO_v4 far = timed(B20, CW, 0, "10:00");
    far.nDistance = 1000;
    tagQSO_v4 near = timed(B40, CW, 0, "10:00");
    near.nDistance = 1;
    tagQSO_v4 late = timed(B20, SSB, 1, "02:00");
    late.nDistance = 608;
    for (const tagQSO_v4* q : {&far, &near, &late})
        DISTANCE_addQso(q);
    struct Read {
        int row, band, mode, km, miles, kmUpTo, milesUpTo;
    } reads[] = {
        {10, -1, -1, 1001, 622, 1001, 622}, {10, B40, -1, 1, 1, 1, 1},       {10, B20, CW, 1000, 621, 1000, 621},
        {26, -1, -1, 608, 378, 1609, 1000}, {26, -1, SSB, 608, 378, 608, 378}, {9, -1, -1, 0, 0, 0, 0},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(DISTANCE_getRowKm(r.row, r.band, r.mode), r.km);
        EXPECT_EQ(DISTANCE_getRowMiles(r.row, r.band, r.mode), r.miles);
        EXPECT_EQ(DISTANCE_getStatsKm(r.row, r.band, r.mode), r.kmUpTo);
        EXPECT_EQ(DISTANCE_getStatsMiles(r.row, r.band, r.mode), r.milesUpTo);
    }
    EXPECT_EQ(DISTANCE_getBandTotal(B20), 1608);
    EXPECT_EQ(DISTANCE_getCell(B20, SSB), 608);

    DISTANCE_removeQso(&far);
    EXPECT_EQ(DISTANCE_getBandTotal(B20), 608);
    EXPECT_EQ(DISTANCE_getStatsKm(47, -1, -1), 609);
    DISTANCE_free();
    DISTANCE_removeQso(&late);
    EXPECT_EQ(DISTANCE_getBandTotal(B20), 0);
    EXPECT_EQ(DISTANCE_getStatsKm(47, -1, -1), 0);
    EXPECT_EQ(DISTANCE_getRowMiles(10, -1, -1), 0);
}

// The statistics stores look bands and modes up in the rules' position table: a new rule
// set with other lists gives new positions (30 m and SSB are not CQ WW CW's, they are the
// HF DXpedition log's; 30 m sits at position 4 there).
TEST(StatsPositions, FollowTheRuleSetInForce)
{
    constexpr int B30 = 4;
    struct Case {
        int contest, modeCategory;
        int counted30, counted20Ssb;
    } cases[] = {{QX_CONTEST_CQWW_DX, QX_MODECATEGORY_CW, 0, 0}, {QX_CONTEST_DXPEDITION_HF, QX_MODECATEGORY_MIXED, 1, 1},
                 {QX_CONTEST_CQWW_DX, QX_MODECATEGORY_MIXED, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contest);
        ASSERT_EQ(RULES_create(c.contest, c.modeCategory), 1);
        EXPECT_EQ(RULES_getPositions().BandPosition(B30), c.counted30 ? 4 : -1);
        CStatsData hours(2);
        CStatsDxcc countries;
        hours.Add(10, 0, B30, CW, 1);
        hours.Add(10, 0, B20, SSB, 1);
        countries.Add("K", 2, B30, CW);
        countries.Add("K", 2, B20, SSB);
        EXPECT_EQ(hours.Get(10, B30, -1), c.counted30);
        EXPECT_EQ(hours.Get(10, -1, SSB), c.counted20Ssb);
        EXPECT_EQ(hours.Get(10, -1, -1), c.counted30 + c.counted20Ssb);
        EXPECT_EQ(countries.GetGroupCount(2, B30, CW), c.counted30);
        EXPECT_EQ(countries.GetTotalCount(B20, SSB), c.counted20Ssb);
        EXPECT_EQ(countries.GetTotalCount(-1, -1), c.counted30 + c.counted20Ssb);
        RULES_destroy();
    }
    EXPECT_EQ(RULES_getPositions().BandPosition(B30), B30); // no rule set: every band
    EXPECT_EQ(RULES_getPositions().BandPosition(QX_BAND_COUNT), -1);
}

// A rule set with plain base answers whose tables and countries a case sets.
class PlainRules : public CRules {};

// A rule set that counts no QSO of its own, though the base rules would.
class RefusingRules : public CRules {
public:
    int IsQsoValid(const tagQSO_v4*) override { return 0; }
};

template <class Rules>
Rules* install()
{
    auto rules = std::make_unique<Rules>();
    Rules* raw = rules.get();
    RULES_setCurrent(std::move(rules));
    RULES_setupOwnStation();
    return raw;
}

using BareCallQuestions = HfContestLog;

TEST_F(BareCallQuestions, ExchangeValuesTheContestAccepts)
{
    struct Case {
        int contest, modeCategory;
        const char* call;
        const char* exchange;
        int accepted;
    } cases[] = {
        {QX_CONTEST_CQWW_DX, 3, "W1AW", "MA", 1}, // RTTY: states come from K and VE
        {QX_CONTEST_CQWW_DX, 3, "VE3XX", "ON", 1},
        {QX_CONTEST_CQWW_DX, 3, "DL2XX", "14", 0},
        {QX_CONTEST_CQWW_DX, 3, "DL1ABC", "14", 0}, // the own call
        {QX_CONTEST_CQWW_DX, 0, "DL2XX", "14", 1},
        {QX_CONTEST_CQWW_DX, 0, "DL1ABC", "14", 0},
        {QX_CONTEST_CQWW_DX, 0, "W1AW", "", 0},    // nothing to keep
        {QX_CONTEST_CQWW_DX, 0, "Q1ABC", "14", 1}, // no country: the contest takes any zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.exchange);
        open(c.contest, c.modeCategory, {"DL1ABC"}, Trackers {});
        EXPECT_EQ(RULES_checkExchangeValue(c.call, c.exchange, nullptr), c.accepted);
    }

    static const char* const tableA[] = {"B01", "B02", ""};
    static const char* const tableB[] = {"NORD", "SUD", ""};
    struct Base {
        const char* name;
        bool a, b, locator;
        const char* call;
        int accepted;
    } bases[] = {
        {"home countries send table A", true, false, false, "DL2XX", 1},
        {"others do not", true, false, false, "F5XX", 0},
        {"table B asks its own countries", true, true, false, "F5XX", 1},
        {"even of a home station", true, true, false, "DL2XX", 0},
        {"a locator contest takes all", true, true, true, "K1XX", 1},
        {"no tables: all", false, false, false, "K1XX", 1},
    };
    for (const Base& c : bases) {
        SCOPED_TRACE(c.name);
        open(QX_CONTEST_CQWW_DX, 0, {"DL1ABC"}, Trackers {});
        PlainRules* r = install<PlainRules>();
        r->mapHomeCountries = {"DL"};
        r->mapSecondExchangeCountries = {"F"};
        if (c.a)
            r->LoadExchangeTableA(tableA);
        if (c.b)
            r->LoadExchangeTableB(tableB);
        r->bLocatorContest = c.locator ? 1 : 0;
        EXPECT_EQ(RULES_checkExchangeValue(c.call, "B01", nullptr), c.accepted);
        EXPECT_EQ(RULES_checkExchangeValue("DL1ABC", "B01", nullptr), 0);
    }
}

TEST_F(BareCallQuestions, CallsThatWouldNotCountStayOutOfTheCheckPartialList)
{
    struct Case {
        int contest;
        const char* call;
        int excluded;
    } cases[] = {
        {QX_CONTEST_CQWW_DX, "K1AA", 0},   {QX_CONTEST_CQWW_DX, "DL1ABC", 1}, // the own call
        {QX_CONTEST_CQWW_DX, "Q1ABC", 1},  // no country
        {QX_CONTEST_WAEDC, "W1AW", 0},     {QX_CONTEST_WAEDC, "F5AA", 1},     // Europe works the others only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        open(c.contest, 0, {"DL1ABC"}, Trackers {});
        EXPECT_EQ(RULES_isCallExcludedFromScp(c.call), c.excluded);
    }

    // A rule set may ask the plain base test instead of its own.
    open(QX_CONTEST_CQWW_DX, 0, {"DL1ABC"}, Trackers {});
    RefusingRules* r = install<RefusingRules>();
    struct Flagged {
        int baseTest;
        const char* call;
        int excluded;
    } flagged[] = {{0, "K1AA", 1}, {1, "K1AA", 0}, {1, "DL1ABC", 1}, {1, "Q1ABC", 1}};
    for (const Flagged& f : flagged) {
        SCOPED_TRACE(std::string(f.call) + (f.baseTest ? " base test" : " own test"));
        r->bScpUsesDoesNotCount = f.baseTest;
        EXPECT_EQ(RULES_isCallExcludedFromScp(f.call), f.excluded);
    }
}

// CQ-M mixed, K1ABC: the average of a band divides its points by its CW and SSB QSOs.
//   DL1AA 20 m CW: 3 points (another continent); VE3AA 20 m SSB: 2 (North America)
// 20 m: CW 1, SSB 1, countries 2, points 5, average 2.50; score 2 x 5 = 10.
TEST_F(BareCallQuestions, CqmMixedAverageCountsCwAndSsb)
{
    open(QX_CONTEST_CQM, QX_MODECATEGORY_MIXED, {"K1ABC"}, Trackers {});
    add("DL1AA", B20, "599001", CW);
    add("VE3AA", B20, "59002", SSB);
    // Columns BAND CW SSB P150C POINTS AVG; rows 160, 80, 40, 20.
    const std::vector<std::string> row20 = {"20 ", "1 ", "1 ", "2 ", "5 ", "2.50 "};
    for (int column = 1; column < int(row20.size()); ++column)
        EXPECT_EQ(cellText(4, column), row20[size_t(column)]) << column;
    EXPECT_EQ(cellText(7, 5), "2.50 ");
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 10");
}

} // namespace
