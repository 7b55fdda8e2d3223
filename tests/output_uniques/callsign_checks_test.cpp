// The callsign checks over real logs: uniques with their N+1 candidates from the log and
// the real MASTER.SCP, the distinct callsigns count and its sort keys with the real
// country file, the callsign syntax check with a small CALLSIGN.PAT.
#include "output/log_check/callsign_check.h"
#include "output/log_check/distinct_calls.h"
#include "output/log_check/uniques_report.h"

#include "log/store/qso_record.h"
#include "output/output_log_fixture.h"
#include "refdata/callsign_patterns.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <sstream>

namespace {

using outtest::Qso;
using outtest::Station;

constexpr int k20 = 5, k40 = 3, kCW = 0, kSSB = 1;

class CallsignChecks : public outtest::OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        qxtest::writeFile(QxSettings().GetDatabasePath() + "MASTER.SCP",
                          qxtest::readFile("/usr/share/hamradio-files/MASTER.SCP"));
    }
    void TearDown() override
    {
        SCP_close();
        CALLSIGN_free();
        UNIQUES_clear();
        OutputTest::TearDown();
    }
    // Opens the log with the check-partial stores built from it and the master file; QSOs
    // listed in markers are made "not counted".
    void openLog(const Station& s, const std::vector<Qso>& qsos, const std::vector<int>& markers = {})
    {
        std::string bytes = outtest::logBytes(s, qsos);
        for (int m : markers)
            outtest::value<uint32_t>(bytes, outtest::kHeader + outtest::kRecord * size_t(m) + 88,
                                     QSO_FLAG_NOT_COUNTED);
        qxtest::writeFile(dir.file("TEST.qx4"), bytes);
        ASSERT_EQ(LOG_openLog(dir.file("TEST.qx4"), 1), 1);
        // As the program starts a log: the stores, then the log's calls in them.
        SCP_close();
        SCP_open();
        ASSERT_GT(SCP_getMasterFileCount(), 0);
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            SCP_addLogCall(LOG_getQso(i)->szLoggedCall);
    }
    static Qso q(const char* call, int band, int mode, int minute)
    {
        return Qso{call, band, mode, uint32_t(band == k20 ? 140250 : 70250), mode == kSSB ? "5914" : "59914", minute};
    }
    static std::vector<std::string> words(const std::string& line)
    {
        std::istringstream in(line);
        std::vector<std::string> out;
        for (std::string w; in >> w;)
            out.push_back(w);
        return out;
    }
};

