// Each North-American rule set scoring a small log opened as the program opens it: the
// points of every QSO, the score of the summary read in row order, and the score again
// after a QSO is deleted and one is edited. The hand-worked figures are in the comments.
#include "na_log_fixture.h"

#include "keying/cw/morse_keyer.h"
#include "keying/keyer.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "refdata/country_resolver.h"
#include "output/makelog.h"
#include "rules/contest_ids.h"
#include "rules/rules_tables.h"

#include <cstring>
#include <sstream>

namespace {

using namespace natest;

Station station(const char* call, const char* sent, int contest, int modeCategory, int power = 0, int category = 1)
{
    Station s;
    s.call = call;
    s.sent = sent;
    s.contest = contest;
    s.modeCategory = modeCategory;
    s.power = power;
    s.category = category;
    return s;
}

// A change after the log was scored: delete QSO index, or edit it; then the score.
struct Step {
    int index;
    std::function<void(tagQSO_v4&)> edit; // empty: delete
    int score;
};

void setRcvd(tagQSO_v4& q, const char* rcvd)
{
    std::memset(q.szRcvd, 0, sizeof q.szRcvd);
    std::strncpy(q.szRcvd, rcvd, sizeof q.szRcvd - 1);
}

struct ScoreCase {
    const char* name;
    Station own;
    std::vector<Qso> qsos;
    std::vector<Patch> patches;
    std::vector<int> points;
    int score;
    std::vector<Step> steps;
};

std::vector<ScoreCase> scoreCases()
{
    return {
        // K1ABC, Sweepstakes CW: a station counts once, a section once.
        //   0 W1AW  20 m CT  2; CT     1 K2AA 40 m ENY 2; ENY    2 W1AW 40 m CT: dupe on any band, 0
        //   3 DL1AB 20 m     DX: not valid, 0                     4 KP4AA 15 m PR: a possession is home, 2; PR
        //   5 VE3AA 20 m ONE 2; ONE
        // points 8, sections 4: 32. Delete K2AA: 6 x 3 = 18. KP4AA's section edited to CT: 6 x 2 = 12.
        {"Sweepstakes",
         station("K1ABC", "CT", QX_CONTEST_ARRL_SWEEPSTAKES, 0),
         {{"W1AW", B20, CW, 140250, "CT", 0, "", 0, "72"},
          {"K2AA", B40, CW, 70250, "ENY", 2, "", 0, "88"},
          {"W1AW", B40, CW, 70260, "CT", 4, "", 0, "72"},
          {"DL1AB", B20, CW, 140300, "DX", 6, "", 0, "90"},
          {"KP4AA", B15, CW, 210300, "PR", 8, "", 0, "01"},
          {"VE3AA", B20, CW, 140350, "ONE", 10, "", 0, "65"}},
         {precedence(0, "A"), precedence(1, "B"), precedence(2, "A"), precedence(3, "Q"), precedence(4, "U"),
          precedence(5, "M")},
         {2, 2, 0, 0, 2, 2},
         32,
         {{1, {}, 18}, {3, [](tagQSO_v4& q) { setRcvd(q, "CT"); }, 12}}},

        // K1ABC, Field Day class 2D, low power (factor 2), mixed with the digital modes:
        //   0 W1AW 20 m CW  1D CT: 2 x 2 = 4 (class D to class D counts since 2020)
        //   1 W1AW 20 m SSB 1D CT: 1 x 2 = 2 (another mode)
        //   2 K2AA 40 m RTTY 3A ENY: 4
        //   3 K3AA 40 m FT8 1D EPA, in 2019: class D to class D, not counted: 0
        //   4 K4AA 40 m CW 10D GA, in 2019: ten transmitters, not class D: 4
        // score 14 (no multiplier). Delete W1AW CW: 10. K3AA moved to 2021: counts, 14.
        {"Field Day",
         station("K1ABC", "EMA", QX_CONTEST_ARRL_FD, 2, 1),
         {{"W1AW", B20, CW, 140250, "1D", 0, "", 0, "CT"},
          {"W1AW", B20, SSB, 142500, "1D", 2, "", 0, "CT"},
          {"K2AA", B40, RTTY, 70800, "3A", 4, "", 0, "ENY"},
          {"K3AA", B40, FT8, 70740, "1D", 6, "", 0, "EPA"},
          {"K4AA", B40, CW, 70300, "10D", 8, "", 0, "GA"}},
         {fieldDayClass("2D"), dated(3, k2019 + 3600), dated(4, k2019 + 3700)},
         {4, 2, 4, 0, 4},
         14,
         {{0, {}, 10}, {2, [](tagQSO_v4& q) { q.lgmtTime = k2021 + 3600; }, 14}}},

        // K1ABC (CT), RTTY Roundup: a station once per band, states and countries once.
        //   0 W1AW 20 m CT 1; CT   1 W1AW 40 m CT 1   2 DL1AB 20 m 001 1; DL   3 VE3AA 20 m ON 1; ON
        //   4 K2AA 20 m NY 1; NY   5 W1AW 20 m: dupe, 0
        // points 5; S/P 3 + DXC 1 = 4: 20. Delete DL1AB: 4 x 3 = 12. K2AA's NY edited to CT: 4 x 2 = 8.
        {"RTTY Roundup",
         station("K1ABC", "CT", QX_CONTEST_ARRL_RU, 3),
         {{"W1AW", B20, RTTY, 140800, "599CT", 0},
          {"W1AW", B40, RTTY, 70800, "599CT", 2},
          {"DL1AB", B20, RTTY, 140850, "599001", 4},
          {"VE3AA", B20, RTTY, 140900, "599ON", 6},
          {"K2AA", B20, RTTY, 140950, "599NY", 8},
          {"W1AW", B20, RTTY, 140810, "599CT", 10}},
         {},
         {1, 1, 1, 1, 1, 0},
         20,
         {{2, {}, 12}, {3, [](tagQSO_v4& q) { setRcvd(q, "599CT"); }, 8}}},

        // K1ABC, NAQP CW: states per band, North-American countries per band, 1 point a QSO.
        //   0 W1AW 20 m CT 1; CT   1 XE1AA 20 m XE 1; Mexico   2 DL1AB 20 m 1, no multiplier
        //   3 VE3AA 40 m ON 1; ON  4 W1AW 40 m CT 1; CT on 40   5 XE1AA 40 m 1; Mexico on 40
        // points 6; MLTS 20 m 2 + 40 m 3 = 5: 30. Delete XE1AA on 20 m: 5 x 4 = 20.
        // W1AW on 40 m edited to 20 m: a dupe, CT gone from 40 m: 4 x 3 = 12.
        {"NAQP",
         station("K1ABC", "BOB CT", QX_CONTEST_NAQP, 0),
         {{"W1AW", B20, CW, 140250, "CT", 0, "", 0, "HIRAM"},
          {"XE1AA", B20, CW, 140300, "XE", 2, "", 0, "JUAN"},
          {"DL1AB", B20, CW, 140350, "DL", 4, "", 0, "HANS"},
          {"VE3AA", B40, CW, 70250, "ON", 6, "", 0, "JOE"},
          {"W1AW", B40, CW, 70300, "CT", 8, "", 0, "HIRAM"},
          {"XE1AA", B40, CW, 70350, "XE", 10, "", 0, "JUAN"}},
         {},
         {1, 1, 1, 1, 1, 1},
         30,
         {{1, {}, 20}, {3, [](tagQSO_v4& q) { q.nBandID = B20; q.dwFrequency = 140400; }, 12}}},

        // F5XYZ, NAQP: outside North America only QSOs with home stations count.
        //   0 W1AW 20 m CT 1; CT   1 DL1AB 20 m: not valid, 0   2 XE1AA 20 m: not a home station, 0
        // points 1, MLTS 1: 1. Delete DL1AB: still 1.
        {"NAQP from Europe",
         station("F5XYZ", "JEAN", QX_CONTEST_NAQP, 0),
         {{"W1AW", B20, CW, 140250, "CT", 0}, {"DL1AB", B20, CW, 140300, "DL", 2}, {"XE1AA", B20, CW, 140350, "XE", 4}},
         {},
         {1, 0, 0},
         1,
         {{1, {}, 1}}},

        // K1ABC, NA Sprint CW: states and countries once, whatever the band.
        //   0 W1AW 20 m CT 1; CT   1 XE1AA 20 m 1; Mexico   2 DL1AB 40 m 1 (home station: every QSO counts)
        //   3 VE3AA 40 m ON 1; ON  4 W1AW 40 m CT 1
        // points 5; S/P 2 + DXC 1: 15. Delete XE1AA: 4 x 2 = 8. VE3AA's ON edited to NY: still 8.
        {"NA Sprint",
         station("K1ABC", "BOB CT", QX_CONTEST_NA_SPRINT, 0),
         {{"W1AW", B20, CW, 140250, "CT", 0, "", 0, "HIRAM"},
          {"XE1AA", B20, CW, 140300, "XE", 2, "", 0, "JUAN"},
          {"DL1AB", B40, CW, 70250, "DX", 4, "", 0, "HANS"},
          {"VE3AA", B40, CW, 70300, "ON", 6, "", 0, "JOE"},
          {"W1AW", B40, CW, 70350, "CT", 8, "", 0, "HIRAM"}},
         {},
         {1, 1, 1, 1, 1},
         15,
         {{1, {}, 8}, {2, [](tagQSO_v4& q) { setRcvd(q, "NY"); }, 8}}},

        // F5XYZ, NA Sprint: a DX station's QSOs count only with home stations.
        //   0 DL1AB 20 m: 0 (not valid)   1 VE3AA 20 m ON 1; ON   2 XE1AA 40 m: not a home station, 0
        // points 1; S/P 1: 1.
        {"NA Sprint from Europe",
         station("F5XYZ", "JEAN DX", QX_CONTEST_NA_SPRINT, 0),
         {{"DL1AB", B20, CW, 140250, "DX", 0}, {"VE3AA", B20, CW, 140300, "ON", 2}, {"XE1AA", B40, CW, 70250, "XE", 4}},
         {},
         {0, 1, 0},
         1,
         {}},

        // K1ABC, NCCC Sprint CW: states and countries per band; 9Y and PJ2 count though South American.
        //   0 W1AW 20 m CT 1; CT   1 9Y4AA 20 m 1; 9Y   2 PJ2AA 20 m 1; PJ2   3 DL1AB 20 m 1, no multiplier
        //   4 W1AW 40 m CT 1; CT on 40
        // points 5; S/P 2 + DXC 2: 20. Delete 9Y4AA: 4 x 3 = 12.
        {"NCCC Sprint",
         station("K1ABC", "BOB CT", QX_CONTEST_NCCC_SPRINT, 0),
         {{"W1AW", B20, CW, 140250, "CT", 0, "", 0, "HIRAM"},
          {"9Y4AA", B20, CW, 140300, "DX", 2, "", 0, "RAM"},
          {"PJ2AA", B20, CW, 140350, "DX", 4, "", 0, "ED"},
          {"DL1AB", B20, CW, 140400, "DX", 6, "", 0, "HANS"},
          {"W1AW", B40, CW, 70250, "CT", 8, "", 0, "HIRAM"}},
         {},
         {1, 1, 1, 1, 1},
         20,
         {{1, {}, 12}}},

        // VE3XYZ, RAC Canada Day, mixed, 20 m: provinces by band and mode.
        //   0 CW VE3AAA ON 10   1 SSB VE7RAC BC 20 (a RAC station)   2 CW K1ABC 2
        //   3 SSB VE3AAA ON 10 (other mode: not a dupe)   4 CW VE3RHQ ON 20
        // points 62; provinces CW {ON} + SSB {BC, ON} = 3: 186.
        // Delete VE7RAC: 42 x 2 = 84. VE3AAA in SSB edited to MB: still 42 x 2 = 84.
        {"RAC Canada Day",
         station("VE3XYZ", "ON", QX_CONTEST_RAC_DAY, 2),
         {{"VE3AAA", B20, CW, 140250, "599ON", 0},
          {"VE7RAC", B20, SSB, 142500, "59BC", 2},
          {"K1ABC", B20, CW, 140300, "599001", 4},
          {"VE3AAA", B20, SSB, 142600, "59ON", 6},
          {"VE3RHQ", B20, CW, 140350, "599ON", 8}},
         {},
         {10, 20, 2, 10, 20},
         186,
         {{1, {}, 84}, {2, [](tagQSO_v4& q) { setRcvd(q, "59MB"); }, 84}}},

        // F5XYZ, LoTW CW: 2 points in the own entity, 5 on the own continent, else 10.
        //   0 F6AAA 20 m 2; F   1 DL1AB 20 m 5; DL   2 W1AW 20 m CT 10; CT (K is no country multiplier)
        //   3 JA1AA 40 m 10; JA
        // points 27; S/P 1 + DXC 3 = 4: 108. Delete F6AAA: 25 x 3 = 75.
        {"LoTW",
         station("F5XYZ", "EU", QX_CONTEST_LOTW, 0),
         {{"F6AAA", B20, CW, 140250, "599EU", 0},
          {"DL1AB", B20, CW, 140300, "599EU", 2},
          {"W1AW", B20, CW, 140350, "599CT", 4},
          {"JA1AA", B40, CW, 70250, "599AS", 6}},
         {},
         {2, 5, 10, 10},
         108,
         {{0, {}, 75}}},

        // F5XYZ, CQ 160 m: the LoTW rules on 160 m.
        //   0 W1AW CT 10; CT   1 DL1AB 5; DL   2 VE3AA ON 10; ON
        // points 25; S/P 2 + DXC 1: 75. Delete W1AW: 15 x 2 = 30.
        {"CQ 160",
         station("F5XYZ", "F", QX_CONTEST_CQWW_160, 0),
         {{"W1AW", B160, CW, 18250, "599CT", 0},
          {"DL1AB", B160, CW, 18300, "599DL", 2},
          {"VE3AA", B160, CW, 18350, "599ON", 4}},
         {},
         {10, 5, 10},
         75,
         {{0, {}, 30}}},

        // N5XYZ in Brazos county, Texas QSO party CW 20 m:
        //   0 DL1ABC 3; Germany   1 W1AW CT 3; state   2 K5ABC DAL 3; county   3 KH6ABC HI 3; state only
        // points 12; multipliers 1 + 2 + 1 = 4: 48. Delete DL1ABC: 9 x 3 = 27.
        // K5ABC's county edited to one outside the list: 9 x 2 = 18.
        {"Texas QSO party",
         station("N5XYZ", "BRA", QX_CONTEST_QP_TX, 0),
         {{"DL1ABC", B20, CW, 140250, "599DX", 0},
          {"W1AW", B20, CW, 140300, "599CT", 2},
          {"K5ABC", B20, CW, 140350, "599DAL", 4},
          {"KH6ABC", B20, CW, 140400, "599HI", 6}},
         {},
         {3, 3, 3, 3},
         48,
         {{0, {}, 27}, {1, [](tagQSO_v4& q) { setRcvd(q, "599XYZ"); }, 18}}},

        // W1XYZ (CT), outside Texas: only the QSO with a Texas county counts: 3 x 1 = 3.
        {"Texas QSO party from Connecticut",
         station("W1XYZ", "CT", QX_CONTEST_QP_TX, 0),
         {{"DL1ABC", B20, CW, 140250, "599DX", 0},
          {"W1AW", B20, CW, 140300, "599CT", 2},
          {"K5ABC", B20, CW, 140350, "599DAL", 4},
          {"KH6ABC", B20, CW, 140400, "599HI", 6}},
         {},
         {0, 0, 3, 0},
         3,
         {}},
    };
}

using NaScore = NaLog;

TEST_F(NaScore, EachRuleSetScoresItsLogAndRescoresOnDeleteAndEdit)
{
    for (const ScoreCase& c : scoreCases()) {
        SCOPED_TRACE(c.name);
        openPatched(c.own, c.qsos, c.patches);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        EXPECT_EQ(points(), c.points);
        EXPECT_EQ(score(), c.score) << scoreText;
        for (const Step& step : c.steps) {
            if (step.edit)
                ASSERT_EQ(LOG_changeQso(step.index, step.edit, 1), 1);
            else
                LOG_deleteQso(step.index);
            EXPECT_EQ(score(), step.score) << "after a change of QSO " << step.index;
        }
        LOG_openLog("", 1);
    }
}

// Field Day's points by mode and power class: low power doubles, QRP multiplies by 5.
TEST_F(NaScore, FieldDayPowerFactor)
{
    const struct {
        int powerClass, cw, ssb;
    } cases[] = {{1, 4, 2}, {2, 10, 5}, {0, 2, 1}, {3, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.powerClass);
        openPatched(station("K1ABC", "EMA", QX_CONTEST_ARRL_FD, 2, c.powerClass),
                    {{"W1AW", B20, CW, 140250, "1D", 0, "", 0, "CT"}, {"W2AA", B20, SSB, 142500, "2A", 2, "", 0, "ENY"}},
                    {fieldDayClass("1A")});
        EXPECT_EQ(points(), (std::vector<int> {c.cw, c.ssb}));
        EXPECT_EQ(score(), c.cw + c.ssb);
        EXPECT_EQ(cellText(int(RULES_getBandCount()) + 1, 4), "") << "no points total beside the score";
        LOG_openLog("", 1);
    }
}

// Field Day counts a station once per band in each of CW, phone and digital, and FM is
// phone (once the power factor, low power here: CW and digital 4, phone 2).
TEST_F(NaScore, FieldDayDupesByCwPhoneAndDigitalWithFmAsPhone)
{
    openPatched(station("K1ABC", "EMA", QX_CONTEST_ARRL_FD, 2, 1),
                {{"W1AW", B20, RTTY, 140800, "1D", 0, "", 0, "CT"},
                 {"W1AW", B20, FT8, 140740, "1D", 2, "", 0, "CT"}, // digital again: dupe
                 {"W1AW", B20, CW, 140250, "1D", 4, "", 0, "CT"},
                 {"W2AA", B10, FM, 295000, "2A", 6, "", 0, "ENY"},
                 {"W2AA", B10, SSB, 285000, "2A", 8, "", 0, "ENY"}, // phone again: dupe
                 {"W2AA", B40, FT4, 70475, "2A", 10, "", 0, "ENY"}},
                {fieldDayClass("1A")});
    std::vector<bool> dupes;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        dupes.push_back((LOG_getQso(i)->dwFlags & QSO_FLAG_DUPE) != 0);
    EXPECT_EQ(dupes, (std::vector<bool> {false, true, false, false, true, false}));
    EXPECT_EQ(points(), (std::vector<int> {4, 0, 4, 2, 0, 4}));
    EXPECT_EQ(score(), 14) << scoreText;
}

// Which side of a contest the own station is on, and what follows from it.
TEST_F(NaScore, OwnStationSides)
{
    const struct {
        const char* name;
        Station own;
        int dx, serials, multKinds;
    } cases[] = {
        // The kinds are what the score multiplies by: the Sprints' S/P and countries on
        // either side.
        {"RTTY Roundup, Hawaii sending a state", station("KH6AA", "HI", QX_CONTEST_ARRL_RU, 3), 0, 0, 3},
        {"RTTY Roundup, Hawaii sending DX", station("KH6AA", "DX", QX_CONTEST_ARRL_RU, 3), 1, 1, 3},
        {"RTTY Roundup, Alaska sending DX", station("KL7AA", "DX", QX_CONTEST_ARRL_RU, 3), 1, 1, 3},
        {"RTTY Roundup, Germany", station("DL1AA", "001", QX_CONTEST_ARRL_RU, 3), 1, 0, 3},
        {"RAC, Canada", station("VE3XYZ", "ON", QX_CONTEST_RAC_WINTER, 2), 0, 0, 2},
        {"RAC, a VE0 ship", station("VE0XYZ", "001", QX_CONTEST_RAC_WINTER, 2), 1, 1, 2},
        {"RAC, USA", station("K1ABC", "001", QX_CONTEST_RAC_DAY, 2), 1, 1, 2},
        {"NAQP, Dominican Republic", station("HI8AA", "JUAN HI", QX_CONTEST_NAQP, 0), 0, 0, 3},
        {"NAQP, France", station("F5XYZ", "JEAN", QX_CONTEST_NAQP, 0), 1, 0, 3},
        {"NA Sprint, Mexico", station("XE1AA", "JUAN XE", QX_CONTEST_NA_SPRINT, 0), 1, 1, 3},
        {"NCCC Sprint, Trinidad", station("9Y4AA", "RAM DX", QX_CONTEST_NCCC_SPRINT, 0), 0, 0, 3},
        {"NCCC Sprint, Brazil", station("PY2AA", "ZE DX", QX_CONTEST_NCCC_SPRINT, 0), 1, 0, 3},
        {"Texas, in a county", station("N5XYZ", "TRA", QX_CONTEST_QP_TX, 0), 0, 0, 259},
        {"Texas, a county not in the list", station("N5XYZ", "XYZ", QX_CONTEST_QP_TX, 0), 1, 0, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPatched(c.own, {}, {});
        EXPECT_EQ(RULES_isOwnStationDx(), c.dx);
        EXPECT_EQ(RULES_usesSerialNumbers(), c.serials);
        EXPECT_EQ(RULES_getMultiplierKinds(), c.multKinds);
        LOG_openLog("", 1);
    }
}

// The words of the exchange as each contest classifies them (3 multiplier, 15 name, 18
// number, 0 other), with an alias file that knows one word.
TEST_F(NaScore, ExchangeWordsAreClassified)
{
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "NAQP.DAT", "# aliases\nCONN CT\nMARITIMES MAR\n");
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "NA_SPRINT.DAT", "CONN CT\n123 NY\n");
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "STATES.DAT", "ABC NY\n");
    const struct {
        int contest;
        const char* word;
        int kind;
    } cases[] = {
        {QX_CONTEST_NAQP, "CT", 3},          {QX_CONTEST_NAQP, "CONN", 3},      {QX_CONTEST_NAQP, "BOB", 15},
        {QX_CONTEST_NAQP, "MARY ANN", 15},   {QX_CONTEST_NAQP, "", 15},         {QX_CONTEST_NAQP, "599", 0},
        {QX_CONTEST_NAQP, "K1", 0},          {QX_CONTEST_NA_SPRINT, "123", 18}, {QX_CONTEST_NA_SPRINT, "CONN", 3},
        {QX_CONTEST_NA_SPRINT, "BOB", 15},   {QX_CONTEST_NCCC_SPRINT, "DX", 3}, {QX_CONTEST_NCCC_SPRINT, "MAR", 3},
        {QX_CONTEST_NCCC_SPRINT, "MARITIMES", 3}, {QX_CONTEST_NCCC_SPRINT, "B", 0},
        {QX_CONTEST_NCCC_SPRINT, "123", 18}, {QX_CONTEST_NCCC_SPRINT, "BOB", 15},
        {QX_CONTEST_NCCC_SPRINT, "B0B", 0},  {QX_CONTEST_ARRL_RU, "NY", 3},     {QX_CONTEST_ARRL_RU, "599", 3},
        {QX_CONTEST_ARRL_RU, "ABC", 3},      {QX_CONTEST_ARRL_RU, "XYZ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.contest) + " " + c.word);
        openPatched(station("K1ABC", "CT", c.contest, 0), {}, {});
        EXPECT_EQ(RULES_classifyExchangeWord(c.word), c.kind);
        LOG_openLog("", 1);
    }
}

