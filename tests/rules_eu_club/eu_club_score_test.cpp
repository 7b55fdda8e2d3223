// Each European, licence-year, club and memorial rule set scoring a small log opened as
// the program opens it: the points of every QSO, the score of the summary read in row
// order, and the score again after QSOs are deleted and edited. The hand-worked figures
// are in the comments.
#include "eu_club_log_fixture.h"

#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "rules/rules_tables.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace euclubtest;

std::function<void(tagQSO_v4&)> received(const char* text) { return changeField(&tagQSO_v4::szRcvd, text); }

using EuClubScore = EuClubLog;

std::vector<RescoreCase> europeanCases()
{
    return {
        // DL1XYZ sending DE05, EU DX CW (EU.DAT lists DL and F): an EU station of the own
        // country 1, of another EU country 10; outside the EU 3 in Europe, 5 elsewhere.
        //   0 DL2ABC 20 m DE12: 1   1 F5ABC 20 m FR03: 10   2 UA3ABC 20 m: 3   3 K1ABC 20 m: 5
        //   4 F5ABC 40 m FR03: 10
        // points 29; countries 20 m {DL, F, UA, K} + 40 m {F} = 5; regions 20 m {DE12, FR03} +
        // 40 m {FR03} = 3: 8 x 29 = 232.
        // F5ABC on 20 m sends "D" (a one-character rest): 0 points, no region: 19 x (5 + 2) =
        // 133. Delete K1ABC: 14 x (4 + 2) = 84.
        {"EU DX, Germany",
         station("DL1XYZ", "DE05", QX_CONTEST_EU_DX, 0),
         {{"DL2ABC", B20, CW, 140250, "599DE12", 0},
          {"F5ABC", B20, CW, 140300, "599FR03", 2},
          {"UA3ABC", B20, CW, 140350, "599001", 4},
          {"K1ABC", B20, CW, 140400, "599002", 6},
          {"F5ABC", B40, CW, 70250, "599FR03", 8}},
         {1, 10, 3, 5, 10},
         232,
         {{1, received("599D"), 133}, {3, {}, 84}}},

        // K1XYZ, EU DX CW: outside the EU an EU station is worth 10, the own country 1, the own
        // continent 3, another continent 5 (European Russia is not in the EU).
        //   0 DL2ABC 20 m DE12: 10   1 K2ABC 20 m: 1   2 VE3ABC 20 m: 3   3 JA1ABC 20 m: 5
        //   4 UA3ABC 40 m: 5   5 F5ABC 40 m FR03: 10
        // points 34; countries 20 m {DL, K, VE, JA} + 40 m {UA, F} = 6; regions {DE12} + {FR03}
        // = 2: 8 x 34 = 272.
        {"EU DX, USA",
         station("K1XYZ", "001", QX_CONTEST_EU_DX, 0),
         {{"DL2ABC", B20, CW, 140250, "599DE12", 0},
          {"K2ABC", B20, CW, 140300, "599001", 2},
          {"VE3ABC", B20, CW, 140350, "599002", 4},
          {"JA1ABC", B20, CW, 140400, "599003", 6},
          {"UA3ABC", B40, CW, 70250, "599004", 8},
          {"F5ABC", B40, CW, 70300, "599FR03", 10}},
         {10, 1, 3, 5, 5, 10},
         272,
         {}},

        // DL1XYZ, EU Sprint CW: one point a QSO, no multipliers; the name in the information
        // field. 4 QSOs on three bands: 4. Delete G4ABC: 3.
        {"EU Sprint, Germany",
         station("DL1XYZ", "001", QX_CONTEST_EU_SPRINT, 0),
         {{"G4ABC", B20, CW, 140250, "599001", 0, "", 0, "JOHN"},
          {"K1ABC", B20, CW, 140300, "599002", 2, "", 0, "BOB"},
          {"F5ABC", B40, CW, 70250, "599003", 4, "", 0, "JEAN"},
          {"DL2ABC", B80, CW, 35250, "599004", 6, "", 0, "HANS"}},
         {1, 1, 1, 1},
         4,
         {{0, {}, 3}}},

        // K1XYZ, EU Sprint CW: outside Europe only QSOs with Europe count.
        //   0 DL1ABC: 1   1 VE3ABC: invalid, 0   2 JA1ABC: invalid, 0   score 1.
        {"EU Sprint, USA",
         station("K1XYZ", "001", QX_CONTEST_EU_SPRINT, 0),
         {{"DL1ABC", B20, CW, 140250, "599001", 0, "", 0, "HANS"},
          {"VE3ABC", B20, CW, 140300, "599002", 2, "", 0, "JOE"},
          {"JA1ABC", B40, CW, 70250, "599003", 4, "", 0, "TARO"}},
         {1, 0, 0},
         1,
         {}},

        // DL1XYZ sending 85, EU HF CW: QSOs between European stations count 1; the two-digit
        // years multiply per band ("05" and "00" are the years 5 and 0).
        //   0 F5ABC 20 m 85: 1   1 G4ABC 20 m 05: 1   2 K1ABC 20 m 70: not in Europe, 0
        //   3 F5ABC 40 m 85: 1   4 I2ABC 40 m 00: 1
        // points 4; years 20 m {85, 5} + 40 m {85, 0} = 4: 16. Delete F5ABC on 20 m: 3 x 3 = 9.
        {"EU HF, Germany",
         station("DL1XYZ", "85", QX_CONTEST_EU_HF, 0),
         {{"F5ABC", B20, CW, 140250, "59985", 0},
          {"G4ABC", B20, CW, 140300, "59905", 2},
          {"K1ABC", B20, CW, 140350, "59970", 4},
          {"F5ABC", B40, CW, 70250, "59985", 6},
          {"I2ABC", B40, CW, 70300, "59900", 8}},
         {1, 1, 0, 1, 1},
         16,
         {{0, {}, 9}}},

        // K1XYZ, EU HF: a station outside Europe makes no valid QSO.
        {"EU HF, USA",
         station("K1XYZ", "70", QX_CONTEST_EU_HF, 0),
         {{"DL1ABC", B20, CW, 140250, "59985", 0}, {"K2ABC", B20, CW, 140300, "59990", 2}},
         {0, 0},
         0,
         {}},

        // K1XYZ sending 1985, SCC RTTY: both in call-area countries, the same country: 1 in
        // the same call area, else 2; different countries 2 on the own continent, 3 elsewhere;
        // a worked station outside the call-area countries 3 on another continent.
        //   0 K2ABC 20 m 1990: 2   1 K1ABC 20 m 1985: 1   2 DL1ABC 20 m 1970: 3
        //   3 VE3ABC 20 m 1960: 2   4 JA1ABC 20 m 2029: 3   5 K1ABC 40 m 1985: 1
        //   6 K1DEF 40 m 1929 (no year): 1
        // points 13; years 20 m {1990, 1985, 1970, 1960, 2029} + 40 m {1985} = 6: 78.
        // Delete JA1ABC: 10 x 5 = 50.
        {"SCC, USA",
         station("K1XYZ", "1985", QX_CONTEST_SCC, 3),
         {{"K2ABC", B20, RTTY, 140850, "5991990", 0},
          {"K1ABC", B20, RTTY, 140860, "5991985", 2},
          {"DL1ABC", B20, RTTY, 140870, "5991970", 4},
          {"VE3ABC", B20, RTTY, 140880, "5991960", 6},
          {"JA1ABC", B20, RTTY, 140890, "5992029", 8},
          {"K1ABC", B40, RTTY, 70450, "5991985", 10},
          {"K1DEF", B40, RTTY, 70460, "5991929", 12}},
         {2, 1, 3, 2, 3, 1, 1},
         78,
         {{4, {}, 50}}},

        // UA9OXY (Novosibirsk, NS) sending 1990, SCC RTTY: the same oblast 1, another 2; a UA9
        // call of a European oblast (Chelyabinsk) counts as Europe.
        //   0 UA9OAB 1985: 1   1 UA9MAB (Omsk) 1980: 2   2 UA9AAB (Chelyabinsk) 1975: 3
        //   3 DL1ABC 1970: 3   4 JA1ABC 1965: 2 (call-area countries on one continent)
        // points 11; years 5: 55.
        {"SCC, Asiatic Russia",
         station("UA9OXY", "1990", QX_CONTEST_SCC, 3),
         {{"UA9OAB", B20, RTTY, 140850, "5991985", 0},
          {"UA9MAB", B20, RTTY, 140860, "5991980", 2},
          {"UA9AAB", B20, RTTY, 140870, "5991975", 4},
          {"DL1ABC", B20, RTTY, 140880, "5991970", 6},
          {"JA1ABC", B20, RTTY, 140890, "5991965", 8}},
         {1, 2, 3, 3, 2},
         55,
         {}},

        // UA9AXY (Chelyabinsk, a European oblast) sending 1990, SCC RTTY: the own station
        // scores as a European station outside the call-area countries.
        //   0 DL1ABC 1970: 2   1 UA3ABC 1960: 2   2 UA9OAB 1985: 3 (Asia)   3 UA9AAB 1975: 1
        // points 8; years 4: 32.
        {"SCC, European oblast",
         station("UA9AXY", "1990", QX_CONTEST_SCC, 3),
         {{"DL1ABC", B20, RTTY, 140850, "5991970", 0},
          {"UA3ABC", B20, RTTY, 140860, "5991960", 2},
          {"UA9OAB", B20, RTTY, 140870, "5991985", 4},
          {"UA9AAB", B20, RTTY, 140880, "5991975", 6}},
         {2, 2, 3, 1},
         32,
         {}},

        // LU1AXY (Buenos Aires, BA) sending 1990, SCC RTTY: the same province 1, another 2, a
        // call in no province 1.
        //   0 LU2AAB (BA) 1985: 1   1 LU1HAB (Cordoba) 1980: 2   2 LU7DZZ 1975: 1
        //   3 PY1ABC 1970: 2   4 DL1ABC 1965: 3
        // points 9; years 5: 45.
        {"SCC, Argentina",
         station("LU1AXY", "1990", QX_CONTEST_SCC, 3),
         {{"LU2AAB", B20, RTTY, 140850, "5991985", 0},
          {"LU1HAB", B20, RTTY, 140860, "5991980", 2},
          {"LU7DZZ", B20, RTTY, 140870, "5991975", 4},
          {"PY1ABC", B20, RTTY, 140880, "5991970", 6},
          {"DL1ABC", B20, RTTY, 140890, "5991965", 8}},
         {1, 2, 1, 2, 3},
         45,
         {}},

        // DL1XYZ sending 1970, IG-RY RTTY: one point a QSO; the four-digit years 1930 to 2029
        // multiply per band.
        //   0 K1ABC 20 m 1985: 1   1 DL2ABC 20 m 1929: 1   2 K1ABC 40 m 2029: 1
        // points 3; years {1985} + {2029} = 2: 6. DL2ABC sends 1930: 3 x 3 = 9.
        {"IG-RY, Germany",
         station("DL1XYZ", "1970", QX_CONTEST_IG_RY, 3),
         {{"K1ABC", B20, RTTY, 140850, "5991985", 0},
          {"DL2ABC", B20, RTTY, 140860, "5991929", 2},
          {"K1ABC", B40, RTTY, 70450, "5992029", 4}},
         {1, 1, 1},
         6,
         {{1, received("5991930"), 9}}},
    };
}

