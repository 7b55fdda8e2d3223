#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/contest_ids.h"
#include "rules/points_tally.h"
#include "rules/prefix_tracker.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

namespace {

constexpr int64_t kStart = 1767225600; // 2026-01-01 00:00 UTC
constexpr int B160 = 1, B40 = 3, B20 = 5, B15 = 7, B10 = 9;

// A log opened under a contest's rules with the real country file, QSOs passing the
// log's hooks in the log's order.
class ContestLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        logState().qsos.clear();
        LOG_setStartTime(kStart);
    }
    void TearDown() override
    {
        DUPE_free();
        ZONE_free();
        ZONE2_free();
        PREFIX_free();
        POINTS_free();
        CTY_free();
        RULES_destroy();
        logState().qsos.clear();
    }
    void open(int contest, int modeCategory, const char* ownCall, int category = 1)
    {
        tagLOG_HEADER* h = LOG_getHeader();
        std::strcpy(h->szMyCall, ownCall);
        h->nModeCategoryId = modeCategory;
        h->nCategoryId = category;
        h->nContestId = contest;
        ASSERT_EQ(RULES_create(contest, modeCategory), 1);
        ASSERT_EQ(CTY_init(0, 1, RULES_usesWaeCountries(), nullptr), 1);
        RULES_setupOwnStation();
        POINTS_init();
        DUPE_init(0, 1);
        ZONE_init(0, 1);
        ZONE2_init(0, 1);
        PREFIX_init(0, 1);
    }
    tagQSO_v4 make(const char* call, int band, const char* rcvd, int mode = 0)
    {
        tagQSO_v4 q;
        std::memset(&q, 0, sizeof q);
        std::strcpy(q.szLoggedCall, call);
        std::strcpy(q.szRcvd, rcvd);
        q.nBandID = band;
        q.nModeID = mode;
        std::memcpy(q.szTime, "10:00", 5);
        q.lgmtTime = kStart + 36000;
        std::strcpy(q.szStationName, "RUN");
        q.dwUniqueID = ++unique;
        return q;
    }
    tagQSO_v4* add(const tagQSO_v4& q, int index = -1)
    {
        auto& qsos = logState().qsos;
        if (index < 0)
            index = int(qsos.size());
        owned.push_back(std::make_unique<tagQSO_v4>(q));
        tagQSO_v4* p = owned.back().get();
        const int inserted = index < int(qsos.size()) ? 1 : 0;
        qsos.insert(qsos.begin() + index, p);
        CTY_onQsoAdded(index, p, inserted, 0);
        ZONE_addQso(index, p, inserted, 0);
        ZONE2_addQso(index, p, inserted, 0);
        PREFIX_addQso(index, p, inserted);
        DUPE_addQso(index, p, inserted, 0);
        return p;
    }
    void remove(int index, bool shift = true)
    {
        tagQSO_v4* p = logState().qsos[size_t(index)];
        const int at = shift ? index : -1;
        DUPE_removeQso(p, at);
        PREFIX_removeQso(p, at);
        ZONE2_removeQso(p, at);
        ZONE_removeQso(p, at);
        CTY_onQsoRemoved(p, at);
        if (shift)
            logState().qsos.erase(logState().qsos.begin() + index);
    }
    // An edit: the QSO leaves the trackers, changes, and comes back at its place.
    void edit(int index, int band)
    {
        tagQSO_v4* p = logState().qsos[size_t(index)];
        remove(index, false);
        p->nBandID = band;
        CTY_onQsoAdded(index, p, 0, 0);
        ZONE_addQso(index, p, 0, 0);
        ZONE2_addQso(index, p, 0, 0);
        PREFIX_addQso(index, p, 0);
        DUPE_addQso(index, p, 0, 0);
    }
    // The score line of the summary, read the way the window reads it.
    std::string scoreLine()
    {
        tagSUMMARY_CELL cell;
        std::string last;
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row) {
            last = cell.text;
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
            }
        }
        return last;
    }
    qxtest::TempDir dir;
    std::deque<std::unique_ptr<tagQSO_v4>> owned;
    uint32_t unique = 0;
};

