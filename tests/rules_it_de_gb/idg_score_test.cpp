// Each Italian, German, British and Irish rule set scoring a small log opened as the
// program opens it: the points of every QSO, the score of the summary read in row order,
// and the score again after QSOs are deleted and edited. The hand-worked figures are in
// the comments.
#include "idg_log_fixture.h"

#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"

namespace {

using namespace idgtest;


std::vector<RescoreCase> italianCases()
{
    return {
        // I2XYZ, ARI DX CW: Italians score 1 on their continent, 3 beyond, nothing with Italy.
        //   0 DL1ABC 20 m 1   1 W1AW 20 m 3   2 I5ABC 20 m Italy to Italy: invalid, 0   3 DL1ABC 40 m 1
        //   4 VK2ABC 15 m 3
        // points 8; countries (all of them count for Italians) 20 m {DL, K}, 40 m {DL}, 15 m {VK} = 4;
        // no provinces: 32. Delete W1AW: 5 x 3 = 15. I5ABC edited to F5ABC: 6 x 4 = 24.
        {"ARI DX, Italy",
         station("I2XYZ", "MI", QX_CONTEST_ARI, 0),
         {{"DL1ABC", B20, CW, 140250, "599001", 0},
          {"W1AW", B20, CW, 140300, "599002", 2},
          {"I5ABC", B20, CW, 140350, "599FI", 4},
          {"DL1ABC", B40, CW, 70250, "599003", 6},
          {"VK2ABC", B15, CW, 210250, "599004", 8}},
         {1, 3, 0, 1, 3},
         32,
         {{1, {}, 15}, {1, [](tagQSO_v4& q) { setCall(q, "F5ABC"); }, 24}}},

        // DL1XYZ, ARI DX CW: 10 for Italy, 0 for the own country, 1 in Europe, 3 beyond.
        //   0 I2ABC 20 m MI 10   1 I5ABC 20 m FI 10   2 DL2ABC 20 m 0 (a country all the same)
        //   3 F5ABC 20 m 1   4 W1AW 40 m 3   5 I2ABC 40 m MIL, an alias of MI: 10
        //   6 IS0ABC 40 m CA (Sardinia) 10   7 I3ABC 20 m XX, no province: 10
        // points 54; countries 20 m {DL, F}, 40 m {K} = 3; provinces 20 m {MI, FI}, 40 m {MI, CA} = 4:
        // 7 x 54 = 378. Delete I2ABC on 20 m: 6 x 44 = 264.
        {"ARI DX, Germany",
         station("DL1XYZ", "001", QX_CONTEST_ARI, 0),
         {{"I2ABC", B20, CW, 140250, "599MI", 0},
          {"I5ABC", B20, CW, 140300, "599FI", 2},
          {"DL2ABC", B20, CW, 140350, "599005", 4},
          {"F5ABC", B20, CW, 140400, "599010", 6},
          {"W1AW", B40, CW, 70250, "599020", 8},
          {"I2ABC", B40, CW, 70300, "599MIL", 10},
          {"IS0ABC", B40, CW, 70350, "599CA", 12},
          {"I3ABC", B20, CW, 140450, "599XX", 14}},
         {10, 10, 0, 1, 3, 10, 10, 10},
         378,
         {{0, {}, 264}}},

        // I2XYZ, ARI 40/80 mixed: only Italians count, CW 3, SSB 1, RTTY 2; provinces per band and mode.
        //   0 I5ABC 80 m CW FI 3   1 I5ABC 80 m SSB FI 1   2 I1ABC 80 m RTTY TO 2   3 DL1ABC 40 m: 0
        //   4 I1ABC 40 m CW TO 3
        // points 9; provinces 80 m {FI CW, FI SSB, TO RTTY} 3 + 40 m {TO} 1 = 4: 36.
        // Delete the SSB QSO: 8 x 3 = 24.
        {"ARI 40/80, Italy, mixed",
         station("I2XYZ", "MI", QX_CONTEST_ARI_40_80, 2),
         {{"I5ABC", B80, CW, 35250, "599FI", 0},
          {"I5ABC", B80, SSB, 37000, "59FI", 2},
          {"I1ABC", B80, RTTY, 35900, "599TO", 4},
          {"DL1ABC", B40, CW, 70250, "599001", 6},
          {"I1ABC", B40, CW, 70300, "599TO", 8}},
         {3, 1, 2, 0, 3},
         36,
         {{1, {}, 24}}},

        // I2XYZ, ARI Sezioni CW: Italians only; 160 m 3, 80 m 2, 40 m 1, 20 m 2, 15 m 3, 10 m 4.
        //   0 I0ABC 40 m RM 1   1 I1ABC 10 m TO 4   2 I0ABC 160 m RM 3   3 DL1ABC 20 m: 0
        //   4 I2ABC 20 m BG 2   5 I1DEF 20 m XX, no section: 2
        // points 12; sections 40 m {RM}, 10 m {TO}, 160 m {RM}, 20 m {BG} = 4: 48.
        // Delete I1ABC on 10 m: 8 x 3 = 24.
        {"ARI Sezioni",
         station("I2XYZ", "MI", QX_CONTEST_ARI_SEZIONI, 0),
         {{"I0ABC", B40, CW, 70250, "599RM", 0},
          {"I1ABC", B10, CW, 280250, "599TO", 2},
          {"I0ABC", B160, CW, 18250, "599RM", 4},
          {"DL1ABC", B20, CW, 140250, "599001", 6},
          {"I2ABC", B20, CW, 140300, "599BG", 8},
          {"I1DEF", B20, CW, 140350, "599XX", 10}},
         {1, 4, 3, 0, 2, 2},
         48,
         {{1, {}, 24}}},
    };
}

std::vector<RescoreCase> germanCases()
{
    return {
        // G3XYZ, WAG CW: 3 a QSO with Germany; the DOK's letter is the district.
        //   0 DL1AAA 20 m F12   1 DL2BBB 20 m F05   2 DL3CCC 20 m B20   3 DL1AAA 40 m F12
        //   4 OK1ABC 20 m: not valid, only German stations count
        // points 12; districts 20 m {F, B} + 40 m {F} = 3: 36.
        // Delete DL3CCC: 9 x 2 = 18. DL1AAA on 40 m edited to send NM: no district there, 9 x 1 = 9.
        {"WAG, England",
         station("G3XYZ", "001", QX_CONTEST_WAG, 0),
         {{"DL1AAA", B20, CW, 140250, "599F12", 0},
          {"DL2BBB", B20, CW, 140300, "599F05", 2},
          {"DL3CCC", B20, CW, 140350, "599B20", 4},
          {"DL1AAA", B40, CW, 70250, "599F12", 6},
          {"OK1ABC", B20, CW, 140400, "599001", 8}},
         {3, 3, 3, 3, 0},
         36,
         {{2, {}, 18}, {2, [](tagQSO_v4& q) { std::strcpy(q.szRcvd, "599NM"); }, 9}}},

        // DL1XYZ, WAG CW: 1 for Germany, 3 for Europe, 5 beyond; countries (Germany too) are the multipliers.
        //   0 DL2ABC 20 m 1   1 F5ABC 20 m 3   2 W1AW 20 m 5   3 DL2ABC 40 m 1   4 OK1ABC 40 m 3
        // points 13; countries 20 m {DL, F, K}, 40 m {DL, OK} = 5: 65. Delete W1AW: 8 x 4 = 32.
        {"WAG, Germany",
         station("DL1XYZ", "F12", QX_CONTEST_WAG, 0),
         {{"DL2ABC", B20, CW, 140250, "599B20", 0},
          {"F5ABC", B20, CW, 140300, "599001", 2},
          {"W1AW", B20, CW, 140350, "599002", 4},
          {"DL2ABC", B40, CW, 70250, "599B20", 6},
          {"OK1ABC", B40, CW, 70300, "599003", 8}},
         {1, 3, 5, 1, 3},
         65,
         {{2, {}, 32}}},

        // DL1XYZ, DARC 10 m mixed: 1 a QSO; countries and DOKs (information field) per mode.
        //   0 DL2ABC CW B20   1 DL3ABC CW F12   2 F5ABC CW   3 DL2ABC SSB B20   4 DL4ABC SSB NM: no DOK
        // points 5; countries CW {DL, F} + SSB {DL} = 3, DOKs CW {B20, F12} + SSB {B20} = 3: 30.
        // Delete DL3ABC: (3 + 2) x 4 = 20.
        {"DARC 10 m",
         station("DL1XYZ", "F12", QX_CONTEST_DARC_10, 2),
         {{"DL2ABC", B10, CW, 280250, "599001", 0, "", 0, "B20"},
          {"DL3ABC", B10, CW, 280300, "599002", 2, "", 0, "F12"},
          {"F5ABC", B10, CW, 280350, "599003", 4},
          {"DL2ABC", B10, SSB, 285000, "59004", 6, "", 0, "B20"},
          {"DL4ABC", B10, SSB, 285100, "59005", 8, "", 0, "NM"}},
         {1, 1, 1, 1, 1},
         30,
         {{1, {}, 20}}},

        // DL1XYZ, DARC HSW CW: 1 a QSO; DOKs of H, S and W, the fixed special texts and the file's.
        //   0 DL2ABC 80 m H01   1 DL3ABC 80 m F12: not an HSW text   2 DL4ABC 80 m DSA (fixed)
        //   3 DL5ABC 80 m Z99 (from the file, written z99)   4 DL6ABC 10 m ABCDEF (the file's ABCDEFGH cut to 6)
        //   5 DL7ABC 80 m W23
        // points 6; DOKs 80 m {H01, DSA, Z99, W23} + 10 m {ABCDEF} = 5: 30. Delete DL2ABC: 5 x 4 = 20.
        {"DARC HSW",
         station("DL1XYZ", "001", QX_CONTEST_DARC_HSW_ID, 0),
         {{"DL2ABC", B80, CW, 35250, "599001", 0, "", 0, "H01"},
          {"DL3ABC", B80, CW, 35300, "599002", 2, "", 0, "F12"},
          {"DL4ABC", B80, CW, 35350, "599003", 4, "", 0, "DSA"},
          {"DL5ABC", B80, CW, 35400, "599004", 6, "", 0, "Z99"},
          {"DL6ABC", B10, CW, 280250, "599005", 8, "", 0, "ABCDEF"},
          {"DL7ABC", B80, CW, 35450, "599006", 10, "", 0, "W23"}},
         {1, 1, 1, 1, 1, 1},
         30,
         {{0, {}, 20}}},

        // DL1XYZ, DARC Xmas CW: 1 a QSO; DOKs and prefixes per band and mode.
        //   0 DL2ABC 80 m B20   1 DL3ABC 80 m NM   2 DL2ABC 40 m B20   3 F5ABC 40 m 012
        // points 4; DOKs 80 m {B20}, 40 m {B20} = 2, prefixes 80 m {DL2, DL3}, 40 m {DL2, F5} = 4: 24.
        // Delete DL3ABC: (2 + 3) x 3 = 15.
        {"DARC Xmas",
         station("DL1XYZ", "F12", QX_CONTEST_DARC_XMAS, 0),
         {{"DL2ABC", B80, CW, 35250, "599B20", 0},
          {"DL3ABC", B80, CW, 35300, "599NM", 2},
          {"DL2ABC", B40, CW, 70250, "599B20", 4},
          {"F5ABC", B40, CW, 70300, "599012", 6}},
         {1, 1, 1, 1},
         24,
         {{1, {}, 15}}},

        // DL1XYZ, AGCW HNY CW: 1 a QSO; the members' numbers (information field, AGCW.DAT) per band.
        //   0 DL2ABC 80 m 567   1 F5ABC 80 m 89   2 G3ABC 80 m, no number   3 DL2ABC 40 m 567
        //   4 OK1ABC 20 m 999, not a member
        // points 5; members 80 m {567, 89}, 40 m {567} = 3: 15. Delete F5ABC: 4 x 2 = 8.
        {"AGCW HNY",
         station("DL1XYZ", "1234", QX_CONTEST_AGCW_HNY, 0),
         {{"DL2ABC", B80, CW, 35250, "599001", 0, "", 0, "567"},
          {"F5ABC", B80, CW, 35300, "599002", 2, "", 0, "89"},
          {"G3ABC", B80, CW, 35350, "599003", 4},
          {"DL2ABC", B40, CW, 70250, "599004", 6, "", 0, "567"},
          {"OK1ABC", B20, CW, 140250, "599005", 8, "", 0, "999"}},
         {1, 1, 1, 1, 1},
         15,
         {{1, {}, 8}}},

        // DL1XYZ, AGCW DTC CW: 2 for the club stations (whole call), 1 for the rest; no multipliers.
        //   0 DL0DA 80 m 2   1 DL0DAX 80 m 1   2 DK0AG 40 m 2   3 F5ABC 40 m 1
        // score 6. Delete DL0DA: 4.
        {"AGCW DTC",
         station("DL1XYZ", "HH", QX_CONTEST_AGCW_DTC, 0),
         {{"DL0DA", B80, CW, 35250, "599HH", 0},
          {"DL0DAX", B80, CW, 35300, "599B", 2},
          {"DK0AG", B40, CW, 70250, "599BN", 4},
          {"F5ABC", B40, CW, 70300, "599DX", 6}},
         {2, 1, 2, 1},
         6,
         {{0, {}, 4}}},
    };
}

std::vector<RescoreCase> britishCases()
{
    return {
        // G3XYZ, RSGB 160 m mixed, districts in the information field: 8 for the first QSO of a
        // country or district in each mode, else 3.
        //   0 CW DL1ABC 8 (first DL in CW)   1 CW DL2ABC 3   2 CW G4AAA SK 8 (first SK)   3 CW G4BBB SK 3
        //   4 CW F5ABC 8   5 SSB DL1ABC 8 (first DL in SSB)
        // score = points = 38. Delete DL1ABC on CW: DL2ABC takes the new-country mark, 8: 35.
        // Delete G4AAA: G4BBB takes the new-district mark, 8: 32.
        {"RSGB 160 m",
         station("G3XYZ", "001", QX_CONTEST_RSGB_160, 2),
         {{"DL1ABC", B160, CW, 18250, "599001", 0},
          {"DL2ABC", B160, CW, 18300, "599002", 2},
          {"G4AAA", B160, CW, 18350, "599003", 4, "", 0, "SK"},
          {"G4BBB", B160, CW, 18400, "599004", 6, "", 0, "SK"},
          {"F5ABC", B160, CW, 18450, "599005", 8},
          {"DL1ABC", B160, SSB, 18500, "59006", 10}},
         {8, 3, 8, 3, 8, 8},
         38,
         {{0, {}, 35}, {1, {}, 32}}},

        // G3XYZ, RSGB 80 m Club Championship: 1 a QSO, the dupe none.
        //   0 G4ABC 1   1 G4DEF 1   2 G4ABC dupe 0: 2. Delete the first G4ABC: the second counts, 2.
        {"RSGB 80 m CC",
         station("G3XYZ", "001", QX_CONTEST_RSGB_80_CC, 0),
         {{"G4ABC", B80, CW, 35250, "599001", 0}, {"G4DEF", B80, CW, 35300, "599002", 2},
          {"G4ABC", B80, CW, 35350, "599003", 4}},
         {1, 1, 0},
         2,
         {{0, {}, 2}}},

        // G3XYZ, RSGB AFS on 80 and 40 m: G4ABC on each band, 1 each: 2. Delete one: 1.
        {"RSGB AFS",
         station("G3XYZ", "001", QX_CONTEST_RSGB_AFS, 0),
         {{"G4ABC", B80, CW, 35250, "599001", 0}, {"G4ABC", B40, CW, 70250, "599002", 2}},
         {1, 1},
         2,
         {{0, {}, 1}}},

        // G3XYZ, Commonwealth CW on the call-area country file: 5 on the own continent, 10 beyond;
        // bonus per band of at most 3 QSOs per call area plus the headquarters, times 20.
        //   0-3 VE3ABC, VE3DEF, VE3GHI, VE3JKL 20 m 10 each   4 GM4ABC 20 m: both in the UK, invalid, 0
        //   5 G4ABC 20 m HQ: valid in the own call area, 5, not a call-area multiplier
        //   6 VK2ABC 15 m 10
        // points 55; bonus 20 m (VE3 3 of 4 + 1 HQ) x 20 = 80, 15 m (VK2 1) x 20 = 20: 55 + 100 = 155.
        // Delete VE3ABC: VE3 still gives 3, 45 + 100 = 145. Delete the HQ: 40 + 60 + 20 = 120.
        {"RSGB Commonwealth",
         station("G3XYZ", "001", QX_CONTEST_RSGB_CMW, 0),
         {{"VE3ABC", B20, CW, 140250, "599001", 0},
          {"VE3DEF", B20, CW, 140300, "599002", 2},
          {"VE3GHI", B20, CW, 140350, "599003", 4},
          {"VE3JKL", B20, CW, 140400, "599004", 6},
          {"GM4ABC", B20, CW, 140450, "599005", 8},
          {"G4ABC", B20, CW, 140500, "599006", 10, "", 0, "HQ"},
          {"VK2ABC", B15, CW, 210250, "599007", 12}},
         {10, 10, 10, 10, 0, 5, 10},
         155,
         {{0, {}, 145}, {4, {}, 120}}},

        // G3XYZ, RSGB 21/28 MHz CW: 3 a QSO with a station outside the UK; countries, and the call
        // areas of the large countries, per band.
        //   0 W1AW 15 m   1 W6ABC 15 m (another US call area)   2 DL1ABC 15 m   3 G4ABC 15 m: UK, invalid
        //   4 W1AW 10 m
        // points 12; multipliers 15 m {K1, K6, DL} + 10 m {K1} = 4: 48. Delete W6ABC: 9 x 3 = 27.
        {"RSGB 21/28 MHz, England",
         station("G3XYZ", "001", QX_CONTEST_RSGB_15_10, 0),
         {{"W1AW", B15, CW, 210250, "599001", 0},
          {"W6ABC", B15, CW, 210300, "599002", 2},
          {"DL1ABC", B15, CW, 210350, "599003", 4},
          {"G4ABC", B15, CW, 210400, "599004", 6, "", 0, "SK"},
          {"W1AW", B10, CW, 280250, "599005", 8}},
         {3, 3, 3, 0, 3},
         48,
         {{1, {}, 27}}},

        // DL1XYZ, RSGB 21/28 MHz CW: only UK stations count, 3 each; their districts per band.
        //   0 G4ABC 15 m SK   1 GM4ABC 15 m EH   2 F5ABC 15 m: invalid   3 G4ABC 10 m SK   4 G4DEF 10 m XX
        // points 12; districts 15 m {SK, EH} + 10 m {SK} = 3: 36. Delete GM4ABC: 9 x 2 = 18.
        {"RSGB 21/28 MHz, Germany",
         station("DL1XYZ", "001", QX_CONTEST_RSGB_15_10, 0),
         {{"G4ABC", B15, CW, 210250, "599001", 0, "", 0, "SK"},
          {"GM4ABC", B15, CW, 210300, "599002", 2, "", 0, "EH"},
          {"F5ABC", B15, CW, 210350, "599003", 4},
          {"G4ABC", B10, CW, 280250, "599004", 6, "", 0, "SK"},
          {"G4DEF", B10, CW, 280300, "599005", 8, "", 0, "XX"}},
         {3, 3, 0, 3, 3},
         36,
         {{1, {}, 18}}},

        // G3XYZ, UK/EI DX CW: 2 for Europe, 1 beyond, doubled from 01:00 to 04:59 and on 40 m and below.
        //   0 DL1ABC 40 m 02:30: 2 x 2 x 2 = 8   1 F5ABC 40 m 05:00: 2 x 2 = 4   2 W1AW 20 m 05:10: 1
        //   3 EI2ABC 20 m DU 2   4 GM4ABC 20 m EH 2
        // points 17; countries 40 m {DL, F}, 20 m {K} = 3 (the UK and Ireland are none); districts
        // 20 m {DU, EH} = 2: 5 x 17 = 85. Delete DL1ABC: (2 + 2) x 9 = 36.
        {"UK/EI DX",
         station("G3XYZ", "001", QX_CONTEST_UK_EI, 0),
         {{"DL1ABC", B40, CW, 70250, "599001", 150},
          {"F5ABC", B40, CW, 70300, "599002", 300},
          {"W1AW", B20, CW, 140250, "599003", 310},
          {"EI2ABC", B20, CW, 140300, "599004", 320, "", 0, "DU"},
          {"GM4ABC", B20, CW, 140350, "599005", 330, "", 0, "EH"}},
         {8, 4, 1, 2, 2},
         85,
         {{0, {}, 36}}},
    };
}


class IdgScoreRun : public IdgLog {
protected:
    void run(const std::vector<RescoreCase>& cases) { expectRescored(cases); }
};

TEST_F(IdgScoreRun, ItalianRuleSetsScoreAndRescore) { run(italianCases()); }
TEST_F(IdgScoreRun, GermanRuleSetsScoreAndRescore) { run(germanCases()); }
TEST_F(IdgScoreRun, BritishAndIrishRuleSetsScoreAndRescore) { run(britishCases()); }

} // namespace
