// The log-check template on its own: columns from the layout (Operator only for
// multi-operator logs), the linked file's name, the captured fields and bounded slices,
// the band variables, the two pre-processors against their expected output, and loading
// and downloading with their messages.
#include "foundation/system_services.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "output/log_check/lcr_load.h"
#include "rules/lcr_template.h"
#include "refdata_scp/loopback_server.h"
#include "rules/rules_tables.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Exercises the template functions and the loader directly, without building report rows.
// Sections, layout, report format, the linked and pre-processed file names, the viewer and the
// desktop hooks are all global, so the fixture clears the template around each test and puts the
// log's category back. The loading tests install a viewer that records what it is given, while
// message boxes are recorded and answered from a prepared list. Downloads come from a server on
// the local machine.
const std::string kData = std::string(QX_TEST_DATA) + "/lcr/";

// Returns the layout as pairs of position and field code. The list ends at the first position 0,
// or at LCR_PAIR_COUNT pairs when it is full.
std::vector<std::pair<int, int>> layout()
{
    std::vector<std::pair<int, int>> pairs;
    const LcrPairs& l = LCR_getColumnLayout();
    for (int i = 0; i < LCR_PAIR_COUNT && l[2 * size_t(i)]; ++i)
        pairs.emplace_back(l[2 * size_t(i)], l[2 * size_t(i) + 1]);
    return pairs;
}

class LcrTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty template even if something run earlier left sections or a format
        // behind.
        LCR_free();
        if (tagLOG_HEADER* h = LOG_getHeader())
            savedCategory = h->nCategoryId;
    }
    void TearDown() override
    {
        LCR_free();
        // The viewer and the desktop hook set by the tests capture local variables by reference.
        // Those are gone once the test body ends, so neither may stay installed for the next test.
        LCR_setViewer(nullptr);
        if (tagLOG_HEADER* h = LOG_getHeader())
            h->nCategoryId = savedCategory;
        TOOLS_setDesktopHooks({});
    }
    void setCategory(int category) { LOG_getHeader()->nCategoryId = category; }

    int savedCategory = 0;
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
};

TEST_F(LcrTemplate, OperatorColumnOnlyForMultiOperatorLogs)
{
    // Position and field code: 18 is the operator in column 8 and 25 the remark in column 9, so
    // hiding the operator has to move the remark.
    const std::initializer_list<std::pair<int, int>> cqww = {{2, 6}, {3, 10}, {4, 4}, {5, 5},
                                                             {6, 11}, {7, 14}, {8, 18}, {9, 25}};
    struct Case {
        int category;
        bool operatorShown;
    };
    for (const Case c : {Case {QX_CATEGORY_SINGLE_OP, false}, Case {QX_CATEGORY_SINGLE_OP_ASSISTED, false},
                         Case {QX_CATEGORY_SCHOOL_CLUB, false}, Case {QX_CATEGORY_MULTI_SINGLE, true},
                         Case {QX_CATEGORY_MULTI_TWO, true}, Case {QX_CATEGORY_MULTI_MULTI, true},
                         Case {QX_CATEGORY_MULTI_DISTRIBUTED, true}, Case {QX_CATEGORY_MULTI_EXPLORER, true}}) {
        SCOPED_TRACE(c.category);
        setCategory(c.category);
        // The category is read while the layout is set, so it must be in the header before this
        // call. That is also why the layout is set anew for each case.
        LCR_setBandMap(cqww);
        if (c.operatorShown) {
            EXPECT_EQ(LCR_getColumn(LCR_FIELD_OPERATOR)->position, 8);
            EXPECT_EQ(LCR_getColumn(LCR_FIELD_REMARK)->position, 9);
            EXPECT_EQ(layout().size(), 8u);
        } else {
            // Position 0 means that the column is not shown.
            EXPECT_EQ(LCR_getColumn(LCR_FIELD_OPERATOR)->position, 0);
            EXPECT_EQ(LCR_getColumn(LCR_FIELD_REMARK)->position, 8) << "the columns after it move left";
            EXPECT_EQ(layout(), (std::vector<std::pair<int, int>> {{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 14}, {8, 25}}));
        }
        EXPECT_EQ(LCR_getColumn(LCR_FIELD_FREQ_KHZ)->position, 0) << "not in the layout";
        EXPECT_EQ(LCR_getColumn(3), nullptr) << "no header for the MHz field";
    }
    // Removing the first column shifts every later one.
    setCategory(QX_CATEGORY_MULTI_SINGLE);
    LCR_setBandMap(cqww);
    // The date stood in column 2. Time moves from 3 to 2 and the remark from 9 to 8, and seven of
    // the eight pairs remain.
    LCR_removeColumn(LCR_FIELD_DATE);
    EXPECT_EQ(LCR_getColumn(LCR_FIELD_DATE)->position, 0);
    EXPECT_EQ(LCR_getColumn(LCR_FIELD_TIME)->position, 2);
    EXPECT_EQ(LCR_getColumn(LCR_FIELD_REMARK)->position, 8);
    LCR_removeColumn(LCR_FIELD_FREQ_KHZ); // not shown: nothing happens
    EXPECT_EQ(layout().size(), 7u);
}

