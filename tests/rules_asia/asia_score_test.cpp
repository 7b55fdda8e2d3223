// Each island, Asian and Pacific rule set scoring a small log opened as the program opens
// it: the points of every QSO, the score of the summary read in row order, and the score
// again after a QSO is deleted and one is edited. The hand-worked figures are in the comments.
#include "../rules_na/na_log_fixture.h"

#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <cstring>

namespace {

using namespace natest;

Station station(const char* call, const char* sent, int contest, int modeCategory, int category = 1)
{
    Station s;
    s.call = call;
    s.sent = sent;
    s.contest = contest;
    s.modeCategory = modeCategory;
    s.category = category;
    return s;
}

void setCall(tagQSO_v4& q, const char* call)
{
    std::memset(q.szLoggedCall, 0, sizeof q.szLoggedCall);
    std::strncpy(q.szLoggedCall, call, sizeof q.szLoggedCall - 1);
}

constexpr int64_t kBefore2022 = 1561248000; // 2019-06-23 00:00 UTC, before the JIDX exclusion

class AsiaScore : public NaLog {
protected:
    void SetUp() override
    {
        NaLog::SetUp();
        // A short IOTA list: EU-999 is well formed but not listed.
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "IOTA.DAT",
                          "EU-005 Great Britain\nEU-115 Ireland\nOC-001 Australia\n");
        // Two oblasts of Asiatic Russia: Irkutsk is in the Asia-Pacific list, Omsk is not.
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "CTY_OBL.DAT",
                          "Irkutsk: 18: 32: AS: 52.0: -104.0: -8.0: IR:\n    UA0S;\n"
                          "Omsk: 17: 31: AS: 55.0: -73.0: -6.0: OM:\n    UA9M;\n");
    }
};

