#include "hf_contest_log.h"

namespace {

using namespace hftest;

// WPX prefixes count once in the whole contest; SA 10 m counts zones and prefixes per
// mode in its rows and once for the band in the totals.
const Trackers kWpx = [] { Trackers t; t.prefix = {0, 0}; return t; }();
const Trackers kSa10 = [] {
    Trackers t;
    t.dupe = {1, 1};
    t.zone = {0, 1};
    t.prefix = {0, 1};
    return t;
}();

using HfScore = HfContestLog;

TEST_F(HfScore, WpxAndSa10PointsOfOneQso)
{
    struct Case {
        int contest, modeCategory;
        const char* own;
        const char* call;
        int band;
        const char* rcvd;
        int points;
    } cases[] = {
        {QX_CONTEST_CQWW_WPX, 0, "DL1ABC", "DL2XX", B40, "599001", 1}, // own country: no band factor
        {QX_CONTEST_CQWW_WPX, 0, "DL1ABC", "F5XX", B40, "599001", 2},  // same continent, 40 m doubles
        {QX_CONTEST_CQWW_WPX, 0, "DL1ABC", "F5XX", B20, "599001", 1},
        {QX_CONTEST_CQWW_WPX, 0, "K1ABC", "VE3XX", B40, "599001", 4},  // both in North America: 2 x 2
        {QX_CONTEST_CQWW_WPX, 0, "K1ABC", "VE3XX", B15, "599001", 2},
        {QX_CONTEST_CQWW_WPX, 0, "DL1ABC", "K1XX", B80, "599001", 6},  // other continent: 3 x 2
        {QX_CONTEST_CQWW_WPX, 0, "DL1ABC", "K1XX", B20, "599001", 3},
        {QX_CONTEST_CQWW_WPX, 0, "DL1ABC", "K1XX", B160, "599001", 6},
        {QX_CONTEST_CQWW_WPX, 3, "DL1ABC", "DL2XX", B80, "599001", 2}, // RTTY own country: f
        {QX_CONTEST_CQWW_WPX, 3, "DL1ABC", "DL2XX", B20, "599001", 1},
        {QX_CONTEST_CQWW_WPX, 3, "DL1ABC", "F5XX", B20, "599001", 2},  // RTTY same continent: 2f
        {QX_CONTEST_CQWW_WPX, 3, "DL1ABC", "F5XX", B40, "599001", 4},
        {QX_CONTEST_SA_10, 0, "K1ABC", "PY1XX", B10, "59911", 4},      // across South America
        {QX_CONTEST_SA_10, 0, "PY1ABC", "K1XX", B10, "59905", 4},
        {QX_CONTEST_SA_10, 0, "K1ABC", "XE1XX", B10, "59906", 2},      // another country
        {QX_CONTEST_SA_10, 0, "K1ABC", "W1XX", B10, "59905", 0},       // own country
        {QX_CONTEST_SA_10, 0, "PY1ABC", "LU1XX", B10, "59913", 2},     // both in South America
        {QX_CONTEST_SA_10, 0, "K1ABC", "W1XX/AM", B10, "59905", 2},    // aeronautical mobile
        {QX_CONTEST_SA_10, 0, "PY1ABC", "DL1XX/MM", B10, "59914", 2},  // maritime mobile
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " " + c.call + " band " + std::to_string(c.band));
        open(c.contest, c.modeCategory, {c.own}, c.contest == QX_CONTEST_SA_10 ? kSa10 : kWpx);
        EXPECT_EQ(pointsOf(c.call, c.band, c.rcvd, c.modeCategory == 3 ? RTTY : CW), c.points);
    }
}

// DL1ABC, CQ WPX CW, prefixes once per contest:
//   0 K1AA   20 m: other continent 3; prefix K1 (on 20 m)
//   1 DL2AA  40 m: own country 1;      prefix DL2 (on 40 m)
//   2 F5AA   40 m: same continent 1 x 2 = 2; prefix F5 (on 40 m)
//   3 K1AB   80 m: 3 x 2 = 6; K1 worked before: no prefix
//   4 JA1AA  20 m: 3; prefix JA1 (on 20 m)
//   5 K1AA   20 m: dupe, 0
// points 3 + 1 + 2 + 6 + 3 = 15; PFX 20 m 2 + 40 m 2 + 80 m 0 = 4; score 4 x 15 = 60.
// Delete F5AA: points 13, PFX 3: 39.
// Delete K1AA (now index 0): the dupe becomes the counted K1AA (3); K1 moves to K1AB on
// 80 m: points 13, PFX 20 m JA1 + 40 m DL2 + 80 m K1 = 3: 39.
// Edit JA1AA (index 2) to 80 m: 6 points instead of 3: 16 x 3 = 48, 80 m has 2 prefixes.
TEST_F(HfScore, WpxCountsEachPrefixOnceAndRescoresOnDeleteAndEdit)
{
    open(QX_CONTEST_CQWW_WPX, 0, {"DL1ABC"}, kWpx);
    add("K1AA", B20, "599001");
    add("DL2AA", B40, "599002");
    add("F5AA", B40, "599003");
    tagQSO_v4* k1ab = add("K1AB", B80, "599004");
    add("JA1AA", B20, "599005");
    tagQSO_v4* dupe = add("K1AA", B20, "599006");
    EXPECT_TRUE(dupe->dwFlags & QSO_FLAG_DUPE);
    EXPECT_FALSE(k1ab->dwFlags & QSO_FLAG_NEW_PREFIX);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 60");
    EXPECT_EQ(POINTS_getExtra(), 60);
    EXPECT_EQ(cellText(3, 3), "2 "); // PFX of 40 m (rows 160, 80, 40 ...)
    EXPECT_EQ(cellText(7, 3), "4 "); // PFX total

    remove(2);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 39");
    remove(0);
    EXPECT_EQ(dupe->nPoints, 3);
    EXPECT_TRUE(k1ab->dwFlags & QSO_FLAG_NEW_PREFIX);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 39");
    editBand(2, B80);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 48");
    EXPECT_EQ(cellText(2, 3), "2 "); // PFX of 80 m
}