TEST_F(LcrTemplate, SectionsFormatAndFreeing)
{
    EXPECT_FALSE(LCR_hasSections());
    LCR_setReportFormat(2);
    // The first argument is the number of lines in the record, so the valid line indexes are 0 and
    // 1.
    auto* record = new CLcrSectionMultiLine(2, 0);
    record->AddLine(0, new CLcrLine("^a", LCR_LINE_GROUPS, nullptr, nullptr));
    record->AddLine(5, new CLcrLine("^b", LCR_LINE_GROUPS, nullptr, nullptr)); // outside: dropped
    EXPECT_EQ(record->List(1), nullptr);
    LCR_addMultiLineSection(record);
    EXPECT_TRUE(LCR_hasSections());
    EXPECT_EQ(LCR_getReportFormat(), 2);
    // Freeing drops the sections and also sets the format back to 0, so the next contest does not
    // inherit a pre-processor.
    LCR_free();
    EXPECT_FALSE(LCR_hasSections());
    EXPECT_EQ(LCR_getReportFormat(), 0);
    // The pattern is compiled in the constructor, so a faulty template fails when it is built and
    // not at the first line of a report.
    EXPECT_THROW(CLcrLine("(unclosed", LCR_LINE_GROUPS, nullptr, nullptr), CRegExpException);
}

TEST_F(LcrTemplate, LinkedFileReplacesTheExtension)
{
    // The last dot of the name decides: "cq.ww.2025.qx4" loses just ".qx4" and keeps its other
    // dots.
    const std::pair<const char*, const char*> cases[] = {
        {"/logs/CQWW.qx4", "/logs/CQWW.lcr"},
        {"/logs/cq.ww.2025.qx4", "/logs/cq.ww.2025.lcr"},
        {"/logs/NOEXT", "/logs/NOEXTlcr"},
        {"/logs.2025/NOEXT", "/logs.2025/NOEXTlcr"}, // a folder's dot is not the name's
    };
    for (const auto& [log, linked] : cases) {
        // A name is planted first so that the last check proves something: choosing another log
        // must forget the pre-processed file of the previous one.
        LCR_setPreprocessedFile("/tmp/x");
        LCR_setLogFile(log);
        EXPECT_EQ(LCR_getLinkedFile(), linked);
        EXPECT_EQ(LCR_getPreprocessedFile(), "");
    }
}

TEST_F(LcrTemplate, FieldsByKindWithBoundedSlices)
{
    // GetField() counts the pairs in the order given here, not the groups of the pattern. Index 1
    // is therefore group 3, the optional X, and index 2 is group 2.
    CLcrLine groups(R"(^(\i+) +(\d+)( X)?)", LCR_LINE_GROUPS, {{1, 11}, {3, 28}, {2, 13}});
    ASSERT_TRUE(groups.Match("DL1ABC    599"));
    EXPECT_EQ(groups.GetField(0), "DL1ABC");
    EXPECT_EQ(groups.GetField(1), "") << "a group that took no part";
    EXPECT_EQ(groups.GetField(2), "599");
    // Sixteen pairs are the most a line can have, so index 16 is out of range and gives an empty
    // text.
    EXPECT_EQ(groups.GetField(16), "");

    // Fixed columns: widths 6, 4, 200 on a short line; the slice past the end is cut.
    CLcrLine columns("^.", LCR_LINE_COLUMNS, {{6, 11}, {4, 10}, {200, 25}});
    // Columns 0 to 5 hold the call and a blank, 6 to 9 the time, and the rest starts at 10 with a
    // blank. The expected fields show that blanks around a slice are trimmed.
    ASSERT_TRUE(columns.Match("OH2BH 1230 not in log"));
    EXPECT_EQ(columns.GetField(0), "OH2BH");
    EXPECT_EQ(columns.GetField(1), "1230");
    EXPECT_EQ(columns.GetField(2), "not in log");
    // Sixteen widths of 255 put the start of the last slice at 15 * 255 = 3825, far beyond the
    // five characters of "short".
    uint8_t wide[32] = {255, 1, 255, 2, 255, 3, 255, 4, 255, 5, 255, 6, 255, 7, 255, 8,
                        255, 9, 255, 10, 255, 11, 255, 12, 255, 13, 255, 14, 255, 15, 255, 16};
    CLcrLine far("^.", LCR_LINE_COLUMNS, wide, nullptr);
    ASSERT_TRUE(far.Match("short"));
    EXPECT_EQ(far.GetField(15), "") << "a slice starting past the line's end";

    CLcrLine title("^Title", 3, {{1, 11}});
    ASSERT_TRUE(title.Match("Title"));
    EXPECT_EQ(title.GetField(0), "") << "a title line yields no field";
}

