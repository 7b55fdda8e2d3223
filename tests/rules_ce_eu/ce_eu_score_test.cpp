// Each Central and South-East European rule set scoring a small log opened as the program
// opens it: the points of every QSO, the score of the summary read in row order, and the
// score again after QSOs are deleted and edited. The hand-worked figures are in the comments.
#include "ce_eu_log_fixture.h"

#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"

#include <cstring>

namespace {

using namespace ceeutest;

struct Step {
    int index;
    std::function<void(tagQSO_v4&)> edit; // empty: delete
    int score;
};

std::function<void(tagQSO_v4&)> received(const char* text)
{
    return [text](tagQSO_v4& q) {
        std::memset(q.szRcvd, 0, sizeof q.szRcvd);
        std::strncpy(q.szRcvd, text, sizeof q.szRcvd - 1);
    };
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

// Minutes after midnight UTC of the fixture's first day.
constexpr int at(int hour, int minute) { return hour * 60 + minute; }

std::vector<ScoreCase> scoreCases()
{
    return {
        // OK1XYZ (APB), OK/OM DX CW: the same entity 2, the own continent 3, another 5.
        //   0 OK2ABC 20 m APA: 2   1 OM3ABC 20 m BAA: 3   2 DL1ABC 20 m: 3   3 K1ABC 20 m: 5
        //   4 OK2ABC 40 m APA: 2
        // points 15; countries 20 m {OK, OM, DL, K} + 40 m {OK} = 5; districts 20 m {APA, BAA}
        // + 40 m {APA} = 3: 8 x 15 = 120. Delete DL1ABC: 12 x (4 + 3) = 84. OK2ABC on 20 m sends
        // XYZ, no district: 12 x (4 + 2) = 72.
        {"OK/OM DX, Czech station",
         station("OK1XYZ", "APB", QX_CONTEST_OKOMDXC, 0),
         {{"OK2ABC", B20, CW, 140250, "599APA", 0},
          {"OM3ABC", B20, CW, 140300, "599BAA", 2},
          {"DL1ABC", B20, CW, 140350, "599001", 4},
          {"K1ABC", B20, CW, 140400, "599002", 6},
          {"OK2ABC", B40, CW, 70250, "599APA", 8}},
         {},
         {2, 3, 3, 5, 2},
         120,
         {{2, {}, 84}, {0, received("599XYZ"), 72}}},

        // DL1XYZ, OK/OM DX CW: OK and OM stations 10, the own entity 1, the own continent 3,
        // another 5, "/MM" 5; Belarus and Russia do not count from 2022 to 2026.
        //   0 OK2ABC 20 m APA: 10   1 OM3ABC 20 m BAA: 10   2 DL2ABC 20 m: 1   3 F5ABC 20 m: 3
        //   4 K1ABC 20 m: 5   5 DL1ABC/MM 20 m: 5   6 UA3ABC 20 m: 0   7 OK2ABC 40 m APB: 10
        // points 44; countries 20 m {OK, OM, DL, F, K} + 40 m {OK} = 6 (no "/MM"); districts
        // 20 m {APA, BAA} + 40 m {APB} = 3: 9 x 44 = 396. Delete DL1ABC/MM: 9 x 39 = 351.
        {"OK/OM DX, German station",
         station("DL1XYZ", "001", QX_CONTEST_OKOMDXC, 0),
         {{"OK2ABC", B20, CW, 140250, "599APA", 0},
          {"OM3ABC", B20, CW, 140300, "599BAA", 2},
          {"DL2ABC", B20, CW, 140350, "599001", 4},
          {"F5ABC", B20, CW, 140400, "599002", 6},
          {"K1ABC", B20, CW, 140450, "599003", 8},
          {"DL1ABC/MM", B20, CW, 140500, "599004", 10},
          {"UA3ABC", B20, CW, 140550, "599005", 12},
          {"OK2ABC", B40, CW, 70250, "599APB", 14}},
         {},
         {10, 10, 1, 3, 5, 5, 0, 10},
         396,
         {{5, {}, 351}}},

        // The same log with UA3ABC made in 2021: 3 points and one more country: 10 x 47 = 470.
        {"OK/OM DX, Russia before 2022",
         station("DL1XYZ", "001", QX_CONTEST_OKOMDXC, 0),
         {{"OK2ABC", B20, CW, 140250, "599APA", 0},
          {"OM3ABC", B20, CW, 140300, "599BAA", 2},
          {"DL2ABC", B20, CW, 140350, "599001", 4},
          {"F5ABC", B20, CW, 140400, "599002", 6},
          {"K1ABC", B20, CW, 140450, "599003", 8},
          {"DL1ABC/MM", B20, CW, 140500, "599004", 10},
          {"UA3ABC", B20, CW, 140550, "599005", 12},
          {"OK2ABC", B40, CW, 70250, "599APB", 14}},
         {dated(6, k2021)},
         {10, 10, 1, 3, 5, 5, 3, 10},
         470,
         {}},

        // OK1XYZ, OK1WC Memorial: 1 point a QSO; the last letter or digit of each call.
        //   0 OK2ABC 80 m: C   1 DL1ABD/P 80 m: D   2 G4ABC/M 80 m: C   3 F5ABE/MM 80 m: E
        //   4 K1A 80 m: A   5 OK2ABC 40 m: C
        // points 6; letters 80 m {C, D, E, A} + 40 m {C} = 5: 30. Delete K1A: 5 x 4 = 20.
        {"OK1WC Memorial",
         station("OK1XYZ", "001", QX_CONTEST_OK1WC_MEMORIAL, 0),
         {{"OK2ABC", B80, CW, 35250, "599001", 0},
          {"DL1ABD/P", B80, CW, 35300, "599002", 2},
          {"G4ABC/M", B80, CW, 35350, "599003", 4},
          {"F5ABE/MM", B80, CW, 35400, "599004", 6},
          {"K1A", B80, CW, 35450, "599005", 8},
          {"OK2ABC", B40, CW, 70250, "599006", 10}},
         {},
         {1, 1, 1, 1, 1, 1},
         30,
         {{4, {}, 20}}},

        // SP5XYZ (R), SP DX CW: countries other than Poland 1 on the own continent, 3 on
        // another; "/MM" 3; QSOs between Polish stations and with Russia (2025) do not count.
        //   0 DL1ABC 20 m: 1   1 K1ABC 20 m: 3   2 SP6ABC 20 m D: 0   3 DL3ABC/MM 20 m: 3
        //   4 UA3ABC 20 m: 0   5 DL1ABC 40 m: 1
        // points 8; countries 20 m {DL, K} + 40 m {DL} = 3; no provinces: 24.
        // Delete K1ABC: 5 x 2 = 10.
        {"SP DX, Polish station",
         station("SP5XYZ", "R", QX_CONTEST_SPDXC, 0),
         {{"DL1ABC", B20, CW, 140250, "599001", 0},
          {"K1ABC", B20, CW, 140300, "599002", 2},
          {"SP6ABC", B20, CW, 140350, "599D", 4},
          {"DL3ABC/MM", B20, CW, 140400, "599003", 6},
          {"UA3ABC", B20, CW, 140450, "599004", 8},
          {"DL1ABC", B40, CW, 70250, "599005", 10}},
         {},
         {1, 3, 0, 3, 0, 1},
         24,
         {{1, {}, 10}}},

        // DL1XYZ, SP DX CW: Polish stations 3, nobody else counts; provinces multiply.
        //   0 SP5ABC 20 m R: 3   1 SP6ABC 20 m D: 3   2 SP5ABC/MM 20 m R: 0   3 F5ABC 20 m: 0
        //   4 SP5ABC 40 m R: 3
        // points 9; provinces 20 m {R, D} + 40 m {R} = 3: 27. SP6ABC sends X: 9 x 2 = 18.
        {"SP DX, German station",
         station("DL1XYZ", "001", QX_CONTEST_SPDXC, 0),
         {{"SP5ABC", B20, CW, 140250, "599R", 0},
          {"SP6ABC", B20, CW, 140300, "599D", 2},
          {"SP5ABC/MM", B20, CW, 140350, "599R", 4},
          {"F5ABC", B20, CW, 140400, "599001", 6},
          {"SP5ABC", B40, CW, 70250, "599R", 8}},
         {},
         {3, 3, 0, 0, 3},
         27,
         {{1, received("599X"), 18}}},

        // DL1XYZ, HA DX CW: Hungarian stations 10, the own continent 2, another 5, "/MM" and
        // "/AM" 2 and no multiplier.
        //   0 HA5ABC 20 m BP: 10   1 HA8ABC 20 m CS: 10   2 DL2ABC 20 m: 2   3 K1ABC 20 m: 5
        //   4 HA6ABC/AM 20 m BP: 2   5 HA5ABC 40 m BP: 10
        // points 39; countries 20 m {DL, K} = 2; counties 20 m {BP, CS} + 40 m {BP} = 3:
        // 5 x 39 = 195. Delete HA5ABC on 20 m: 29 x (2 + 2) = 116.
        {"HA DX, German station",
         station("DL1XYZ", "001", QX_CONTEST_HA_DX, 0),
         {{"HA5ABC", B20, CW, 140250, "599BP", 0},
          {"HA8ABC", B20, CW, 140300, "599CS", 2},
          {"DL2ABC", B20, CW, 140350, "599001", 4},
          {"K1ABC", B20, CW, 140400, "599002", 6},
          {"HA6ABC/AM", B20, CW, 140450, "599BP", 8},
          {"HA5ABC", B40, CW, 70250, "599BP", 10}},
         {},
         {10, 10, 2, 5, 2, 10},
         195,
         {{0, {}, 116}}},

        // HA5XYZ (BP), HA DX CW: 0 HA8ABC 20 m CS: 10   1 DL1ABC 20 m: 2   2 JA1ABC 20 m: 5
        // points 17; countries {DL, JA} = 2; counties {CS} = 1: 51.
        {"HA DX, Hungarian station",
         station("HA5XYZ", "BP", QX_CONTEST_HA_DX, 0),
         {{"HA8ABC", B20, CW, 140250, "599CS", 0},
          {"DL1ABC", B20, CW, 140300, "599001", 2},
          {"JA1ABC", B20, CW, 140350, "599002", 4}},
         {},
         {10, 2, 5},
         51,
         {}},

        // LZ1XYZ (SO), LZ DX CW: the own continent 1, another 3; MLTS are the ITU zones of
        // stations outside LZ and every country (LZ included).
        //   0 LZ2ABC 20 m PD: 1   1 DL1ABC 20 m 28: 1   2 K1ABC 20 m 08: 3   3 F5ABC 20 m 27: 1
        //   4 K1ABC 40 m 08: 3
        // points 9; zones 20 m {28, 8, 27} + 40 m {8} = 4; countries 20 m {LZ, DL, K, F} + 40 m
        // {K} = 5: 9 x 9 = 81. Delete F5ABC: 8 x (3 + 4) = 56.
        {"LZ DX, Bulgarian station",
         station("LZ1XYZ", "SO", QX_CONTEST_LZDX, 0),
         {{"LZ2ABC", B20, CW, 140250, "599PD", 0},
          {"DL1ABC", B20, CW, 140300, "59928", 2},
          {"K1ABC", B20, CW, 140350, "59908", 4},
          {"F5ABC", B20, CW, 140400, "59927", 6},
          {"K1ABC", B40, CW, 70250, "59908", 8}},
         {},
         {1, 1, 3, 1, 3},
         81,
         {{3, {}, 56}}},

        // DL1XYZ (28), LZ DX CW: Bulgarian stations 10, the own continent 1, another 3; MLTS
        // are zones and districts, no countries.
        //   0 LZ1ABC 20 m SO: 10   1 LZ2ABC 20 m PD: 10   2 F5ABC 20 m 27: 1   3 K1ABC 20 m 08: 3
        //   4 LZ1ABC 40 m SO: 10
        // points 34; MLTS 20 m {SO, PD, 27, 8} + 40 m {SO} = 5: 170. K1ABC sends 99, no zone:
        // 34 x 4 = 136.
        {"LZ DX, German station",
         station("DL1XYZ", "28", QX_CONTEST_LZDX, 0),
         {{"LZ1ABC", B20, CW, 140250, "599SO", 0},
          {"LZ2ABC", B20, CW, 140300, "599PD", 2},
          {"F5ABC", B20, CW, 140350, "59927", 4},
          {"K1ABC", B20, CW, 140400, "59908", 6},
          {"LZ1ABC", B40, CW, 70250, "599SO", 8}},
         {},
         {10, 10, 1, 3, 10},
         170,
         {{3, received("59999"), 136}}},

        // DL1XYZ, YO DX CW: Romanian stations 8, the own entity 1, the own continent 2,
        // another 4, "/MM" 4 and no multiplier.
        //   0 YO3ABC 20 m BU: 8   1 YO5ABC 20 m CJ: 8   2 DL2ABC 20 m: 1   3 F5ABC 20 m: 2
        //   4 K1ABC 20 m: 4   5 DL1ABC/MM 20 m: 4   6 YO3ABC 40 m BU: 8
        // points 35; countries 20 m {DL, F, K} = 3; counties 20 m {BU, CJ} + 40 m {BU} = 3:
        // 6 x 35 = 210. Delete K1ABC: 31 x (2 + 3) = 155.
        {"YO DX, German station",
         station("DL1XYZ", "001", QX_CONTEST_YODXC, 0),
         {{"YO3ABC", B20, CW, 140250, "599BU", 0},
          {"YO5ABC", B20, CW, 140300, "599CJ", 2},
          {"DL2ABC", B20, CW, 140350, "599001", 4},
          {"F5ABC", B20, CW, 140400, "599002", 6},
          {"K1ABC", B20, CW, 140450, "599003", 8},
          {"DL1ABC/MM", B20, CW, 140500, "599004", 10},
          {"YO3ABC", B40, CW, 70250, "599BU", 12}},
         {},
         {8, 8, 1, 2, 4, 4, 8},
         210,
         {{4, {}, 155}}},

        // YO3XYZ (BU), YO DX CW: the own continent 4, another 8; a QSO with another Romanian
        // station does not count; every country other than Romania multiplies.
        //   0 YO5ABC 20 m CJ: 0   1 DL1ABC 20 m: 4   2 K1ABC 20 m: 8   3 DL3ABC/MM 20 m: 4
        // points 16; countries {DL, K} = 2: 32.
        {"YO DX, Romanian station",
         station("YO3XYZ", "BU", QX_CONTEST_YODXC, 0),
         {{"YO5ABC", B20, CW, 140250, "599CJ", 0},
          {"DL1ABC", B20, CW, 140300, "599001", 2},
          {"K1ABC", B20, CW, 140350, "599002", 4},
          {"DL3ABC/MM", B20, CW, 140400, "599003", 6}},
         {},
         {0, 4, 8, 4},
         32,
         {}},

        // DL1XYZ, YU DX CW: Serbian stations 10, the own entity 1, the own continent 2,
        // another 4.
        //   0 YU1ABC 20 m BGD: 10   1 YU7ABC 20 m SBB: 10   2 DL2ABC 20 m: 1   3 F5ABC 20 m: 2
        //   4 K1ABC 20 m: 4   5 YU1ABC 40 m BGD: 10
        // points 37; countries 20 m {DL, F, K} = 3; districts 20 m {BGD, SBB} + 40 m {BGD} = 3:
        // 6 x 37 = 222. Delete YU7ABC: 27 x (3 + 2) = 135.
        {"YU DX, German station",
         station("DL1XYZ", "001", QX_CONTEST_YUDXC, 0),
         {{"YU1ABC", B20, CW, 140250, "599BGD", 0},
          {"YU7ABC", B20, CW, 140300, "599SBB", 2},
          {"DL2ABC", B20, CW, 140350, "599001", 4},
          {"F5ABC", B20, CW, 140400, "599002", 6},
          {"K1ABC", B20, CW, 140450, "599003", 8},
          {"YU1ABC", B40, CW, 70250, "599BGD", 10}},
         {},
         {10, 10, 1, 2, 4, 10},
         222,
         {{1, {}, 135}}},

        // YU1XYZ (BGD), YU DX mixed: the own entity 1, the own continent 2, another 4; Serbia
        // is no country multiplier and a Serbian station counts no districts.
        //   0 YU7ABC 20 m CW SBB: 1   1 DL1ABC 20 m CW: 2   2 DL1ABC 20 m SSB: 2   3 K1ABC 40 m SSB: 4
        // points 9; countries 20 m {DL} + 40 m {K} = 2: 18.
        {"YU DX, Serbian station, mixed",
         station("YU1XYZ", "BGD", QX_CONTEST_YUDXC, 2),
         {{"YU7ABC", B20, CW, 140250, "599SBB", 0},
          {"DL1ABC", B20, CW, 140300, "599001", 2},
          {"DL1ABC", B20, SSB, 142500, "59001", 4},
          {"K1ABC", B40, SSB, 71500, "59002", 6}},
         {},
         {1, 2, 2, 4},
         18,
         {}},

        // 9A1XYZ, Croatian CW: Europe 4 on 160 to 40 m and 2 above (Croatia included),
        // elsewhere 10 and 6.
        //   0 9A2ABC 160 m: 4   1 DL1ABC 20 m: 2   2 K1ABC 80 m: 10   3 JA1ABC 15 m: 6
        //   4 9A2ABC 20 m: 2
        // points 24; countries 160 m {9A} + 20 m {DL, 9A} + 80 m {K} + 15 m {JA} = 5: 120.
        // Delete 9A2ABC on 160 m: 20 x 4 = 80.
        {"Croatian CW, Croatian station",
         station("9A1XYZ", "001", QX_CONTEST_CROATIAN_CW, 0),
         {{"9A2ABC", B160, CW, 18250, "599001", 0},
          {"DL1ABC", B20, CW, 140250, "599002", 2},
          {"K1ABC", B80, CW, 35250, "599003", 4},
          {"JA1ABC", B15, CW, 210250, "599004", 6},
          {"9A2ABC", B20, CW, 140300, "599005", 8}},
         {},
         {4, 2, 10, 6, 2},
         120,
         {{0, {}, 80}}},

        // DL1XYZ, Croatian CW: Croatia 10 low and 6 high, the own continent 2 and 1, another
        // 6 and 3.
        //   0 9A2ABC 40 m: 10   1 9A2ABC 10 m: 6   2 F5ABC 80 m: 2   3 F5ABC 15 m: 1
        //   4 K1ABC 40 m: 6   5 K1ABC 20 m: 3
        // points 28; countries 40 m {9A, K} + 10 m {9A} + 80 m {F} + 15 m {F} + 20 m {K} = 6: 168.
        {"Croatian CW, German station",
         station("DL1XYZ", "001", QX_CONTEST_CROATIAN_CW, 0),
         {{"9A2ABC", B40, CW, 70250, "599001", 0},
          {"9A2ABC", B10, CW, 280250, "599002", 2},
          {"F5ABC", B80, CW, 35250, "599003", 4},
          {"F5ABC", B15, CW, 210250, "599004", 6},
          {"K1ABC", B40, CW, 70300, "599005", 8},
          {"K1ABC", B20, CW, 140250, "599006", 10}},
         {},
         {10, 6, 2, 1, 6, 3},
         168,
         {}},

        // DL1XYZ (28), Croatian DX CW: Croatia 10 (+2 from 23:00 to 04:59) on 160 to 40 m and 6
        // above; the own continent 2 and 1; another 6 and 3. Only MLTS (counties and zones).
        //   0 9A1AA 160 m ZG 02:00: 12   1 9A2BB 20 m ST 12:00: 6   2 F5ABC 80 m 27 05:00: 2
        //   3 K1ABC 40 m 08 23:30: 8
        // points 28; MLTS {ZG} {ST} {27} {8} on four bands = 4: 112. Delete F5ABC: 26 x 3 = 78.
        {"Croatian DX, German station",
         station("DL1XYZ", "28", QX_CONTEST_CROATIAN_DX, 0),
         {{"9A1AA", B160, CW, 18250, "599ZG", at(2, 0)},
          {"9A2BB", B20, CW, 140250, "599ST", at(12, 0)},
          {"F5ABC", B80, CW, 35250, "59927", at(5, 0)},
          {"K1ABC", B40, CW, 70250, "59908", at(23, 30)}},
         {},
         {12, 6, 2, 8},
         112,
         {{2, {}, 78}}},

        // The night bonus at its edges, DL1XYZ:
        //   0 9A1AA 80 m ZG 04:59: 12   1 9A1AA 40 m ZG 05:00: 10   2 F5ABC 15 m 27 23:00: 3
        // points 25; MLTS 80 m {ZG} + 40 m {ZG} + 15 m {27} = 3: 75.
        {"Croatian DX, night bonus",
         station("DL1XYZ", "28", QX_CONTEST_CROATIAN_DX, 0),
         {{"9A1AA", B80, CW, 35250, "599ZG", at(4, 59)},
          {"9A1AA", B40, CW, 70250, "599ZG", at(5, 0)},
          {"F5ABC", B15, CW, 210250, "59927", at(23, 0)}},
         {},
         {12, 10, 3},
         75,
         {}},

        // 9A1XYZ (ZG), Croatian DX CW: Croatia 1 on any band; Europe 4 on 160 and 80 m, 2 on
        // 40 m and above; elsewhere 10, 8 on 40 m, 6 above; countries and zones multiply.
        //   0 9A2ABC 20 m ST 12:00: 1   1 DL1ABC 40 m 28 12:00: 2   2 K1ABC 40 m 08 04:59: 10
        //   3 F5ABC 160 m 27 23:00: 6   4 JA1ABC 10 m 45 12:00: 6
        // points 25; zones 40 m {28, 8} + 160 m {27} + 10 m {45} = 4; countries 20 m {9A}
        // + 40 m {DL, K} + 160 m {F} + 10 m {JA} = 5: 9 x 25 = 225.
        {"Croatian DX, Croatian station",
         station("9A1XYZ", "ZG", QX_CONTEST_CROATIAN_DX, 0),
         {{"9A2ABC", B20, CW, 140250, "599ST", at(12, 0)},
          {"DL1ABC", B40, CW, 70250, "59928", at(12, 0)},
          {"K1ABC", B40, CW, 70300, "59908", at(4, 59)},
          {"F5ABC", B160, CW, 18250, "59927", at(23, 0)},
          {"JA1ABC", B10, CW, 280250, "59945", at(12, 0)}},
         {},
         {1, 2, 10, 6, 6},
         225,
         {}},

        // DL1XYZ, Ukrainian DX CW: Ukrainian stations 10, the own entity 1, the own continent
        // 2, another 3; every QSO counts for the country multiplier, "/MM" included.
        //   0 UR5ABC 20 m KI: 10   1 UT1ABC 20 m LV: 10   2 DL2ABC 20 m: 1   3 F5ABC 20 m: 2
        //   4 K1ABC 20 m: 3   5 F5ABC/MM 40 m: 2
        // points 28; countries 20 m {UR, DL, F, K} + 40 m {F} = 5; oblasts 20 m {KI, LV} = 2:
        // 7 x 28 = 196. Delete F5ABC/MM: 26 x 6 = 156.
        {"Ukrainian DX, German station",
         station("DL1XYZ", "001", QX_CONTEST_UKDXC, 0),
         {{"UR5ABC", B20, CW, 140250, "599KI", 0},
          {"UT1ABC", B20, CW, 140300, "599LV", 2},
          {"DL2ABC", B20, CW, 140350, "599001", 4},
          {"F5ABC", B20, CW, 140400, "599002", 6},
          {"K1ABC", B20, CW, 140450, "599003", 8},
          {"F5ABC/MM", B40, CW, 70250, "599004", 10}},
         {},
         {10, 10, 1, 2, 3, 2},
         196,
         {{5, {}, 156}}},

        // UR5XYZ (KI), Ukrainian DX CW: 0 UR4ABC 20 m LV: 1   1 DL1ABC 20 m: 2   2 JA1ABC 20 m: 3
        // points 6; countries {UR, DL, JA} = 3; oblasts {LV} = 1: 24.
        {"Ukrainian DX, Ukrainian station",
         station("UR5XYZ", "KI", QX_CONTEST_UKDXC, 0),
         {{"UR4ABC", B20, CW, 140250, "599LV", 0},
          {"DL1ABC", B20, CW, 140300, "599001", 2},
          {"JA1ABC", B20, CW, 140350, "599002", 4}},
         {},
         {1, 2, 3},
         24,
         {}},
    };
}

using CeEuScore = CeEuLog;

TEST_F(CeEuScore, EachRuleSetScoresItsLogAndRescoresOnDeleteAndEdit)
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

} // namespace
