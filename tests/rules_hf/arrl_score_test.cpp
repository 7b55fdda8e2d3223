#include "hf_contest_log.h"

namespace {

using namespace hftest;

const Trackers kPerBand = [] { Trackers t; t.zone = {0, 1}; return t; }();
const Trackers kPerMode = [] {
    Trackers t;
    t.country = {1, 1};
    t.dupe = {1, 1};
    t.zone = {1, 1};
    return t;
}();

using HfScore = HfContestLog;

TEST_F(HfScore, ArrlPointsOfOneQso)
{
    struct Case {
        int contest;
        Station own;
        const char* call;
        int band, mode;
        const char* rcvd;
        int points;
    } cases[] = {
        {QX_CONTEST_ARRL_DX, {"DL1ABC"}, "W1XX", B20, CW, "599MA", 3},        // DX works W/VE
        {QX_CONTEST_ARRL_DX, {"DL1ABC"}, "F5XX", B20, CW, "599100", 0},       // DX works DX
        {QX_CONTEST_ARRL_DX, {"DL1ABC"}, "KH6XX", B20, CW, "599HI", 0},       // Hawaii is DX here
        {QX_CONTEST_ARRL_DX, {"K1ABC", "MA"}, "DL1XX", B20, CW, "599100", 3}, // W/VE works DX
        {QX_CONTEST_ARRL_DX, {"K1ABC", "MA"}, "VE3XX", B20, CW, "599ON", 0},
        {QX_CONTEST_ARRL_10, {"K1ABC", "MA"}, "DL1XX", B10, CW, "599001", 4},
        {QX_CONTEST_ARRL_10, {"K1ABC", "MA"}, "W2XX", B10, SSB, "59NY", 2},
        {QX_CONTEST_ARRL_10, {"DL1ABC", "001"}, "F5XX", B10, CW, "599001", 4}, // everybody works everybody
        {QX_CONTEST_ARRL_160, {"K1ABC", "EMA"}, "W2XX", B160, CW, "599ENY", 2},
        {QX_CONTEST_ARRL_160, {"K1ABC", "EMA"}, "KP4XX", B160, CW, "599PR", 2}, // a possession is home
        {QX_CONTEST_ARRL_160, {"K1ABC", "EMA"}, "DL1XX", B160, CW, "599", 5},
        {QX_CONTEST_ARRL_160, {"DL1ABC"}, "W1XX", B160, CW, "599CT", 2},
        {QX_CONTEST_ARRL_160, {"DL1ABC"}, "F5XX", B160, CW, "599", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own.call) + " " + c.call);
        open(c.contest, 2, c.own, c.contest == QX_CONTEST_ARRL_10 ? kPerMode : kPerBand);
        EXPECT_EQ(pointsOf(c.call, c.band, c.rcvd, c.mode), c.points);
    }
}

// DL1ABC, ARRL DX CW: states and provinces per band.
//   0 W1AA  20 m MA: 3; MA     1 K2AA 20 m NY: 3; NY     2 VE3AA 20 m ON: 3; ON
//   3 W1BB  40 m MA: 3; MA on 40 m
//   4 F5AA  20 m:    DX to DX, not counted: 0
// points 12; S/P 20 m 3 + 40 m 1 = 4; score 12 x 4 = 48. Delete K2AA: 9 x 3 = 27.
// K1ABC (MA), ARRL DX CW: countries per band.
//   0 DL1AA 20 m: 3; DL   1 F5AA 20 m: 3; F   2 KH6AA 20 m: 3; KH6 is DX here
//   3 VE3AA 20 m: W/VE to W/VE, not counted: 0   4 DL2AA 40 m: 3; DL on 40 m
// points 12; DXC 20 m 3 + 40 m 1 = 4; score 48. Delete F5AA: 9 x 3 = 27.
TEST_F(HfScore, ArrlDxScoresStatesForDxAndCountriesForHomeStations)
{
    open(QX_CONTEST_ARRL_DX, 0, {"DL1ABC"}, kPerBand);
    EXPECT_EQ(RULES_isOwnStationDx(), 1);
    EXPECT_EQ(RULES_getMultiplierKinds(), 2);
    add("W1AA", B20, "599MA");
    add("K2AA", B20, "599NY");
    add("VE3AA", B20, "599ON");
    add("W1BB", B40, "599MA");
    EXPECT_TRUE(add("F5AA", B20, "599100")->dwFlags & QSO_FLAG_NOT_COUNTED);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 48");
    EXPECT_EQ(cellText(4, 2), "3 "); // S/P of 20 m (rows 160, 80, 40, 20)
    remove(1);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 27");

    open(QX_CONTEST_ARRL_DX, 0, {"K1ABC", "MA", 4}, kPerBand);
    EXPECT_EQ(RULES_isOwnStationDx(), 0);
    EXPECT_EQ(RULES_getQsyLimitPerHour(), 6);
    std::string own;
    RULES_formatOwnStation(&own);
    EXPECT_EQ(own, "K1ABC (MA)");
    add("DL1AA", B20, "599100");
    add("F5AA", B20, "599KW");
    add("KH6AA", B20, "599100");
    add("VE3AA", B20, "599ON");
    add("DL2AA", B40, "599100");
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 48");
    remove(1);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 27");
}