std::vector<RescoreCase> clubCases()
{
    return {
        // DL1XYZ, 9KCC15 mixed on 15 m: one point a QSO; countries without 9K, and every
        // different 9K station.
        //   0 9K2ABC CW: 1   1 9K2ABC SSB: 1   2 9K2XYZ CW: 1   3 DL2ABC CW: 1   4 K1ABC SSB: 1
        // points 5; countries {DL, K} = 2; 9K stations {9K2ABC, 9K2XYZ} = 2: 4 x 5 = 20.
        // Delete 9K2XYZ: 4 x 3 = 12.
        {"9KCC15, Germany",
         station("DL1XYZ", "001", QX_CONTEST_NINE_KCC_15, 2),
         {{"9K2ABC", B15, CW, 210250, "599001", 0},
          {"9K2ABC", B15, SSB, 212500, "59002", 2},
          {"9K2XYZ", B15, CW, 210300, "599003", 4},
          {"DL2ABC", B15, CW, 210350, "599004", 6},
          {"K1ABC", B15, SSB, 212600, "59005", 8}},
         {1, 1, 1, 1, 1},
         20,
         {{2, {}, 12}}},

        // DL1XYZ, FOC Marathon CW: 2 points for a member call (G, ending FOC) sending its
        // number, 1 for another number, 0 without one; IA0DC (Antarctica, CE9) is on the
        // seventh continent.
        //   0 G4FOC 20 m 1234: 2   1 K1ABC 20 m 567: 1   2 JA1ABC 20 m (no number): 0
        //   3 IA0DC 20 m 999: 1   4 G4FOC 40 m 1234: 2
        // points 6; countries {G, K, JA, CE9} = 4, continents {EU, NA, AS, AN} = 4;
        // bonus 5 x 4 + 2 x 4 = 28: 34. Delete IA0DC: 5 + 15 + 6 = 26.
        {"FOC Marathon, Germany",
         station("DL1XYZ", "DX", QX_CONTEST_FOC_MARATHON, 0),
         {{"G4FOC", B20, CW, 140250, "5991234", 0},
          {"K1ABC", B20, CW, 140300, "599567", 2},
          {"JA1ABC", B20, CW, 140350, "599", 4},
          {"IA0DC", B20, CW, 140400, "599999", 6},
          {"G4FOC", B40, CW, 70250, "5991234", 8}},
         {2, 1, 0, 1, 2},
         34,
         {{3, {}, 26}}},

        // DL1XYZ, FOC Marathon CW: the member G4FOC on six bands, K1ABC on five.
        // points 6 x 2 + 5 x 1 = 17; countries 2, continents 2; K1ABC in five slots 10, G4FOC
        // in six 15: bonus 10 + 4 + 25 = 39: 56.
        // Delete G4FOC on 10 m (five slots, a member: 20): 15 + 14 + 30 = 59. Delete K1ABC on
        // 15 m (four slots): 14 + 14 + 20 = 48.
        {"FOC Marathon, slots",
         station("DL1XYZ", "DX", QX_CONTEST_FOC_MARATHON, 0),
         {{"G4FOC", B160, CW, 18250, "5991234", 0},
          {"G4FOC", B80, CW, 35250, "5991234", 2},
          {"G4FOC", B40, CW, 70250, "5991234", 4},
          {"G4FOC", B20, CW, 140250, "5991234", 6},
          {"G4FOC", B15, CW, 210250, "5991234", 8},
          {"G4FOC", B10, CW, 280250, "5991234", 10},
          {"K1ABC", B160, CW, 18260, "599567", 12},
          {"K1ABC", B80, CW, 35260, "599567", 14},
          {"K1ABC", B40, CW, 70260, "599567", 16},
          {"K1ABC", B20, CW, 140260, "599567", 18},
          {"K1ABC", B15, CW, 210260, "599567", 20}},
         {2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1},
         56,
         {{5, {}, 59}, {9, {}, 48}}},

        // DL1XYZ, UFT HF CW (UFT.DAT lists 1, 123 and 456): F8UFT 20, a member 5 on the own
        // continent and 10 elsewhere, a non-member ("NM") 1; the member numbers multiply.
        //   0 F8UFT 20 m 1: 20   1 F5ABC 20 m 123: 5   2 K1ABC 20 m 456: 10   3 G4ABC 20 m NM: 1
        //   4 F5ABC 40 m 123: 5
        // points 41; members 20 m {1, 123, 456} + 40 m {123} = 4: 164.
        // G4ABC sends 789 (a member off the list): 45 x 4 = 180. Delete F8UFT: 25 x 3 = 75.
        {"UFT HF, Germany",
         station("DL1XYZ", "NM", QX_CONTEST_UFT_HF, 0),
         {{"F8UFT", B20, CW, 140250, "5991", 0},
          {"F5ABC", B20, CW, 140300, "599123", 2},
          {"K1ABC", B20, CW, 140350, "599456", 4},
          {"G4ABC", B20, CW, 140400, "599NM", 6},
          {"F5ABC", B40, CW, 70250, "599123", 8}},
         {20, 5, 10, 1, 5},
         164,
         {{3, received("599789"), 180}, {0, {}, 75}}},

        // DL1XYZ sending 28, YGDX CW: 4 for another continent, 3 for the own continent, 2 for
        // the own country, times 3 on 160 and 80 m and 2 on 40 m; 25 on the 2320 band.
        //   0 F5ABC 160 m 27: 9   1 DL2ABC 160 m 28: 6   2 K1ABC 40 m 08: 8   3 JA1ABC 20 m 45: 4
        //   4 DL2ABC 2320 28: 25
        // points 52; zones 160 m {27, 28} + 40 m {8} + 20 m {45} + 2320 {28} = 5: 260.
        // Delete K1ABC: 44 x 4 = 176.
        {"YGDX, Germany",
         station("DL1XYZ", "28", QX_CONTEST_YGDX, 0),
         {{"F5ABC", B160, CW, 18250, "59927", 0},
          {"DL2ABC", B160, CW, 18300, "59928", 2},
          {"K1ABC", B40, CW, 70250, "59908", 4},
          {"JA1ABC", B20, CW, 140250, "59945", 6},
          {"DL2ABC", B2320, CW, 23200000, "59928", 8}},
         {9, 6, 8, 4, 25},
         260,
         {{2, {}, 176}}},
    };
}

