/*
 * Checks how the rules follow a stay on a band. store() puts each QSO into the log's array and
 * reports it at once, while RULES_rebuildQsyState() works the state out again from the array, so
 * the tests can compare the two. The log and the current rule set are global, so the fixture sets
 * them up before each test and empties them afterwards.
 */
#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "rules/qsy_state.h"
#include "rules/rules.h"
#include "rules/rules_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

namespace {

constexpr int64_t kNoon = 1767268800; // 2026-01-01 12:00 UTC
constexpr int B20 = 5, B15 = 7, B30 = 4;

class QsyRules : public CRules {
public:
    QsyRules()
    {
        SetBandSet(0);
        SetModes(0);
        nQsyRuleSeconds = 600;
        std::strcpy(szOwnCall, "DL1ABC");
    }
};

class QsyState : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto r = std::make_unique<QsyRules>();
        // Kept because the move below gives the ownership away; valid only until RULES_destroy()
        // in TearDown().
        rules = r.get();
        RULES_setCurrent(std::move(r));
        RULES_clearQsyState();
        logState().qsos.clear();
        std::memset(&entry, 0, sizeof entry);
        logState().qsos.push_back(&entry); // the log's array ends with the entry QSO
    }
    void TearDown() override
    {
        // The array holds plain pointers to entry and to the QSOs in owned, so it is emptied
        // before the fixture frees them.
        logState().qsos.clear();
        RULES_destroy();
    }
    // Stores a QSO as the log does: into the array, then registered.
    void store(const char* call, int band, int minute, int station = 0)
    {
        auto q = std::make_unique<tagQSO_v4>();
        std::memset(q.get(), 0, sizeof *q);
        std::strcpy(q->szLoggedCall, call);
        q->nBandID = band;
        q->lgmtTime = kNoon + 60 * minute;
        q->byStationFlags = uint8_t(station);
        auto& qsos = logState().qsos;
        // Goes in just before the entry QSO, which must stay last; end() - 1 needs a non-empty
        // array, as SetUp() leaves it.
        qsos.insert(qsos.end() - 1, q.get());
        if (std::strcmp(call, "DL1ABC") != 0)
            RULES_registerQsyChange(q->lgmtTime, station, band, 0);
        owned.push_back(std::move(q));
    }
    int64_t cell(int band)
    {
        int64_t t = 0;
        char f = 0;
        RULES_getQsyCell(band, 0, &t, &f);
        return t;
    }
    QsyRules* rules = nullptr;
    tagQSO_v4 entry;
    std::deque<std::unique_ptr<tagQSO_v4>> owned;
};

TEST_F(QsyState, StayFollowsStoresAndRebuilds)
{
    store("K1AA", B20, 0);
    store("K2AA", B20, 5);
    EXPECT_EQ(cell(B20), kNoon); // the same band again does not move the start
    // Minute 20 is 20 x 60 = 1200 s after noon; the change of band ends the 20 m stay, whose cell
    // falls to 0.
    store("K3AA", B15, 20);
    EXPECT_EQ(cell(B20), 0);
    EXPECT_EQ(cell(B15), kNoon + 1200);
    RULES_rebuildQsyState();
    EXPECT_EQ(cell(B20), 0);
    EXPECT_EQ(cell(B15), kNoon + 1200);
}

TEST_F(QsyState, RebuildSkipsOwnCallsAndOtherBandsAndGivesTheNewerStationTheBand)
{
    store("K1AA", B20, 0, 0);
    store("DL1ABC", B15, 1, 0);  // own call: neither opens nor breaks the stay
    store("K9AA", B30, 2, 0);    // not a contest band
    store("K2AA", B20, 3, QSY_MULT_STATION);
    RULES_rebuildQsyState();
    // 0 is not an expected result for either, so the checks pass only if the call writes both.
    int run = 0, mult = 0;
    RULES_getQsyMarkers(&run, nullptr, &mult, nullptr);
    EXPECT_EQ(mult, B20);       // the multiplier station's QSO is the newer one
    EXPECT_EQ(run, -1);
    EXPECT_EQ(cell(B20), kNoon + 180);
}

TEST_F(QsyState, NothingWithoutARule)
{
    rules->nQsyRuleSeconds = 0;
    store("K1AA", B20, 0);
    RULES_rebuildQsyState();
    EXPECT_EQ(cell(B20), 0);
    int run = 0;
    RULES_getQsyMarkers(&run, nullptr, nullptr, nullptr);
    EXPECT_EQ(run, -1);
}

} // namespace
