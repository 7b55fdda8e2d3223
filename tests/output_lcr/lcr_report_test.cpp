// Sponsors' reports read against real logs opened the way the program opens them: the
// rule set builds its template, the report's rows get their fields, dates, remarks and
// default band, and each row is linked to its QSO by the wrap-around search.
#include "log/file/log_file.h"
#include "output/log_check/lcr_load.h"
#include "output/log_check/lcr_report.h"
#include "rules/lcr_template.h"
#include "output/output_log_fixture.h"
#include "rules/contest_ids.h"
#include "rules/rules_tables.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace outtest;

// Each test opens a fixture log, parses a sponsor's report against it and compares the column
// titles and the rows with hand-written tables. open() has to come first: the sections, the column
// layout and the report format are global state that depends on the contest and category, and
// parse() reads that format to decide whether the file needs pre-processing. One test throws the
// contest's template away and registers its own sections before parsing. Rows are compared
// together with the number of the QSO they were linked to, so a wrong search result fails as
// clearly as a wrong cell.
const std::string kData = std::string(QX_TEST_DATA) + "/lcr/";

struct Row {
    std::vector<std::string> cells;
    // QSO numbers count from 1 in log order; 0 stands for a row that matched no QSO.
    uint32_t qso;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rowsOf(const CLcrReport& r)
{
    std::vector<Row> rows;
    // 999 takes the place of a missing link when the list of QSO numbers is shorter than the list
    // of rows, so the comparison fails instead of reading past the end.
    for (size_t i = 0; i < r.Rows().size(); ++i)
        rows.push_back({r.Rows()[i], i < r.RowQsos().size() ? r.RowQsos()[i] : 999u});
    return rows;
}

std::vector<std::string> titles(const CLcrReport& r)
{
    std::vector<std::string> t;
    for (const LcrColumn& c : r.Columns())
        t.push_back(c.title);
    return t;
}

// Lets gtest print a row when a comparison fails; the brackets make empty cells and stray blanks
// visible.
std::ostream& operator<<(std::ostream& os, const Row& row)
{
    for (const std::string& c : row.cells)
        os << '[' << c << ']';
    return os << " -> " << row.qso;
}

class LcrReportTest : public OutputTest {
protected:
    // Reads a report file as the loader does: pre-processed first for formats 1 and 2.
    CLcrReport parse(const std::string& file)
    {
        std::string path = kData + file;
        // The pre-processors return 0 on success and leave their result in a temporary file, whose
        // name is read back below. With format 0 the sponsor's file is parsed directly.
        if (LCR_getReportFormat() == 1) {
            EXPECT_EQ(LCR_preprocessLx(path.c_str()), 0);
        } else if (LCR_getReportFormat() == 2) {
            EXPECT_EQ(LCR_preprocessIaruHf(path.c_str()), 0);
        }
        if (LCR_getReportFormat())
            path = LCR_getPreprocessedFile();
        CLcrReport report;
        EXPECT_TRUE(report.Parse(path));
        // The format test matters here: with format 0, path still names the file in the test data
        // folder, and removing it would destroy the input of later runs.
        if (LCR_getReportFormat())
            std::remove(path.c_str());
        return report;
    }
};

TEST_F(LcrReportTest, CqwwSectionsDatesRemarksAndTheWrapAroundSearch)
{
    // The same log and report run under both categories, so the Operator column and its cells are
    // the expected difference.
    for (int category : {QX_CATEGORY_SINGLE_OP, QX_CATEGORY_MULTI_SINGLE}) {
        SCOPED_TRACE(category);
        Station s;
        s.contest = QX_CONTEST_CQWW_DX;
        s.category = category;
        s.sent = "14";
        open(s, {{"OH2BH", 5, 0, 140250, "599 15", 12, "OP1"},
                 {"DL1ABC", 3, 0, 70120, "599 14", 90, "OP2"},
                 {"K1AR", 5, 0, 140300, "599 05", 200, "OP1"},
                 {"OH2BH", 3, 0, 70100, "599 15", 300, "OP2"}});
        ASSERT_TRUE(LCR_hasSections());
        const CLcrReport r = parse("cqww.txt");
        const bool multi = category == QX_CATEGORY_MULTI_SINGLE;
        // The first two columns have no title; the second carries the row number, counted from 1.
        std::vector<std::string> head = {"", "", "Date", "Time", "Band", "Mode", "Callsign", "Exch"};
        if (multi)
            head.push_back("Operator");
        head.push_back("Remark");
        EXPECT_EQ(titles(r), head);
        // The frequency has no column of its own: it lands in the hidden column 0.
        auto row = [&](int n, const char* khz, std::vector<std::string> cells, const char* op, const char* remark,
                       uint32_t qso) {
            // Builds the full row from the parts that vary. The operator cell is added for the
            // multi-operator category alone, which lets one table of expected rows serve both
            // passes.
            std::vector<std::string> all = {khz, std::to_string(n)};
            all.insert(all.end(), cells.begin(), cells.end());
            if (multi)
                all.push_back(op);
            all.push_back(remark);
            return Row {all, qso};
        };
        // The last number of a fixture QSO is its minute of the day, so 90 gives 0130 and 300
        // gives 0500. Row 3 passes over QSO 3, which has another call, and reaches QSO 4. Row 4
        // has a call that is not in the log: it gets link 0 and no operator. Row 5 gives 14030 kHz
        // while QSO 1 was logged on 14025, so the link does not need equal frequencies.
        const std::vector<Row> expected = {
            row(1, "14025", {"2025-11-28", "0012", "20", "CW", "OH2BH", "15"}, "OP1", "Not In Log", 1),
            row(2, "7012", {"2025-11-28", "0130", "40", "CW", "DL1ABC", "14"}, "OP2", "Correct call is DL1ABD", 2),
            row(3, "7010", {"2025-11-28", "0500", "40", "CW", "OH2BH", "15"}, "OP2", "Band Change Violation", 4),
            row(4, "3510", {"2025-11-28", "0600", "80", "CW", "9Z9ZZ", "33"}, "", "Unique", 0),
            // Searched from after QSO 4, then from the start of the log again.
            row(5, "14030", {"2025-11-28", "0012", "20", "CW", "OH2BH", "15"}, "OP1", "Unique", 1),
        };
        EXPECT_EQ(rowsOf(r), expected);
    }
}

TEST_F(LcrReportTest, IaruHfRecordsOverSeveralLinesAfterPreprocessing)
{
    Station s;
    s.contest = QX_CONTEST_IARU_HF;
    s.sent = "27";
    // Minute 750 is 12:30, the time expected in row 1; the other QSOs follow in the order of the
    // report.
    open(s, {{"OH2XX", 5, 0, 140250, "599 18", 750},
             {"K1ZZZ", 7, 1, 212500, "59 08", 780},
             {"DL1ABD", 3, 0, 70100, "599 28", 800},
             {"F6AAA", 5, 0, 140100, "599 27", 810},
             {"OH2BH", 5, 0, 140200, "599 28", 820},
             {"K1AR", 5, 0, 140300, "599 08", 830}});
    // parse() picks the pre-processor from this value, so with another format the comparisons
    // below would fail for a reason hard to see.
    ASSERT_EQ(LCR_getReportFormat(), 2);
    const CLcrReport r = parse("iaru.txt");
    EXPECT_EQ(titles(r), (std::vector<std::string> {"", "", "Time", "Band", "Mode", "Callsign", "Exch", "Remark"}));
    // Exch is filled in row 5 alone. QSO 1 was logged with zone 18, yet row 1 leaves the cell
    // empty, so the exchange is not copied from the linked QSO.
    const std::vector<Row> expected = {
        {{"", "1", "1230", "20", "CW", "OH2XX", "", "Unique"}, 1},
        {{"", "2", "1300", "15", "SSB", "K1ZZZ", "", "Unique - Possible W1ZZZ"}, 2},
        {{"", "3", "1320", "40", "CW", "DL1ABD", "", "Correct call is DL1ABC"}, 3},
        {{"", "4", "1330", "20", "CW", "F6AAA", "", "Bad country - The correct country is Monaco"}, 4},
        {{"", "5", "1340", "20", "CW", "OH2BH", "28", "Should be 18"}, 5},
        {{"", "6", "1350", "20", "CW", "K1AR", "", "QSO not found in log of K1AR"}, 6},
    };
    EXPECT_EQ(rowsOf(r), expected);
}

TEST_F(LcrReportTest, VhfHtmlTableWithBandVariableDropsBrokenRecords)
{
    Station s;
    s.contest = QX_CONTEST_IARU_VHF;
    s.sent = "";
    // The report names these two in the opposite order. DL1ABC links to QSO 2, and the search for
    // OK1KHL then has to wrap round to reach QSO 1.
    open(s, {{"OK1KHL", 12, 0, 1443000, "59 044 JO70AA", 5},
             {"DL1ABC", 12, 0, 1443000, "59 012 JO31AA", 10}});
    ASSERT_EQ(LCR_getReportFormat(), 1);
    const CLcrReport r = parse("vhf.htm");
    EXPECT_EQ(titles(r), (std::vector<std::string> {"", "", "Band", "Callsign", "RS(T)", "Exch", "Grid", "Remark"}));
    // These two rows must be the whole result: a record that was not completed may neither appear
    // as a row nor leave a gap in the numbering.
    const std::vector<Row> expected = {
        {{"", "1", "144", "DL1ABC", "59", "012", "JO31AA", "NIL"}, 2},
        {{"", "2", "144", "OK1KHL", "59", "044", "JO70AA", ""}, 1},
    };
    EXPECT_EQ(rowsOf(r), expected);
}

TEST_F(LcrReportTest, CallAndBandRowTakesTimeAndOperatorFromTheQso)
{
    Station s;
    s.contest = QX_CONTEST_CQWW_DX;
    s.category = QX_CATEGORY_MULTI_TWO;
    // The same call twice, so the band alone can tell the QSOs apart for the listed rows. The
    // report gives no time: 0135 in the expected rows is minute 95 of QSO 2, and 0030 is minute 30
    // of QSO 1.
    open(s, {{"K1AR", 3, 0, 70100, "599 05", 30, "OPA"}, {"K1AR", 5, 0, 140100, "599 05", 95, "OPB"}});
    // A template of our own: the call and a band name, a mode variable, and a broken
    // two-line record.
    LCR_free();
    // Pairs of column position and field code: time goes to column 2, band to 3, mode to 4, call
    // to 5, operator to 6 and remark to 7. Columns 0 and 1 are not part of the layout.
    LCR_setBandMap({{2, 10}, {3, 4}, {4, 5}, {5, 11}, {6, 18}, {7, 25}});
    auto* section = new CLcrSectionSingleLine;
    section->AddStartLine(new CLcrLine("^Calls:", 3, nullptr, "Listed"));
    // Each pair maps a capture group to a field. "K1AR on 20m" gives K1AR to the call (11) and 20
    // to the band (4).
    section->AddBodyLine(new CLcrLine(R"(^(\i+) on (\d+)m)", LCR_LINE_GROUPS, {{1, 11}, {2, 4}}));
    // An empty line ends the section, but the report also has one straight after "Calls:" and both
    // rows below it are still expected. An end line met before the first body row must therefore
    // not close the section.
    section->AddEndLine(new CLcrLine("^$", LCR_LINE_GROUPS, nullptr, nullptr));
    LCR_addSingleLineSection(section);
    // A record of two lines that must follow each other. The first "Call K1AR" is followed by
    // garbage and yields no row; the second is completed by its note and becomes row 3.
    auto* record = new CLcrSectionMultiLine(2, 0);
    record->AddLine(0, new CLcrLine(R"(^Call (\i+))", LCR_LINE_GROUPS, {{1, 11}}));
    // The captured text is put into the format string and ends up in the Remark column. It arrives
    // in capitals: "late" in the file becomes "Note: LATE".
    record->AddLine(1, new CLcrLine(R"(^Note (.*))", LCR_LINE_GROUPS, {{1, 29}}, "Note: %s"));
    LCR_addMultiLineSection(record);
    // A variable keeps its value for the rows that follow: "Mode C" at the top gives CW to all
    // three, although none of their own lines names a mode.
    LCR_addVariable(new CLcrVariableMode("^Mode (.*)$", 1));

    qxtest::writeFile(dir.file("own.txt"), "Mode C\n"
                                           "Calls:\n"
                                           "\n"
                                           "K1AR on 20m\n"
                                           "K1AR on 40m\n"
                                           "\n"
                                           "Call K1AR\n"
                                           "garbage breaks the record\n"
                                           "Call K1AR\n"
                                           "Note late\n");
    CLcrReport r;
    ASSERT_TRUE(r.Parse(dir.file("own.txt")));
    // Row 1 finds 20 m at QSO 2. Row 2 starts after it, reaches the end of the log and wraps to
    // QSO 1 for 40 m.
    const std::vector<Row> expected = {
        {{"", "1", "0135", "20", "CW", "K1AR", "OPB", ""}, 2},
        {{"", "2", "0030", "40", "CW", "K1AR", "OPA", ""}, 1},
        // The search goes on after the last match: QSO 2, not QSO 1.
        {{"", "3", "0135", "20", "CW", "K1AR", "OPB", "Note: LATE"}, 2},
    };
    EXPECT_EQ(rowsOf(r), expected);
    // A file that cannot be opened makes Parse() return false.
    EXPECT_FALSE(r.Parse(dir.file("missing.txt")));
}

} // namespace

