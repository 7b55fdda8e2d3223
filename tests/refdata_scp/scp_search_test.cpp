/*
 * Drives the check-partial and N+1 searches through the SCP functions, with master and contest
 * files written into a temporary database folder and calls added as if from the log. Partial
 * searches are answered within the call, so their results are read straight away. N+1 searches run
 * on a separate thread, so a request is followed by a wait until that thread has settled before
 * its list is read. The plan, the saved log entry and the N+1 capacity are shared with the code
 * under test, and so are set before each test and undone after it.
 */
#include "refdata/scp/scp_search.h"

#include "app/qx_app.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "platform/ini_store.h"
#include "platform/post_queue.h"
#include "refdata/scp/scp_files.h"
#include "scp_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using V = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

class ScpSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
        plan.folder = QxApp().GetDatabasePath();
        plan.bandClass = "HF";
        for (bool& b : plan.contestBand)
            b = true;
        for (bool& m : plan.contestMode)
            m = true;
        LOG_getSavedEntry()->szLoggedCall[0] = 0;
        // The provider captures the fixture and reads the member at call time, so a test changes
        // the N+1 capacity by plain assignment. TearDown has to withdraw it before the fixture is
        // destroyed.
        SCP_setNp1CapacityProvider([this] { return capacity; });
        // Empties the queue, so a test that looks for a posted message can't find one left by an
        // earlier test.
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        // Closing comes first because it waits for the search thread to end; after that no search
        // can still ask for the capacity through the provider.
        SCP_close();
        SCP_setNp1CapacityProvider(nullptr);
        LOG_getSavedEntry()->szLoggedCall[0] = 0;
    }

    void open(const std::string& master, const std::string& contest = "")
    {
        qxtest::writeFile(plan.folder + "MASTER.SCP", master);
        // Without contest text the plan names no contest file. Once set, the name stays in the
        // plan for later openings in the same test.
        if (!contest.empty()) {
            plan.contestFileId = "TEST";
            qxtest::writeFile(plan.folder + "TEST.SCP", contest);
        }
        SCP_openWith(plan);
    }
    // The capacity parameter is the partial search's own limit and has nothing to do with the
    // fixture member of that name. Results are fetched by index until the first one that doesn't
    // exist.
    static V partial(const char* text, int capacity = 0, int force = 0)
    {
        SCP_startSearch(text, capacity, force);
        V out;
        std::string s;
        for (int i = 0; SCP_getPartialResult(i, s); ++i)
            out.push_back(s);
        return out;
    }
    static bool waitSettled()
    {
        // The limit turns a search that never settles into a failed expectation instead of a hang.
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!SCP_isNp1Settled())
            if (Clock::now() > until)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    static V np1(const char* text, int skipOwnEntry = 0)
    {
        // The request only hands the text over. Reading the list before the thread has settled
        // could give the results of an earlier text.
        SCP_requestNp1(text, 0, skipOwnEntry);
        EXPECT_TRUE(waitSettled()) << text;
        V out;
        std::string s;
        for (int i = 0; SCP_getNp1Result(i, s); ++i)
            out.push_back(s);
        return out;
    }
    static V forced()
    {
        // A null text with force set searches the last requested text again, which is how a
        // changed setting is applied without typing.
        SCP_requestNp1(nullptr, 1, 0);
        EXPECT_TRUE(waitSettled());
        V out;
        std::string s;
        for (int i = 0; SCP_getNp1Result(i, s); ++i)
            out.push_back(s);
        return out;
    }

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    tagSCP_OPEN_PLAN plan;
    int capacity = 100;
};

// Deliberately unsorted, so the sorted partial lists below can't come from file order.
const char* const kMaster = "DL1ABC\nDL1ABD\nDK1AA\nDL1XYZ\nW1AW\nDL1BAC\nW1A\n";

} // namespace

TEST_F(ScpSearch, CheckPartialMinimumLengthHeaderAndSources)
{
    open(kMaster, "DL1QQ\n");
    SCP_addLogCall("DL1LOG");
    EXPECT_EQ(SCP_getMinChars(), 3);
    EXPECT_EQ(partial("DL"), V{}) << "shorter than MinChars";
    EXPECT_EQ(partial("DL1"), (V{"[UNIQUE]", "DL1ABC", "DL1ABD", "DL1BAC", "DL1LOG", "DL1QQ", "DL1XYZ"}));
    EXPECT_EQ(partial("DL1ABC"), (V{"DL1ABC"})) << "the stored call heads the list and is not repeated";
    // The question mark stands for exactly one character: D?1A fits DK1AA and DL1ABC, but not
    // DL1BAC, where B follows the 1.
    EXPECT_EQ(partial("D?1A"), (V{"[UNIQUE]", "DK1AA", "DL1ABC", "DL1ABD"}));
    SCP_addLogCall("DK1AB");
    EXPECT_EQ(partial("D?1A"), (V{"[UNIQUE]", "DK1AA", "DL1ABC", "DL1ABD"})) << "an unchanged text is not searched again";
    EXPECT_EQ(partial("ignored", 0, 1), (V{"[UNIQUE]", "DK1AA", "DK1AB", "DL1ABC", "DL1ABD"}))
        << "force searches the stored text again";

    SCP_setLogOnly(1);
    EXPECT_EQ(partial("DL1"), (V{"[UNIQUE]", "DL1LOG"}));
    SCP_setLogOnly(0);

    SCP_setMinChars(2);
    EXPECT_EQ(partial("W1").front(), "[UNIQUE]");
    SCP_setLimitSearches(1);
    // The capacity of 5 includes the header and the closing mark, which leaves three calls. DL1LOG
    // from the log is among them although DL1BAC sorts before it, so the limit isn't a plain cut
    // of the sorted list.
    EXPECT_EQ(partial("DL1", 5), (V{"[UNIQUE]", "DL1ABC", "DL1ABD", "DL1LOG", "[...]"}));

    // The setters wrote the settings; the next opening reads them back (MinChars clamped).
    SCP_close();
    QxApp().WriteSettingInt(SECTION_CheckPartial, KEY_CheckPartial_MinCharsInLogOnly, 7);
    SCP_openWith(plan);
    EXPECT_EQ(SCP_getMinChars(), 2);
    EXPECT_EQ(SCP_getMinCharsInLogOnly(), 3);
    EXPECT_EQ(SCP_getLimitSearches(), 1);
}