// Points of single QSOs worked out from the contest rules.
TEST_F(ContestLog, QsoPointsByContest)
{
    struct Case {
        int contest, modeCategory;
        const char* own;
        const char* call;
        int band;
        const char* rcvd;
        int points;
    } cases[] = {
        {QX_CONTEST_CQWW_DX, 0, "DL1ABC", "DL2XX", B20, "59914", 0},  // own country
        {QX_CONTEST_CQWW_DX, 0, "DL1ABC", "F5XX", B20, "59914", 1},   // same continent
        {QX_CONTEST_CQWW_DX, 0, "DL1ABC", "K1XX", B20, "59905", 3},   // other continent
        {QX_CONTEST_CQWW_DX, 0, "K1ABC", "VE3XX", B20, "59904", 2},   // North America: 2
        {QX_CONTEST_CQWW_DX, 3, "DL1ABC", "DL2XX", B20, "59914", 1},  // RTTY: own country 1
        {QX_CONTEST_CQWW_DX, 3, "DL1ABC", "F5XX", B20, "59914", 2},   // RTTY: same continent 2
        {QX_CONTEST_GACW_DX, 0, "PY1ABC", "LU1XX", B20, "59913", 1},  // SA working SA
        {QX_CONTEST_GACW_DX, 0, "PY1ABC", "DL1XX", B20, "59914", 3},
        {QX_CONTEST_GACW_DX, 0, "DL1ABC", "LU1XX", B20, "59913", 5},  // into South America
        {QX_CONTEST_CQM, 0, "JA1ABC", "DL1XX", B20, "599001", 2},     // Asia works Europe
        {QX_CONTEST_CQM, 0, "K1ABC", "VE3XX", B20, "599001", 2},      // outside EU/AS, same continent
        {QX_CONTEST_CQM, 0, "K1ABC", "DL1XX", B20, "599001", 3},
        {QX_CONTEST_CQMM_DX, 0, "DL1ABC", "PY1XX", B20, "599EUM", 10},
        {QX_CONTEST_CQMM_DX, 0, "DL1ABC", "PY1XX", B20, "599SAY", 10},
        {QX_CONTEST_CQMM_DX, 0, "DL1ABC", "PY1XX", B20, "599SAC", 3},
        {QX_CONTEST_CQMM_DX, 0, "DL1ABC", "PY1XX", B40, "599SA", 6},   // 40 m doubles
        {QX_CONTEST_CQMM_DX, 0, "DL1ABC", "F5XX", B40, "599EU", 4},
        {QX_CONTEST_CQMM_DX, 0, "DL1ABC", "DL2XX", B40, "599EU", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " " + c.call);
        open(c.contest, c.modeCategory, c.own);
        tagQSO_v4* q = add(make(c.call, c.band, c.rcvd, c.modeCategory == 3 ? 2 : 0));
        EXPECT_EQ(q->nPoints, c.points);
        TearDown();
        SetUp();
    }
}

// DL1ABC (Europe, zone 14), CQ WW CW:
//   K1AA 20 m zone 05: 3 points, new K and zone 5
//   F5AA 20 m zone 14: 1 point, new F and zone 14
//   DL2AA 20 m zone 14: 0 points (own country), new DL
//   JA1AA 15 m zone 25: 3 points, new JA and zone 25 on 15 m
//   K1AA 20 m again: dupe, 0 points
// points 7; 20 m: 3 countries + 2 zones, 15 m: 1 + 1: multipliers 7; score 7 x 7 = 49.
// Delete F5AA: points 6; 20 m K, DL + zones 5, 14 (DL2AA), 15 m 1 + 1: 6 x 6 = 36.
// Edit the dupe K1AA to 10 m: 3 more points, K and zone 5 new on 10 m: 9 x 8 = 72.
TEST_F(ContestLog, CqwwScoreFollowsAddsDeletesAndEdits)
{
    open(QX_CONTEST_CQWW_DX, 0, "DL1ABC");
    add(make("K1AA", B20, "59905"));
    add(make("F5AA", B20, "59914"));
    add(make("DL2AA", B20, "59914"));
    add(make("JA1AA", B15, "59925"));
    tagQSO_v4* dupe = add(make("K1AA", B20, "59905"));
    EXPECT_TRUE(dupe->dwFlags & QSO_FLAG_DUPE);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 49");
    EXPECT_EQ(POINTS_getExtra(), 49);

    remove(1);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 36");
    edit(3, B10);
    EXPECT_EQ(logState().qsos[3]->nPoints, 3);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 72");
}

