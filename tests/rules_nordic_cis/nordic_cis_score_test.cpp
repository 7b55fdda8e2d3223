// Each Nordic, Baltic, Russian and CIS rule set scoring a small log opened as the program
// opens it: the points of every QSO, the score of the summary read in row order, and the
// score again after QSOs are deleted and edited. The hand-worked figures are in the
// comments; the QSOs are of 2025, inside SAC's years without Russia and Belarus.
#include "nordic_cis_log_fixture.h"

#include "log/index/tracker_flags.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "rules/rules_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace nctest;

std::function<void(tagQSO_v4&)> received(const char* text) { return changeField(&tagQSO_v4::szRcvd, text); }
std::function<void(tagQSO_v4&)> misc(const char* text) { return changeField(&tagQSO_v4::szMiscInfo, text); }
std::function<void(tagQSO_v4&)> call(const char* text) { return changeField(&tagQSO_v4::szLoggedCall, text); }

using NordicCisScore = NordicCisLog;

std::vector<RescoreCase> scoreCases()
{
    return {
        // ES1XYZ, Baltic mixed: an ES, LY or YL station scores 1 in Europe and 2 elsewhere.
        //   0 ES2ABC CW: 1   1 JA1ABC CW (Asia): 2   2 DL1ABC SSB: 1   3 K1ABC SSB: 2
        // no multipliers: the score is the points, 6. Delete JA1ABC: 4.
        {"Baltic, Estonia",
         station("ES1XYZ", "001", QX_CONTEST_BALTIC, 2),
         {{"ES2ABC", B80, CW, 35250, "599001", 0},
          {"JA1ABC", B80, CW, 35300, "599002", 2},
          {"DL1ABC", B80, SSB, 37500, "59003", 4},
          {"K1ABC", B80, SSB, 37600, "59004", 6}},
         {1, 2, 1, 2},
         6,
         {{1, {}, 4}}},

        // K1XYZ, Baltic: ES, LY and YL stations score 20 outside Europe, the others 1.
        //   0 LY1ABC CW: 20   1 ES1ABC SSB: 20   2 DL1ABC CW: 1   score 41.
        {"Baltic, USA",
         station("K1XYZ", "001", QX_CONTEST_BALTIC, 2),
         {{"LY1ABC", B80, CW, 35250, "599001", 0},
          {"ES1ABC", B80, SSB, 37500, "59002", 2},
          {"DL1ABC", B80, CW, 35300, "599003", 4}},
         {20, 20, 1},
         41,
         {}},

        // DL1XYZ, Baltic: ES, LY and YL stations score 10 in Europe.
        //   0 LY1ABC CW: 10   1 YL2ABC SSB: 10   2 K1ABC CW: 1   score 21. Delete LY1ABC: 11.
        {"Baltic, Germany",
         station("DL1XYZ", "001", QX_CONTEST_BALTIC, 2),
         {{"LY1ABC", B80, CW, 35250, "599001", 0},
          {"YL2ABC", B80, SSB, 37500, "59002", 2},
          {"K1ABC", B80, CW, 35300, "599003", 4}},
         {10, 10, 1},
         21,
         {{0, {}, 11}}},

        // SM5XYZ, NRAU Baltic CW: 2 points a QSO between NRAU countries; the province in the
        // information field multiplies per band.
        //   0 OH1ABC 80 m UU: 2   1 LY1ABC 80 m VV: 2   2 DL1ABC 80 m: not an NRAU station, 0
        //   3 ES1ABC 80 m XY (no province): 2   4 OH1ABC 40 m UU: 2
        // points 8; provinces 80 m {UU, VV} + 40 m {UU} = 3: 24.
        // ES1ABC sends TA: 8 x 4 = 32. Delete LY1ABC: 6 x ({UU, TA} + {UU}) = 18.
        {"NRAU Baltic, Sweden",
         station("SM5XYZ", "HA", QX_CONTEST_NRAU_BALTIC, 0),
         {{"OH1ABC", B80, CW, 35250, "599001", 0, "", 0, "UU"},
          {"LY1ABC", B80, CW, 35300, "599002", 2, "", 0, "VV"},
          {"DL1ABC", B80, CW, 35350, "599003", 4},
          {"ES1ABC", B80, CW, 35400, "599004", 6, "", 0, "XY"},
          {"OH1ABC", B40, CW, 70250, "599005", 8, "", 0, "UU"}},
         {2, 2, 0, 2, 2},
         24,
         {{3, misc("TA"), 32}, {1, {}, 18}}},

        // K1XYZ, SAC CW: outside Europe 3 on 80 and 40 m, 1 elsewhere; only Scandinavian
        // stations count, and their prefixes multiply per band.
        //   0 OH1AA 40 m: 3   1 OH1AA 20 m: 1   2 SM5CC 20 m: 1   3 SM5CC 40 m: 3   4 DL1ABC 20 m: 0
        // points 8; prefixes 20 m {OH1, SM5} + 40 m {OH1, SM5} = 4: 32.
        // Delete SM5CC on 40 m: 5 x 3 = 15. DL1ABC becomes OJ0B (Market Reef): 6 x 4 = 24.
        {"SAC, USA",
         station("K1XYZ", "001", QX_CONTEST_SAC, 0),
         {{"OH1AA", B40, CW, 70250, "599001", 0},
          {"OH1AA", B20, CW, 140250, "599002", 2},
          {"SM5CC", B20, CW, 140300, "599003", 4},
          {"SM5CC", B40, CW, 70300, "599004", 6},
          {"DL1ABC", B20, CW, 140350, "599005", 8}},
         {3, 1, 1, 3, 0},
         32,
         {{3, {}, 15}, {3, call("OJ0B"), 24}}},

        // DL1XYZ, SAC CW: 1 point a Scandinavian QSO in Europe; OH0 is Scandinavian.
        //   0 OH0X 20 m: 1   1 SM5CC 40 m: 1   2 UA3ABC 20 m: not Scandinavian, 0   3 OZ1ABC 20 m: 1
        // points 3; prefixes 20 m {OH0, OZ1} + 40 m {SM5} = 3: 9.
        {"SAC, Germany",
         station("DL1XYZ", "001", QX_CONTEST_SAC, 0),
         {{"OH0X", B20, CW, 140250, "599001", 0},
          {"SM5CC", B40, CW, 70250, "599002", 2},
          {"UA3ABC", B20, CW, 140300, "599003", 4},
          {"OZ1ABC", B20, CW, 140350, "599004", 6}},
         {1, 1, 0, 1},
         9,
         {}},

        // OH2XYZ, SAC CW: a Scandinavian station scores 2 in Europe and 3 elsewhere and
        // counts the countries outside Scandinavia; another Scandinavian does not count, nor
        // (2022 to 2026) a Russian station.
        //   0 DL1ABC 20 m: 2   1 K1ABC 20 m: 3   2 SM5CC 20 m: 0   3 UA3ABC 20 m: 0   4 JA1ABC 40 m: 3
        //   5 DL1ABC 40 m: 2
        // points 10; countries 20 m {DL, K} + 40 m {JA, DL} = 4: 40. Delete K1ABC: 7 x 3 = 21.
        {"SAC, Finland",
         station("OH2XYZ", "001", QX_CONTEST_SAC, 0),
         {{"DL1ABC", B20, CW, 140250, "599001", 0},
          {"K1ABC", B20, CW, 140300, "599002", 2},
          {"SM5CC", B20, CW, 140350, "599003", 4},
          {"UA3ABC", B20, CW, 140400, "599004", 6},
          {"JA1ABC", B40, CW, 70250, "599005", 8},
          {"DL1ABC", B40, CW, 70300, "599006", 10}},
         {2, 3, 0, 0, 3, 2},
         40,
         {{1, {}, 21}}},

        // DL1XYZ, SARTG RTTY: another continent 15, the own country 5, the own continent 10;
        // countries and the call areas of K, VE, VK and JA multiply per band.
        //   0 K1ABC 20 m: 15   1 K2ABC 20 m: 15   2 F5ABC 20 m: 10   3 DL2ABC 20 m: 5
        //   4 VE3ABC 40 m: 15   5 JA1ABC 40 m: 15
        // points 75; countries 20 m {K, F, DL} + 40 m {VE, JA} = 5; call areas 20 m {K1, K2} +
        // 40 m {VE3, JA1} = 4: 9 x 75 = 675. Delete K2ABC: 60 x 8 = 480.
        {"SARTG, Germany",
         station("DL1XYZ", "001", QX_CONTEST_SARTG, 3),
         {{"K1ABC", B20, RTTY, 140850, "599001", 0},
          {"K2ABC", B20, RTTY, 140860, "599002", 2},
          {"F5ABC", B20, RTTY, 140870, "599003", 4},
          {"DL2ABC", B20, RTTY, 140880, "599004", 6},
          {"VE3ABC", B40, RTTY, 70850, "599005", 8},
          {"JA1ABC", B40, RTTY, 70860, "599006", 10}},
         {15, 15, 10, 5, 15, 15},
         675,
         {{1, {}, 480}}},

        // DL1XYZ, RDXC CW: Russian stations 10, the own country 2, the own continent 3,
        // elsewhere 5; countries and oblasts per band.
        //   20 m: 0 UA3ABC MA: 10   1 UA9ABC SV: 10   2 DL2ABC: 2   3 K1ABC: 5   40 m: 4 UA3ABC MA: 10
        // points 37; countries 20 m {UA, UA9, DL, K} + 40 m {UA} = 5; oblasts 20 m {MA, SV} +
        // 40 m {MA} = 3: 8 x 37 = 296.
        // Delete DL2ABC: 35 x (4 + 3) = 245. UA9ABC sends MSK (an alias of MA): 35 x (4 + 2) = 210.
        {"RDXC, Germany",
         station("DL1XYZ", "001", QX_CONTEST_RDXC, 0),
         {{"UA3ABC", B20, CW, 140250, "599MA", 0},
          {"UA9ABC", B20, CW, 140300, "599SV", 2},
          {"DL2ABC", B20, CW, 140350, "599001", 4},
          {"K1ABC", B20, CW, 140400, "599002", 6},
          {"UA3ABC", B40, CW, 70250, "599MA", 8}},
         {10, 10, 2, 5, 10},
         296,
         {{2, {}, 245}, {1, received("599MSK"), 210}}},

        // UA3XYZ, RDXC CW: Russian stations 2 on the own continent and 5 on another, foreign
        // ones 3 and 5. Antarctica is Russian for the bases whose calls begin with R, and
        // R1ANF is Russian wherever the country file puts it; "/MM" scores 5 and counts nothing.
        //   0 UA9ABC SV (Asia): 5   1 UA1ABC SP: 2   2 DL1ABC: 3   3 K1ABC: 5
        //   4 R1ANF AN (South Shetland): 5   5 RI1ANA AN (Antarctica): 5   6 KC4AAA (Antarctica): 5
        //   7 UA3ABC/MM: 5
        // points 35; countries {UA9, UA, DL, K, VP8/h, CE9} = 6; oblasts {SV, SP, AN} = 3: 315.
        // Delete R1ANF: 30 x (5 + 3) = 240. Delete RI1ANA: 25 x (5 + 2) = 175.
        {"RDXC, Russia",
         station("UA3XYZ", "MA", QX_CONTEST_RDXC, 0),
         {{"UA9ABC", B20, CW, 140250, "599SV", 0},
          {"UA1ABC", B20, CW, 140300, "599SP", 2},
          {"DL1ABC", B20, CW, 140350, "599001", 4},
          {"K1ABC", B20, CW, 140400, "599002", 6},
          {"R1ANF", B20, CW, 140450, "599AN", 8},
          {"RI1ANA", B20, CW, 140500, "599AN", 10},
          {"KC4AAA", B20, CW, 140550, "599003", 12},
          {"UA3ABC/MM", B20, CW, 140600, "599MA", 14}},
         {5, 2, 3, 5, 5, 5, 5, 5},
         315,
         {{4, {}, 240}, {4, {}, 175}}},

        // UA3XYZ, RDAC CW: Russian stations 1 on the own continent, 2 on another, 10 as "/P";
        // foreign ones 3 and 5. Every country counts once a band; RDA districts once.
        //   20 m: 0 UA3ABC MO-01: 1   1 UA9ABC NS-01: 2   2 UA1ABC/P SP-01: 10   3 DL1ABC: 3
        //   40 m: 4 K1ABC: 5   5 UA3ABC MO01: 1
        // points 22; countries 20 m {UA, UA9, DL} + 40 m {K, UA} = 5; districts {MO01, NS01,
        // SP01} = 3: 8 x 22 = 176. Delete UA1ABC/P: 12 x (5 + 2) = 84.
        {"RDAC, Russia",
         station("UA3XYZ", "MO-02", QX_CONTEST_RDAC, 0),
         {{"UA3ABC", B20, CW, 140250, "599MO-01", 0},
          {"UA9ABC", B20, CW, 140300, "599NS-01", 2},
          {"UA1ABC/P", B20, CW, 140350, "599SP-01", 4},
          {"DL1ABC", B20, CW, 140400, "599001", 6},
          {"K1ABC", B40, CW, 70250, "599002", 8},
          {"UA3ABC", B40, CW, 70300, "599MO01", 10}},
         {1, 2, 10, 3, 5, 1},
         176,
         {{2, {}, 84}}},

        // DL1XYZ, RDAC CW: only Russian stations count, 10 each; only districts multiply.
        //   0 UA3ABC 20 m MO-01: 10   1 DL2ABC 20 m: 0   2 K1ABC 20 m: 0   3 UA9ABC 40 m NS-01: 10
        // points 20; districts 2: 40. Delete UA9ABC: 10 x 1 = 10.
        {"RDAC, Germany",
         station("DL1XYZ", "001", QX_CONTEST_RDAC, 0),
         {{"UA3ABC", B20, CW, 140250, "599MO-01", 0},
          {"DL2ABC", B20, CW, 140300, "599001", 2},
          {"K1ABC", B20, CW, 140350, "599002", 4},
          {"UA9ABC", B40, CW, 70250, "599NS-01", 6}},
         {10, 0, 0, 10},
         40,
         {{3, {}, 10}}},

        // UR5XYZ, CIS DX CW: the own country 1, the own continent 2, elsewhere 3, "/MM" 3
        // without a country; countries and CIS areas (of CTY_CIS.DAT) per band.
        //   20 m: 0 UA3ABC MA: 2   1 UR5ABC KV: 1   2 DL1ABC: 2   3 K1ABC: 3   40 m: 4 DL1ABC/MM: 3
        // points 11; countries 20 m {UA, UR, DL, K} = 4; areas 20 m {MA, KV} = 2: 66.
        // UR5ABC sends XX (no area): 11 x 5 = 55.
        {"CIS, Ukraine",
         station("UR5XYZ", "KV", QX_CONTEST_CIS, 0),
         {{"UA3ABC", B20, CW, 140250, "599MA", 0},
          {"UR5ABC", B20, CW, 140300, "599KV", 2},
          {"DL1ABC", B20, CW, 140350, "599001", 4},
          {"K1ABC", B20, CW, 140400, "599002", 6},
          {"DL1ABC/MM", B40, CW, 70250, "599003", 8}},
         {2, 1, 2, 3, 3},
         66,
         {{1, received("599XX"), 55}}},

        // DL1XYZ, CIS DX CW: a CIS station scores 5 for a station outside the CIS.
        //   0 UA3ABC MA: 5   1 UR5ABC KV: 5   2 F5ABC: 2   3 K1ABC: 3
        // points 15; countries {UA, UR, F, K} = 4; areas {MA, KV} = 2: 90. Delete UR5ABC: 10 x 4 = 40.
        {"CIS, Germany",
         station("DL1XYZ", "001", QX_CONTEST_CIS, 0),
         {{"UA3ABC", B20, CW, 140250, "599MA", 0},
          {"UR5ABC", B20, CW, 140300, "599KV", 2},
          {"F5ABC", B20, CW, 140350, "599001", 4},
          {"K1ABC", B20, CW, 140400, "599002", 6}},
         {5, 5, 2, 3},
         90,
         {{1, {}, 40}}},

        // UA3XYZ at 55N37O, RAEM CW: degrees of longitude and latitude between the positions
        // (each the shorter way round) + 50, + 100 beyond 65 degrees, + 300 for RAEM itself.
        //   0 UA3ABC 55N37O: 0 + 0 + 50 = 50
        //   1 UA0ABC 70N130O: 93 + 15 + 50 + 100 = 258
        //   2 RAEM 66N170W: min(207, 153) + 11 + 50 + 100 + 300 = 614
        //   3 DL1ABC without a position: 0
        //   4 K1ABC 41N72W: 109 + 14 + 50 = 173
        // score = points = 1095. DL1ABC sends 52N13O (24 + 3 + 50 = 77): 1172.
        {"RAEM, Moscow",
         station("UA3XYZ", "55N37O", QX_CONTEST_RAEM, 0),
         {{"UA3ABC", B20, CW, 140250, "599001", 0, "", 0, "55N37O"},
          {"UA0ABC", B20, CW, 140300, "599002", 2, "", 0, "70N130O"},
          {"RAEM", B20, CW, 140350, "599003", 4, "", 0, "66N170W"},
          {"DL1ABC", B20, CW, 140400, "599004", 6},
          {"K1ABC", B40, CW, 70250, "599005", 8, "", 0, "41N72W"}},
         {50, 258, 614, 0, 173},
         1095,
         {{3, misc("52N13O"), 1172}}},

        // UA0XYZ at 70N130O is a polar station: its score counts 1.1 times, cut.
        //   0 UA3ABC 55N37O: 93 + 15 + 50 = 158   1 K1ABC 41N72W: min(202, 158) + 29 + 50 = 237
        // points 395; 395 x 1.1 = 434.5: 434.
        {"RAEM, polar",
         station("UA0XYZ", "70N130O", QX_CONTEST_RAEM, 0),
         {{"UA3ABC", B20, CW, 140250, "599001", 0, "", 0, "55N37O"},
          {"K1ABC", B20, CW, 140300, "599002", 2, "", 0, "41N72W"}},
         {158, 237},
         434,
         {}},

        // A RAEM own exchange without a position scores nothing.
        {"RAEM, no own position",
         station("UA3XYZ", "001", QX_CONTEST_RAEM, 0),
         {{"UA3ABC", B20, CW, 140250, "599001", 0, "", 0, "55N37O"}},
         {0},
         0,
         {}},
    };
}