TEST_F(EuClubScore, EuropeanAndLicenceYearLogs) { expectRescored(europeanCases()); }

TEST_F(EuClubScore, ClubAndMemorialLogs) { expectRescored(clubCases()); }

// Without their data files: EU DX makes every station DX and counts no region; SCC finds
// no province and no oblast; UFT HF accepts no member number.
TEST_F(EuClubScore, MissingDataFiles)
{
    removeFile("EU.DAT");
    // DL1XYZ, all DX: DL2ABC the own country 1, F5ABC the own continent 3, K1ABC 5; points 9,
    // countries 3, no region: 27.
    openPatched(station("DL1XYZ", "DE05", QX_CONTEST_EU_DX, 0),
                {{"DL2ABC", B20, CW, 140250, "599DE12", 0},
                 {"F5ABC", B20, CW, 140300, "599FR03", 2},
                 {"K1ABC", B20, CW, 140350, "599001", 4}},
                {});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("EU.DAT"), std::string::npos);
    EXPECT_EQ(RULES_isOwnStationDx(), 1);
    EXPECT_EQ(points(), (std::vector<int> {1, 3, 5}));
    EXPECT_EQ(score(), 27);
    LOG_openLog("", 1);

    removeFile("CTY_OBL.DAT");
    removeFile("CTY_LUPROV.DAT");
    boxes.boxes.clear();
    // LU1AXY: every LU station scores 1.  UA9OXY: every UA9 station 2.
    openPatched(station("LU1AXY", "1990", QX_CONTEST_SCC, 3),
                {{"LU2AAB", B20, RTTY, 140850, "5991985", 0}, {"LU1HAB", B20, RTTY, 140860, "5991980", 2}}, {});
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(points(), (std::vector<int> {1, 1}));
    LOG_openLog("", 1);
    openPatched(station("UA9OXY", "1990", QX_CONTEST_SCC, 3),
                {{"UA9OAB", B20, RTTY, 140850, "5991985", 0}, {"UA9AAB", B20, RTTY, 140860, "5991980", 2}}, {});
    EXPECT_EQ(points(), (std::vector<int> {2, 2}));
    LOG_openLog("", 1);

    removeFile("UFT.DAT");
    boxes.boxes.clear();
    // The points count, no member does: 20 + 5, no multiplier, 0.
    openPatched(station("DL1XYZ", "NM", QX_CONTEST_UFT_HF, 0),
                {{"F8UFT", B20, CW, 140250, "5991", 0}, {"F5ABC", B20, CW, 140300, "599123", 2}}, {});
    EXPECT_EQ(points(), (std::vector<int> {20, 5}));
    EXPECT_EQ(score(), 0);
}