std::vector<RescoreCase> scoreCases()
{
    return {
        // JA1XYZ, All Asian CW, age exchange:
        //   0 DL1ABC 20 m 3   1 BY1AA 20 m 1   2 BY1AA 160 m 3   3 JA2ABC 20 m own entity: invalid, 0
        //   4 W1AW 10 m 2 x 3 = 6   5 VK2ABC 80 m 2 x 3 = 6
        // points 19; countries 20 m {DL, BY}, 160 m {BY}, 10 m {K}, 80 m {VK} = 5: 95.
        // Delete DL1ABC: 16 x 4 = 64. BY1AA on 20 m edited to DL1ABC: 18 x 4 = 72.
        {"All Asian, Japan",
         station("JA1XYZ", "45", QX_CONTEST_ALL_ASIAN, 0),
         {{"DL1ABC", B20, CW, 140250, "59940", 0},
          {"BY1AA", B20, CW, 140300, "59933", 2},
          {"BY1AA", B160, CW, 18250, "59933", 4},
          {"JA2ABC", B20, CW, 140350, "59950", 6},
          {"W1AW", B10, CW, 280250, "59960", 8},
          {"VK2ABC", B80, CW, 35250, "59970", 10}},
         {3, 1, 3, 0, 6, 6},
         95,
         {{0, {}, 64}, {0, [](tagQSO_v4& q) { setCall(q, "DL1ABC"); }, 72}}},

        // DL1XYZ, All Asian CW: only Asian stations count; the WPX prefixes of Asia.
        //   0 JA1ABC 10 m 2; JA1   1 W1AW 20 m not Asian, 0   2 BY1AA 20 m 1; BY1   3 JA1DEF 20 m 1; JA1
        //   4 JA1ABC/MM 20 m maritime mobile, 0
        // points 4; prefixes 10 m {JA1}, 20 m {BY1, JA1} = 3: 12. Delete JA1ABC on 10 m: 2 x 2 = 4.
        {"All Asian, Germany",
         station("DL1XYZ", "40", QX_CONTEST_ALL_ASIAN, 0),
         {{"JA1ABC", B10, CW, 280250, "59940", 0},
          {"W1AW", B20, CW, 140250, "59960", 2},
          {"BY1AA", B20, CW, 140300, "59933", 4},
          {"JA1DEF", B20, CW, 140350, "59950", 6},
          {"JA1ABC/MM", B20, CW, 140400, "59950", 8}},
         {2, 0, 1, 1, 0},
         12,
         {{0, {}, 4}}},

        // DL1XYZ, YOTA CW 20 m, the age after the report:
        //   0 OH1AA 11: 13   1 SM5BB 25: 10   2 K1ABC 30, another continent: 2   3 F5ABC 30, Europe: 1
        //   4 G4ABC 4: 0
        // points 26; ages {11, 25, 30} = 3: 78. Delete OH1AA: 13 x 2 = 26.
        // K1ABC's age edited to 12: 23 x 3 = 69.
        {"YOTA",
         station("DL1XYZ", "30", QX_CONTEST_YOTA, 0),
         {{"OH1AA", B20, CW, 140250, "59911", 0},
          {"SM5BB", B20, CW, 140300, "59925", 2},
          {"K1ABC", B20, CW, 140350, "59930", 4},
          {"F5ABC", B20, CW, 140400, "59930", 6},
          {"G4ABC", B20, CW, 140450, "5994", 8}},
         {13, 10, 2, 1, 0},
         78,
         {{0, {}, 26}, {1, [](tagQSO_v4& q) { std::strcpy(q.szRcvd, "59912"); }, 69}}},

        // G3XYZ on EU-005, IOTA CW: 5 for the own island or no reference, 15 for another island.
        //   0 GM3AA 20 m EU005 5; EU005   1 DL1ABC 20 m 5   2 EI2AA 20 m EU115 15; EU115
        //   3 F5AA 40 m EU999 not listed: scored as no reference, 5   4 EI2AA 40 m EU115 15; EU115
        // The misc-info tracker still files the unlisted EU999 (marked "?"), so it counts as a reference.
        // points 45; references 20 m 2 + 40 m 2 = 4: 180. Delete GM3AA: 40 x 3 = 120.
        // DL1ABC edited to send OC001: 50 x 4 = 200.
        {"IOTA from an island",
         station("G3XYZ", "EU005", QX_CONTEST_IOTA, 0),
         {{"GM3AA", B20, CW, 140250, "599001", 0, "", 0, "EU005"},
          {"DL1ABC", B20, CW, 140300, "599002", 2},
          {"EI2AA", B20, CW, 140350, "599003", 4, "", 0, "EU115"},
          {"F5AA", B40, CW, 70250, "599004", 6, "", 0, "EU999"},
          {"EI2AA", B40, CW, 70300, "599005", 8, "", 0, "EU115"}},
         {5, 5, 15, 5, 15},
         180,
         {{0, {}, 120}, {0, [](tagQSO_v4& q) { std::strcpy(q.szMiscInfo, "OC001"); }, 200}}},

        // DL1XYZ on the mainland (sends DX), IOTA mixed: 15 for an island, 2 for the mainland;
        // the same reference counts once in CW and once in SSB.
        //   0 EI2AA 20 m CW EU115 15   1 EI2AA 20 m SSB EU115 15   2 F5AA 20 m CW 2   3 F5AA 40 m SSB EU999 2
        // points 34; CW references {EU115} 1 + SSB references 20 m {EU115}, 40 m {EU999} 2 = 3: 102.
        // Delete EI2AA SSB: 19 x 2 = 38.
        {"IOTA mixed from the mainland",
         station("DL1XYZ", "DX", QX_CONTEST_IOTA, 2),
         {{"EI2AA", B20, CW, 140250, "599001", 0, "", 0, "EU115"},
          {"EI2AA", B20, SSB, 142500, "59002", 2, "", 0, "EU115"},
          {"F5AA", B20, CW, 140300, "599003", 4},
          {"F5AA", B40, SSB, 71500, "59004", 6, "", 0, "EU999"}},
         {15, 15, 2, 2},
         102,
         {{1, {}, 38}}},

        // JA1XYZ, JIDX CW (a Japanese station): 4 on 160 m, 2 on 80 and 10 m, 1 elsewhere, only
        // for stations outside Japan; countries and CQ zones.
        //   0 DL1ABC 160 m 14: 4   1 JA2ABC 20 m: invalid, 0   2 W1AW 20 m 05: 1   3 UA3AA 20 m 16: 0, 2022-2026
        // points 5; countries 160 m {DL}, 20 m {K} = 2, zones {14}, {05} = 2: 20.
        // Delete DL1ABC: 1 x 2 = 2. UA3AA moved to 2019: it counts, 2 x 4 = 8.
        {"JIDX, Japan",
         station("JA1XYZ", "25", QX_CONTEST_JIDX, 0),
         {{"DL1ABC", B160, CW, 18250, "59914", 0},
          {"JA2ABC", B20, CW, 140250, "59925", 2},
          {"W1AW", B20, CW, 140300, "59905", 4},
          {"UA3AA", B20, CW, 140350, "59916", 6}},
         {4, 0, 1, 0},
         20,
         {{0, {}, 2}, {2, [](tagQSO_v4& q) { q.lgmtTime = kBefore2022 + 3600; }, 8}}},

        // DL1XYZ, JIDX CW: only Japanese stations count; their prefectures.
        //   0 JA1ABC 20 m 13: 1   1 JA2ABC 80 m 20: 2   2 W1AW 20 m: invalid, 0   3 JA1ABC 160 m 13: 4
        // points 7; prefectures 20 m {13}, 80 m {20}, 160 m {13} = 3: 21. Delete JA2ABC: 5 x 2 = 10.
        {"JIDX, Germany",
         station("DL1XYZ", "14", QX_CONTEST_JIDX, 0),
         {{"JA1ABC", B20, CW, 140250, "59913", 0},
          {"JA2ABC", B80, CW, 35250, "59920", 2},
          {"W1AW", B20, CW, 140300, "59905", 4},
          {"JA1ABC", B160, CW, 18250, "59913", 6}},
         {1, 2, 0, 4},
         21,
         {{1, {}, 10}}},

        // JA1XYZ, KCJ CW: 1 for Japan, 2 for the world; districts and CQ zones.
        //   0 JA2ABC 20 m AC 1   1 DL1ABC 20 m 14 2   2 JA3ABC 40 m OS 1
        // points 4; 20 m {AC, 14}, 40 m {OS} = 3: 12. Delete DL1ABC: 2 x 2 = 4.
        {"KCJ, Japan",
         station("JA1XYZ", "TK", QX_CONTEST_KCJ, 0),
         {{"JA2ABC", B20, CW, 140250, "599AC", 0},
          {"DL1ABC", B20, CW, 140300, "59914", 2},
          {"JA3ABC", B40, CW, 70250, "599OS", 4}},
         {1, 2, 1},
         12,
         {{1, {}, 4}}},

        // DL1XYZ, KCJ CW: 2 for Japan, 1 for any other station; districts only.
        //   0 JA1ABC 20 m TK 2   1 W1AW 20 m 1   2 JA8ABC 20 m HD 2
        // points 5; 20 m {TK, HD} = 2: 10. Delete JA8ABC: 3 x 1 = 3.
        {"KCJ, Germany",
         station("DL1XYZ", "EU", QX_CONTEST_KCJ, 0),
         {{"JA1ABC", B20, CW, 140250, "599TK", 0},
          {"W1AW", B20, CW, 140300, "599", 2},
          {"JA8ABC", B20, CW, 140350, "599HD", 4}},
         {2, 1, 2},
         10,
         {{2, {}, 3}}},

        // JA1XYZ, KCJ Topband: 160 m only, the KCJ points.
        //   0 JA2ABC AC 1   1 DL1ABC 14 2   points 3; {AC, 14} = 2: 6. Delete JA2ABC: 2 x 1 = 2.
        {"KCJ Topband",
         station("JA1XYZ", "TK", QX_CONTEST_KCJ_TOPBAND, 0),
         {{"JA2ABC", B160, CW, 18250, "599AC", 0}, {"DL1ABC", B160, CW, 18300, "59914", 2}},
         {1, 2},
         6,
         {{0, {}, 2}}},

        // VK2XYZ, Oceania DX CW: points by band; "/P" calls give no prefix.
        //   0 DL1ABC 160 m 20; DL1   1 W1AW 20 m 1; W1   2 ZL2AA/P 20 m 1   3 JA1ABC 15 m 2; JA1
        // points 24; prefixes 160 m {DL1}, 20 m {W1}, 15 m {JA1} = 3: 72. Delete DL1ABC: 4 x 2 = 8.
        {"Oceania DX, Australia",
         station("VK2XYZ", "001", QX_CONTEST_OCDXC, 0),
         {{"DL1ABC", B160, CW, 18250, "599001", 0},
          {"W1AW", B20, CW, 140250, "599002", 2},
          {"ZL2AA/P", B20, CW, 140300, "599003", 4},
          {"JA1ABC", B15, CW, 210250, "599004", 6}},
         {20, 1, 1, 2},
         72,
         {{0, {}, 8}}},

        // DL1XYZ, Oceania DX CW: only Oceania counts.
        //   0 VK2AA 20 m 1; VK2   1 F5AA 20 m: invalid, 0   2 ZL1AA 40 m 5; ZL1
        // points 6; prefixes 20 m {VK2}, 40 m {ZL1} = 2: 12. Delete ZL1AA: 1 x 1 = 1.
        {"Oceania DX, Germany",
         station("DL1XYZ", "001", QX_CONTEST_OCDXC, 0),
         {{"VK2AA", B20, CW, 140250, "599001", 0},
          {"F5AA", B20, CW, 140300, "599002", 2},
          {"ZL1AA", B40, CW, 70250, "599003", 4}},
         {1, 0, 5},
         12,
         {{2, {}, 1}}},

        // DL1XYZ, Asia Pacific Sprint CW: only Asia-Pacific stations count, 1 point each;
        // a UA9 call counts in Irkutsk (IR), not in Omsk (OM).
        //   0 JA1AA 1; JA1   1 F5AA 0   2 UA0SAA 1; UA0   3 UA9MAA 0
        // points 2; prefixes 2: 4. Delete JA1AA: 1 x 1 = 1.
        {"Asia Pacific Sprint, Germany",
         station("DL1XYZ", "001", QX_CONTEST_AP_SPRINT, 0),
         {{"JA1AA", B20, CW, 140250, "599001", 0},
          {"F5AA", B20, CW, 140300, "599002", 2},
          {"UA0SAA", B20, CW, 140350, "599003", 4},
          {"UA9MAA", B20, CW, 140400, "599004", 6}},
         {1, 0, 1, 0},
         4,
         {{0, {}, 1}}},

        // JA1XYZ, Asia Pacific Sprint CW: an Asia-Pacific station works everybody.
        //   0 DL1ABC 20 m 1; DL1   1 VK2AA 20 m 1; VK2   2 JA2AA 40 m 1; JA2
        // points 3; prefixes 3: 9. Delete DL1ABC: 2 x 2 = 4.
        {"Asia Pacific Sprint, Japan",
         station("JA1XYZ", "001", QX_CONTEST_AP_SPRINT, 0),
         {{"DL1ABC", B20, CW, 140250, "599001", 0},
          {"VK2AA", B20, CW, 140300, "599002", 2},
          {"JA2AA", B40, CW, 70250, "599003", 4}},
         {1, 1, 1},
         9,
         {{0, {}, 4}}},

        // DL1XYZ, WAPC CW: 6 for China on another continent, 1 and 3 for the rest; weights
        // 80 m 4, 40 and 10 m 2, other bands 1.
        //   0 BY1AA 80 m BJ 6 x 4 = 24   1 BY4AA 20 m SH 6   2 F5AA 20 m 1   3 W1AW 40 m 3 x 2 = 6
        // points 37; countries 80 m {BY}, 20 m {BY, F}, 40 m {K} = 4, provinces {BJ}, {SH} = 2: 222.
        // Delete BY1AA: 13 x (3 + 1) = 52.
        {"WAPC, Germany",
         station("DL1XYZ", "001", QX_CONTEST_WAPC, 0),
         {{"BY1AA", B80, CW, 35250, "599BJ", 0},
          {"BY4AA", B20, CW, 140250, "599SH", 2},
          {"F5AA", B20, CW, 140300, "599001", 4},
          {"W1AW", B40, CW, 70250, "599002", 6}},
         {24, 6, 1, 6},
         222,
         {{0, {}, 52}}},

        // BY1XYZ, WAPC CW: 1 for China and Asia, 3 for other continents, weighted.
        //   0 DL1ABC 40 m 3 x 2 = 6   1 BY4AA 20 m SH 1   2 JA1ABC 20 m 1
        // points 8; countries 40 m {DL}, 20 m {BY, JA} = 3, provinces {SH} = 1: 32.
        // Delete DL1ABC: 2 x 3 = 6.
        {"WAPC, China",
         station("BY1XYZ", "BJ", QX_CONTEST_WAPC, 0),
         {{"DL1ABC", B40, CW, 70250, "599001", 0},
          {"BY4AA", B20, CW, 140250, "599SH", 2},
          {"JA1ABC", B20, CW, 140300, "599002", 4}},
         {6, 1, 1},
         32,
         {{0, {}, 6}}},

        // EI2XYZ (DUB), CQIR CW: 3 a CW QSO, doubled with a listed county in the info field.
        //   0 EI3AA 20 m COR 6   1 G4AA 20 m 3   2 EI4AA 20 m XYZ, not a county: 3   3 EI5AA 40 m DUB 6
        // points 18; counties 20 m {COR}, 40 m {DUB} = 2: 36. Delete EI3AA: 12 x 1 = 12.
        {"CQIR",
         station("EI2XYZ", "DUB", QX_CONTEST_CQIR, 0),
         {{"EI3AA", B20, CW, 140250, "599001", 0, "", 0, "COR"},
          {"G4AA", B20, CW, 140300, "599002", 2},
          {"EI4AA", B20, CW, 140350, "599003", 4, "", 0, "XYZ"},
          {"EI5AA", B40, CW, 70250, "599004", 6, "", 0, "DUB"}},
         {6, 3, 3, 6},
         36,
         {{0, {}, 12}}},

        // PY2XYZ (SP), LABRE DX CW: own country 1, own continent 2, another 3, doubled on 160 to 40 m.
        //   0 PY1AA 40 m RJ 2   1 LU1AA 40 m SA 4   2 DL1ABC 20 m EU 3
        // points 9; countries 40 m {PY, LU}, 20 m {DL} = 3, states {RJ} = 1: 36. Delete LU1AA: 5 x 3 = 15.
        {"LABRE DX",
         station("PY2XYZ", "SP", QX_CONTEST_LABRE_DX, 0),
         {{"PY1AA", B40, CW, 70250, "599RJ", 0},
          {"LU1AA", B40, CW, 70300, "599SA", 2},
          {"DL1ABC", B20, CW, 140250, "599EU", 4}},
         {2, 4, 3},
         36,
         {{1, {}, 15}}},

        // PY2XYZ (SP), CVA DX CW: own country 2, own continent 3, another 4 on every band.
        //   0 PY1AA 20 m RJ 2   1 LU1AA 20 m SA 3   2 DL1ABC 20 m EU 4
        // points 9; countries {PY, LU, DL} = 3, states {RJ} = 1: 36. Delete DL1ABC: 5 x 3 = 15.
        {"CVA DX",
         station("PY2XYZ", "SP", QX_CONTEST_CVA_DX, 0),
         {{"PY1AA", B20, CW, 140250, "599RJ", 0},
          {"LU1AA", B20, CW, 140300, "599SA", 2},
          {"DL1ABC", B20, CW, 140350, "599EU", 4}},
         {2, 3, 4},
         36,
         {{2, {}, 15}}},

        // DL1XYZ, JARTS RTTY: 2 on the own continent (own country included), 3 elsewhere;
        // countries, and call areas in K, VE, VK and JA.
        //   0 DL2AA 20 m 2; DL   1 W1AW 20 m 3; K1   2 W6AA 20 m 3; K6   3 JA1AA 40 m 3; JA1
        // points 11; 20 m {DL, K1, K6}, 40 m {JA1} = 4: 44. Delete W6AA: 8 x 3 = 24.
        {"JARTS",
         station("DL1XYZ", "30", QX_CONTEST_JARTS, 3),
         {{"DL2AA", B20, RTTY, 140800, "59930", 0},
          {"W1AW", B20, RTTY, 140850, "59940", 2},
          {"W6AA", B20, RTTY, 140900, "59950", 4},
          {"JA1AA", B40, RTTY, 70800, "59960", 6}},
         {2, 3, 3, 3},
         44,
         {{2, {}, 24}}},
    };
}