// PY1ABC (South America), CQMM CW:
//   LU1AA 20 m "SAM": 10 points; country LU, prefix LU1
//   LU1AA 40 m "SA":  2 x 2 = 4 points (same continent, 40 m doubled); LU and LU1 on 40 m
//   DL1AA 20 m "EU":  3 points; country DL, no prefix (not South America)
//   VP8DFK 20 m "AN": Antarctica (CE9, counted in South America): 2 points, country
//   CE9 counts, its prefix does not
// points 10 + 4 + 3 + 2 = 19; 20 m: DXC LU, DL, CE9 = 3, PFX 1; 40 m: DXC 1, PFX 1;
// score (4 + 2) x 19 = 114.
TEST_F(ContestLog, CqmmPrefixesOnlyForSouthAmerica)
{
    open(QX_CONTEST_CQMM_DX, 0, "PY1ABC");
    add(make("LU1AA", B20, "599SAM"));
    add(make("LU1AA", B40, "599SA"));
    add(make("DL1AA", B20, "599EU"));
    tagQSO_v4* ce9 = add(make("VP8DFK", B20, "599AN"));
    EXPECT_EQ(PREFIX_getBandCount(B20), 1);
    EXPECT_EQ(PREFIX_getBandCount(B40), 1);
    EXPECT_EQ(ce9->szPrefix[0], 0);
    EXPECT_EQ(ce9->nPoints, 2);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 114");
    remove(0); // LU1AA on 20 m: 10 points, LU and LU1 on 20 m go: (2 + 2) x 9 = 36
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 36");
}

TEST_F(ContestLog, CqwwRttyAndCategoryRules)
{
    open(QX_CONTEST_CQWW_DX, 3, "DL1ABC", 3);
    EXPECT_EQ(RULES_findBandPosition(B160), -1);
    EXPECT_EQ(RULES_classifyExchangeWord("MA"), 15);
    EXPECT_EQ(RULES_classifyExchangeWord("14"), 3);
    EXPECT_EQ(RULES_classifyExchangeWord("41"), 0);
    EXPECT_EQ(RULES_classifyExchangeWord("014"), 0);
    EXPECT_EQ(RULES_getQsyRuleSeconds(), 600);
    EXPECT_EQ(RULES_getQsyLimitPerHour(), 8);
    // An empty log gives zeros and a score of 0.
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 0");
}

TEST_F(ContestLog, DxpeditionCountsQsosByModeWithoutScore)
{
    open(QX_CONTEST_DXPEDITION_HF, 5, "DL1ABC");
    add(make("K1AA", B20, "59", 1));
    add(make("K1AA", B20, "59", 1)); // dupe
    add(make("F5AA", B20, "599", 0));
    tagSUMMARY_CELL cell;
    // Row of 20 m: position 5 of the band list (160 80 60 40 30 20).
    ASSERT_EQ(RULES_getSummaryCell(0, 0, &cell, 0), 28);
    for (int c = 1; c < 6; ++c)
        RULES_getSummaryCell(0, c, &cell, 0);
    EXPECT_EQ(RULES_getSummaryCell(6, 2, &cell, 0), B20);
    EXPECT_EQ(cell.text, "1 "); // SSB without the dupe
    EXPECT_EQ(RULES_getSummaryCell(6, 5, &cell, 0), B20);
    EXPECT_EQ(cell.text, "1 "); // one dupe
    EXPECT_EQ(scoreLine(), "TOTAL QSO : 2");
}

} // namespace