// The summaries: EU DX's mixed layout keeps DUP and averages the totals over CW and SSB;
// 9KCC15's one band row is always the current one.
TEST_F(EuClubScore, SummaryLayouts)
{
    openPatched(station("DL1XYZ", "DE05", QX_CONTEST_EU_DX, 2),
                {{"F5ABC", B20, CW, 140250, "599FR03", 0},
                 {"F5ABC", B20, SSB, 142500, "59FR03", 2},
                 {"K1ABC", B20, SSB, 142600, "59001", 4}},
                {});
    const int row20 = 4; // 160 80 40 20
    EXPECT_EQ(cellText(0, 3), "DUP ");
    EXPECT_EQ(cellText(row20, 1), "1 ");
    EXPECT_EQ(cellText(row20, 2), "2 ");
    EXPECT_EQ(cellText(row20, 4), "2 ");  // countries F, K
    EXPECT_EQ(cellText(row20, 5), "1 ");  // region FR03
    EXPECT_EQ(cellText(row20, 7), "8.33 "); // 25 over 3
    EXPECT_EQ(cellText(7, 7), "8.33 ");
    EXPECT_EQ(score(), 3 * 25);
    LOG_openLog("", 1);

    openPatched(station("DL1XYZ", "001", QX_CONTEST_NINE_KCC_15, 0),
                {{"9K2ABC", B15, CW, 210250, "599001", 0}, {"DL2ABC", B15, CW, 210300, "599002", 2}}, {});
    EXPECT_EQ(RULES_getSummaryRowCount(), 4);
    tagSUMMARY_CELL cell;
    EXPECT_EQ(cellText(1, 0), std::string(RULES_getBandName(B15)) + " ");
    EXPECT_EQ(RULES_getSummaryCell(1, 0, &cell, 0), B15);
    EXPECT_EQ(cell.flags, 0x0A00u);
    EXPECT_EQ(cellText(1, 6), "1.00 ");
    EXPECT_LT(RULES_getSummaryCell(4, 0, &cell, 0), 0);
    EXPECT_EQ(score(), 2 * 2); // DL and 9K2ABC, 2 points
    EXPECT_EQ(scoreText, "TOTAL SCORE : 4");
}