TEST_F(ScpSearch, KeptEntryCallCountsOnceLess)
{
    open(kMaster);
    SCP_addLogCall("DL1LOG");
    std::strcpy(LOG_getSavedEntry()->szLoggedCall, "DL1LOG");
    SCP_setNp1WindowActive(1);
    // The call is in the log once and the kept entry takes one off, leaving zero, so it counts as
    // not logged. Adding it again below makes two less one, and it is found.
    np1("DL1LOG", 1); // the request takes the kept call
    EXPECT_EQ(partial("DL1"), (V{"[UNIQUE]", "DL1ABC", "DL1ABD", "DL1BAC", "DL1XYZ"}));
    EXPECT_FALSE(SCP_isInLog("DL1LOG"));
    SCP_addLogCall("DL1LOG");
    EXPECT_TRUE(SCP_isInLog("DL1LOG"));
}

TEST_F(ScpSearch, Np1ListsHeaderThenLogContestAndMaster)
{
    open(kMaster, "DL1ABE\n");
    SCP_addLogCall("DL1ABF");
    SCP_setNp1WindowActive(1);
    // The typed call is known and becomes the header. Then come DL1ABF from the log, DL1ABE from
    // the contest file, and from the master DL1ABD by substitution and DL1BAC by swapping
    // neighbours.
    EXPECT_EQ(np1("DL1ABC"), (V{"DL1ABC", "DL1ABF", "DL1ABE", "DL1ABD", "DL1BAC"}));
    EXPECT_EQ(np1("DL1ABG"), (V{"[UNIQUE]", "DL1ABF", "DL1ABE", "DL1ABC", "DL1ABD"}));
    EXPECT_EQ(np1("W1"), (V{"W1A"})) << "no header for two characters";
    // W1A is not listed: a known call may be one character longer than the typed one, but not
    // shorter.
    EXPECT_EQ(np1("W1AX"), (V{"[UNIQUE]", "W1AW"}));

    SCP_setNp1LogOnly(1);
    EXPECT_EQ(forced(), (V{"[UNIQUE]"}));
    EXPECT_EQ(np1("DL1ABE"), (V{"[UNIQUE]", "DL1ABF"})) << "log only: the header asks the log alone";
    SCP_setNp1LogOnly(0);

    SCP_setNp1LimitSearches(1);
    capacity = 3;
    EXPECT_EQ(np1("DL1ABC"), (V{"DL1ABC", "DL1ABF", "[...]"}));
}

TEST_F(ScpSearch, HiddenWindowDefersTheSearchAndRefreshesArePosted)
{
    open(kMaster);
    SCP_requestNp1("DL1ABC", 0, 0);
    EXPECT_TRUE(waitSettled());
    EXPECT_EQ(SCP_getNp1ResultCount(), 0) << "not searched while the window is hidden";
    SCP_setNp1WindowActive(1);
    EXPECT_EQ(forced(), (V{"DL1ABC", "DL1ABD", "DL1BAC"})) << "showing the window searches the last typed call";
    bool refreshed = false;
    for (const platform::PostedMessage& m : platform::takePostedMessages())
        refreshed |= m.message == platform::WM_APP && m.wParam == QX_WND_NP1;
    EXPECT_TRUE(refreshed);
}

// Every keystroke restarts the search; the list ends as the last text's own.
TEST_F(ScpSearch, TypingRestartsAndTheLastTextWins)
{
    open(qxtest::readFile(scptest::kRealMaster));
    SCP_setNp1WindowActive(1);
    for (int round = 0; round < 20; ++round) {
        const std::string call = round % 2 ? "K1AR" : "OH2BH";
        for (size_t n = 1; n <= call.size(); ++n)
            SCP_requestNp1(call.substr(0, n).c_str(), 0, 0);
        // The log and the band selection change while the thread may still be searching, so data
        // changes compete with the restarts.
        SCP_addLogCall(call.c_str());
        SCP_selectBandMode(round % 8, round % 28);
    }
    const V last = np1("OH2BX");
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front(), "[UNIQUE]");
    for (size_t i = 1; i < last.size(); ++i)
        EXPECT_TRUE(scptest::oneEditAway("OH2BX", last[i])) << last[i];
    EXPECT_NE(std::find(last.begin(), last.end(), "OH2BH"), last.end());
}

