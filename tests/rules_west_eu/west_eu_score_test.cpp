// Each western European rule set scoring a small log opened as the program opens it: the
// points of every QSO, the score of the summary read in row order, and the score again
// after QSOs are deleted and edited. The hand-worked figures are in the comments.
#include "west_eu_log_fixture.h"

#include "foundation/string_table.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "refdata/country_resolver.h"
#include "refdata/wanted_list.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <cstring>

namespace {

using namespace westeutest;

void setCall(tagQSO_v4& q, const char* call)
{
    std::memset(q.szLoggedCall, 0, sizeof q.szLoggedCall);
    std::strncpy(q.szLoggedCall, call, sizeof q.szLoggedCall - 1);
}

std::function<void(tagQSO_v4&)> received(const char* text) { return changeField(&tagQSO_v4::szRcvd, text); }

std::function<void(tagQSO_v4&)> misc(const char* text) { return changeField(&tagQSO_v4::szMiscInfo, text); }

bool isExchangeMultiplier(const char* text)
{
    char key[16] = {};
    std::strncpy(key, text, sizeof key - 1);
    return RULES_findExchangeMultiplier(key) != nullptr;
}

using WestEuScore = WestEuLog;

std::vector<RescoreCase> scoreCases()
{
    return {
        // F5XYZ (75), REF CW: French stations 6 on the own continent and 15 on another, others 1 and 2.
        //   0 F6ABC 20 m 75: 6   1 DL1ABC 20 m: 1   2 FM5ABC 20 m FM (North America): 15
        //   3 K1ABC 15 m: 2   4 F6ABC 15 m 75: 6
        // points 30; countries 20 m {DL} + 15 m {K} = 2; departments 20 m {75, FM} + 15 m {75} = 3: 150.
        // Delete DL1ABC: 29 x (1 + 3) = 116. F6ABC on 20 m sends 20 (no department): 29 x (1 + 2) = 87.
        // It sends 2A (Corsica): 29 x (1 + 3) = 116.
        {"REF, France",
         station("F5XYZ", "75", QX_CONTEST_REF_HF, 0),
         {{"F6ABC", B20, CW, 140250, "59975", 0},
          {"DL1ABC", B20, CW, 140300, "599001", 2},
          {"FM5ABC", B20, CW, 140350, "599FM", 4},
          {"K1ABC", B15, CW, 210250, "599002", 6},
          {"F6ABC", B15, CW, 210300, "59975", 8}},
         {6, 1, 15, 2, 6},
         150,
         {{1, {}, 116}, {0, received("59920"), 87}, {0, received("5992A"), 116}}},

        // DL1XYZ, REF CW: only French stations count, 1 in Europe, 3 elsewhere; no countries.
        //   0 F6ABC 20 m 75: 1   1 FM5ABC 20 m FM: 3   2 K1ABC 20 m: 0   3 F6ABC/MM 20 m: 0
        //   4 TK5ABC 15 m 2B: 1
        // points 5; departments 20 m {75, FM} + 15 m {2B} = 3: 15. Delete F6ABC: 4 x 2 = 8.
        {"REF, Germany",
         station("DL1XYZ", "001", QX_CONTEST_REF_HF, 0),
         {{"F6ABC", B20, CW, 140250, "59975", 0},
          {"FM5ABC", B20, CW, 140300, "599FM", 2},
          {"K1ABC", B20, CW, 140350, "599003", 4},
          {"F6ABC/MM", B20, CW, 140400, "59975", 6},
          {"TK5ABC", B15, CW, 210250, "5992B", 8}},
         {1, 3, 0, 0, 1},
         15,
         {{0, {}, 8}}},

        // F5XYZ, REF 160 m: 0 F6ABC 75: 6   1 DL1ABC: 1   2 G4ABC: 1   3 F5AAA 13: 6
        // points 14; countries {DL, G} = 2; departments {75, 13} = 2: 56. Delete G4ABC: 13 x 3 = 39.
        {"REF 160 m",
         station("F5XYZ", "75", QX_CONTEST_REF_160, 0),
         {{"F6ABC", B160, CW, 18250, "59975", 0},
          {"DL1ABC", B160, CW, 18260, "599001", 2},
          {"G4ABC", B160, CW, 18270, "599002", 4},
          {"F5AAA", B160, CW, 18280, "59913", 6}},
         {6, 1, 1, 6},
         56,
         {{2, {}, 39}}},

        // HB9XYZ (BE), Helvetia CW: Swiss stations 10, Europe 1, elsewhere 3; every country counts.
        //   0 HB9ABC 20 m ZH: 10   1 DL1ABC 20 m: 1   2 K1ABC 20 m: 3   3 HB9ABC 40 m ZH: 10
        //   4 HB9DEF 40 m XX (no canton): 10
        // points 34; countries 20 m {HB, DL, K} + 40 m {HB} = 4; cantons 20 m {ZH} + 40 m {ZH} = 2: 204.
        // Delete HB9ABC on 20 m: 24 x (3 + 1) = 96.
        {"Helvetia, Switzerland",
         station("HB9XYZ", "BE", QX_CONTEST_HELVETIA, 0),
         {{"HB9ABC", B20, CW, 140250, "599ZH", 0},
          {"DL1ABC", B20, CW, 140300, "599001", 2},
          {"K1ABC", B20, CW, 140350, "599002", 4},
          {"HB9ABC", B40, CW, 70250, "599ZH", 6},
          {"HB9DEF", B40, CW, 70300, "599XX", 8}},
         {10, 1, 3, 10, 10},
         204,
         {{0, {}, 96}}},

        // DL1XYZ, UBA DX CW: Belgian stations with a section 10, EEC stations 3, others 1; the
        // multipliers are EEC countries other than Belgium, sections and Belgian prefixes.
        //   0 ON4ABC 20 m ATH: 10   1 ON5ABC 20 m XXX: an EEC station, 3   2 F6ABC 20 m: 3
        //   3 K1ABC 20 m: 1   4 DL1ABC 20 m: 3   5 ON4ABC 40 m ATH: 10
        // points 30; EEC 20 m {F, DL} = 2; sections 20 m {ATH} + 40 m {ATH} = 2;
        // prefixes 20 m {ON4, ON5} + 40 m {ON4} = 3: 7 x 30 = 210.
        // Delete ON4ABC on 40 m: 20 x (2 + 1 + 2) = 100. ON5ABC sends LGE: 27 x (2 + 2 + 2) = 162.
        {"UBA DX, Germany",
         station("DL1XYZ", "001", QX_CONTEST_UBADX, 0),
         {{"ON4ABC", B20, CW, 140250, "599001", 0, "", 0, "ATH"},
          {"ON5ABC", B20, CW, 140300, "599002", 2, "", 0, "XXX"},
          {"F6ABC", B20, CW, 140350, "599003", 4},
          {"K1ABC", B20, CW, 140400, "599004", 6},
          {"DL1ABC", B20, CW, 140450, "599005", 8},
          {"ON4ABC", B40, CW, 70250, "599006", 10, "", 0, "ATH"}},
         {10, 3, 3, 1, 3, 10},
         210,
         {{5, {}, 100}, {1, misc("LGE"), 162}}},

        // ON4XYZ (ATH), UBA DX CW: Belgian stations 1, EEC stations 2, others 3 (also those the
        // EEC file does not know); every country is a multiplier.
        //   0 ON5ABC 20 m: 1   1 DL1ABC 20 m: 2   2 K1ABC 20 m: 3   3 G4ABC 20 m: 3   4 DL1ABC 40 m: 2
        // points 11; countries 20 m {ON, DL, K, G} + 40 m {DL} = 5: 55. Delete ON5ABC: 10 x 4 = 40.
        {"UBA DX, Belgium",
         station("ON4XYZ", "ATH", QX_CONTEST_UBADX, 0),
         {{"ON5ABC", B20, CW, 140250, "599001", 0, "", 0, "LGE"},
          {"DL1ABC", B20, CW, 140300, "599002", 2},
          {"K1ABC", B20, CW, 140350, "599003", 4},
          {"G4ABC", B20, CW, 140400, "599004", 6},
          {"DL1ABC", B40, CW, 70250, "599005", 8}},
         {1, 2, 3, 3, 2},
         55,
         {{0, {}, 40}}},

        // ON4XYZ, UBA spring 80 m (2701), 3 points a QSO; "XXX" is a section here.
        //   0 ON5ABC LGE   1 DL1ABC   2 ON6ABC XXX   3 G4ABC
        // points 12; countries {DL, G} = 2; sections {LGE, XXX} = 2: 48. Delete G4ABC: 9 x 3 = 27.
        {"UBA spring 80 m, Belgium",
         station("ON4XYZ", "ATH", QX_CONTEST_UBA_SPRING_80M, 0),
         {{"ON5ABC", B80, CW, 35250, "599001", 0, "", 0, "LGE"},
          {"DL1ABC", B80, CW, 35300, "599002", 2},
          {"ON6ABC", B80, CW, 35350, "599003", 4, "", 0, "XXX"},
          {"G4ABC", B80, CW, 35400, "599004", 6}},
         {3, 3, 3, 3},
         48,
         {{3, {}, 27}}},

        // DL1XYZ, ON contest 80 m (2704): only Belgian stations count, and one sending "XXX" is
        // not one.  0 ON5ABC 80 m LGE: 3   1 ON6ABC 80 m XXX: 0   2 G4ABC 80 m: 0   3 ON5ABC 40 m LGE: 3
        // points 6; sections 80 m {LGE} + 40 m {LGE} = 2: 12. ON6ABC sends ATH: 9 x 3 = 27.
        {"ON contest 80 m, Germany",
         station("DL1XYZ", "001", QX_CONTEST_ON_80M, 0),
         {{"ON5ABC", B80, CW, 35250, "599001", 0, "", 0, "LGE"},
          {"ON6ABC", B80, CW, 35300, "599002", 2, "", 0, "XXX"},
          {"G4ABC", B80, CW, 35350, "599003", 4},
          {"ON5ABC", B40, CW, 70250, "599004", 6, "", 0, "LGE"}},
         {3, 0, 0, 3},
         12,
         {{1, misc("ATH"), 27}}},

        // ON4XYZ, UBA spring 6 m: 0 ON5ABC LGE 3   1 DL1ABC 3: 6 x ({DL} + {LGE}) = 12.
        {"UBA spring 6 m",
         station("ON4XYZ", "ATH", QX_CONTEST_UBA_SPRING_6M, 0),
         {{"ON5ABC", B6, CW, 500500, "599001", 0, "", 0, "LGE"}, {"DL1ABC", B6, CW, 500600, "599002", 2}},
         {3, 3},
         12,
         {}},

        // EA1XYZ (LE), King of Spain CW: Spanish stations 2, others 1.
        //   0 EA4ABC 20 m M: 2   1 EA8ABC 20 m TF: 2   2 DL1ABC 20 m: 1   3 EA1ABC 40 m SMR: 2
        //   4 K1ABC 40 m: 1
        // points 8; countries 20 m {DL} + 40 m {K} = 2; provinces 20 m {M, TF} + 40 m {SMR} = 3: 40.
        // Delete EA4ABC: 6 x (2 + 2) = 24. EA1ABC sends XYZ (no province): 6 x 3 = 18.
        {"King of Spain, Spain",
         station("EA1XYZ", "LE", QX_CONTEST_KING_OF_SPAIN, 0),
         {{"EA4ABC", B20, CW, 140250, "599M", 0},
          {"EA8ABC", B20, CW, 140300, "599TF", 2},
          {"DL1ABC", B20, CW, 140350, "599001", 4},
          {"EA1ABC", B40, CW, 70250, "599SMR", 6},
          {"K1ABC", B40, CW, 70300, "599002", 8}},
         {2, 2, 1, 2, 1},
         40,
         {{0, {}, 24}, {2, received("599XYZ"), 18}}},

        // DL1XYZ, King of Spain CW: Spanish stations 3, others 1.
        //   0 EA4ABC 20 m M: 3   1 K1ABC 20 m: 1   2 EA8ABC 15 m GC: 3
        // points 7; countries 20 m {K} = 1; provinces 20 m {M} + 15 m {GC} = 2: 21.
        {"King of Spain, Germany",
         station("DL1XYZ", "001", QX_CONTEST_KING_OF_SPAIN, 0),
         {{"EA4ABC", B20, CW, 140250, "599M", 0},
          {"K1ABC", B20, CW, 140300, "599002", 2},
          {"EA8ABC", B15, CW, 210250, "599GC", 4}},
         {3, 1, 3},
         21,
         {}},

        // PA3XYZ (NH), PACC CW: 1 a QSO; countries with the call areas of K and the others.
        //   0 K1ABC 20 m: K1   1 K2ABC 20 m: K2   2 DL1ABC 20 m: DL   3 PA3ABC 20 m: PA   4 K1ABC 40 m: K1
        // points 5; call areas 20 m {K1, K2, DL, PA} + 40 m {K1} = 5; no provinces: 25.
        // Delete K2ABC: 4 x 4 = 16.
        {"PACC, Netherlands",
         station("PA3XYZ", "NH", QX_CONTEST_PACC, 0),
         {{"K1ABC", B20, CW, 140250, "599001", 0},
          {"K2ABC", B20, CW, 140300, "599002", 2},
          {"DL1ABC", B20, CW, 140350, "599003", 4},
          {"PA3ABC", B20, CW, 140400, "599ZH", 6},
          {"K1ABC", B40, CW, 70250, "599004", 8}},
         {1, 1, 1, 1, 1},
         25,
         {{1, {}, 16}}},

        // DL1XYZ, PACC CW: only Dutch stations, 1 each; provinces multiply.
        //   0 PA3ABC 20 m NH   1 PA0ABC 20 m ZH   2 K1ABC 20 m: 0   3 PA3ABC 40 m NH
        // points 3; provinces 20 m {NH, ZH} + 40 m {NH} = 3: 9. PA0ABC sends XX: 3 x 2 = 6.
        {"PACC, Germany",
         station("DL1XYZ", "001", QX_CONTEST_PACC, 0),
         {{"PA3ABC", B20, CW, 140250, "599NH", 0},
          {"PA0ABC", B20, CW, 140300, "599ZH", 2},
          {"K1ABC", B20, CW, 140350, "599002", 4},
          {"PA3ABC", B40, CW, 70250, "599NH", 6}},
         {1, 1, 0, 1},
         9,
         {{1, received("599XX"), 6}}},

        // DL1XYZ/P, IARU Region 1 Field Day CW: portable stations 4 in Europe and 6 elsewhere,
        // fixed ones 2 and 3.
        //   20 m: F5ABC/P 4, G4ABC 2, K1ABC 3   40 m: F5ABC/P 4, JA1ABC/P 6, SP9ABC/M 4
        // points 23; countries 20 m {F, G, K} + 40 m {F, JA, SP} = 6: 138.
        // Delete G4ABC: 21 x 5 = 105. F5ABC on 20 m logged without /P: 19 x 5 = 95.
        {"IARU R1 Field Day, portable",
         station("DL1XYZ/P", "001", QX_CONTEST_IARU_FD_R1_GENERIC, 0),
         {{"F5ABC/P", B20, CW, 140250, "599001", 0},
          {"G4ABC", B20, CW, 140300, "599002", 2},
          {"K1ABC", B20, CW, 140350, "599003", 4},
          {"F5ABC/P", B40, CW, 70250, "599004", 6},
          {"JA1ABC/P", B40, CW, 70300, "599005", 8},
          {"SP9ABC/M", B40, CW, 70350, "599006", 10}},
         {4, 2, 3, 4, 6, 4},
         138,
         {{1, {}, 105}, {0, [](tagQSO_v4& q) { setCall(q, "F5ABC"); }, 95}}},

        // The same log from a fixed DL1XYZ: G4ABC and K1ABC are not valid.
        // points 18; countries 20 m {F} + 40 m {F, JA, SP} = 4: 72.
        {"IARU R1 Field Day, fixed",
         station("DL1XYZ", "001", QX_CONTEST_IARU_FD_R1_DARC, 0),
         {{"F5ABC/P", B20, CW, 140250, "599001", 0},
          {"G4ABC", B20, CW, 140300, "599002", 2},
          {"K1ABC", B20, CW, 140350, "599003", 4},
          {"F5ABC/P", B40, CW, 70250, "599004", 6},
          {"JA1ABC/P", B40, CW, 70300, "599005", 8},
          {"SP9ABC/M", B40, CW, 70350, "599006", 10}},
         {4, 0, 0, 4, 6, 4},
         72,
         {}},

        // G4XYZ/P, RSGB field day CW: the generic points, doubled on 160 m and 10 m; the score is
        // the points alone.  0 F5ABC/P 160 m: 8   1 DL1ABC 20 m: 2   2 K1ABC 10 m: 6   -> 16.
        {"IARU R1 Field Day, RSGB CW",
         station("G4XYZ/P", "001", QX_CONTEST_IARU_FD_R1_RSGB, 0),
         {{"F5ABC/P", B160, CW, 18250, "599001", 0},
          {"DL1ABC", B20, CW, 140250, "599002", 2},
          {"K1ABC", B10, CW, 280250, "599003", 4}},
         {8, 2, 6},
         16,
         {}},

        // G4XYZ/P, RSGB field day SSB: Europe, Africa, CQ zones 17 to 19, ITU zone 39 and JT
        // score 5 portable and 2 fixed; the rest 3.
        //   0 F5ABC/P: 5   1 UA9ABC (zone 17): 2   2 K1ABC: 3   3 4X1ABC (ITU 39): 2   4 JT1ABC: 2
        // points 14; countries {F, UA9, K, 4X, JT} = 5: 70.
        {"IARU R1 Field Day, RSGB SSB",
         station("G4XYZ/P", "001", QX_CONTEST_IARU_FD_R1_RSGB, 1),
         {{"F5ABC/P", B20, SSB, 142500, "59001", 0},
          {"UA9ABC", B20, SSB, 142600, "59002", 2},
          {"K1ABC", B20, SSB, 142700, "59003", 4},
          {"4X1ABC", B20, SSB, 142800, "59004", 6},
          {"JT1ABC", B20, SSB, 142900, "59005", 8}},
         {5, 2, 3, 2, 2},
         70,
         {}},

        // F5XYZ (JN18), TOEC CW: 3 with a mobile station or another continent, else 1; grid fields.
        //   0 DL1ABC 20 m JO31: 1   1 G4ABC 20 m IO91: 1   2 K1ABC 20 m FN31: 3   3 DL2ABC 20 m JO62: 1
        //   4 DL1ABC/M 40 m JO31: 3   5 SP9ABC 40 m XX99 (no square): 1
        // points 10; fields 20 m {JO, IO, FN} + 40 m {JO} = 4: 40. Delete DL1ABC/M: 7 x 3 = 21.
        {"TOEC",
         station("F5XYZ", "JN18", QX_CONTEST_TOECC, 0),
         {{"DL1ABC", B20, CW, 140250, "599JO31", 0},
          {"G4ABC", B20, CW, 140300, "599IO91", 2},
          {"K1ABC", B20, CW, 140350, "599FN31", 4},
          {"DL2ABC", B20, CW, 140400, "599JO62", 6},
          {"DL1ABC/M", B40, CW, 70250, "599JO31", 8},
          {"SP9ABC", B40, CW, 70300, "599XX99", 10}},
         {1, 1, 3, 1, 3, 1},
         40,
         {{4, {}, 21}}},

        // F5XYZ/M, TOEC: a mobile own station scores 3 everywhere. 2 x 3 on 20 m, fields {JO, IO}: 12.
        {"TOEC, mobile",
         station("F5XYZ/M", "JN18", QX_CONTEST_TOECC, 0),
         {{"DL1ABC", B20, CW, 140250, "599JO31", 0}, {"G4ABC", B20, CW, 140300, "599IO91", 2}},
         {3, 3},
         12,
         {}},

        // DL1XYZ (95), MRAI mixed on 80 m: 5 for DA0BCC, DL0LA and DQ4W, else 1; years per mode.
        //   0 DL0LA CW 95: 5   1 DL0LAB CW 01: 1   2 G4ABC SSB 95: 1   3 F5ABC RTTY 00: 1
        //   4 DQ4W SSB 01: 5   5 K1ABC CW 99: 1
        // points CW 7 + SSB 6 + RTTY 1 = 14; years CW {95, 01, 99} + SSB {95, 01} + RTTY {00} = 6: 84.
        // Delete DL0LA: 9 x 5 = 45.
        {"MRAI",
         station("DL1XYZ", "95", QX_CONTEST_MRAI, 2),
         {{"DL0LA", B80, CW, 35250, "59995", 0},
          {"DL0LAB", B80, CW, 35300, "59901", 2},
          {"G4ABC", B80, SSB, 37500, "5995", 4},
          {"F5ABC", B80, RTTY, 35800, "59900", 6},
          {"DQ4W", B80, SSB, 37600, "5901", 8},
          {"K1ABC", B80, CW, 35350, "59999", 10}},
         {5, 1, 1, 1, 5, 1},
         84,
         {{0, {}, 45}}},

        // DL1XYZ, Marconi HF CW: 1 a QSO, countries per band.
        //   20 m DL1ABC, K1ABC   40 m K1ABC, G4ABC: 4 x 4 = 16. Delete DL1ABC: 3 x 3 = 9.
        {"Marconi HF",
         station("DL1XYZ", "001", QX_CONTEST_MARCONI_HF, 0),
         {{"DL1ABC", B20, CW, 140250, "599001", 0},
          {"K1ABC", B20, CW, 140300, "599002", 2},
          {"K1ABC", B40, CW, 70250, "599003", 4},
          {"G4ABC", B40, CW, 70300, "599004", 6}},
         {1, 1, 1, 1},
         16,
         {{0, {}, 9}}},

        // DL1XYZ (28), Samuel Morse CW: another continent 5, the own country 1, the rest of the
        // own continent 3; each country counts once over all bands.
        //   0 DL1ABC 20 m: 1   1 F5ABC 20 m: 3   2 K1ABC 20 m: 5   3 K1ABC 40 m: 5   4 JA1ABC 15 m: 5
        // points 19; countries {DL, F, K, JA} = 4: 76. Delete K1ABC on 20 m: 14 x 4 = 56.
        {"Samuel Morse",
         station("DL1XYZ", "28", QX_CONTEST_SMMC, 0),
         {{"DL1ABC", B20, CW, 140250, "59928", 0},
          {"F5ABC", B20, CW, 140300, "59927", 2},
          {"K1ABC", B20, CW, 140350, "59908", 4},
          {"K1ABC", B40, CW, 70250, "59908", 6},
          {"JA1ABC", B15, CW, 210250, "59945", 8}},
         {1, 3, 5, 5, 5},
         76,
         {{2, {}, 56}}},
    };
}

TEST_F(WestEuScore, EachRuleSetScoresItsLogAndRescoresOnDeleteAndEdit)
{
    expectRescored(scoreCases());
}

// Which side of a contest the own station is on, and what follows from it.
TEST_F(WestEuScore, OwnStationSides)
{
    const struct {
        const char* name;
        Station own;
        int dx, multKinds, serials;
        const char* ownStation;
    } cases[] = {
        {"REF, France", station("F5XYZ", "75", QX_CONTEST_REF_HF, 0), 0, 3, 0, "F5XYZ/75"},
        {"REF, Martinique", station("FM5XYZ", "FM", QX_CONTEST_REF_HF, 0), 0, 3, 0, "FM5XYZ"},
        {"REF, a French ship", station("F5XYZ/MM", "75", QX_CONTEST_REF_HF, 0), 1, 2, 1, "F5XYZ/MM/75"},
        {"REF, Germany", station("DL1XYZ", "001", QX_CONTEST_REF_HF, 0), 1, 2, 1, "DL1XYZ"},
        {"Helvetia, Switzerland", station("HB9XYZ", "BE", QX_CONTEST_HELVETIA, 0), 0, 3, 0, "HB9XYZ"},
        {"Helvetia, Germany", station("DL1XYZ", "001", QX_CONTEST_HELVETIA, 0), 1, 3, 1, "DL1XYZ"},
        {"UBA DX, Belgium", station("ON4XYZ", "ATH", QX_CONTEST_UBADX, 0), 0, 1, 1, "ON4XYZ"},
        {"UBA DX, Germany", station("DL1XYZ", "001", QX_CONTEST_UBADX, 0), 1, 11, 1, "DL1XYZ"},
        {"UBA spring, Belgium", station("ON4XYZ", "ATH", QX_CONTEST_UBA_SPRING_2M, 0), 0, 3, 1, "ON4XYZ"},
        {"ON contest, Germany", station("DL1XYZ", "001", QX_CONTEST_ON_6M, 0), 1, 2, 1, "DL1XYZ"},
        {"King of Spain, Spain", station("EA8XYZ", "TF", QX_CONTEST_KING_OF_SPAIN, 0), 0, 3, 0, "EA8XYZ"},
        {"King of Spain, Germany", station("DL1XYZ", "001", QX_CONTEST_KING_OF_SPAIN, 0), 1, 3, 1, "DL1XYZ"},
        {"PACC, Netherlands", station("PA3XYZ", "NH", QX_CONTEST_PACC, 0), 0, 128, 0, "PA3XYZ (NH)"},
        {"PACC, Germany", station("DL1XYZ", "001", QX_CONTEST_PACC, 0), 1, 2, 1, "DL1XYZ"},
        {"R1 Field Day", station("DL1XYZ/P", "001", QX_CONTEST_IARU_FD_R1_GENERIC, 0), 0, 1, 1, "DL1XYZ/P"},
        {"RSGB field day CW", station("G4XYZ/P", "001", QX_CONTEST_IARU_FD_R1_RSGB, 0), 0, 0, 1, "G4XYZ/P"},
        {"RSGB field day SSB", station("G4XYZ/P", "001", QX_CONTEST_IARU_FD_R1_RSGB, 1), 0, 1, 1, "G4XYZ/P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPatched(c.own, {}, {});
        EXPECT_EQ(RULES_isOwnStationDx(), c.dx);
        EXPECT_EQ(RULES_getMultiplierKinds(), c.multKinds);
        EXPECT_EQ(RULES_usesSerialNumbers(), c.serials);
        std::string own;
        RULES_formatOwnStation(&own);
        EXPECT_EQ(own, c.ownStation);
        LOG_openLog("", 1);
    }
}

TEST_F(WestEuScore, BandsAndSummaryRowsOfEachRuleSet)
{
    const struct {
        int contest, modeCategory;
        std::vector<int> bands;
    } cases[] = {
        {QX_CONTEST_REF_HF, 0, {B80, B40, B20, B15, B10}},
        {QX_CONTEST_REF_160, 0, {B160}},
        {QX_CONTEST_HELVETIA, 0, {B160, B80, B40, B20, B15, B10}},
        {QX_CONTEST_UBADX, 0, {B80, B40, B20, B15, B10}},
        {QX_CONTEST_UBA_SPRING_80M, 0, {B80}},
        {QX_CONTEST_UBA_SPRING_6M, 0, {B6}},
        {QX_CONTEST_UBA_SPRING_2M, 0, {B2}},
        {QX_CONTEST_ON_80M, 0, {B80, B40}},
        {QX_CONTEST_ON_6M, 0, {B6}},
        {QX_CONTEST_ON_2M, 0, {B2}},
        {QX_CONTEST_KING_OF_SPAIN, 0, {B160, B80, B40, B20, B15, B10}},
        {QX_CONTEST_PACC, 0, {B160, B80, B40, B20, B15, B10}},
        {QX_CONTEST_IARU_FD_R1_GENERIC, 0, {B160, B80, B40, B20, B15, B10}},
        {QX_CONTEST_IARU_FD_R1_RSGB, 0, {B160, B80, B40, B20, B15, B10}},
        {QX_CONTEST_IARU_FD_R1_RSGB, 1, {B80, B40, B20, B15, B10}},
        {QX_CONTEST_TOECC, 0, {B160, B80, B40, B20, B15, B10}},
        {QX_CONTEST_MRAI, 2, {B80}},
        {QX_CONTEST_MARCONI_HF, 0, {B160, B80, B40, B20, B15, B10}},
        {QX_CONTEST_SMMC, 0, {B80, B40, B20, B15, B10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        openPatched(station("DL1XYZ", "001", c.contest, c.modeCategory), {}, {});
        std::vector<int> bands;
        for (int i = 0; i < RULES_getBandCount(); ++i)
            bands.push_back(RULES_getBand(i));
        EXPECT_EQ(bands, c.bands);
        // Header, band rows (MRAI: its three mode rows), totals and score line.
        const int rows = c.contest == QX_CONTEST_MRAI ? 3 : int(c.bands.size());
        EXPECT_EQ(RULES_getSummaryRowCount(), rows + 3);
        tagSUMMARY_CELL cell;
        EXPECT_GE(RULES_getSummaryCell(rows + 2, 0, &cell, 0), 0);
        EXPECT_LT(RULES_getSummaryCell(rows + 3, 0, &cell, 0), 0);
        LOG_openLog("", 1);
    }
}

// The MRAI summary's rows are the three modes of its one band, each with its own years.
TEST_F(WestEuScore, MraiRowsAreModes)
{
    openPatched(station("DL1XYZ", "95", QX_CONTEST_MRAI, 2),
                {{"DL0LA", B80, CW, 35250, "59995", 0},
                 {"G4ABC", B80, SSB, 37500, "5995", 2},
                 {"F5ABC", B80, RTTY, 35800, "59900", 4},
                 {"F6ABC", B80, RTTY, 35900, "59901", 6}},
                {});
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(cellText(1 + mode, 0), std::string(RULES_getModeTextOf(mode, 0)) + " ");
    EXPECT_EQ(cellText(1, 3), "1 ");
    EXPECT_EQ(cellText(2, 3), "1 ");
    EXPECT_EQ(cellText(3, 3), "2 ");
    EXPECT_EQ(cellText(3, 4), "2 ");
    EXPECT_EQ(cellText(4, 3), "4 "); // years in total
    EXPECT_EQ(score(), 8 * 4);
}

// The Helvetia mixed summary counts CW, SSB and RTTY, and averages over all three.
TEST_F(WestEuScore, HelvetiaMixedAveragesOverThreeModes)
{
    openPatched(station("HB9XYZ", "BE", QX_CONTEST_HELVETIA, 2),
                {{"HB9ABC", B20, CW, 140250, "599ZH", 0},
                 {"DL1ABC", B20, SSB, 142500, "59001", 2},
                 {"K1ABC", B20, RTTY, 140800, "599002", 4}},
                {});
    const int row20 = 4; // 160 80 40 20
    EXPECT_EQ(cellText(row20, 1), "1 ");
    EXPECT_EQ(cellText(row20, 2), "1 ");
    EXPECT_EQ(cellText(row20, 3), "1 ");
    EXPECT_EQ(cellText(row20, 7), "4.67 "); // 14 points over 3 QSOs
    EXPECT_EQ(cellText(7, 7), "4.67 "); // totals
    // countries {HB, DL, K} + cantons {ZH}: 4 x 14.
    EXPECT_EQ(score(), 56);
}

// Foreign PACC stations never count call areas, whatever they worked.
TEST_F(WestEuScore, PaccForeignStationShowsNoCountries)
{
    openPatched(station("DL1XYZ", "001", QX_CONTEST_PACC, 0),
                {{"PA3ABC", B20, CW, 140250, "599NH", 0}, {"K1ABC", B20, CW, 140300, "599002", 2}}, {});
    const int row20 = 4, totals = 7;
    EXPECT_EQ(cellText(row20, 3), "0 ");
    EXPECT_EQ(cellText(totals, 3), "0 ");
}

TEST_F(WestEuScore, ExchangeValues)
{
    // REF departments: 2A and 2B are Corsica, 20 is none; the key of 01 is 1.
    openPatched(station("F5XYZ", "75", QX_CONTEST_REF_HF, 0), {}, {});
    for (const auto& [text, found] : std::vector<std::pair<std::string, bool>> {
             {"2A", true}, {"2B", true}, {"20", false}, {"1", true}, {"FM", true}, {"96", false}})
        EXPECT_EQ(isExchangeMultiplier(text.c_str()), found) << text;
    LOG_openLog("", 1);

    // King of Spain: the society's SMR is a province.
    openPatched(station("EA1XYZ", "LE", QX_CONTEST_KING_OF_SPAIN, 0), {}, {});
    for (const char* text : {"SMR", "M", "GC", "CE"})
        EXPECT_TRUE(isExchangeMultiplier(text)) << text;
    EXPECT_FALSE(isExchangeMultiplier("EA0"));
    LOG_openLog("", 1);

    // Samuel Morse: the ITU zone, digits only.
    openPatched(station("DL1XYZ", "28", QX_CONTEST_SMMC, 0), {}, {});
    for (const auto& [text, ok] : std::vector<std::pair<const char*, int>> {{"28", 1}, {"8", 1}, {"2 8", 0}, {"2B", 0}})
        EXPECT_EQ(RULES_checkExchangeValue("K1ABC", text, nullptr), ok) << text;
    LOG_openLog("", 1);

    // MRAI years as sent (05, 00) and Helvetia cantons (numbers are exchange words too).
    openPatched(station("DL1XYZ", "95", QX_CONTEST_MRAI, 2), {}, {});
    for (const auto& [word, kind] : std::vector<std::pair<const char*, int>> {
             {"95", 3}, {"05", 3}, {"00", 3}, {"5", 3}, {"24", 0}, {"ZH", 0}, {"", 0}})
        EXPECT_EQ(RULES_classifyExchangeWord(word), kind) << word;
    LOG_openLog("", 1);
    openPatched(station("HB9XYZ", "BE", QX_CONTEST_HELVETIA, 0), {}, {});
    for (const auto& [word, kind] : std::vector<std::pair<const char*, int>> {{"ZH", 3}, {"599", 3}, {"XY", 0}})
        EXPECT_EQ(RULES_classifyExchangeWord(word), kind) << word;
}

// The REF wanted list (REFHF.MW in the configuration folder) names departments per band.
TEST_F(WestEuScore, RefWantedListNamesDepartments)
{
    qxtest::writeFile(QxApp().GetCfgPath() + "REFHF.MW", "# wanted\n2A) 20 15\nFM:\n");
    openPatched(station("F5XYZ", "75", QX_CONTEST_REF_HF, 0), {{"F6ABC", B20, CW, 140250, "59975", 0}}, {});
    ASSERT_TRUE(WANTED_isLoaded());
    tagQSO_v4 q = *LOG_getQso(0);
    setCall(q, "TK5ABC");
    std::strcpy(q.szRcvd, "5992A");
    q.nEntity = 0;
    tagCTY_ENTITY e {};
    ASSERT_TRUE(CTY_lookupCallsign("TK5ABC", &e));
    q.nEntity = e.nEntity;
    EXPECT_TRUE(WANTED_check(&q));
    EXPECT_EQ(WANTED_getText(), "20 15");
}

// The French summary labels follow the user-interface language.
TEST_F(WestEuScore, RefSummaryIsLocalisedInFrench)
{
    STRINGS_setLanguage(LANG_FRENCH, {});
    openPatched(station("F5XYZ", "75", QX_CONTEST_REF_HF, 0), {}, {});
    EXPECT_EQ(RULES_hasLocalizedSummary(), 1);
    LOG_openLog("", 1);
    openPatched(station("ON4XYZ", "ATH", QX_CONTEST_ON_80M, 0), {}, {});
    EXPECT_EQ(RULES_hasLocalizedSummary(), 1);
    LOG_openLog("", 1);
    STRINGS_setLanguage(LANG_ENGLISH, {});
    openPatched(station("F5XYZ", "75", QX_CONTEST_REF_HF, 0), {}, {});
    EXPECT_EQ(RULES_hasLocalizedSummary(), 0);
}

} // namespace