// The licence-year words, the EU HF and FOC exchange checks and the exchange tables.
TEST_F(EuClubScore, ExchangeWordsAndTables)
{
    auto found = [](const char* text) {
        char key[16] = {};
        std::strncpy(key, text, sizeof key - 1);
        return RULES_findExchangeMultiplier(key) != nullptr;
    };
    auto values = [] {
        int n = 0;
        for (int i = 0; *RULES_getExchangeEntryA(i, 0); ++i) {
            const char* e = RULES_getExchangeEntryA(i, 0);
            n += e[0] != ':' && e[0] != '\n' && e[0] != '\t' && e[0] != '\r' && e[0] != ' ';
        }
        return n;
    };
    for (int contest : {QX_CONTEST_SCC, QX_CONTEST_IG_RY}) {
        SCOPED_TRACE(contest);
        openPatched(station("DL1XYZ", "1970", contest, 3), {}, {});
        const struct {
            const char* word;
            int kind;
        } words[] = {{"1929", 0}, {"1930", 3}, {"2029", 3}, {"2030", 0}, {"", 0}, {"19A0", 0}, {"01985", 0}};
        for (const auto& w : words)
            EXPECT_EQ(RULES_classifyExchangeWord(w.word), w.kind) << w.word;
        EXPECT_EQ(values(), 100);
        EXPECT_TRUE(found("1930"));
        EXPECT_FALSE(found("1929"));
        LOG_openLog("", 1);
    }

    openPatched(station("DL1XYZ", "DE05", QX_CONTEST_EU_DX, 0), {}, {});
    EXPECT_EQ(values(), 275);
    for (const char* text : {"AT01", "CZ14", "FI19", "GR13", "LX01", "SE21", "DE16"})
        EXPECT_TRUE(found(text)) << text;
    EXPECT_FALSE(found("DE17"));
    LOG_openLog("", 1);

    openPatched(station("DL1XYZ", "85", QX_CONTEST_EU_HF, 0), {}, {});
    EXPECT_EQ(values(), 100);
    EXPECT_TRUE(found("99"));
    EXPECT_TRUE(found("5"));
    EXPECT_EQ(RULES_checkExchangeValue("F5ABC", "85", nullptr), 1);
    EXPECT_EQ(RULES_checkExchangeValue("F5ABC", "8", nullptr), 0);
    EXPECT_EQ(RULES_checkExchangeValue("K1ABC", "85", nullptr), 0);
    EXPECT_STREQ(RULES_getExchangeDbName(), "EU_HF");
    LOG_openLog("", 1);

    openPatched(station("DL1XYZ", "DX", QX_CONTEST_FOC_MARATHON, 0), {}, {});
    EXPECT_EQ(RULES_checkExchangeValue("G4FOC", "1234", nullptr), 1);
    EXPECT_EQ(RULES_checkExchangeValue("G4FOC", "12A", nullptr), 0);
    EXPECT_EQ(RULES_checkExchangeValue("G4FOC", "", nullptr), 0);
    EXPECT_EQ(RULES_isOwnStationDx(), 1);
    LOG_openLog("", 1);

    openPatched(station("DL1XYZ", "28", QX_CONTEST_YGDX, 0), {}, {});
    EXPECT_EQ(values(), 90);
    EXPECT_TRUE(found("90"));
    EXPECT_EQ(RULES_getBandMultiplierWeight(1, 0), 3);
    EXPECT_EQ(RULES_getBandMultiplierWeight(3, 0), 2);
    EXPECT_EQ(RULES_getBandMultiplierWeight(5, 0), 1);
}