TEST_F(LcrTemplate, BandVariablesReadMegahertzGigahertzAndBandNames)
{
    // The second argument is the capture group that holds the value.
    CLcrVariableBand band(R"(^Band: (.*)$)", 1);
    // The expected numbers are band indexes. 1.296 GHz is taken as 1296 MHz, the unit may be in
    // small letters, and a number with "m" or without a unit is a wavelength, so 160 gives index
    // 1. Text that matches the pattern but names no known band gives -1.
    const std::pair<const char*, int> cases[] = {
        {"Band: 144 MHz", 12}, {"Band: 10 GHz", 20}, {"Band: 1.296 ghz", 16}, {"Band: 40m", 3},
        {"Band: 160", 1},      {"Band: 99 MHz", -1}, {"Band: none", -1},
    };
    for (const auto& [text, expected] : cases) {
        ASSERT_TRUE(band.Match(text)) << text;
        EXPECT_EQ(band.GetValue(), expected) << text;
    }
    // A failed match clears the value, so the "none" captured last does not survive.
    EXPECT_FALSE(band.Match("nothing"));
    EXPECT_EQ(band.Value(), "");
    CLcrVariableMode mode(R"(^Mode: (.*)$)", 1);
    ASSERT_TRUE(mode.Match("Mode: PH"));
    EXPECT_EQ(mode.GetValue(), QX_MODE_SSB);
}

TEST_F(LcrTemplate, PreprocessorsGiveTheExpectedLines)
{
    struct Case {
        const char* input;
        const char* expected;
        int (*run)(const char*);
    };
    // Both pre-processors have the same signature, which lets one loop run them on their own
    // input.
    for (const Case c : {Case {"iaru.txt", "iaru.expected", LCR_preprocessIaruHf},
                         Case {"lx.htm", "lx.expected", LCR_preprocessLx}}) {
        SCOPED_TRACE(c.input);
        ASSERT_EQ(c.run((kData + c.input).c_str()), 0);
        const std::string out = LCR_getPreprocessedFile();
        ASSERT_FALSE(out.empty());
        EXPECT_NE(out.find("/QX_"), std::string::npos);
        EXPECT_EQ(qxtest::readFile(out), qxtest::readFile(kData + c.expected));
        // The pre-processor leaves its output in place; removing it is up to the caller.
        std::remove(out.c_str());
    }
    EXPECT_TRUE(boxes.boxes.empty());

    // No temporary file can be made: the message names the pre-processor, nothing runs on.
    setenv("TMPDIR", (dir.path() + "missing").c_str(), 1);
    // Emptied first, so that the check at the end shows the failed run did not record a file name.
    LCR_setPreprocessedFile("");
    EXPECT_EQ(LCR_preprocessLx((kData + "lx.htm").c_str()), 1);
    // Restored before the ASSERT below, which would leave the test at once and pass the bad folder
    // on to later tests.
    unsetenv("TMPDIR");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The beginning alone is compared, because the cause that follows comes from the system.
    EXPECT_EQ(boxes.boxes[0].text.rfind("[LCR_preprocessLx]\nProblem opening file, cause:\n", 0), 0u) << boxes.boxes[0].text;
    EXPECT_EQ(LCR_getPreprocessedFile(), "");
}