// Validity and multipliers of single QSOs the logs above do not hold.
TEST_F(NaScore, MaritimeAndAeronauticalMobilesAreNoNaqpCountries)
{
    openPatched(station("K1ABC", "BOB CT", QX_CONTEST_NAQP, 0), {{"XE1AA", B20, CW, 140250, "XE", 0}}, {});
    tagQSO_v4 q = *LOG_getQso(0);
    EXPECT_EQ(RULES_isCountryMultiplier(&q), 1);
    for (const char* call : {"XE1AA/MM", "XE1AA/AM"}) {
        std::strcpy(q.szLoggedCall, call);
        EXPECT_EQ(RULES_isCountryMultiplier(&q), 0) << call;
        EXPECT_EQ(RULES_findHomeCountryOfQso(&q), 0) << call;
    }
}

TEST_F(NaScore, SweepstakesExchangeFieldsWaitForCheckAndPrecedence)
{
    openPatched(station("K1ABC", "CT", QX_CONTEST_ARRL_SWEEPSTAKES, 0), {{"W1AW", B20, CW, 140250, "CT", 0}},
                {});
    tagQSO_v4 q = *LOG_getQso(0);
    EXPECT_TRUE(RULES_getExchangeFields(&q)->empty()) << "no check, no precedence";
    std::strcpy(q.szMiscInfo, "72");
    EXPECT_TRUE(RULES_getExchangeFields(&q)->empty()) << "no precedence";
    q.szPrecedence[0] = 'A';
    EXPECT_EQ(*RULES_getExchangeFields(&q), (std::vector<unsigned> {50, 123, 71}));
    EXPECT_EQ(RULES_getFieldCharClass(15), 0x2100);
}