// The factory makes each contest with its bands, its summary's columns and rows, and what
// the windows and the entry line show of it.
TEST_F(EuClubScore, FactoryMakesEachContest)
{
    const struct {
        int contest, modeCategory;
        std::vector<int> bands;
        const char* header; // the summary's header row
        int zoneTitle, countryTitle, multTitle, newMultText, marker, entryFieldA, infoTitle;
        const char* exchangeDb;
        const char* fileId;
        int cabrillo;
    } cases[] = {
        {QX_CONTEST_EU_DX, 0, {B160, B80, B40, B20, B15, B10}, "BAND QSO DUP DXC REG POINTS AVG ", 58967, 57669,
         58970, 58972, 'R', 3, 58160, "EU_DX", "EU_DX", 3},
        {QX_CONTEST_EU_DX, 2, {B160, B80, B40, B20, B15, B10}, "BAND CW SSB DUP DXC REG POINTS AVG ", 58967, 57669,
         58970, 58972, 'R', 3, 58160, "EU_DX", "EU_DX", 3},
        {QX_CONTEST_EU_SPRINT, 0, {B80, B40, B20}, "BAND QSO DUP POINTS AVG ", 0, 0, 57960, 57770, 'Z', 3, 58162,
         "EUSPRINT", "EU_SPRINT", 3},
        {QX_CONTEST_EU_HF, 0, {B160, B80, B40, B20, B15, B10}, "BAND QSO DUP YRS POINTS AVG ", 57927, 0, 57972,
         57928, 'Y', 3, 58160, "EU_HF", "EU_HF", 2},
        {QX_CONTEST_EU_HF, 2, {B160, B80, B40, B20, B15, B10}, "BAND CW SSB YRS POINTS AVG ", 57927, 0, 57972, 57928,
         'Y', 3, 58160, "EU_HF", "EU_HF", 2},
        {QX_CONTEST_SCC, 3, {B80, B40, B20, B15, B10}, "BAND QSO DUP YRS POINTS AVG ", 57927, 0, 57972, 57928, 'Y', 3,
         58160, "SCC", "SCC", 2},
        {QX_CONTEST_IG_RY, 3, {B80, B40, B20, B15, B10}, "BAND QSO DUP YRS POINTS AVG ", 57927, 0, 57972, 57928, 'Y',
         3, 58160, "SCC", "SCC", 3},
        {QX_CONTEST_NINE_KCC_15, 0, {B15}, "BAND QSO DUP DXC MLTS POINTS AVG ", 0, 57669, 58133, 58132, 'M', 2, 58160,
         "", "9KCC15", 2},
        {QX_CONTEST_FOC_MARATHON, 0, {B160, B80, B40, B20, B15, B10}, "BAND QSO DUP DXC CTN BONUS POINTS AVG ", 0,
         57669, 57960, 57770, 'Z', 3, 58160, "FOC_MARATHON", "FOC_MARATHON", 2},
        {QX_CONTEST_UFT_HF, 0, {B80, B40, B20, B15, B10}, "BAND QSO DUP MLTS POINTS AVG ", 0, 58245, 58246, 58244,
         'M', 3, 58160, "UFT_HF", "UFT_HF", 2},
        {QX_CONTEST_YGDX, 0, {B160, B80, B40, B20, B15, B10, B2320}, "BAND QSO DUP ITU POINTS AVG ", 57767, 0, 57973,
         57770, 'Z', 3, 58160, "ITU", "YGDX", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.contest) + " mode category " + std::to_string(c.modeCategory));
        ASSERT_EQ(RULES_isContestIdAvailable(c.contest), 1);
        openPatched(station("DL1XYZ", "85", c.contest, c.modeCategory), {}, {});
        std::vector<int> bands;
        for (int i = 0; i < RULES_getBandCount(); ++i)
            bands.push_back(RULES_getBand(i));
        EXPECT_EQ(bands, c.bands);
        const int rows = int(c.bands.size()) + 3;
        EXPECT_EQ(RULES_getSummaryRowCount(), rows);
        std::string header;
        for (int column = 0; column < 9; ++column) {
            const std::string text = cellText(0, column);
            if (text != "?")
                header += text;
        }
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(RULES_getZoneWindowTitleId(), c.zoneTitle);
        EXPECT_EQ(RULES_getCountryWindowTitleId(), c.countryTitle);
        EXPECT_EQ(RULES_getMultiplierTitleId(1), c.multTitle);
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

// The operating rules that follow the entry category: the QSY rules of the multi-single
// stations and the band-change counters.
TEST_F(EuClubScore, CategoryRules)
{
    const struct {
        int contest, modeCategory, category;
        int qsySeconds, qsyPerHour, qsyCounter, modeChangeIsQsy, selfSpot;
    } cases[] = {
        {QX_CONTEST_EU_DX, 0, 1, 0, 0, 0, 0, 0},   {QX_CONTEST_EU_DX, 0, 3, 600, 0, 0, 0, 0},
        {QX_CONTEST_EU_HF, 0, 1, 0, 10, 1, 0, 1},  {QX_CONTEST_EU_HF, 2, 1, 0, 10, 1, 1, 1},
        {QX_CONTEST_SCC, 3, 1, 0, 10, 1, 0, 0},    {QX_CONTEST_SCC, 3, 3, 0, 10, 1, 0, 0},
        {QX_CONTEST_SCC, 3, 5, 0, 0, 1, 0, 0},     {QX_CONTEST_IG_RY, 3, 1, 600, 0, 1, 0, 0},
        {QX_CONTEST_YGDX, 0, 1, 0, 0, 0, 0, 0},    {QX_CONTEST_YGDX, 0, 3, 300, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.contest) + " category " + std::to_string(c.category));
        openPatched(station("DL1XYZ", "85", c.contest, c.modeCategory, c.category), {}, {});
        EXPECT_EQ(RULES_getQsyRuleSeconds(), c.qsySeconds);
        EXPECT_EQ(RULES_getQsyLimitPerHour(), c.qsyPerHour);
        EXPECT_EQ(RULES_hasQsyCounter(), c.qsyCounter);
        EXPECT_EQ(RULES_countsModeChangeAsQsy(), c.modeChangeIsQsy);
        EXPECT_EQ(RULES_isSelfSpotPermittedForMode(QX_MODE_CW), c.selfSpot);
        LOG_openLog("", 1);
    }
}