TEST_F(NordicCisScore, EachRuleSetScoresItsLogAndRescoresOnDeleteAndEdit) { expectRescored(scoreCases()); }

// RAEM marks a QSO whose coordinates are missing or out of range, and takes the mark off
// once they are given.
TEST_F(NordicCisScore, RaemMarksInvalidCoordinates)
{
    openPatched(station("UA3XYZ", "55N37O", QX_CONTEST_RAEM, 0),
                {{"DL1ABC", B20, CW, 140250, "599001", 0, "", 0, "52N13O"},
                 {"K1ABC", B20, CW, 140300, "599002", 2, "", 0, "95N72W"},
                 {"F5ABC", B20, CW, 140350, "599003", 4, "", 0, "48N"}},
                {});
    EXPECT_EQ(points(), (std::vector<int> {77, 0, 0}));
    EXPECT_FALSE(LOG_getQso(0)->dwFlags & QSO_FLAG_INVALID_MISC_INFO);
    EXPECT_TRUE(LOG_getQso(1)->dwFlags & QSO_FLAG_INVALID_MISC_INFO);
    EXPECT_TRUE(LOG_getQso(2)->dwFlags & QSO_FLAG_INVALID_MISC_INFO);
    ASSERT_EQ(LOG_changeQso(1, misc("41N72W"), 1), 1);
    EXPECT_FALSE(LOG_getQso(1)->dwFlags & QSO_FLAG_INVALID_MISC_INFO);
    EXPECT_EQ(LOG_getQso(1)->nPoints, 173);
}