// The Cabrillo file of a Sweepstakes log: the band of a single-band entry is the band of its
// QSOs (a station worked again on 40 m scores nothing, and still makes the entry all-band),
// and each QSO line's sent precedence is the one $PREC sends, for every category and power.
TEST_F(NaScore, SweepstakesCabrilloBandAndPrecedenceAreWhatTheStationSends)
{
    struct BandCase {
        std::vector<Qso> qsos;
        const char* band;
    } bandCases[] = {
        {{{"W1AW", B40, CW, 70250, "CT", 0, "", 0, "72"}}, "40M"},
        {{{"W1AW", B20, CW, 140250, "CT", 0, "", 0, "72"}, {"W1AW", B40, CW, 70260, "CT", 4, "", 0, "72"}}, "ALL"},
    };
    for (const BandCase& c : bandCases) {
        openPatched(station("K1ABC", "CT", QX_CONTEST_ARRL_SWEEPSTAKES, 0), c.qsos, {precedence(0, "A")});
        MAKELOG_do(dir.file("SS"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const std::string log = qxtest::readFile(dir.file("SS.log"));
        EXPECT_NE(log.find(std::string("CATEGORY: SINGLE-OP ") + c.band + " "), std::string::npos) << log;
    }

    for (int category = QX_CATEGORY_SINGLE_OP; category <= QX_CATEGORY_MULTI_EXPLORER; ++category)
        for (int power : {QX_POWERCLASS_HIGH, QX_POWERCLASS_LOW, QX_POWERCLASS_QRP}) {
            Station s = station("K1ABC", "CT", QX_CONTEST_ARRL_SWEEPSTAKES, 0, power, category);
            s.powerText = "72";
            openPatched(s, {{"W1AW", B20, CW, 140250, "CT", 0, "", 0, "72"}}, {precedence(0, "A")});
            std::string sent;
            {
                CKeyer keyer;
                const std::string text = "$PREC";
                sent = keyer.SetMode(0)->ExpandMessage(-1, 0, 0, 0, &text);
            }
            MAKELOG_do(dir.file("SS"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
            const std::string log = qxtest::readFile(dir.file("SS.log"));
            // QSO: freq mo date time mycall serial precedence check section ...
            const size_t line = log.find("QSO:");
            ASSERT_NE(line, std::string::npos) << log;
            std::istringstream words(log.substr(line, log.find('\n', line) - line));
            std::string word, precedenceSent;
            for (int i = 0; i < 8 && words >> word; ++i)
                precedenceSent = word;
            ASSERT_EQ(sent.size(), 1u) << category << "/" << power;
            EXPECT_EQ(precedenceSent, sent) << category << "/" << power << ": " << log.substr(line, 80);
        }
}

} // namespace

namespace {

using namespace natest;

// The location a QSO-party rover works from: the sent county while the log is empty, the
// location of the QSO under the cursor once there are QSOs; nothing outside a party. The
// rover dupe sheets count a call per location.
TEST_F(NaScore, RoverLocationOfATexasPartyLog)
{
    Station rover = station("N5XYZ", "BRA", QX_CONTEST_QP_TX, 0, 0, 6);
    openPatched(rover, {}, {});
    EXPECT_EQ(RULES_getQsoPartyOption(), 1);
    EXPECT_STREQ(LOG_getRoverLocation(), "BRA");
    LOG_openLog("", 1);

    openPatched(rover,
                {{"W1AW", B20, CW, 140250, "599CT", 0}, {"W1AW", B20, CW, 140300, "599CT", 60},
                 {"K2AA", B20, CW, 140350, "599NY", 62}},
                {{0, 149, "BRA"}, {1, 149, "DAL"}, {2, 149, "DAL"}});
    const int cursor = LOG_getCursorIndex();
    ASSERT_GE(cursor, 0);
    const std::string expected = cursor < LOG_getQsoCount() ? LOG_getQso(cursor)->szLocation : "";
    if (cursor < LOG_getQsoCount()) {
        EXPECT_EQ(LOG_getRoverLocation(), expected);
        // Each location keeps its own sheet: W1AW once at BRA, once at DAL; K2AA only at DAL.
        EXPECT_EQ(DUPE_countQsosWithCall("W1AW"), 1);
        EXPECT_EQ(DUPE_countQsosWithCall("K2AA"), expected == "DAL" ? 1 : 0);
    }
    LOG_openLog("", 1);

    openPatched(station("K1ABC", "BOB CT", QX_CONTEST_NAQP, 0), {}, {});
    EXPECT_STREQ(LOG_getRoverLocation(), "");
}

} // namespace