// K1ABC (MA), ARRL 10 m mixed, everything per mode:
//   0 W2AA     CW  NY:  4; NY in CW
//   1 W2AA     SSB NY:  2; NY in SSB (another mode, no dupe)
//   2 DL1AA    CW  001: 4; DL in CW
//   3 XE1AA    SSB JAL: 2; JAL in SSB (Mexico sends its state)
//   4 DL1AB/MM CW  R1:  4; region R1 in CW, no country
// points 16; MLTS CW 2 + SSB 2 = 4; DXC CW 1; score (4 + 1) x 16 = 80.
// Delete W2AA in CW: points 12, MLTS 3: (3 + 1) x 12 = 48.
TEST_F(HfScore, Arrl10ScoresByMode)
{
    open(QX_CONTEST_ARRL_10, 2, {"K1ABC", "MA"}, kPerMode);
    EXPECT_EQ(RULES_isOwnStationDx(), 0);
    EXPECT_EQ(RULES_usesSerialNumbers(), 0);
    add("W2AA", B10, "599NY");
    add("W2AA", B10, "59NY", SSB);
    add("DL1AA", B10, "599001");
    add("XE1AA", B10, "59JAL", SSB);
    add("DL1AB/MM", B10, "599R1");
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 80");
    // Columns MODE QSO DUP DXC MLTS POINTS AVG; rows CW, SSB, totals.
    EXPECT_EQ(cellText(1, 3), "1 ");
    EXPECT_EQ(cellText(1, 4), "2 ");
    EXPECT_EQ(cellText(2, 5), "4 ");
    EXPECT_EQ(cellText(3, 4), "4 ");
    remove(0);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 48");
    open(QX_CONTEST_ARRL_10, 2, {"DL1ABC"}, kPerMode);
    EXPECT_EQ(RULES_usesSerialNumbers(), 1);
}

// K1ABC (EMA), ARRL 160 m: sections and countries.
//   0 W2AA     ENY: home 2; ENY    1 KP4AA PR: home 2; PR    2 DL1AA: DX 5; DL
//   3 DL1AB/MM:     DX 5, no country                          4 VE3AA ONE: 2; ONE
// points 16; SECT 3, DXC 1; score (3 + 1) x 16 = 64. Delete DL1AA: (3 + 0) x 11 = 33.
TEST_F(HfScore, Arrl160ScoresSectionsAndCountries)
{
    open(QX_CONTEST_ARRL_160, 0, {"K1ABC", "EMA"}, kPerBand);
    add("W2AA", B160, "599ENY");
    add("KP4AA", B160, "599PR");
    add("DL1AA", B160, "599");
    add("DL1AB/MM", B160, "599");
    add("VE3AA", B160, "599ONE");
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 64");
    tagSUMMARY_CELL cell;
    EXPECT_EQ(RULES_getSummaryCell(1, 0, &cell, 0), B160);
    EXPECT_EQ(cell.flags, unsigned(SUMMARY_BAND_ROW | SUMMARY_CURRENT_BAND));
    remove(2);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 33");
}

} // namespace
