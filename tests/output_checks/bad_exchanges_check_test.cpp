// The bad-exchange search over real logs opened as the program opens them, with the real
// country file: zones against the country file (CQ WW, IARU HF), Sweepstakes' form checks
// and the comparison with the station's earlier QSOs, and the discrepancies-only mode.
#include "checks_fixture.h"
#include "refdata_grids/refdata_files_fixture.h"
#include "output/log_check/bad_exchanges_check.h"
#include "rules/contest_ids.h"

#include <gtest/gtest.h>

namespace {

using namespace checktest;

// A finding cut down to what the tests compare. Comparing whole vectors of it checks the number
// and order of findings too. other is the number of the QSO that the exchange differs from, and
// stays 0 when a finding names none.
struct Found {
    int qso;
    std::string exchange, message;
    int other = 0;
    bool operator==(const Found&) const = default;
};

// GoogleTest prints values through this operator, so a failed comparison shows the findings as
// text instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Found& f)
{
    return os << "#" << f.qso << " [" << f.exchange << "] " << f.message << " -> " << f.other;
}

std::vector<Found> found(const std::vector<tagBADEXCH_FINDING>& findings)
{
    std::vector<Found> out;
    for (const auto& f : findings)
        out.push_back({f.qsoNumber, f.exchange, f.message, f.otherQso});
    return out;
}

using BadExchanges = ChecksTest;

TEST_F(BadExchanges, ZonesAgainstTheCountryFile)
{
    outtest::Station s;
    s.contest = QX_CONTEST_CQWW_DX;
    openWith(s,
             {{"DL1ABC", 5, 0, 140250, "59914", 1},
              {"K1AR", 5, 0, 140300, "59904", 5},
              {"JA1XYZ", 7, 0, 210300, "59925", 9},
              {"VK2AB", 7, 0, 210350, "5993", 12}},
             {});
    // The zones of DL1ABC and JA1XYZ agree with the country file and give nothing. The exchange is
    // reported as it was received: VK2AB's "3" stays one digit beside the expected 30.
    const auto findings = BADEXCH_checkLog(false);
    EXPECT_EQ(found(findings), (std::vector<Found>{{2, "04", "CTY expects CQ Zone: 05"},
                                                   {4, "3", "CTY expects CQ Zone: 30"}}));
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].line, "    2 2025-11-28 00:05       20 K1AR           04    : CTY expects CQ Zone: 05\n");
    EXPECT_EQ(findings[0].date, "2025-11-28");
    EXPECT_EQ(findings[0].time, "00:05");
    EXPECT_EQ(findings[0].band, "20");
    // The zones are no comparison between QSOs.
    EXPECT_TRUE(BADEXCH_checkLog(true).empty());
    EXPECT_TRUE(BADEXCH_isAvailable());

    s.contest = QX_CONTEST_IARU_HF;
    s.sent = "27";
    // K1ZZZ is now held against its ITU zone, 08. DARC from DL0HQ is no zone number and raises no
    // finding.
    openWith(s,
             {{"K1ZZZ", 5, 0, 140250, "59907", 1},
              {"DL0HQ", 5, 0, 140300, "599DARC", 5},
              {"OH2BH", 5, 0, 140350, "59918", 7}},
             {});
    EXPECT_EQ(found(BADEXCH_checkLog(false)), (std::vector<Found>{{1, "07", "CTY expects ITU Zone: 08"}}));
}

TEST_F(BadExchanges, SweepstakesFormAndEarlierQsos)
{
    outtest::Station s;
    s.call = "K1ABC";
    s.sent = "A 72 CT";
    s.contest = QX_CONTEST_ARRL_SWEEPSTAKES;
    // The patches count QSOs from zero and the findings from one, so the serial "1A" and
    // precedence "X" patched into index 1 are reported for QSO 2. That QSO fails three form checks
    // and gets a finding for each.
    openWith(s,
             {{"W1AW", 5, 0, 140250, "CT", 1, "", 0, "72"},
              {"K2AA", 3, 0, 70250, "ENY", 3, "", 0, "5"},
              {"W1AW", 3, 0, 70260, "RI", 5, "", 0, "72"}},
             {{0, kRcvd2, "12"}, {0, kPrecedence, "A"}, {1, kRcvd2, "1A"}, {1, kPrecedence, "X"},
              {2, kRcvd2, "30"}, {2, kPrecedence, "A"}});
    const std::vector<Found> all = found(BADEXCH_checkLog(false));
    const std::vector<Found> expected = {
        {2, "1A", "Suspicious Serial Number"},
        {2, "X", "Suspicious Precedence"},
        {2, "5", "Suspicious: 5"},
        // The guess for a station already worked is what it sent first.
        {3, "RI", "Differs from database: CT"},
        {3, "RI", "Differs from QSO #1: CT", 1},
    };
    EXPECT_EQ(all, expected);
    // The discrepancies-only mode keeps the finding that names an earlier QSO. The database
    // finding drops out, although it expects the same CT.
    EXPECT_EQ(found(BADEXCH_checkLog(true)), (std::vector<Found>{{3, "RI", "Differs from QSO #1: CT", 1}}));
}

