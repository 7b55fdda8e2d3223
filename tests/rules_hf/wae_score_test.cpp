#include "hf_contest_log.h"

#include "app/language.h"
#include "qtc/qtc_store.h"

namespace {

using namespace hftest;

const Trackers kWae = [] { Trackers t; t.callArea = {0, 1}; return t; }();

using HfScore = HfContestLog;

TEST_F(HfScore, WaePointsOfOneQso)
{
    struct Case {
        int modeCategory;
        const char* own;
        const char* call;
        const char* rcvd;
        int points;
        const char* multiplier; // the QSO's call-area key, "" when it brings none
    } cases[] = {
        {0, "DL1ABC", "F5XX", "599001", 0, ""},    // both in Europe: not counted
        {0, "DL1ABC", "W6XX", "599001", 1, "K6"},  // across: the call area of K
        {0, "DL1ABC", "JA1XX", "599001", 1, "JA1"},
        {0, "DL1ABC", "LU1XX", "599001", 1, "LU"}, // a country without call areas
        {0, "K1ABC", "VE3XX", "599001", 0, ""},    // both outside Europe
        {0, "K1ABC", "DL1XX", "599000", 1, "DL"},  // serial 0, but the first DL
        {0, "K1ABC", "DL1XX", "599", 1, "DL"},     // no serial, but the first DL
        {0, "K1ABC", "DL1XX/MM", "599", 1, ""},    // maritime mobile from either side
        {0, "DL1ABC", "DL1XX/MM", "599", 1, ""},
        {3, "DL1ABC", "F5XX", "599001", 1, "F"},   // RTTY: every QSO counts
        {3, "DL1ABC", "JA1XX", "599001", 1, "JA1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " " + c.call + " " + c.rcvd);
        open(QX_CONTEST_WAEDC, c.modeCategory, {c.own}, kWae);
        tagQSO_v4* q = add(c.call, B20, c.rcvd, c.modeCategory == 3 ? RTTY : CW);
        EXPECT_EQ(q->nPoints, c.points);
        EXPECT_STREQ(q->dwFlags & QSO_FLAG_NEW_CALL_AREA ? q->szPrefix : "", c.multiplier);
    }
}

TEST_F(HfScore, WaeQtcDirectionsAndMultiplierContinents)
{
    struct Case {
        int modeCategory;
        const char* own;
        const char* call;
        int send, receive;
    } cases[] = {
        {0, "DL1ABC", "W6XX", 0, 1},  // Europe receives from the other side
        {0, "DL1ABC", "F5XX", 0, 0},
        {0, "K1ABC", "DL1XX", 1, 0},  // the other side sends to Europe only
        {0, "K1ABC", "JA1XX", 0, 0},
        {3, "DL1ABC", "JA1XX", 1, 1}, // RTTY: both ways between continents
        {3, "DL1ABC", "F5XX", 0, 0},
        {3, "DL1ABC", "", 0, 0},      // a call that does not resolve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " " + c.call);
        open(QX_CONTEST_WAEDC, c.modeCategory, {c.own}, kWae);
        EXPECT_EQ(RULES_canSendQtcTo(c.call), c.send);
        EXPECT_EQ(RULES_canReceiveQtcFrom(c.call), c.receive);
    }
    open(QX_CONTEST_WAEDC, 0, {"K1ABC"}, kWae);
    EXPECT_EQ(RULES_isMultiplierContinent(1), 1);
    EXPECT_EQ(RULES_isMultiplierContinent(2), 0);
    open(QX_CONTEST_WAEDC, 0, {"DL1ABC"}, kWae);
    EXPECT_EQ(RULES_isMultiplierContinent(1), 0);
    EXPECT_EQ(RULES_isMultiplierContinent(5), 1);
    open(QX_CONTEST_WAEDC, 3, {"DL1ABC"}, kWae);
    EXPECT_EQ(RULES_isMultiplierContinent(1), 1);
}

TEST_F(HfScore, WaeSummaryIsLocalizedUnderAGermanInterface)
{
    const std::string folder = dir.path();
    qxtest::writeFile(folder + LANG_fileName(LANG_GERMAN), "# German\n");
    ASSERT_TRUE(LANG_select(LANG_GERMAN, folder));
    open(QX_CONTEST_WAEDC, 0, {"DL1ABC"}, kWae);
    EXPECT_EQ(RULES_hasLocalizedSummary(), 1);
    LANG_select(LANG_ENGLISH, folder);
    open(QX_CONTEST_WAEDC, 0, {"DL1ABC"}, kWae);
    EXPECT_EQ(RULES_hasLocalizedSummary(), 0);
}

// K1ABC, WAE CW, call areas per band, no QTCs yet:
//   0 DL1AA 80 m #001: 1 point; DL on 80 m (weight 4)
//   1 DL2AA 80 m #002: 1; DL worked on 80 m
//   2 F5AA  40 m #003: 1; F on 40 m (weight 3)
//   3 G3AA  20 m #000: serial 0 but the first G on 20 m: 1; G (weight 2)
//   4 G4AA  20 m no serial, G worked: 0
//   5 VE3AA 20 m: same side, not counted: 0
// points 4; MLTS shown 1, 1, 1, weighted 4 + 3 + 2 = 9; QTC 0; score 4 x 9 = 36.
// Delete DL1AA: DL2AA keeps DL on 80 m: 3 x 9 = 27.
// Edit G4AA (index 3) to 15 m: the first G there scores 1; MLTS 9 + 2: 4 x 11 = 44.
// Add G0AA 20 m without serial: G worked there, 0: still 44. Delete G3AA (index 2): G0AA
// now brought G on 20 m and scores 1: still 4 x 11 = 44.
TEST_F(HfScore, WaeWeighsMultipliersByBand)
{
    open(QX_CONTEST_WAEDC, 0, {"K1ABC"}, kWae);
    add("DL1AA", B80, "599001");
    add("DL2AA", B80, "599002");
    add("F5AA", B40, "599003");
    add("G3AA", B20, "599000");
    add("G4AA", B20, "599");
    tagQSO_v4* ve = add("VE3AA", B20, "599010");
    EXPECT_TRUE(ve->dwFlags & QSO_FLAG_NOT_COUNTED);
    EXPECT_EQ(QTC_getBandCount(B20), 0);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 36");
    // Columns BAND QSO DUP MLTS QTC POINTS AVG; rows 80, 40, 20, 15, 10, totals.
    EXPECT_EQ(cellText(1, 3), "1 ");
    EXPECT_EQ(cellText(6, 3), "9 ");
    EXPECT_EQ(cellText(6, 5), "4 ");

    remove(0);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 27");
    editBand(3, B15);
    EXPECT_EQ(logState().qsos[3]->nPoints, 1);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 44");
    tagQSO_v4* g0 = add("G0AA", B20, "599");
    EXPECT_EQ(g0->nPoints, 0);
    remove(2);
    EXPECT_EQ(g0->nPoints, 1);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 44");
}

// The same log with QTCs: every used QTC line counts one point on its band, in the QTC
// column and in POINTS. 3 lines on 20 m and 1 on 80 m (a free line counts nothing):
// POINTS 4 + 4 = 8, score 8 x 9 = 72. A used line replaced by a free one leaves 7 x 9.
TEST_F(HfScore, WaeCountsQtcLinesAsPointsOfTheirBand)
{
    open(QX_CONTEST_WAEDC, 0, {"K1ABC"}, kWae);
    QTC_open(dir.file("WAE.qx4").c_str(), 0);
    add("DL1AA", B80, "599001");
    add("DL2AA", B80, "599002");
    add("F5AA", B40, "599003");
    add("G3AA", B20, "599000");
    add("G4AA", B20, "599");
    add("VE3AA", B20, "599010");
    auto line = [](const char* time, const char* call, int32_t frequency) {
        tagQTC_LINE l {};
        l.lgmtTime = kStart + 36000;
        l.nFrequency = frequency;
        l.nSent = 1;
        std::strcpy(l.szQtcTime, time);
        std::strcpy(l.szQtcCall, call);
        std::strcpy(l.szQtcSerial, "001");
        return l;
    };
    QTC_storeLine("DL1AA", 0, line("1000", "W1AA", 140250));
    QTC_storeLine("DL1AA", 1, line("1001", "W2AA", 140260));
    QTC_storeLine("DL1AA", 2, line("", "", 140270));
    QTC_storeLine("G3AA", 0, line("1002", "W3AA", 140280));
    QTC_storeLine("F5AA", 0, line("1003", "W4AA", 35250));
    EXPECT_EQ(QTC_getBandCount(B20), 3);
    EXPECT_EQ(QTC_getBandCount(B80), 1);
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 72");
    // Rows 80, 40, 20, 15, 10, totals; columns BAND QSO DUP MLTS QTC POINTS AVG.
    EXPECT_EQ(cellText(3, 4), "3 ");
    EXPECT_EQ(cellText(3, 5), "4 "); // G3AA 1 + 3 QTCs
    EXPECT_EQ(cellText(1, 5), "3 ");
    EXPECT_EQ(cellText(6, 4), "4 ");
    EXPECT_EQ(cellText(6, 5), "8 ");
    QTC_storeLine("G3AA", 0, line("", "", 140280));
    EXPECT_EQ(scoreLine(), "TOTAL SCORE : 63");
    QTC_close();
}

} // namespace
