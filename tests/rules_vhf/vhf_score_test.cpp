// Each locator rule set scoring a small log opened as the program opens it: the points
// of every QSO, the score of the summary read in row order, and the score again after a
// QSO is deleted and one is edited. Distances from JO89KJ (SM5XYZ), measured to the
// subsquare centres, a 4-character locator taken as its LL subsquare:
//   KP20LE 461 km, JO59(LL) 335, JO65HQ 484, JO99BH 72, JO89KJ itself 1 (the same point).
#include "vhf_log_fixture.h"

#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "foundation/string_table.h"
#include "app/qx_app.h"

#include <cstring>

namespace {

using namespace vhftest;

Station station(const char* call, const char* grid, const char* sent, int contest, int modeCategory)
{
    Station s;
    s.call = call;
    s.grid = grid;
    s.sent = sent;
    s.contest = contest;
    s.modeCategory = modeCategory;
    return s;
}

struct Step {
    int index;
    std::function<void(tagQSO_v4&)> edit; // empty: delete
    int score;
};

void setLocator(tagQSO_v4& q, const char* loc)
{
    std::memset(q.szRcvd2, 0, sizeof q.szRcvd2);
    std::strncpy(q.szRcvd2, loc, sizeof q.szRcvd2 - 1);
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

constexpr uint32_t f50 = 501000, f70 = 702000, f144 = 1443000, f432 = 4322000, f1296 = 12962000,
                   f2320 = 23201000, f5700 = 57601000;

// The Nordic log of SM5XYZ in JO89KJ on several bands.
std::vector<Qso> nordicQsos(int band2, int band3, int band5)
{
    return {{"OH1AA", B144, CW, f144, "599001", 0},   {"LA1BB", B144, CW, f144, "599002", 2},
            {"OZ1CC", band2, CW, f432, "599003", 4},  {"SM5DD", band3, CW, f2320, "599004", 6},
            {"OH1AA", B144, CW, f144, "599005", 8},   {"SM5DD", band5, CW, f5700, "599006", 10}};
}
const std::vector<Patch> kNordicLocators = {locator(0, "KP20LE"), locator(1, "JO59"),   locator(2, "JO65HQ"),
                                            locator(3, "JO99BH"), locator(4, "KP20LE"), locator(5, "JO89KJ")};

std::vector<ScoreCase> scoreCases()
{
    return {
        // NAC: distance x band factor, 500 a locator of each band.
        //   144: OH1AA 461, LA1BB 335, OZ1CC 484, OH1AA again a dupe 0: 1,280 + 3 x 500 = 2,780
        //   2320: SM5DD 72 x 4 = 288 + 500 = 788     5700: SM5DD own subsquare 1 x 16 = 16 + 500 = 516
        // score 4,084. Delete LA1BB: 144 945 + 1,000 = 1,945: 3,249. OZ1CC's locator edited to
        // JO99BH: 144 461 + 72 + 1,000 = 1,533: 2,837.
        {"NAC",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_NAC, 0),
         nordicQsos(B144, B2320, B5700),
         kNordicLocators,
         {461, 335, 484, 288, 0, 16},
         4084,
         {{1, {}, 3249}, {1, [](tagQSO_v4& q) { setLocator(q, "JO99BH"); }, 2837}}},

        // European V/UHF: kilometres, a station once per band.
        //   144: 461 + 335 + 0 (dupe) = 796; 432: 484; 2320: 72; 5700: 1: score 1,353.
        // Delete LA1BB: 1,018. OZ1CC's locator edited to JO99BH: 461 + 72 + 72 + 1 = 606.
        {"European V/UHF",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_THF_EU, 0),
         nordicQsos(B432, B2320, B5700),
         kNordicLocators,
         {461, 335, 484, 72, 0, 1},
         1353,
         {{1, {}, 1018}, {1, [](tagQSO_v4& q) { setLocator(q, "JO99BH"); }, 606}}},

        // European V/UHF with 50 and 70 MHz: 50 461 + 335, 70 484 (the dupe is on 144 and
        // counts there: 461): 1,741 with 2320 and 5700 left out of the log.
        {"European V/UHF 50/70",
         station("SM5XYZ", "JO89KJ", "TEST", QX_CONTEST_THF_EU_50_70, 0),
         {{"OH1AA", B50, CW, f50, "599", 0}, {"LA1BB", B50, CW, f50, "599", 2}, {"OZ1CC", B70, CW, f70, "599", 4},
          {"OH1AA", B144, CW, f144, "599", 8}},
         {locator(0, "KP20LE"), locator(1, "JO59"), locator(2, "JO65HQ"), locator(3, "KP20LE")},
         {461, 335, 484, 461},
         1741,
         {{3, {}, 1280}}},

        // European grid squares: band points x band locators.
        //   144: (461 + 335) x 2 (KP20, JO59) = 1,592; 432: 484 x 1; 2320: 72 x 1; 5700: 1 x 1: 2,149.
        // Delete LA1BB: 461 + 484 + 72 + 1 = 1,018.
        {"European grid squares",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_THF_EU_GRIDSQUARE, 0),
         nordicQsos(B432, B2320, B5700),
         kNordicLocators,
         {461, 335, 484, 72, 0, 1},
         2149,
         {{1, {}, 1018}}},