// Closing waits for the thread without a time limit, so what matters is that the thread
// always hears it: busy, after the step it is running; idle, through the signal it sleeps on
// (it has no wake-up of its own, so a close it did not hear hangs here until the suite's
// timeout). No wall-clock bound: on a loaded machine a join is as slow as the scheduler.
TEST_F(ScpSearch, ClosingEndsTheThreadBusyOrIdle)
{
    open(qxtest::readFile(scptest::kRealMaster));
    SCP_setNp1WindowActive(1);
    for (const char* c : {"K", "K1", "K1A", "K1AR", "DL1", "DL1A"})
        SCP_requestNp1(c, 0, 0);
    SCP_close();
    EXPECT_FALSE(SCP_isNp1WindowActive()) << "the thread clears the active flag as it ends";

    for (int active : {0, 1}) {
        SCP_openWith(plan);
        SCP_setNp1WindowActive(active);
        SCP_close();
        EXPECT_FALSE(SCP_isNp1WindowActive()) << "idle, window active " << active;
    }
    SCP_openWith(plan);
    SCP_setNp1WindowActive(1);
    EXPECT_FALSE(np1("K1AR").empty()) << "a thread started after a close searches again";
}

// A log read in one go is indexed while the open goes on: whatever reaches the store first
// right after the load, from either thread, finds it as a log filled call by call leaves it.
TEST_F(ScpSearch, ALogReadInOneGoAnswersAtOnceAsOneFilledCallByCall)
{
    const std::vector<std::string> calls = scptest::realMasterCalls();
    ASSERT_GT(calls.size(), 80000u);
    const std::string removed = calls[calls.size() / 2];
    const std::string added = "DL1ZZZ";
    enum Step { Partial, Np1, Add, Remove, Count };
    // Each step's answer, beginning with `first`; then the searches once more.
    auto answers = [&](bool inOneGo, int first) {
        SCP_close();
        open(kMaster);
        SCP_setNp1WindowActive(1);
        if (inOneGo)
            SCP_beginLogLoad();
        for (size_t i = 0; i < calls.size(); ++i) {
            SCP_addLogCall(calls[i].c_str());
            // With more than 80000 calls this makes at least ten requests during the fill.
            if (i % 8192 == 0) // the N+1 thread searches the store as it fills
                SCP_requestNp1(calls[i].c_str(), 0, 0);
        }
        SCP_requestNp1(removed.c_str(), 0, 0); // the text every forced N+1 search takes
        if (inOneGo)
            SCP_endLogLoad();
        std::vector<V> out;
        for (int i = 0; i < Count; ++i) {
            switch ((first + i) % Count) {
            case Partial: out.push_back(partial("DL1")); break;
            case Np1: out.push_back(forced()); break;
            // Steps without an answer still add an empty list, so positions stay comparable
            // between the two runs.
            case Add: SCP_addLogCall(added.c_str()); out.emplace_back(); break;
            case Remove: SCP_removeLogCall(removed.c_str()); out.emplace_back(); break;
            }
        }
        out.push_back(partial(removed.substr(0, 4).c_str()));
        out.push_back(forced());
        out.push_back(V{SCP_isInLog(removed.c_str()) ? "in" : "out", SCP_isInLog(added.c_str()) ? "in" : "out"});
        return out;
    };
    for (int first = 0; first < Count; ++first) {
        SCOPED_TRACE(first);
        const std::vector<V> expected = answers(false, first);
        EXPECT_EQ(expected.back(), (V{"out", "in"}));
        // Finds where the partial search landed in the rotation: first = 3 gives (0 - 3 + 4) % 4 =
        // 1, right after Remove. The size check keeps the comparison from passing on two nearly
        // empty lists.
        EXPECT_GT(expected[size_t(Partial - first + Count) % Count].size(), 100u);
        EXPECT_EQ(answers(true, first), expected);
    }

    // Closed or read again straight after a load: the indexing is waited for, not lost.
    open(kMaster);
    SCP_beginLogLoad();
    SCP_addLogCall("DL1ABQ");
    SCP_endLogLoad();
    SCP_beginLogLoad();
    SCP_addLogCall("DL1ABR");
    SCP_endLogLoad();
    // The second load adds to the first, so both new calls appear. The thousands of calls from the
    // runs above are gone, because opening again starts with an empty log.
    EXPECT_EQ(partial("1AB"), (V{"[UNIQUE]", "DL1ABC", "DL1ABD", "DL1ABQ", "DL1ABR"}));
    SCP_beginLogLoad();
    for (const std::string& c : calls)
        SCP_addLogCall(c.c_str());
    SCP_endLogLoad();
    SCP_close();
    EXPECT_FALSE(SCP_isInLog("DL1ABQ"));
}