TEST_F(BadExchanges, LicenceDatabaseForUsAndCanadianCalls)
{
    // The database files have to be in place before the log is opened.
    reftest::writeFcc(reftest::fccFiles({{"K1ABC", 1}, {"K1ABD", 8}, {"W1AW", 11}, {"VE3ABC", 56}}, 4),
                      QxApp().GetDatabasePath());
    outtest::Station s;
    s.contest = QX_CONTEST_CQWW_DX;
    openWith(s,
             {{"K1ABC", 5, 0, 140250, "59905", 1},  // the database agrees
              {"K1ABD", 5, 0, 140300, "59905", 3},  // the database has zone 4
              {"VE3XYZ", 5, 0, 140350, "59904", 5}, // not in the database
              {"W1AW/4", 5, 0, 140400, "59905", 7}, // portable calls are not looked up
              {"DL1ABC", 5, 0, 140450, "59914", 9}},
             {});
    // Stops the test here if the database did not load, as the findings below depend on it.
    ASSERT_EQ(FCC_isLoaded(), 1);
    EXPECT_EQ(found(BADEXCH_checkLog(false)), (std::vector<Found>{{2, "05", "FCC expected: 04"},
                                                                  {3, "04", "Not found in the FCC database"}}));
}

TEST_F(BadExchanges, IotaReferencesAgainstTheCandidatesAndEarlierQsos)
{
    const std::string folder = QxApp().GetCountryFilesPath();
    // Both files are written before the log opens. The candidates for EA8 take in AF-022, which
    // just the second file lists, and the check shows references without their hyphen.
    qxtest::writeFile(folder + "CTY_IOTA.DAT", "(EA8):AF-004\n");
    qxtest::writeFile(folder + "IOTA.DAT", "AF-004 Canary Islands [EA8; EB8]\nAF-022 Madeira [EA8]\n");
    outtest::Station s;
    s.contest = QX_CONTEST_IOTA;
    s.sent = "";
    openWith(s,
             {{"EA8ABC", 5, 0, 140250, "599", 1, "", 0, "AF022"},  // a candidate of EA8
              {"EA8XYZ", 5, 0, 140300, "599", 3, "", 0, "EU005"},  // none of them
              {"EA8ABC", 7, 0, 210300, "599", 5, "", 0, "AF004"}}, // another island than before
             {});
    // The full check may report other things about these QSOs, so the IOTA messages are picked out
    // by how they begin. The discrepancies-only list below is compared whole.
    std::vector<Found> iota;
    for (const Found& f : found(BADEXCH_checkLog(false)))
        if (f.message.rfind("Possible", 0) == 0 || f.message.rfind("Differs from QSO", 0) == 0)
            iota.push_back(f);
    EXPECT_EQ(iota, (std::vector<Found>{{2, "EU005", "Possible bad IOTA, none of: AF004 AF022"},
                                        {3, "AF004", "Differs from QSO #1: AF022", 1}}));
    EXPECT_EQ(found(BADEXCH_checkLog(true)), (std::vector<Found>{{3, "AF004", "Differs from QSO #1: AF022", 1}}));
}

TEST_F(BadExchanges, GridSquaresInALocatorContest)
{
    reftest::writeGrids(reftest::gridsFile(reftest::sampleEntities()));
    // A test fixture can be created by hand only when TestBody is defined, hence the empty one.
    // open turns pairs of call and locator into QSOs one minute apart, with received serials from
    // 100 up, and patches each locator into the QSO of the same index.
    class Log : public vhftest::VhfLog {
    public:
        void TestBody() override {}
        void open(const std::vector<std::pair<const char*, const char*>>& callAndGrid)
        {
            std::vector<vhftest::Qso> qsos;
            std::vector<vhftest::Patch> patches;
            for (size_t i = 0; i < callAndGrid.size(); ++i) {
                qsos.push_back({callAndGrid[i].first, vhftest::B144, vhftest::CW, 1443000,
                                "599" + std::to_string(100 + i), int(i)});
                patches.push_back(vhftest::locator(int(i), callAndGrid[i].second));
            }
            vhftest::Station s;
            s.grid = "JN18EU";
            s.sent = "";
            s.contest = QX_CONTEST_IARU_VHF;
            openPatched(s, qsos, patches);
        }
    };
    Log log;
    // JO62QM is suspicious from F6ABD but passes from DL1ABC, since the square belongs to DL.
    // Small letters fail the syntax check. The last QSO has a plausible square that differs in one
    // letter from what F6ABC sent in QSO 1.
    log.open({{"F6ABC", "JN18EU"}, {"F6ABD", "JO62QM"}, {"F6ABE", "jn18eu"}, {"DL1ABC", "JO62QM"},
              {"F6ABC", "JN18EV"}});
    EXPECT_EQ(found(BADEXCH_checkLog(false)),
              (std::vector<Found>{{2, "JO62QM", "Suspicious Grid Square (DL)"},
                                  {3, "jn18eu", "Grid Square syntax error"},
                                  {5, "JN18EV", "Differs from QSO #1: JN18EU", 1}}));
}

} // namespace