TEST_F(LcrTemplate, LoadingShowsTheViewerAndRemovesThePreprocessedFile)
{
    std::vector<std::vector<std::string>> shown;
    // The loader deletes the pre-processed file once the viewer returns, so its contents are read
    // here, during the call, and kept as the fourth entry.
    LCR_setViewer([&](const std::string& report, const std::string& parse, const std::string& url) {
        shown.push_back({report, parse, url, parse.empty() ? "" : qxtest::readFile(parse)});
    });
    LCR_setLogFile((dir.path() + "TEST.qx4").c_str());

    // Nothing linked: the message; a folder where the file should be: the system's error.
    LCR_loadFile(nullptr);
    // The path now exists but cannot be read as a file, which leads to the second message instead
    // of "No LCR file linked".
    std::filesystem::create_directory(dir.path() + "TEST.lcr");
    LCR_loadFile(nullptr);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "No LCR file linked to this log");
    EXPECT_EQ(boxes.boxes[1].text.rfind("[LCR_loadFile]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_NE(boxes.boxes[1].text.find(dir.path() + "TEST.lcr"), std::string::npos);
    EXPECT_TRUE(shown.empty());
    // The folder has to go before a real report can be written under the same name.
    std::filesystem::remove(dir.path() + "TEST.lcr");

    // Format 0: the file itself; format 2: the pre-processed copy, deleted afterwards.
    qxtest::writeFile(dir.path() + "TEST.lcr", qxtest::readFile(kData + "iaru.txt"));
    LCR_loadFile(nullptr);
    LCR_setReportFormat(2);
    LCR_loadFile(nullptr, "http://127.0.0.1/x");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::vector<std::string> {dir.path() + "TEST.lcr", "", "", ""}));
    // The viewer still gets the linked file as the report; the pre-processed copy is passed
    // separately as the text to parse.
    EXPECT_EQ(shown[1][0], dir.path() + "TEST.lcr");
    EXPECT_EQ(shown[1][2], "http://127.0.0.1/x");
    EXPECT_EQ(shown[1][3], qxtest::readFile(kData + "iaru.expected"));
    EXPECT_FALSE(std::filesystem::exists(shown[1][1]));
    EXPECT_EQ(LCR_getPreprocessedFile(), "");
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(LcrTemplate, DownloadFromLoopback)
{
    const std::string served = dir.path() + "www/";
    std::filesystem::create_directories(served);
    qxtest::writeFile(served + "report.htm", "<html>report</html>\n");
    auto server = fileServer(served);
    ASSERT_GT(server->port(), 0);

    std::vector<std::string> opened;
    TOOLS_setDesktopHooks({nullptr, [&](const std::string& address) {
                               opened.push_back(address);
                               return true;
                           }});
    std::vector<std::string> shownFiles, shownUrls, contents;
    // The downloaded file is also temporary, so the viewer copies its contents while it still
    // exists.
    LCR_setViewer([&](const std::string& report, const std::string&, const std::string& url) {
        shownFiles.push_back(report);
        shownUrls.push_back(url);
        contents.push_back(qxtest::readFile(report));
    });

    LCR_downloadReport(server->url("report.htm").c_str());
    ASSERT_EQ(shownFiles.size(), 1u);
    EXPECT_EQ(contents[0], "<html>report</html>\n");
    EXPECT_EQ(shownUrls[0], server->url("report.htm"));
    EXPECT_NE(shownFiles[0].find("/QX_"), std::string::npos);
    // The temporary file keeps the extension of the address.
    EXPECT_EQ(shownFiles[0].substr(shownFiles[0].size() - 4), ".htm");
    EXPECT_FALSE(std::filesystem::exists(shownFiles[0])) << "the download goes after the viewer";
    EXPECT_TRUE(boxes.boxes.empty());

    // A refused URL: silently nothing.
    for (const char* bad : {"ftp://127.0.0.1/x", "not a url", ""})
        LCR_downloadReport(bad);
    EXPECT_TRUE(boxes.boxes.empty());

    // 404 and a closed port: the question; Yes hands the URL to the browser.
    const std::string missing = server->url("missing.htm");
    // Two answers are prepared for each failed download: OK first, then the reply to the question.
    // No must leave the browser alone.
    boxes.answers = {platform::IDOK, platform::IDNO};
    LCR_downloadReport(missing.c_str());
    // The port is read while the server still exists. Destroying the server then leaves an address
    // where nothing listens.
    const int closedPort = server->port();
    server.reset();
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort) + "/report.htm";
    boxes.answers = {platform::IDOK, platform::IDYES};
    LCR_downloadReport(closed.c_str());
    EXPECT_EQ(shownFiles.size(), 1u);
    int questions = 0;
    // Other boxes are recorded as well, so the questions are counted by their opening text: one
    // for the 404 and one for the closed port.
    for (const auto& b : boxes.boxes)
        if (b.text.rfind("The LCR could not be downloaded.\n\nIf you're sure of the URL", 0) == 0)
            ++questions;
    EXPECT_EQ(questions, 2);
    // One address was opened, the one answered with Yes; the 404 address answered with No is
    // absent.
    EXPECT_EQ(opened, std::vector<std::string> {closed});
}

} // namespace