TEST_F(AsiaScore, EachRuleSetScoresItsLogAndRescoresOnDeleteAndEdit)
{
    expectRescored(scoreCases());
}

// A mixed IOTA log shows the references of each mode in their own column, totals included.
TEST_F(AsiaScore, IotaMixedColumnsKeepTheirOwnTotals)
{
    openPatched(station("DL1XYZ", "DX", QX_CONTEST_IOTA, 2),
                {{"EI2AA", B20, CW, 140250, "599001", 0, "", 0, "EU115"},
                 {"GM3AA", B20, CW, 140300, "599002", 2, "", 0, "EU005"},
                 {"EI2AA", B20, SSB, 142500, "59003", 4, "", 0, "EU115"}},
                {});
    const int row20 = 3, totals = int(RULES_getBandCount()) + 1; // 80 40 20 15 10
    EXPECT_EQ(cellText(row20, 2), "2 ");
    EXPECT_EQ(cellText(row20, 4), "1 ");
    EXPECT_EQ(cellText(totals, 2), "2 ");
    EXPECT_EQ(cellText(totals, 4), "1 ");
    EXPECT_EQ(score(), 3 * 45);
}

// Which side of a contest the own station is on, and what follows from it.
TEST_F(AsiaScore, OwnStationSides)
{
    const struct {
        const char* name;
        Station own;
        int dx, multKinds;
    } cases[] = {
        {"All Asian, Japan", station("JA1XYZ", "45", QX_CONTEST_ALL_ASIAN, 0), 0, 1},
        {"All Asian, Germany", station("DL1XYZ", "45", QX_CONTEST_ALL_ASIAN, 0), 1, 8},
        {"All Asian, a Japanese ship", station("JA1XYZ/MM", "45", QX_CONTEST_ALL_ASIAN, 0), 1, 8},
        {"JIDX, Japan", station("JA1XYZ", "25", QX_CONTEST_JIDX, 0), 0, 3},
        {"JIDX, a Japanese explorer", station("JA1XYZ", "25", QX_CONTEST_JIDX, 0, QX_CATEGORY_MULTI_EXPLORER), 1, 2},
        {"JIDX, Germany", station("DL1XYZ", "14", QX_CONTEST_JIDX, 0), 1, 2},
        {"KCJ, Japan", station("JA1XYZ", "TK", QX_CONTEST_KCJ, 0), 0, 2},
        {"KCJ, Germany", station("DL1XYZ", "EU", QX_CONTEST_KCJ, 0), 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPatched(c.own, {}, {});
        EXPECT_EQ(RULES_isOwnStationDx(), c.dx);
        EXPECT_EQ(RULES_getMultiplierKinds(), c.multKinds);
        LOG_openLog("", 1);
    }
}

TEST_F(AsiaScore, BandsOfEachRuleSet)
{
    const struct {
        int contest, bands;
    } cases[] = {{QX_CONTEST_IOTA, 5},        {QX_CONTEST_ALL_ASIAN, 6}, {QX_CONTEST_JIDX, 6}, {QX_CONTEST_KCJ, 7},
                 {QX_CONTEST_KCJ_TOPBAND, 1}, {QX_CONTEST_JARTS, 5},     {QX_CONTEST_YOTA, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        openPatched(station("JA1XYZ", "TK", c.contest, 0), {}, {});
        EXPECT_EQ(int(RULES_getBandCount()), c.bands);
        LOG_openLog("", 1);
    }
}

TEST_F(AsiaScore, JartsAgesAreShortNumbers)
{
    openPatched(station("DL1XYZ", "30", QX_CONTEST_JARTS, 3), {}, {});
    for (const auto& [word, kind] : std::vector<std::pair<const char*, int>> {
             {"00", 3}, {"7", 3}, {"99", 3}, {"100", 0}, {"5A", 0}, {"", 0}})
        EXPECT_EQ(RULES_classifyExchangeWord(word), kind) << word;
}

TEST_F(AsiaScore, IotaExchangeFieldIsTheReferenceWhenThereIsOne)
{
    openPatched(station("DL1XYZ", "DX", QX_CONTEST_IOTA, 0), {{"EI2AA", B20, CW, 140250, "599001", 0, "", 0, "EU115"}},
                {});
    tagQSO_v4 q = *LOG_getQso(0);
    EXPECT_EQ(*RULES_getExchangeFields(&q), (std::vector<unsigned> {123}));
    q.szMiscInfo[0] = 0;
    EXPECT_TRUE(RULES_getExchangeFields(&q)->empty());
}

TEST_F(AsiaScore, IotaSelfSpotsOnlyForAssistedAndMultiOperatorStations)
{
    for (const auto& [category, permitted] : std::vector<std::pair<int, int>> {
             {QX_CATEGORY_SINGLE_OP, 0}, {QX_CATEGORY_SINGLE_OP_ASSISTED, 1}, {QX_CATEGORY_MULTI_SINGLE, 1},
             {QX_CATEGORY_MULTI_TWO, 1}, {QX_CATEGORY_MULTI_MULTI, 0}}) {
        SCOPED_TRACE(category);
        openPatched(station("G3XYZ", "EU005", QX_CONTEST_IOTA, 0, category), {}, {});
        EXPECT_EQ(RULES_isSelfSpotPermittedForMode(QX_MODE_CW), permitted);
        LOG_openLog("", 1);
    }
}

} // namespace