// A dupe filed in the prefix index before the dupe index marked it leaves with its
// deletion: deleting the dupe and then the first QSO leaves only F5.
TEST_F(HfScore, WpxDeletedDupeLeavesThePrefixIndex)
{
    open(QX_CONTEST_CQWW_WPX, 0, {"DL1ABC"}, kWpx);
    add("K1AA", B20, "599001");
    EXPECT_TRUE(add("K1AA", B20, "599002")->dwFlags & QSO_FLAG_DUPE);
    add("F5AA", B20, "599003");
    remove(1);
    remove(0);
    EXPECT_EQ(PREFIX_getBandCount(B20), 1);
    EXPECT_EQ(PREFIX_findQso(logState().qsos[0]), 0);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 1");
}

TEST_F(HfScore, WpxBandsAndBandChangeLimits)
{
    struct Case {
        int modeCategory, category, hasTopBand, limit;
    } cases[] = {
        {0, 3, 1, 10}, // multi-single
        {0, 4, 1, 8},  // multi-two
        {0, 1, 1, 0},  // single operator
        {3, 3, 0, 10}, // RTTY: no 160 m
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        open(QX_CONTEST_CQWW_WPX, c.modeCategory, {"DL1ABC", "", c.category}, kWpx);
        EXPECT_EQ(RULES_isContestBand(B160), c.hasTopBand);
        EXPECT_EQ(RULES_getQsyLimitPerHour(), c.limit);
        EXPECT_EQ(RULES_getMultiplierKinds(), 8);
    }
}

// K1ABC, South America 10 m, dupes per mode:
//   0 PY1AA  CW  zone 11: across South America 4; zone 11, PY1 in CW
//   1 PY1AA  SSB zone 11: 4 (not a dupe in another mode); zone 11, PY1 in SSB
//   2 XE1AA  CW  zone 06: another country 2; zone 6, XE1 in CW
//   3 W1AA   SSB zone 05: own country 0; zone 5, W1 in SSB
// CW row: QSO 2, CQ 2, PFX 2, POINTS 6; SSB row: QSO 2, CQ 2, PFX 2, POINTS 4.
// Totals: POINTS 10, CQ once for the band {11, 6, 5} = 3, PFX {PY1, XE1, W1} = 3;
// score 10 x (3 + 3) = 60.
// Delete PY1AA in CW: CW row QSO 1, CQ 1, PFX 1, POINTS 2; zone 11 and PY1 stay through
// the SSB QSO: 6 x 6 = 36.
TEST_F(HfScore, Sa10CountsModeRowsAndTheBandOnceInTotals)
{
    open(QX_CONTEST_SA_10, 2, {"K1ABC"}, kSa10);
    add("PY1AA", B10, "59911", CW);
    add("PY1AA", B10, "5911", SSB);
    add("XE1AA", B10, "59906", CW);
    add("W1AA", B10, "5905", SSB);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 60");
    // Columns MODE QSO DUP CQ PFX POINTS AVG; rows CW, SSB, totals.
    EXPECT_EQ(cellText(1, 0), " CW ");
    EXPECT_EQ(cellText(1, 3), "2 ");
    EXPECT_EQ(cellText(1, 5), "6 ");
    EXPECT_EQ(cellText(2, 3), "2 ");
    EXPECT_EQ(cellText(2, 5), "4 ");
    EXPECT_EQ(cellText(3, 3), "3 ");
    EXPECT_EQ(cellText(3, 4), "3 ");
    EXPECT_EQ(cellText(3, 6), "2.50 ");
    tagSUMMARY_CELL cell;
    EXPECT_EQ(RULES_getSummaryCell(1, 1, &cell, 0), B10);

    remove(0);
    EXPECT_EQ(cellText(1, 3), "1 ");
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 36");
}

} // namespace