// The North-American sponsors' reports: each rule set builds its template, and a line of
// each section becomes a row with the call, the fields the line gives and its remark.
TEST_F(LcrReportTest, NorthAmericanReportsFillTheirColumns)
{
    struct Case {
        int contest;
        const char* sent;
        std::vector<Qso> qsos;
        const char* report;
        std::vector<std::string> titles;
        std::vector<Row> rows;
    };
    // In the Sweepstakes case rows 2 and 3 both name W1AW, which was logged once: the search goes
    // right round the log and comes back to QSO 2. Rows whose report line gives no exchange keep
    // those cells empty even though the linked QSO has one.
    const std::vector<Case> cases = {
        {QX_CONTEST_ARRL_SWEEPSTAKES, "A 72 CT",
         {{"K1AR", 5, 0, 140100, "12 A 72 CT", 30, ""}, {"W1AW", 5, 0, 140200, "1 A 72 CT", 40, ""},
          {"N2IC", 3, 0, 70100, "5 B 81 CO", 50, ""}},
         "sweepstakes.txt",
         {"", "", "Callsign", "No.", "P", "Exch", "Exch 2", "Remark"},
         {{{"", "1", "K1AR", "12", "", "", "", "Unique call. Not in any other log"}, 1},
          {{"", "2", "W1AW", "", "", "", "", "Busted call. The correct call is W1AX"}, 2},
          {{"", "3", "W1AW", "2", "A", "72", "CT", "Should be A 72 ME"}, 2},
          {{"", "4", "K1AR", "1", "", "", "", "QSO not found in log"}, 1},
          {{"", "5", "N2IC", "3", "", "", "", "Dupe or invalid"}, 3}}},
        {QX_CONTEST_NAQP, "JOHN CT",
         {{"K1AR", 5, 0, 140100, "BOB MA", 30, ""}, {"N2IC", 3, 0, 70100, "STEV CO", 40, ""},
          {"W1AW", 3, 0, 70200, "HIRAM CT", 50, ""}},
         "naqp.txt",
         {"", "", "Time", "Band", "Callsign", "Remark"},
         {{{"", "1", "0030", "20", "K1AR", "Unique"}, 1},
          {{"", "2", "0040", "40", "N2IC", "Name should be STEVE"}, 2},
          {{"", "3", "0050", "40", "W1AW", "Not in log"}, 3}}},
        {QX_CONTEST_NA_SPRINT, "1 JOHN CT",
         {{"K1AR", 5, 0, 140100, "1 BOB MA", 30, ""}, {"N2IC", 3, 0, 70100, "2 STEVE CO", 40, ""}},
         "nasprint.txt",
         {"", "", "Callsign", "No.", "Exch", "Exch 2", "Remark"},
         {{{"", "1", "K1AR", "1", "", "", "Busted call"}, 1},
          {{"", "2", "N2IC", "2", "STEVE", "CO", "Should be STEVE CA"}, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Station s;
        s.call = "W1XYZ";
        s.sent = c.sent;
        s.contest = c.contest;
        open(s, c.qsos);
        // Stops here when the contest registered no sections, instead of failing later on missing
        // rows.
        ASSERT_TRUE(LCR_hasSections());
        const CLcrReport r = parse(c.report);
        EXPECT_EQ(titles(r), c.titles);
        EXPECT_EQ(rowsOf(r), c.rows);
    }
}
