#include "hf_contest_log.h"

namespace {

using namespace hftest;

using HfRuleSets = HfContestLog;

// What each contest id makes: its bands, modes, multiplier kinds, summary layout and
// file names, for the own station each side of the contest's boundary. Summary rows:
// header, one per band (per mode in one-band contests scored by mode), totals, score.
TEST_F(HfRuleSets, EachContestIdMakesItsRuleSet)
{
    struct Case {
        int contest, modeCategory;
        const char* own;
        int bands, defaultBand, modes, multKinds;
        const char* columns; // summary-label keys
        const char* fileId;
        const char* exchangeDb;
        int rows;
    } cases[] = {
        {QX_CONTEST_CQWW_WPX, 2, "DL1ABC", 6, B20, 2, 8, "1 5 6 28 14 15", "WPX", "", 9},
        {QX_CONTEST_CQWW_WPX, 3, "DL1ABC", 5, B20, 1, 8, "1 5 6 28 14 15", "WPX", "", 8},
        {QX_CONTEST_SA_10, 2, "PY1ABC", 1, B10, 2, 10, "4 5 6 8 28 14 15", "SA_10M", "CQWW", 5},
        {QX_CONTEST_IARU_HF, 0, "DL1ABC", 6, B20, 1, 18, "1 5 6 7 9 14 15", "IARU_HF", "ITU", 9},
        {QX_CONTEST_IARU_HF, 2, "DL1ABC", 6, B20, 2, 18, "1 3 2 7 9 14 15", "IARU_HF", "ITU", 9},
        {QX_CONTEST_RRTC, 2, "UA3ABC", 4, B20, 2, 18, "1 3 2 55 7 14 15", "IARU_HF", "ITU", 7},
        {QX_CONTEST_WAEDC, 0, "DL1ABC", 5, B20, 1, 128, "1 5 6 12 35 14 15", "WAE", "", 8},
        {QX_CONTEST_ARRL_DX, 0, "DL1ABC", 6, B20, 1, 2, "1 5 54 6 14 15", "ARRL_DX", "ARRL-USVE", 9},
        {QX_CONTEST_ARRL_DX, 1, "K1ABC", 6, B20, 1, 1, "1 5 10 6 14 15", "ARRL_DX", "ARRL-DX", 9},
        {QX_CONTEST_ARRL_10, 2, "K1ABC", 1, B10, 2, 3, "4 5 6 10 12 14 15", "ARRL_10M", "ARRL_10M", 5},
        {QX_CONTEST_ARRL_160, 0, "K1ABC", 1, B160, 1, 3, "1 5 6 10 23 14 15", "ARRL_160M", "ARRL_160M", 4},
        {QX_CONTEST_ARRL_160, 0, "DL1ABC", 1, B160, 1, 2, "1 5 6 10 23 14 15", "ARRL_160M", "ARRL_160M", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.contest) + " " + c.own);
        open(c.contest, c.modeCategory, {c.own}, {});
        EXPECT_EQ(RULES_getBandCount(), c.bands);
        EXPECT_EQ(RULES_getDefaultBand(), c.defaultBand);
        EXPECT_EQ(RULES_getModeCount(), c.modes);
        EXPECT_EQ(RULES_getMultiplierKinds(), c.multKinds);
        std::string columns;
        for (int key : *RULES_getSummaryColumns())
            if (key >= 0)
                columns += (columns.empty() ? "" : " ") + std::to_string(key);
        EXPECT_EQ(columns, c.columns);
        EXPECT_STREQ(RULES_getScpFileId(), c.fileId);
        EXPECT_STREQ(RULES_getExchangeDbName(), c.exchangeDb);
        EXPECT_EQ(RULES_getCabrilloVersion(), 3);
        EXPECT_EQ(RULES_getSummaryRowCount(), c.rows);
    }
}

// The exchange lists: 63 states and provinces, the 10 m list with Alaska, Hawaii, the
// maritime regions and the Mexican states, 85 ARRL sections; ITU zones 1 to 90.
TEST_F(HfRuleSets, ExchangeListsHoldTheirValues)
{
    struct Case {
        int contest;
        const char* own;
        size_t values;
        const char* in;
        const char* out;
    } cases[] = {
        {QX_CONTEST_ARRL_DX, "DL1ABC", 63, "NU", "AK"},
        {QX_CONTEST_ARRL_10, "K1ABC", 63 + 2 + 3 + 32, "R3", "PAC"},
        {QX_CONTEST_ARRL_160, "K1ABC", 85, "ONS", "ON"},
        {QX_CONTEST_IARU_HF, "DL1ABC", 90, "9", "91"},
        {QX_CONTEST_SA_10, "DL1ABC", 40, "40", "41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contest);
        open(c.contest, 0, {c.own}, {});
        EXPECT_EQ(RULES_getCurrent()->mapExchangeMults.size(), c.values);
        char text[16];
        std::strcpy(text, c.in);
        EXPECT_NE(RULES_findExchangeMultiplier(text), nullptr);
        std::strcpy(text, c.out);
        EXPECT_EQ(RULES_findExchangeMultiplier(text), nullptr);
    }
}

} // namespace
