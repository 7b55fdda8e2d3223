#include "hf_contest_log.h"

#include "rules/hf/rules_iaru.h"

namespace {

using namespace hftest;

const Trackers kZonesAndWords = [] {
    Trackers t;
    t.zone = {0, 1};
    t.words = {0, 1};
    return t;
}();

using HfScore = HfContestLog;

TEST_F(HfScore, IaruAndRrtcPointsOfOneQso)
{
    struct Case {
        int contest;
        Station own;
        const char* call;
        const char* rcvd;
        int points;
    } cases[] = {
        {QX_CONTEST_IARU_HF, {"DL1ABC", "28"}, "DL2XX", "59928", 1},   // own zone
        {QX_CONTEST_IARU_HF, {"DL1ABC", "28"}, "F5XX", "59927", 3},    // same continent
        {QX_CONTEST_IARU_HF, {"DL1ABC", "28"}, "K1XX", "59908", 5},    // other continent
        {QX_CONTEST_IARU_HF, {"DL1ABC", "28"}, "DA0HQ", "599DARC", 1}, // HQ station
        {QX_CONTEST_IARU_HF, {"DL1ABC", "28"}, "K1XX", "599R1", 1},
        {QX_CONTEST_IARU_HF, {"DA0HQ", "DARC"}, "DL2XX", "59928", 1},  // own zone from the country file
        {QX_CONTEST_RRTC, {"UA3ABC", "29"}, "RZ3XX", "599ABC", 1},      // team station
        {QX_CONTEST_RRTC, {"UA3ABC", "29"}, "UA3XX", "59929", 2},       // own zone
        {QX_CONTEST_RRTC, {"UA3ABC", "29"}, "DL1XX", "59928", 3},
        {QX_CONTEST_RRTC, {"UA3ABC", "29"}, "K1XX", "59908", 3},        // any other zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own.call) + " " + c.call + " " + c.rcvd);
        open(c.contest, 0, c.own, kZonesAndWords);
        EXPECT_EQ(pointsOf(c.call, B20, c.rcvd), c.points);
    }
}

TEST_F(HfScore, IaruHqWordsCountUnderTheirCountry)
{
    open(QX_CONTEST_IARU_HF, 0, {"DL1ABC", "28"}, kZonesAndWords);
    struct Case {
        const char* call;
        const char* word;
        int valid;
        const char* key;
    } cases[] = {
        {"DA0HQ", "DARC", 1, "DARC_DL"},
        {"KH6XX", "ARRL", 1, "ARRL_K"},  // a possession counts under its parent
        {"FG5XX", "REF", 1, "REF_F"},
        {"4U1ITU", "AC", 1, "AC"},
        {"K1XX", "R3", 1, "R3"},
        {"K1XX", "R5", 0, "R5"},         // a digit, not a region
        {"K1XX", "08", 0, "08"},         // a zone is no HQ word
        {"K1XX", "D", 0, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        tagQSO_v4 q = make(c.call, B20, "599");
        char word[32] = {};
        std::strcpy(word, c.word);
        EXPECT_EQ(RULES_isValidExchangeWord(word, &q), c.valid);
        EXPECT_STREQ(word, c.key);
    }
    struct Stored {
        const char* text;
        int accepted;
    } stored[] = {{"91", 0}, {"0", 0}, {"45", 1}, {"90", 1}, {"Dl", 0}, {"DARC", 1}, {"R1", 1}, {"R5", 0}, {"D1", 0}};
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(RULES_getCurrent()->CheckExchangeValue(nullptr, s.text, nullptr), s.accepted);
    }
}

TEST_F(HfScore, IaruOwnStationAndBandRule)
{
    std::string text;
    open(QX_CONTEST_IARU_HF, 0, {"DA0HQ", "DARC", 3}, kZonesAndWords);
    RULES_formatOwnStation(&text);
    EXPECT_EQ(text, "DA0HQ (DARC)");
    EXPECT_EQ(static_cast<CRulesIaruHf*>(RULES_getCurrent())->nOwnItuZone, 28);
    EXPECT_EQ(RULES_getQsyRuleSeconds(), 600);
    EXPECT_EQ(RULES_isQsyRulePerMode(), 1);
    open(QX_CONTEST_IARU_HF, 0, {"DL1ABC", "28", 1}, kZonesAndWords);
    RULES_formatOwnStation(&text);
    EXPECT_EQ(text, "DL1ABC");
    EXPECT_EQ(RULES_getQsyRuleSeconds(), 0);
}

// DL1ABC in ITU zone 28, IARU HF CW, zones and HQ words per band:
//   0 DL2AA 20 m zone 28: own zone 1; ITU 28
//   1 F5AA  20 m zone 27: same continent 3; ITU 27
//   2 K1AA  20 m zone 08: other continent 5; ITU 8
//   3 DA0HQ 20 m DARC:    HQ 1; HQ DARC_DL (no zone)
//   4 W1AW  40 m ARRL:    HQ 1; HQ ARRL_K on 40 m
//   5 KH6AA 40 m ARRL:    HQ 1; ARRL_K worked on 40 m: no new HQ
//   6 OH2AA 15 m R1:      1; HQ R1 on 15 m
// points 1 + 3 + 5 + 1 + 1 + 1 + 1 = 13; ITU 3 (20 m); HQ 20 m 1 + 40 m 1 + 15 m 1 = 3;
// score (3 + 3) x 13 = 78.
// Delete K1AA: points 8, ITU 2: (2 + 3) x 8 = 40.
// Edit W1AW (index 3) to 15 m: 40 m keeps ARRL_K through KH6AA, 15 m gains it:
// HQ 4: (2 + 4) x 8 = 48.
TEST_F(HfScore, IaruScoresZonesAndHqStations)
{
    open(QX_CONTEST_IARU_HF, 0, {"DL1ABC", "28"}, kZonesAndWords);
    add("DL2AA", B20, "59928");
    add("F5AA", B20, "59927");
    add("K1AA", B20, "59908");
    add("DA0HQ", B20, "599DARC");
    add("W1AW", B40, "599ARRL");
    tagQSO_v4* kh6 = add("KH6AA", B40, "599ARRL");
    add("OH2AA", B15, "599R1");
    EXPECT_FALSE(kh6->dwFlags & QSO_FLAG_NEW_WORD);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 78");
    EXPECT_EQ(cellText(7, 3), "3 "); // ITU total (rows: 6 bands, then totals)
    EXPECT_EQ(cellText(7, 4), "3 "); // HQ total

    remove(2);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 40");
    editBand(3, B15);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 48");
}

// UA3ABC in ITU zone 29, RRTC mixed, zones and team words per band:
//   0 UA3BB 40 m CW  zone 29: own zone 2; ITU 29
//   1 DL1AA 40 m CW  zone 28: 3; ITU 28
//   2 RZ3AA 20 m CW  ABC:     team 1; RRTC ABC (no zone)
//   3 K1AA  20 m SSB zone 08: 3; ITU 8
// points 9; ITU 40 m 2 + 20 m 1 = 3; RRTC 1; score (3 + 1) x 9 = 36.
// Delete UA3BB: points 7, ITU 2: (2 + 1) x 7 = 21.
TEST_F(HfScore, RrtcScoresZonesAndTeamsOnFourBands)
{
    open(QX_CONTEST_RRTC, 2, {"UA3ABC", "29"}, kZonesAndWords);
    EXPECT_EQ(RULES_getSummaryRowCount(), 7);
    EXPECT_EQ(RULES_isOwnStationDx(), 1);
    add("UA3BB", B40, "59929");
    add("DL1AA", B40, "59928");
    add("RZ3AA", B20, "599ABC");
    add("K1AA", B20, "5908", SSB);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 36");
    // Columns BAND CW SSB RRTC ITU POINTS AVG; 20 m is the second row.
    EXPECT_EQ(cellText(2, 2), "1 ");
    EXPECT_EQ(cellText(2, 3), "1 ");
    EXPECT_EQ(cellText(2, 6), "2.00 ");
    remove(0);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 21");
    char word[32] = "AB";
    EXPECT_EQ(RULES_isValidExchangeWord(word, nullptr), 0);
}

} // namespace