        // Grid squares without distance: a counted QSO scores 1.
        //   144: 2 QSOs x 2 squares = 4; 432, 2320, 5700: 1 x 1 each: 7. Delete LA1BB: 4.
        {"European grid squares, no distance",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST, 0),
         nordicQsos(B432, B2320, B5700),
         kNordicLocators,
         {1, 1, 1, 1, 0, 1},
         7,
         {{1, {}, 4}}},

        // IARU VHF: 144 MHz only, kilometres, six-character locators only.
        //   OH1AA 461, LA1BB 335, OZ1CC 484, SM6EE sent only JO59: no distance, 0: 1,280.
        //   Delete OZ1CC: 796.
        {"IARU VHF",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_IARU_VHF, 0),
         {{"OH1AA", B144, CW, f144, "599001", 0}, {"LA1BB", B144, CW, f144, "599002", 2},
          {"OZ1CC", B144, CW, f144, "599003", 4}, {"SM6EE", B144, CW, f144, "599004", 6}},
         {locator(0, "KP20LE"), locator(1, "JO59LL"), locator(2, "JO65HQ"), locator(3, "JO59")},
         {461, 335, 484, 0},
         1280,
         {{2, {}, 796}}},

        // NAC 10 m: mode rows CW, SSB, FM whatever the category; 500 a locator of each mode.
        //   CW OH1AA 461 + 500; SSB LA1BB 335 + 500; FM OZ1CC 484 + 500: 2,780.
        //   Delete LA1BB: 1,945.
        {"NAC 10 m",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_NAC_10, 0),
         {{"OH1AA", B10, CW, 281000, "599", 0}, {"LA1BB", B10, SSB, 285000, "59", 2},
          {"OZ1CC", B10, FM, 295000, "59", 4}},
         {locator(0, "KP20LE"), locator(1, "JO59"), locator(2, "JO65HQ")},
         {461, 335, 484},
         2780,
         {{1, {}, 1945}}},

        // Baltic Open: distance x band factor (432 x 2, 1296 x 4), 3 in the own locator; a
        // Russian station in 2025 does not count.
        //   144 OH1AA 461; 432 LA1BB 335 x 2 = 670; 1296 OZ1CC 484 x 4 = 1,936;
        //   144 SM5DD in JO89KJ, the QSO's own locator: 3; 144 UA3AAA 0: 3,070.
        //   Delete OZ1CC: 1,134.
        {"Baltic Open",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_BALTIC_OPEN_VUSHF, 0),
         {{"OH1AA", B144, CW, f144, "599001", 0}, {"LA1BB", B432, CW, f432, "599002", 2},
          {"OZ1CC", B1296, CW, f1296, "599003", 4}, {"SM5DD", B144, CW, f144, "599004", 6},
          {"UA3AAA", B144, CW, f144, "599005", 8}},
         {locator(0, "KP20LE"), locator(1, "JO59LL"), locator(2, "JO65HQ"), locator(3, "JO89KJ"),
          ownGrid(3, "JO89KJ"), locator(4, "KO85US")},
         {461, 670, 1936, 3, 0},
         3070,
         {{2, {}, 1134}}},

        // REF THF from France: French QSOs x 4, band factors 144 1, 432 3, 1296 5.
        //   432 F6AA 484 x 3 x 4 = 5,808; 144 DL1AA 461; 1296 TK5AA 72 x 5 x 4 = 1,440: 7,709.
        //   Delete F6AA: 1,901.
        {"REF THF",
         station("F5XYZ", "JO89KJ", "", QX_CONTEST_REF_THF, 0),
         {{"F6AA", B432, CW, f432, "599001", 0}, {"DL1AA", B144, CW, f144, "599002", 2},
          {"TK5AA", B1296, CW, f1296, "599003", 4}},
         {locator(0, "JO65HQ"), locator(1, "KP20LE"), locator(2, "JO99BH")},
         {5808, 461, 1440},
         7709,
         {{0, {}, 1901}}},

        // Helvetia VHF: kilometres x the cantons (of Swiss stations) of every band.
        //   144 HB9AA BE 461, HB9BB ZH 335; 432 HB9CC BE 484, DL1AA 72 (its ZH is no canton):
        //   1,352 x (2 + 1) = 4,056. Delete HB9BB: 1,017 x 2 = 2,034.
        {"Helvetia VHF",
         station("HB9XYZ", "JO89KJ", "", QX_CONTEST_HELVETIA_VHF, 0),
         {{"HB9AA", B144, CW, f144, "599001", 0, "", 0, "BE"}, {"HB9BB", B144, CW, f144, "599002", 2, "", 0, "ZH"},
          {"HB9CC", B432, CW, f432, "599003", 4, "", 0, "BE"},
          {"DL1AA", B432, CW, f432, "599004", 6, "", 0, "ZH"}},
         {locator(0, "KP20LE"), locator(1, "JO59LL"), locator(2, "JO65HQ"), locator(3, "JO99BH")},
         {461, 335, 484, 72},
         4056,
         {{1, {}, 2034}}},

        // Stew Perry, W1XYZ in FN42: distances between the LL subsquares of 4-character
        // squares; d / 500 + 1 points. K1AA in FN42 itself 1 km: 1; W2BB FN20 (FN42LL to
        // FN20LL, about 400 km): 1; W9CC EN52 (about 1,473 km): 3. Score 5. Delete W2BB: 4.
        {"Stew Perry",
         station("W1XYZ", "FN42HN", "", QX_CONTEST_STEW_PERRY, 0),
         {{"K1AA", B160, CW, 18200, "599", 0}, {"W2BB", B160, CW, 18210, "599", 2},
          {"W9CC", B160, CW, 18220, "599", 4}},
         {locator(0, "FN42"), locator(1, "FN20"), locator(2, "EN52")},
         {1, 1, 3},
         5,
         {{1, {}, 4}}},

        // ARRL January VHF, W1XYZ in FN42, mixed: 50 K1AA 1; 144 K1AA SSB 1; 144 K1AA FM a
        // dupe (the rover sheet merges modes) 0; 432 W2BB 2; 1296 W2BB 4; 2320 W1CC 8.
        // Points 16 x one square on each of five bands = 80. Delete the 2320 QSO: 8 x 4 = 32.
        // W2BB on 1296 edited to FN31: still one square there, 32.
        {"ARRL VHF January",
         station("W1XYZ", "FN42HN", "", QX_CONTEST_ARRL_VHF_JAN, 2),
         {{"K1AA", B50, SSB, f50, "59", 0}, {"K1AA", B144, SSB, f144, "59", 2}, {"K1AA", B144, FM, f144, "59", 4},
          {"W2BB", B432, CW, f432, "599", 6}, {"W2BB", B1296, CW, f1296, "599", 8},
          {"W1CC", B2320, CW, f2320, "599", 10}},
         {locator(0, "FN31"), locator(1, "FN31"), locator(2, "FN31"), locator(3, "FN20"), locator(4, "FN20"),
          locator(5, "FN42")},
         {1, 1, 0, 2, 4, 8},
         80,
         {{5, {}, 32}, {4, [](tagQSO_v4& q) { setLocator(q, "FN31"); }, 32}}},

        // ARRL June: 2320 scores 4, 1296 3: 1 + 1 + 2 + 3 + 4 = 11 x 5 = 55.
        {"ARRL VHF June",
         station("W1XYZ", "FN42HN", "", QX_CONTEST_ARRL_VHF_JUN, 2),
         {{"K1AA", B50, SSB, f50, "59", 0}, {"K1AA", B144, SSB, f144, "59", 2}, {"W2BB", B432, CW, f432, "599", 6},
          {"W2BB", B1296, CW, f1296, "599", 8}, {"W1CC", B2320, CW, f2320, "599", 10}},
         {locator(0, "FN31"), locator(1, "FN31"), locator(2, "FN20"), locator(3, "FN20"), locator(4, "FN42")},
         {1, 1, 2, 3, 4},
         55,
         {}},

        // ARRL August UHF: 432 3, 1296 6, 2320 12: 21 x 3 squares = 63.
        {"ARRL UHF August",
         station("W1XYZ", "FN42HN", "", QX_CONTEST_ARRL_UHF_AUG, 0),
         {{"W2BB", B432, CW, f432, "599", 6}, {"W2BB", B1296, CW, f1296, "599", 8},
          {"W1CC", B2320, CW, f2320, "599", 10}},
         {locator(0, "FN20"), locator(1, "FN20"), locator(2, "FN42")},
         {3, 6, 12},
         63,
         {}},

        // IARU UHF: kilometres from 432 MHz up.
        //   432 OH1AA 461, 1296 LA1BB 335, 2320 OZ1CC 484, 432 SM6EE 72: 1,352.
        //   Delete LA1BB: 1,017.
        {"IARU UHF",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_IARU_UHF, 0),
         {{"OH1AA", B432, CW, f432, "599001", 0}, {"LA1BB", B1296, CW, f1296, "599002", 2},
          {"OZ1CC", B2320, CW, f2320, "599003", 4}, {"SM6EE", B432, CW, f432, "599004", 6}},
         {locator(0, "KP20LE"), locator(1, "JO59LL"), locator(2, "JO65HQ"), locator(3, "JO99BH")},
         {461, 335, 484, 72},
         1352,
         {{1, {}, 1017}}},

        // IARU CW: 144 MHz kilometres, OH1AA 461, LA1BB 335: 796. Delete OH1AA: 335.
        {"IARU CW",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_IARU_CW, 0),
         {{"OH1AA", B144, CW, f144, "599001", 0}, {"LA1BB", B144, CW, f144, "599002", 2}},
         {locator(0, "KP20LE"), locator(1, "JO59LL")},
         {461, 335},
         796,
         {{0, {}, 335}}},

        // IARU 50 MHz: a 4-character square is measured to its subsquare nearest home:
        // JO59 from JO89KJ is JO59XJ, 279 km (its LL would give 335).
        //   OH1AA 461, LA1BB JO59 279, OZ1CC 484, SM6EE 72: 1,296. Delete OZ1CC: 812.
        {"IARU 50 MHz",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_IARU_R1_50MHZ, 0),
         {{"OH1AA", B50, CW, f50, "599001", 0}, {"LA1BB", B50, CW, f50, "599002", 2},
          {"OZ1CC", B50, CW, f50, "599003", 4}, {"SM6EE", B50, CW, f50, "599004", 6}},
         {locator(0, "KP20LE"), locator(1, "JO59"), locator(2, "JO65HQ"), locator(3, "JO99BH")},
         {461, 279, 484, 72},
         1296,
         {{2, {}, 812}}},

        // European grid squares with 50 and 70 MHz: band kilometres x band squares.
        //   50: (461 + 335) x 2 (KP20, JO59) = 1,592; 70: 484 x 1; 144: (461 + 72) x 2 = 1,066:
        //   3,142. Delete LA1BB: 461 + 484 + 1,066 = 2,011.
        {"European grid squares 50/70",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_THF_EU_GRIDSQUARE_50_70, 0),
         {{"OH1AA", B50, CW, f50, "599001", 0}, {"LA1BB", B50, CW, f50, "599002", 2},
          {"OZ1CC", B70, CW, f70, "599003", 4}, {"OH1AA", B144, CW, f144, "599004", 6},
          {"SM5DD", B144, CW, f144, "599005", 8}},
         {locator(0, "KP20LE"), locator(1, "JO59"), locator(2, "JO65HQ"), locator(3, "KP20LE"), locator(4, "JO99BH")},
         {461, 335, 484, 461, 72},
         3142,
         {{1, {}, 2011}}},

        // The same log without distance: 50: 2 x 2; 70: 1 x 1; 144: 2 x 2: 9. Delete LA1BB: 6.
        {"European grid squares 50/70, no distance",
         station("SM5XYZ", "JO89KJ", "", QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST_50_70, 0),
         {{"OH1AA", B50, CW, f50, "599001", 0}, {"LA1BB", B50, CW, f50, "599002", 2},
          {"OZ1CC", B70, CW, f70, "599003", 4}, {"OH1AA", B144, CW, f144, "599004", 6},
          {"SM5DD", B144, CW, f144, "599005", 8}},
         {locator(0, "KP20LE"), locator(1, "JO59"), locator(2, "JO65HQ"), locator(3, "KP20LE"), locator(4, "JO99BH")},
         {1, 1, 1, 1, 1},
         9,
         {{1, {}, 6}}},

        // ARRL September: January's bands, June's points: 144 1, 222 2, 902 3, 10 GHz 4:
        // 10 x one square on each of four bands = 40. Delete the 10 GHz QSO: 6 x 3 = 18.
        {"ARRL VHF September",
         station("W1XYZ", "FN42HN", "", QX_CONTEST_ARRL_VHF_SEP, 2),
         {{"K1AA", B144, SSB, f144, "59", 0}, {"K1AA", B222, SSB, 2221000, "59", 2},
          {"W2BB", B902, CW, 9031000, "599", 4}, {"W1CC", B10G, CW, 103681000, "599", 6}},
         {locator(0, "FN31"), locator(1, "FN31"), locator(2, "FN20"), locator(3, "FN42")},
         {1, 2, 3, 4},
         40,
         {{3, {}, 18}}},

        // REF THF from outside France: French (and Corsican) QSOs score kilometres x band
        // factor, the others nothing.
        //   432 F6AA 484 x 3 = 1,452; 144 OZ1CC 0; 1296 TK5AA 72 x 5 = 360; 10 GHz F6BB 335 x 10
        //   = 3,350: 5,162. Delete F6AA: 3,710.
        {"REF THF from Germany",
         station("DL5XYZ", "JO89KJ", "", QX_CONTEST_REF_THF, 0),
         {{"F6AA", B432, CW, f432, "599001", 0}, {"OZ1CC", B144, CW, f144, "599002", 2},
          {"TK5AA", B1296, CW, f1296, "599003", 4}, {"F6BB", B10G, CW, 103681000, "599004", 6}},
         {locator(0, "JO65HQ"), locator(1, "KP20LE"), locator(2, "JO99BH"), locator(3, "JO59LL")},
         {1452, 0, 360, 3350},
         5162,
         {{0, {}, 3710}}},

        // Stew Perry at its 500 km steps, from FN01 (squares to squares): FN01 itself 1 km 1;
        // EN71 500 km 2; EN41 999 km 2; EN68 1,000 km 3: 8. Delete the 500 km QSO: 6.
        {"Stew Perry, 500 km steps",
         station("W1XYZ", "FN01MM", "", QX_CONTEST_STEW_PERRY, 0),
         {{"K1AA", B160, CW, 18200, "599", 0}, {"W2BB", B160, CW, 18210, "599", 2},
          {"W9CC", B160, CW, 18220, "599", 4}, {"W0DD", B160, CW, 18230, "599", 6}},
         {locator(0, "FN01"), locator(1, "EN71"), locator(2, "EN41"), locator(3, "EN68")},
         {1, 2, 2, 3},
         8,
         {{1, {}, 6}}},

        // Square to square means centre to centre: JN18 to RC93 is 18,000 km, 37 points (a
        // square placed at its LL subsquare, south-west of its centre, fell short of it).
        {"Stew Perry, square centres",
         station("F5XYZ", "JN18EU", "", QX_CONTEST_STEW_PERRY, 0),
         {{"ZL1AA", B160, CW, 18200, "599", 0}},
         {locator(0, "RC93")},
         {37},
         37,
         {}},

        // Just short of the first step: FO07 to EP81 is 499 km, 1 point.
        {"Stew Perry, 499 km",
         station("VE1XYZ", "FO07MM", "", QX_CONTEST_STEW_PERRY, 0),
         {{"VE2AA", B160, CW, 18200, "599", 0}},
         {locator(0, "EP81")},
         {1},
         1,
         {}},

        // CQ WW VHF: 50 MHz 1, 144 MHz 2. 50 K1AA FN31; 144 K1AA FN31, W2BB FN20: 5 x 3 squares = 15.
        // Delete W2BB: 3 x 2 = 6.
        {"CQ WW VHF",
         station("W1XYZ", "FN42HN", "", QX_CONTEST_CQWW_VHF, 2),
         {{"K1AA", B50, SSB, f50, "59", 0}, {"K1AA", B144, SSB, f144, "59", 2}, {"W2BB", B144, FM, f144, "59", 4}},
         {locator(0, "FN31"), locator(1, "FN31"), locator(2, "FN20")},
         {1, 2, 2},
         15,
         {{2, {}, 6}}},
    };
}