TEST_F(CallsignChecks, UniquesWithTheirCandidatesAndTheHideFlag)
{
    Station s; // CQ WW CW: one mode
    openLog(s, {q("G3XTT", k20, kCW, 0), q("G3XTT", k20, kCW, 1), q("G3XTU", k20, kCW, 2), q("K1AR", k40, kCW, 3),
                q("QA9QQQ", k20, kCW, 4), q("QA9QQQ", k40, kCW, 5), q("F5XYZ", k20, kCW, 6), q("G3XTV", k40, kCW, 7)},
            {6});
    ASSERT_FALSE(RULES_isMixedMode());

    // Against the log only, nothing hidden: every call worked once, in log order; the
    // marker is no QSO of the station.
    tagUNIQUES_ROWS rows;
    std::string file;
    {
        char* text = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        UNIQUES_build(0, UNIQUES_SEARCH_LOG, out, rows, nullptr);
        std::fclose(out);
        file.assign(text, size);
        std::free(text);
    }
    ASSERT_EQ(rows.callsigns, (std::vector<std::string>{"G3XTU", "K1AR", "G3XTV"}));
    EXPECT_EQ(rows.numbers, (std::vector<std::string>{"3", "4", "8"}));
    EXPECT_EQ(rows.dates[0], "2025-11-28");
    EXPECT_EQ(rows.times[1], "00:03");
    EXPECT_EQ(rows.bands[0], RULES_getBandName(k20));
    // The variant worked twice on this band and mode carries "D"; the one worked on
    // another band does not; the unique itself is never its own candidate.
    EXPECT_EQ(rows.results[0], "G3XTT(D 2) G3XTV(1)");
    EXPECT_EQ(rows.results[1], "");
    EXPECT_EQ(rows.results[2], "G3XTT(2) G3XTU(1)");
    char line[160];
    std::snprintf(line, sizeof line, "%5d %04d-%02d-%02d %02d:%02d %8s %-14s: %s\n", 3, 2025, 11, 28, 0, 2,
                  RULES_getBandName(k20), "G3XTU", "G3XTT(D 2) G3XTV(1)");
    EXPECT_EQ(file.substr(0, file.find('\n') + 1), line);

    // Hidden: K1AR and G3XTT are in MASTER.SCP, G3XTU and G3XTV are not.
    ASSERT_TRUE(SCP_isInMasterFile("K1AR"));
    ASSERT_FALSE(SCP_isInMasterFile("G3XTU"));
    UNIQUES_build(1, UNIQUES_SEARCH_BOTH, nullptr, rows, nullptr);
    ASSERT_EQ(rows.callsigns, (std::vector<std::string>{"G3XTU", "G3XTV"}));
    // Master candidates first, then the log's; calls not in the log have no description.
    const std::string& found = rows.results[0];
    EXPECT_NE(found.find("G3XTT(D 2) "), std::string::npos) << found;
    ASSERT_GT(found.size(), 9u);
    EXPECT_EQ(found.substr(found.size() - 9), " G3XTV(1)") << "a log-only candidate comes last";
    for (const std::string& w : words(found)) {
        if (w.find_first_of("()") == std::string::npos) {
            EXPECT_TRUE(SCP_isInMasterFile(w.c_str())) << w;
        }
    }

    // The database filter leaves the log's own calls out unless the files have them.
    UNIQUES_build(1, UNIQUES_SEARCH_DATABASE, nullptr, rows, nullptr);
    for (const std::string& w : words(rows.results[0])) {
        EXPECT_NE(w.rfind("G3XTV", 0), 0u) << rows.results[0];
    }

    // A log without uniques.
    openLog(s, {q("G3XTT", k20, kCW, 0), q("G3XTT", k40, kCW, 1)});
    UNIQUES_build(0, UNIQUES_SEARCH_BOTH, nullptr, rows, nullptr);
    EXPECT_EQ(rows.size(), 0u);
}

TEST_F(CallsignChecks, CountTextPerModeInMixedContests)
{
    Station s;
    s.contest = 400;
    s.modeCategory = 2;
    openLog(s, {q("G3XTT", k20, kCW, 0), q("G3XTT", k40, kSSB, 1), q("G3XTT", k40, kSSB, 2), q("G3XTU", k20, kSSB, 3)});
    ASSERT_TRUE(RULES_isMixedMode());
    tagUNIQUES_ROWS rows;
    UNIQUES_build(0, UNIQUES_SEARCH_LOG, nullptr, rows, nullptr);
    ASSERT_EQ(rows.callsigns, (std::vector<std::string>{"G3XTU"}));
    char band[32];
    std::snprintf(band, sizeof band, "%3s %4s", RULES_getBandName(k20), RULES_getModeTextOf(kSSB, 0));
    EXPECT_EQ(rows.bands[0], band);
    const std::string expected = std::string("G3XTT(1") + RULES_getModeTextOf(kCW, 0)[0] + " 2" +
                                 RULES_getModeTextOf(kSSB, 0)[0] + ")";
    EXPECT_EQ(rows.results[0], expected);
    std::string d;
    EXPECT_TRUE(UNIQUES_describe("g3xtt", k40, kSSB, d)) << "callsigns are found without regard to case";
    EXPECT_EQ(d, "(D " + expected.substr(6));
    EXPECT_FALSE(UNIQUES_describe("K1AR", k20, kCW, d));
    // Out-of-range bands and modes count as QSOs but index nothing.
    UNIQUES_add("K1AR", 99, -3);
    EXPECT_TRUE(UNIQUES_isUnique("K1AR"));
    EXPECT_TRUE(UNIQUES_describe("K1AR", 99, -3, d));
    EXPECT_EQ(d, "()");
    UNIQUES_clear();
    EXPECT_EQ(UNIQUES_size(), 0u);
}