// The "?" of the contest configuration dialog and the Cabrillo names of these contests.
TEST_F(EuClubScore, ContestKindsRows)
{
    const struct {
        int contest;
        const char* cabrillo;
        const char* explanation;
    } cases[] = {
        {QX_CONTEST_EU_DX, "EUDX", "59460"},          {QX_CONTEST_EU_SPRINT, "EU-SPRINT", "59461"},
        {QX_CONTEST_EU_HF, "EUHFC", "59462"},         {QX_CONTEST_SCC, "SCC-RTTY", "59463"},
        {QX_CONTEST_IG_RY, "IG-RY", "59463"},         {QX_CONTEST_NINE_KCC_15, "9K-15M", "59390"},
        {QX_CONTEST_FOC_MARATHON, "FOC-MARATHON", "59464"}, {QX_CONTEST_UFT_HF, "UFT", "59465"},
        {QX_CONTEST_YGDX, "GAGARIN-CUP", "59409"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        const int row = RULES_findDxpeditionKind(c.contest);
        ASSERT_GE(row, 0);
        EXPECT_STREQ(RULES_getDxpeditionText(row, 1), c.cabrillo);
        EXPECT_STREQ(RULES_getDxpeditionText(row, 5), c.explanation);
        EXPECT_NE(RULES_getExplanationText(unsigned(std::atoi(c.explanation))), nullptr);
    }
}

} // namespace