using VhfScore = VhfLog;

TEST_F(VhfScore, EachRuleSetScoresItsLogAndRescoresOnDeleteAndEdit)
{
    for (const ScoreCase& c : scoreCases()) {
        SCOPED_TRACE(c.name);
        openPatched(c.own, c.qsos, c.patches);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        EXPECT_EQ(points(), c.points);
        EXPECT_EQ(score(), c.score) << table;
        for (const Step& step : c.steps) {
            if (step.edit)
                ASSERT_EQ(LOG_changeQso(step.index, step.edit, 1), 1);
            else
                LOG_deleteQso(step.index);
            EXPECT_EQ(score(), step.score) << "after a change of QSO " << step.index << "\n" << table;
        }
        LOG_openLog("", 1);
    }
}

// The summary's every row, as the summary window shows it; n the row (0 the header).
std::string summaryRow(const std::string& table, int n)
{
    size_t begin = 0;
    for (int i = 0; i < n && begin != std::string::npos; ++i)
        begin = table.find('|', begin) + 1;
    return table.substr(begin, table.find('|', begin) - begin);
}

TEST_F(VhfScore, DistancesInMilesConvertEachBandsSumBeforeTheAverage)
{
    // 144: OH1AA 461 + LA1BB 335 = 796 km, 494.6 mi rounded 495, over 2 QSOs 247.5;
    // 432: OZ1CC 484 km, 300.7 rounded 301; total 1,280 km, 795.4 rounded 795, over 3 265.0.
    // The points (and so the score and AVG PTS) stay kilometres.
    const std::vector<Qso> qsos = {{"OH1AA", B144, CW, f144, "599001", 0},
                                   {"LA1BB", B144, CW, f144, "599002", 2},
                                   {"OZ1CC", B432, CW, f432, "599003", 4}};
    const std::vector<Patch> patches = {locator(0, "KP20LE"), locator(1, "JO59"), locator(2, "JO65HQ")};
    const struct {
        int miles;
        const char *band144, *band432, *totals;
    } cases[] = {{0, "398.0 398.0 ", "484.0 484.0 ", "426.7 426.7 "}, {1, "398.0 247.5 ", "484.0 301.0 ", "426.7 265.0 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.miles);
        LOG_setDistancesInMiles(c.miles);
        openPatched(station("SM5XYZ", "JO89KJ", "", QX_CONTEST_THF_EU, 0), qsos, patches);
        EXPECT_EQ(score(), 1280);
        const std::string band144 = summaryRow(table, 1), band432 = summaryRow(table, 2);
        EXPECT_EQ(band144.substr(band144.size() - std::strlen(c.band144)), c.band144) << table;
        EXPECT_EQ(band432.substr(band432.size() - std::strlen(c.band432)), c.band432) << table;
        EXPECT_NE(table.find(std::string(c.totals) + "|"), std::string::npos) << table;
        LOG_openLog("", 1);
    }
    LOG_setDistancesInMiles(0);
}

TEST_F(VhfScore, RefDdfmScoresSquaresPlusDepartmentsTimesQsosInTheUsersLanguage)
{
    // F5XYZ in JN18EU, 50 MHz, one point a QSO: F6AA 75 JN18, F6BB 13 JN23, F6CC 75 JN18,
    // TK5AA 2A JN41: squares {JN18, JN23, JN41} 3 + departments {75, 13, 2A} 3 = 6 x 4 QSOs = 24.
    // Delete F6BB: (2 + 2) x 3 = 12.
    const std::vector<Qso> qsos = {{"F6AA", B50, CW, f50, "59975", 0},
                                   {"F6BB", B50, CW, f50, "59913", 2},
                                   {"F6CC", B50, CW, f50, "59975", 4},
                                   {"TK5AA", B50, CW, f50, "5992A", 6}};
    const std::vector<Patch> patches = {locator(0, "JN18DQ"), locator(1, "JN23MK"), locator(2, "JN18CS"),
                                        locator(3, "JN41")};
    const Station own = station("F5XYZ", "JN18EU", "", QX_CONTEST_REF_DDFM_50MHZ, 0);

    // The sponsor's French labels only for a French user, as the language stands when the
    // rule set is made.
    STRINGS_setLanguage(LANG_FRENCH, {});
    openPatched(own, qsos, patches);
    EXPECT_EQ(RULES_hasLocalizedSummary(), 1);
    STRINGS_setLanguage(LANG_ENGLISH, {});
    EXPECT_EQ(RULES_hasLocalizedSummary(), 1);
    EXPECT_EQ(points(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(score(), 24) << table;
    LOG_deleteQso(1);
    EXPECT_EQ(score(), 12) << table;
    LOG_openLog("", 1);

    // An empty log still shows the 50 MHz row, and scores 0.
    openPatched(own, {}, {});
    EXPECT_EQ(RULES_hasLocalizedSummary(), 0);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(summaryRow(table, 1), "50 0 0 0 0 0 0.0 ") << table;
}

TEST_F(VhfScore, Russian160CountsHomeStationsOblastsAndCountriesInBothModeRows)
{
    // The oblast file the user supplies: Moscow and the Antarctic bases.
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "CTY_OBL.DAT",
                      "Moscow: 16: 29: EU: 55.75: -37.62: -3.0: MA:\n    UA3A;\n"
                      "Antarctic bases: 29: 69: AN: -70.0: -10.0: 0.0: AN:\n    R1AN,RI1AN;\n");
    // UA3XYZ in KN05, CW only; square to square, 10 points and one more each full 500 km:
    //   0 UA3AAA KO85 1,580 km 13, home, oblast MA
    //   1 R1ANF JO57 1,500 km 13: the South Shetlands, no home country, but this very
    //     callsign is home, oblast AN
    //   2 DL1AA JM63 1,499 km 12, not home
    //   3 KC4AAA RB32 16,154 km 42: Antarctica is a home country, but of its entity only
    //     callsigns beginning with R are home
    //   4 RI1ANC FN42 6,938 km 23, home, oblast AN
    //   5 UA3BBB/MM JO31 1,226 km 12: never home, no country
    // Points 115; countries {UA, VP8/h, DL, CE9} 4, oblasts {MA, AN} 2: 6 x 115 = 690.
    // Delete KC4AAA (RI1ANC keeps CE9): 73 x 6 = 438.
    const std::vector<Qso> qsos = {{"UA3AAA", B160, CW, 18200, "599", 0},   {"R1ANF", B160, CW, 18210, "599", 2},
                                   {"DL1AA", B160, CW, 18220, "599", 4},    {"KC4AAA", B160, CW, 18230, "599", 6},
                                   {"RI1ANC", B160, CW, 18240, "599", 8},   {"UA3BBB/MM", B160, CW, 18250, "599", 10}};
    const std::vector<Patch> patches = {locator(0, "KO85"), locator(1, "JO57"), locator(2, "JM63"),
                                        locator(3, "RB32"), locator(4, "FN42"), locator(5, "JO31")};
    openPatched(station("UA3XYZ", "KN05LL", "", QX_CONTEST_R_160, 0), qsos, patches);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(points(), (std::vector<int>{13, 13, 12, 42, 23, 12}));
    const char* const oblasts[] = {"MA", "AN", "", "", "AN", ""};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(LOG_getQso(i)->szMiscInfo, oblasts[i]) << i;
    EXPECT_EQ(score(), 690) << table;
    EXPECT_EQ(summaryRow(table, 1), " CW 6 0 4 2 115 19.17 ") << table;
    // A CW-only log shows its SSB row all the same.
    EXPECT_EQ(summaryRow(table, 2), "SSB 0 0 0 0 0 0.00 ") << table;
    LOG_deleteQso(3);
    EXPECT_EQ(score(), 438) << table;
}

TEST_F(VhfScore, LocatorSquareDupeSheetsCountAStationAgainInAnotherSquareAndARoverAgainAtEachLocation)
{
    // ARRL January, a fixed station: K1AA/R counts again on 144 from another square, and
    // on another band; in the same square and band it is a dupe whatever the mode.
    //   144 FN31 1; 144 FN31 FM dupe 0; 144 FN32 1; 432 FN31 2: points 4 x squares
    //   (144 FN31 FN32, 432 FN31) 3 = 12.
    openPatched(station("W1XYZ", "FN42HN", "", QX_CONTEST_ARRL_VHF_JAN, 2),
                {{"K1AA/R", B144, SSB, f144, "59", 0},
                 {"K1AA/R", B144, FM, f144, "59", 2},
                 {"K1AA/R", B144, SSB, f144, "59", 4},
                 {"K1AA/R", B432, SSB, f432, "59", 6}},
                {locator(0, "FN31"), locator(1, "FN31"), locator(2, "FN32"), locator(3, "FN31")});
    EXPECT_EQ(points(), (std::vector<int>{1, 0, 1, 2}));
    EXPECT_EQ(LOG_getQso(1)->dwFlags & QSO_FLAG_DUPE, QSO_FLAG_DUPE);
    EXPECT_EQ(score(), 12) << table;
    // Moving the dupe to a third square makes it count.
    ASSERT_EQ(LOG_changeQso(1, [](tagQSO_v4& q) { setLocator(q, "FN33"); }, 1), 1);
    EXPECT_EQ(points(), (std::vector<int>{1, 1, 1, 2}));
    LOG_openLog("", 1);

    // The operator a rover: each own square keeps its own sheet. W2BB in FN20 from FN42 1,
    // from FN43 1, from FN43 again a dupe 0.
    Station rover = station("W1XYZ", "FN42HN", "", QX_CONTEST_ARRL_VHF_JAN, 2);
    rover.category = QX_CATEGORY_ROVER_STATION;
    openPatched(rover,
                {{"W2BB", B144, SSB, f144, "59", 0},
                 {"W2BB", B144, SSB, f144, "59", 2},
                 {"W2BB", B144, SSB, f144, "59", 4}},
                {locator(0, "FN20"), ownGrid(0, "FN42HN"), locator(1, "FN20"), ownGrid(1, "FN43HA"),
                 locator(2, "FN20"), ownGrid(2, "FN43HA")});
    EXPECT_EQ(points(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(LOG_getQso(2)->dwFlags & QSO_FLAG_DUPE, QSO_FLAG_DUPE);
}

TEST_F(VhfScore, AQsoThatDoesNotCountScoresNothing)
{
    // OH1AA in KP20LE, 461 km from JO89KJ, and the station's own callsign from the same
    // square: the rules refuse the second, the log marks it "does not count" (0x100), and
    // it scores no kilometres, in IARU VHF and CW as in their neighbours.
    const struct {
        int contest, band;
        uint32_t frequency;
        int refused;
    } cases[] = {{QX_CONTEST_IARU_VHF, B144, f144, 0},   {QX_CONTEST_IARU_CW, B144, f144, 0},
                 {QX_CONTEST_IARU_UHF, B432, f432, 0},   {QX_CONTEST_IARU_R1_50MHZ, B50, f50, 0},
                 {QX_CONTEST_THF_EU, B144, f144, 0},     {QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST, B144, f144, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        openPatched(station("SM5XYZ", "JO89KJ", "", c.contest, 0),
                    {{"OH1AA", c.band, CW, c.frequency, "599001", 0}, {"SM5XYZ", c.band, CW, c.frequency, "599002", 2}},
                    {locator(0, "KP20LE"), locator(1, "KP20LE")});
        EXPECT_EQ(LOG_getQso(0)->dwFlags & QSO_FLAG_NOT_COUNTED, 0u);
        EXPECT_EQ(LOG_getQso(1)->dwFlags & QSO_FLAG_NOT_COUNTED, QSO_FLAG_NOT_COUNTED);
        const int first = c.contest == QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST ? 1 : 461;
        EXPECT_EQ(points(), (std::vector<int>{first, c.refused}));
        LOG_openLog("", 1);
    }
}

} // namespace