TEST_F(CallsignChecks, DistinctCallsignsSlotsDetailsAndSortKeys)
{
    Station s;
    std::vector<Qso> qsos{q("DL1AB", k20, kCW, 0), q("DL1AB", k40, kCW, 1), q("DL1AB", k20, kCW, 2),
                          q("k1ar", k20, kCW, 3),  q("QA1X", k20, kCW, 4),  q("F5XYZ", k20, kCW, 5),
                          q("JA1XY", k40, kSSB, 6)};
    // 300 QSOs of one call on one band and mode: far beyond what a byte holds.
    for (int i = 0; i < 300; ++i)
        qsos.push_back(q("G3XTT", k40, kCW, 10 + i));
    openLog(s, qsos, {5});
    tagDISTINCT_CALLS d;
    int ticks = 0;
    DISTINCT_count(d, [&] { ++ticks; });
    EXPECT_EQ(ticks, int(qsos.size()) / 50);
    ASSERT_EQ(d.byCallsign.size(), 5u) << "the marker is no callsign of the log; JA1XY's SSB is no CW slot";

    auto detail = [&](const char* call) { return d.details.at(size_t(d.detail.at(call))); };
    const std::string b20 = RULES_getBandName(k20), b40 = RULES_getBandName(k40), cw = RULES_getModeTextOf(kCW, 0);
    const bool fortyFirst = RULES_findBandPosition(k40) < RULES_findBandPosition(k20);
    const std::string p20 = b20 + " " + cw + " (2)", p40 = b40 + " " + cw;
    EXPECT_EQ(detail("DL1AB"), fortyFirst ? p40 + " - " + p20 : p20 + " - " + p40);
    EXPECT_EQ(detail("G3XTT"), b40 + " " + cw + " (300)");
    EXPECT_EQ(detail("k1ar"), b20 + " " + cw);
    EXPECT_EQ(detail("JA1XY"), "") << "a QSO outside the contest's modes has no slot";

    EXPECT_EQ(d.byCallsign, (std::vector<std::string>{"DL1AB          002", "G3XTT          001",
                                                      "JA1XY          000", "k1ar           001",
                                                      "QA1X           001"}))
        << "sorted without regard to case";
    EXPECT_EQ(d.byCount, (std::vector<std::string>{"997 DL1AB", "998 G3XTT", "998 k1ar", "998 QA1X", "999 JA1XY"}));
    ASSERT_EQ(d.byCountry.size(), 5u);
    EXPECT_EQ(d.byCountry.back(), "999 998 QA1X") << "a callsign of no entity sorts last";
    for (size_t i = 0; i + 1 < d.byCountry.size(); ++i)
        EXPECT_NE(d.byCountry[i].substr(0, 4), "999 ") << d.byCountry[i];
}

TEST_F(CallsignChecks, SyntaxCheckFollowsTheLog)
{
    qxtest::writeFile(QxApp().GetExtraPath() + "CALLSIGN.PAT",
                      "Error - Two digits after the prefix\n:A:A:D:D\nWarning - Q prefix\nQ\n");
    Station s;
    openLog(s, {q("DL12AB", k20, kCW, 0), q("G3XTT", k20, kCW, 1), q("QA1X", k40, kCW, 2), q("F5XYZ", k20, kCW, 3)},
            {3});
    ASSERT_EQ(CALLSIGN_load(), 1);
    tagCALLCHECK_ROWS rows;
    CALLCHECK_build(nullptr, rows);
    ASSERT_EQ(rows.callsigns, (std::vector<std::string>{"DL12AB", "QA1X"}));
    EXPECT_EQ(rows.messages, (std::vector<std::string>{"Two digits after the prefix", "Q prefix"}));
    EXPECT_EQ(rows.numbers, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(LOG_getQso(0)->byCallCheck, 2);
    EXPECT_EQ(LOG_getQso(2)->byCallCheck, 1);
    EXPECT_EQ(LOG_getQso(1)->byCallCheck, 0);

    // Corrected in the log: gone at the next check, and its byte with it.
    std::strcpy(LOG_getQso(0)->szLoggedCall, "DL1AB");
    CALLCHECK_build(nullptr, rows);
    EXPECT_EQ(rows.callsigns, (std::vector<std::string>{"QA1X"}));
    EXPECT_EQ(LOG_getQso(0)->byCallCheck, 0);
    std::strcpy(LOG_getQso(2)->szLoggedCall, "G3XTU");
    CALLCHECK_build(nullptr, rows);
    EXPECT_EQ(rows.size(), 0u);
}

} // namespace