// Which side of a contest the own station is on, and what follows from it.
TEST_F(NordicCisScore, OwnStationSides)
{
    const struct {
        const char* name;
        Station own;
        int dx, multKinds, serials, countryTitle, districtTitle;
    } cases[] = {
        {"Baltic, Lithuania", station("LY2XYZ", "001", QX_CONTEST_BALTIC, 2), 0, 0, 1, 0, 57960},
        {"Baltic, Germany", station("DL1XYZ", "001", QX_CONTEST_BALTIC, 2), 1, 0, 1, 0, 57960},
        {"NRAU Baltic", station("OZ1XYZ", "VS", QX_CONTEST_NRAU_BALTIC, 0), 0, 2, 1, 0, 57968},
        {"SAC, Sweden", station("SM5XYZ", "001", QX_CONTEST_SAC, 0), 0, 1, 1, 57669, 57960},
        {"SAC, Aland", station("OH0XYZ", "001", QX_CONTEST_SAC, 0), 0, 1, 1, 57669, 57960},
        {"SAC, Market Reef", station("OJ0XYZ", "001", QX_CONTEST_SAC, 0), 0, 1, 1, 57669, 57960},
        {"SAC, USA", station("K1XYZ", "001", QX_CONTEST_SAC, 0), 1, 8, 1, 57831, 57960},
        {"SARTG", station("DL1XYZ", "001", QX_CONTEST_SARTG, 3), 0, 129, 1, 57669, 57960},
        {"RDXC, Russia", station("UA3XYZ", "MA", QX_CONTEST_RDXC, 0), 0, 3, 0, 57669, 57976},
        {"RDXC, Kaliningrad", station("UA2XYZ", "KA", QX_CONTEST_RDXC, 0), 0, 3, 0, 57669, 57976},
        {"RDXC, Germany", station("DL1XYZ", "001", QX_CONTEST_RDXC, 0), 1, 3, 1, 57669, 57976},
        {"RDAC, Russia", station("UA9XYZ", "NS-01", QX_CONTEST_RDAC, 0), 0, 3, 0, 57943, 57975},
        {"RDAC, Germany", station("DL1XYZ", "001", QX_CONTEST_RDAC, 0), 1, 2, 1, 57945, 57975},
        {"CIS, Belarus", station("EU1XYZ", "MI", QX_CONTEST_CIS, 0), 0, 3, 0, 57943, 58189},
        {"CIS, Germany", station("DL1XYZ", "001", QX_CONTEST_CIS, 0), 1, 3, 1, 57943, 58189},
        {"RAEM", station("UA3XYZ", "55N37O", QX_CONTEST_RAEM, 0), 0, 0, 1, 0, 57960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPatched(c.own, {}, {});
        EXPECT_EQ(RULES_isOwnStationDx(), c.dx);
        EXPECT_EQ(RULES_getMultiplierKinds(), c.multKinds);
        EXPECT_EQ(RULES_usesSerialNumbers(), c.serials);
        EXPECT_EQ(RULES_getCountryWindowTitleId(), c.countryTitle);
        EXPECT_EQ(RULES_getMultiplierTitleId(1), c.districtTitle);
        LOG_openLog("", 1);
    }
    // SARTG's second multiplier is the call area.
    openPatched(station("DL1XYZ", "001", QX_CONTEST_SARTG, 3), {}, {});
    EXPECT_EQ(RULES_getMultiplierTitleId(7), 58667);
    EXPECT_EQ(RULES_usesCallAreasOfAllCountries(), 1);
}

// The factory makes each contest with its bands, its summary's columns and rows, and what
// the windows and the entry line show of it.
TEST_F(NordicCisScore, FactoryMakesEachContest)
{
    const struct {
        int contest, modeCategory;
        std::vector<int> bands;
        const char* header; // the summary's header row
        int summaryRows;    // header, band or mode rows, totals and score line
        int zoneTitle, newMultText, marker, entryFieldA, infoTitle;
        const char* exchangeDb;
        const char* fileId;
        int cabrillo;
    } cases[] = {
        {QX_CONTEST_BALTIC, 2, {B80}, "MODE QSO DUP POINTS AVG ", 5, 0, 57770, 'Z', 3, 58160, "", "BALTIC", 2},
        {QX_CONTEST_NRAU_BALTIC, 0, {B80, B40}, "BAND QSO DUP PRO POINTS AVG ", 5, 57869, 57870, 'P', 15, 58163,
         "NRAU_BALTIC", "NRAU_BALTIC", 2},
        {QX_CONTEST_SAC, 0, {B80, B40, B20, B15, B10}, "BAND QSO DUP MLTS POINTS AVG ", 8, 0, 57770, 'Z', 3, 58160,
         "", "SAC", 2},
        {QX_CONTEST_SARTG, 3, {B80, B40, B20, B15, B10}, "BAND QSO DUP MLTS POINTS AVG ", 8, 0, 58668, 'A', 3,
         58160, "SARTG", "", 2},
        {QX_CONTEST_RDXC, 0, {B160, B80, B40, B20, B15, B10}, "BAND QSO DUP DXC OBL POINTS AVG ", 9, 57810, 57812,
         'O', 3, 58160, "RDXC", "RDXC", 3},
        {QX_CONTEST_RDXC, 2, {B160, B80, B40, B20, B15, B10}, "BAND CW SSB DUP DXC OBL POINTS AVG ", 9, 57810,
         57812, 'O', 3, 58160, "RDXC", "RDXC", 3},
        {QX_CONTEST_RDAC, 0, {B160, B80, B40, B20, B15, B10}, "BAND QSO DUP DXC RDA POINTS AVG ", 9, 0, 57940, 'D',
         3, 58160, "RDAC", "RDAC", 3},
        {QX_CONTEST_RDAC, 2, {B160, B80, B40, B20, B15, B10}, "BAND CW SSB DXC RDA POINTS AVG ", 9, 0, 57940, 'D', 3,
         58160, "RDAC", "RDAC", 3},
        {QX_CONTEST_CIS, 0, {B160, B80, B40, B20, B15, B10}, "BAND QSO DUP DXC CIS POINTS AVG ", 9, 0, 58187, 'M', 3,
         58160, "CIS", "CIS", 2},
        {QX_CONTEST_RAEM, 0, {B80, B40, B20, B15, B10}, "BAND QSO DUP POINTS AVG ", 8, 0, 57770, 'Z', 3, 58754,
         "RAEM", "RAEM", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        ASSERT_EQ(RULES_isContestIdAvailable(c.contest), 1);
        openPatched(station("DL1XYZ", "55N13O", c.contest, c.modeCategory), {}, {});
        std::vector<int> bands;
        for (int i = 0; i < RULES_getBandCount(); ++i)
            bands.push_back(RULES_getBand(i));
        EXPECT_EQ(bands, c.bands);
        EXPECT_EQ(RULES_getSummaryRowCount(), c.summaryRows);
        std::string header;
        for (int column = 0; column < 9; ++column) {
            const std::string text = cellText(0, column);
            if (text != "?")
                header += text;
        }
        EXPECT_EQ(header, c.header);
        tagSUMMARY_CELL cell;
        EXPECT_GE(RULES_getSummaryCell(c.summaryRows - 1, 0, &cell, 0), 0);
        EXPECT_LT(RULES_getSummaryCell(c.summaryRows, 0, &cell, 0), 0);
        EXPECT_EQ(RULES_getZoneWindowTitleId(), c.zoneTitle);
        EXPECT_EQ(RULES_getNewMultiplierTextId(), c.newMultText);
        EXPECT_EQ(RULES_getMultMarker1(), c.marker);
        EXPECT_EQ(RULES_getEntryFieldKindA(), c.entryFieldA);
        EXPECT_EQ(RULES_getInfoTitleId(15), c.infoTitle);
        EXPECT_STREQ(RULES_getExchangeDbName(), c.exchangeDb);
        EXPECT_STREQ(RULES_getScpFileId(), c.fileId);
        EXPECT_EQ(RULES_getCabrilloVersion(), c.cabrillo);
        LOG_openLog("", 1);
    }
}

// The operating rules that follow the entry category: the ten-minute rule of the
// multi-single stations, RDXC's band changes of the multi-two ones and its self-spots.
TEST_F(NordicCisScore, CategoryRules)
{
    const struct {
        int contest, category;
        int qsySeconds, qsyPerHour, qsyCounter, selfSpotCw, selfSpotSsb;
    } cases[] = {
        {QX_CONTEST_SAC, 1, 0, 0, 0, 0, 0},        {QX_CONTEST_SAC, 3, 600, 0, 0, 0, 0},
        {QX_CONTEST_RDXC, 1, 0, 0, 1, 0, 1},       {QX_CONTEST_RDXC, 3, 600, 0, 1, 0, 1},
        {QX_CONTEST_RDXC, 4, 0, 8, 1, 0, 1},       {QX_CONTEST_RDAC, 3, 600, 0, 0, 0, 0},
        {QX_CONTEST_CIS, 3, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.contest) + " category " + std::to_string(c.category));
        openPatched(station("DL1XYZ", "001", c.contest, 0, c.category), {}, {});
        EXPECT_EQ(RULES_getQsyRuleSeconds(), c.qsySeconds);
        EXPECT_EQ(RULES_getQsyLimitPerHour(), c.qsyPerHour);
        EXPECT_EQ(RULES_hasQsyCounter(), c.qsyCounter);
        EXPECT_EQ(RULES_isSelfSpotPermittedForMode(QX_MODE_CW), c.selfSpotCw);
        EXPECT_EQ(RULES_isSelfSpotPermittedForMode(QX_MODE_SSB), c.selfSpotSsb);
        LOG_openLog("", 1);
    }
}

// Baltic's summary: one row per mode on 80 m, the entry's mode marked, the points the score.
TEST_F(NordicCisScore, BalticSummaryHasTwoModeRows)
{
    openPatched(station("ES1XYZ", "001", QX_CONTEST_BALTIC, 2),
                {{"ES2ABC", B80, CW, 35250, "599001", 0},
                 {"JA1ABC", B80, CW, 35300, "599002", 2},
                 {"K1ABC", B80, SSB, 37600, "59003", 4}},
                {});
    EXPECT_EQ(cellText(1, 0), " CW ");
    EXPECT_EQ(cellText(2, 0), "SSB ");
    EXPECT_EQ(cellText(1, 1), "2 ");
    EXPECT_EQ(cellText(1, 3), "3 ");
    EXPECT_EQ(cellText(1, 4), "1.50 ");
    EXPECT_EQ(cellText(2, 3), "2 ");
    EXPECT_EQ(cellText(3, 3), "5 "); // totals
    EXPECT_EQ(cellText(3, 4), "1.67 ");
    tagSUMMARY_CELL cell;
    EXPECT_EQ(RULES_getSummaryCell(1, 1, &cell, 0), B80);
    EXPECT_EQ(RULES_getSummaryCell(2, 1, &cell, 0), B80);
    EXPECT_EQ(score(), 5);
    EXPECT_EQ(scoreText, "TOTAL SCORE : 5");
}

// The mixed RDXC and RDAC summaries count CW and SSB apart; RDAC averages over the two.
TEST_F(NordicCisScore, MixedRussianSummaries)
{
    openPatched(station("DL1XYZ", "001", QX_CONTEST_RDXC, 2),
                {{"UA3ABC", B20, CW, 140250, "599MA", 0},
                 {"UA9ABC", B20, SSB, 142500, "59SV", 2},
                 {"K1ABC", B20, SSB, 142600, "59001", 4}},
                {});
    const int row20 = 4; // 160 80 40 20
    EXPECT_EQ(cellText(row20, 1), "1 ");
    EXPECT_EQ(cellText(row20, 2), "2 ");
    EXPECT_EQ(cellText(row20, 4), "3 "); // countries UA, UA9, K
    EXPECT_EQ(cellText(row20, 5), "2 "); // oblasts MA, SV
    EXPECT_EQ(cellText(row20, 7), "8.33 ");
    EXPECT_EQ(score(), (3 + 2) * 25);
    LOG_openLog("", 1);

    openPatched(station("UA3XYZ", "MO-02", QX_CONTEST_RDAC, 2),
                {{"UA3ABC", B20, CW, 140250, "599MO-01", 0},
                 {"DL1ABC", B20, SSB, 142500, "59001", 2},
                 {"K1ABC", B20, SSB, 142600, "59002", 4}},
                {});
    EXPECT_EQ(cellText(row20, 1), "1 ");
    EXPECT_EQ(cellText(row20, 2), "2 ");
    EXPECT_EQ(cellText(row20, 6), "3.00 "); // 1 + 3 + 5 over 3 QSOs
    EXPECT_EQ(score(), (3 + 1) * 9);
}

// The exchange tables: the NRAU provinces and the oblasts with the OBLASTS.DAT aliases;
// without OBLASTS.DAT an oblast counts only as the table spells it.
TEST_F(NordicCisScore, ExchangeTables)
{
    auto found = [](const char* text) {
        char key[16] = {};
        std::strncpy(key, text, sizeof key - 1);
        return RULES_findExchangeMultiplier(key) != nullptr;
    };
    openPatched(station("SM5XYZ", "HA", QX_CONTEST_NRAU_BALTIC, 0), {}, {});
    int values = 0;
    for (int i = 0; *RULES_getExchangeEntryA(i, 0); ++i) {
        const char* e = RULES_getExchangeEntryA(i, 0);
        values += e[0] != ':' && e[0] != '\n' && e[0] != '\t' && e[0] != '\r' && e[0] != ' ';
    }
    EXPECT_EQ(values, 121);
    for (const char* text : {"HA", "UU", "VR", "XX", "IS", "SV"})
        EXPECT_TRUE(found(text)) << text;
    EXPECT_FALSE(found("XY"));
    LOG_openLog("", 1);

    openPatched(station("DL1XYZ", "001", QX_CONTEST_RDXC, 0), {}, {});
    for (const char* text : {"MA", "AN", "FJ", "KA", "ZP", "MSK", "SPB"})
        EXPECT_TRUE(found(text)) << text;
    EXPECT_FALSE(found("XX"));
    EXPECT_EQ(RULES_checkExchangeValue("UA3ABC", "MA", nullptr), 1);
    EXPECT_EQ(RULES_checkExchangeValue("DL2ABC", "001", nullptr), 0);
    LOG_openLog("", 1);

    std::remove((QxApp().GetCountryFilesPath() + "OBLASTS.DAT").c_str());
    openPatched(station("DL1XYZ", "001", QX_CONTEST_RDXC, 0), {}, {});
    EXPECT_TRUE(found("MA"));
    EXPECT_FALSE(found("MSK"));
}

// Without CTY_CIS.DAT no CIS exchange multiplies; without RDA.DAT no district does.
TEST_F(NordicCisScore, MissingListsCountNoExchangeMultipliers)
{
    std::remove((QxApp().GetCountryFilesPath() + "CTY_CIS.DAT").c_str());
    std::remove((QxApp().GetCountryFilesPath() + "RDA.DAT").c_str());
    openPatched(station("DL1XYZ", "001", QX_CONTEST_CIS, 0), {{"UA3ABC", B20, CW, 140250, "599MA", 0}}, {});
    boxes.boxes.clear();
    EXPECT_EQ(score(), 5); // the country only
    LOG_openLog("", 1);
    openPatched(station("DL1XYZ", "001", QX_CONTEST_RDAC, 0), {{"UA3ABC", B20, CW, 140250, "599MO-01", 0}}, {});
    EXPECT_EQ(score(), 0); // a foreign station counts only districts
}

// The "?" of the contest configuration dialog and the Cabrillo names of these contests.
TEST_F(NordicCisScore, ContestKindsRows)
{
    const struct {
        int contest;
        const char* cabrillo;
        const char* explanation;
    } cases[] = {
        {QX_CONTEST_BALTIC, "BALTIC-CONTEST", "59390"}, {QX_CONTEST_NRAU_BALTIC, "NRAU-BALTIC-", "59450"},
        {QX_CONTEST_SAC, "SAC-", "59390"},              {QX_CONTEST_SARTG, "SARTG-RTTY", "59390"},
        {QX_CONTEST_RDXC, "RDXC", "59451"},             {QX_CONTEST_RDAC, "RDAC", "59452"},
        {QX_CONTEST_CIS, "CIS-DX", "59453"},            {QX_CONTEST_RAEM, "RAEM", "59454"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        const int row = RULES_findDxpeditionKind(c.contest);
        ASSERT_GE(row, 0);
        EXPECT_STREQ(RULES_getDxpeditionText(row, 1), c.cabrillo);
        EXPECT_STREQ(RULES_getDxpeditionText(row, 4), "Z");
        EXPECT_STREQ(RULES_getDxpeditionText(row, 5), c.explanation);
        EXPECT_NE(RULES_getExplanationText(unsigned(std::atoi(c.explanation))), nullptr);
    }
}

} // namespace
