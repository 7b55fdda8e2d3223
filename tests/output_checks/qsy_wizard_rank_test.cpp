// The QSY wizard's band ranking over a real CQ WW log: new-country bands only, the
// current band, dupes and the neighbour bonus, the forecast term at the current UTC hour,
// equal scores with the higher band first, an unresolved callsign keeping the previous
// result, and the repaint posted to the wizard window.
#include "checks_fixture.h"
#include "foundation/frame_messages.h"
#include "output/log_check/qsy_wizard_rank.h"
#include "platform/post_queue.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/contest_ids.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace checktest;

enum { B160 = 1, B80 = 2, B40 = 3, B20 = 5, B15 = 7, B10 = 9 };

int64_t fiveOClock() { return 1764460800 + 5 * 3600 + 600; } // 05:10 UTC

// 8 rows of 24 hours, all 0 except the given (row, hour) values.
std::string forecast(std::initializer_list<std::array<int, 3>> values)
{
    int table[8][24] = {};
    for (const auto& v : values)
        table[v[0]][v[1]] = v[2];
    std::string text;
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < 24; ++h)
            text += std::to_string(table[r][h]) + (h == 23 ? "\r" : ",");
    return text;
}

std::vector<int> ranking()
{
    std::vector<int> bands;
    for (int p = 0; p < QSYWIZ_BANDS && QSYWIZARD_getBandAt(p) != -1; ++p)
        bands.push_back(QSYWIZARD_getBandAt(p));
    return bands;
}

using QsyWizardRank = ChecksTest;

TEST_F(QsyWizardRank, ScoresAndRanksTheContestBands)
{
    outtest::Station s;
    s.contest = QX_CONTEST_CQWW_DX;
    openWith(s, {{"DL1ABC", B20, 0, 140250, "59914", 1}, {"DL2ZZ", B40, 0, 70250, "59914", 3}}, {});
    OUTPUT_setClock(fiveOClock);
    EXPECT_STREQ(QSYWIZ_getCallsign(), "") << "reset when the log opened";
    EXPECT_EQ(QSYWIZ_getRankedBand(0), -1);
    EXPECT_EQ(QSYWIZ_getMarkedBand1(), -1);
    EXPECT_FALSE(QSYWIZ_isSourceReady());
    platform::takePostedMessages();

    // Germany is no new country on 20 and 40 m; 20 m is the current band. 15 m lies next to
    // it in the contest's list; 160 and 80 m share the forecast's first row.
    const std::string text = forecast({{0, 5, 7}, {5, 5, 3}, {7, 4, 50}, {3, 5, 40}});
    QSYWIZARD_evaluate("DL9XX", B20, text.c_str());
    EXPECT_STREQ(QSYWIZARD_getCallsign(), "DL9XX");
    EXPECT_EQ(QSYWIZARD_getScore(B15), 2 + 10 + 3);
    EXPECT_EQ(QSYWIZARD_getScore(B80), 2 + 7);
    EXPECT_EQ(QSYWIZARD_getScore(B160), 2 + 7);
    EXPECT_EQ(QSYWIZARD_getScore(B10), 2 - 300) << "closed at 05 UTC, open only at 04";
    EXPECT_EQ(QSYWIZARD_getScore(B20), QSYWIZ_UNSCORED);
    EXPECT_EQ(QSYWIZARD_getScore(B40), QSYWIZ_UNSCORED) << "no new country there";
    // Equal scores (80 and 160 m) in the order the exchanging passes leave them.
    EXPECT_EQ(ranking(), (std::vector<int>{B15, B80, B160, B10}));
    bool posted = false;
    for (const auto& m : platform::takePostedMessages())
        posted |= m.message == platform::WM_APP && m.wParam == QX_WND_QSYWIZARD;
    EXPECT_TRUE(posted);

    // A station already worked: its dupe bands are never suggested.
    QSYWIZARD_evaluate("DL1ABC", B10, text.c_str());
    EXPECT_EQ(ranking(), (std::vector<int>{B15, B80, B160}));
    EXPECT_EQ(QSYWIZARD_getScore(B15), 2 + 10 + 3);

    // A callsign that resolves to nothing leaves the last result; a current band outside
    // the program's bands is no neighbour of any band.
    tagCTY_ENTITY none{};
    ASSERT_EQ(CTY_lookupCallsign("1234", &none), 0);
    QSYWIZARD_evaluate("1234", B20, text.c_str());
    EXPECT_STREQ(QSYWIZARD_getCallsign(), "DL1ABC");
    QSYWIZARD_evaluate("DL9XX", 99, "");
    EXPECT_EQ(QSYWIZARD_getScore(B15), 2 - 300);
    EXPECT_EQ(QSYWIZARD_getScore(B10), 2 - 300);
    EXPECT_EQ(QSYWIZARD_getScore(B20), QSYWIZ_UNSCORED);

    QSYWIZARD_reset();
    EXPECT_STREQ(QSYWIZARD_getCallsign(), "");
    EXPECT_EQ(QSYWIZARD_getScore(B15), 0);
    EXPECT_EQ(QSYWIZARD_getBandAt(0), -1);
}

TEST_F(QsyWizardRank, MultiplierTestsByContest)
{
    OUTPUT_setClock(fiveOClock);
    const std::string open = forecast({{0, 5, 1}, {1, 5, 1}, {3, 5, 1}, {5, 5, 1}, {7, 5, 1}});
    struct Case {
        const char* name;
        int contest;
        const char* call; // with 40 m current, DL9AA worked on 20 m
        std::vector<int> ranked;
    } cases[] = {
        // WPX: a prefix counts once in the contest; DL8 is new on every band.
        {"WPX, prefix worked", QX_CONTEST_CQWW_WPX, "DL9XX", {}},
        {"WPX, new prefix", QX_CONTEST_CQWW_WPX, "DL8XX", {B20, B80, B10, B160, B15}},
        // CQ WW: Germany is no new country on 20 m; 80 m lies next to 40 m.
        {"CQ WW", QX_CONTEST_CQWW_DX, "DL9XX", {B80, B10, B160, B15}},
        // This one never suggests a band.
        {"EU Sprint", QX_CONTEST_EU_SPRINT, "DL8XX", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outtest::Station s;
        s.contest = c.contest;
        s.sent = c.contest == QX_CONTEST_CQWW_DX ? "14" : "001";
        openWith(s, {{"DL9AA", B20, 0, 140250, c.contest == QX_CONTEST_CQWW_DX ? "59914" : "599001", 1}}, {});
        QSYWIZARD_evaluate(c.call, B40, open.c_str());
        EXPECT_STREQ(QSYWIZARD_getCallsign(), c.call);
        // Equal scores keep the order the exchanging passes leave them in.
        EXPECT_EQ(ranking(), c.ranked);
    }
}

} // namespace
