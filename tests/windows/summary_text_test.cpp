// The summary sheet of a CQ WW log byte for byte (the ".sum" the log files get), its
// single-band line, and the clipboard's HTML and RTF forms.
#include "output/makelog.h"
#include "output/output_log_fixture.h"
#include "windows/summary/summary_broadcast.h"
#include "windows/summary/summary_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace outtest;

// The CQ WW log shared by the first three sheet tests. DL1AB appears twice on band 5, so there is
// one dupe, and the operator field holds F6ABC, F8ZZZ or nothing. A change to any entry changes
// the sheet compared with the golden file and may change the operators expected below.
std::vector<Qso> cqwwQsos()
{
    return {
        {"DL1AB", 5, 0, 140255, "59914", 0, "F6ABC"},
        {"K1ZZ", 7, 0, 210300, "59905", 3, "F6ABC"},
        {"JA1XY", 3, 0, 70150, "59925", 10, "F8ZZZ", 70210},
        {"DL1AB", 5, 0, 140260, "59914", 12},
        {"F5XYZ", 5, 0, 140300, "59914", 15},
        {"W1AW/QRP", 9, 0, 280250, "59905", 20, "", 0, "", "STN2", 0x1},
        {"VK2AB", 1, 0, 18300, "59930", 95},
        {"PY2AA", 2, 0, 35050, "59911", 200, "F6ABC"},
        {"ZS6AB", 5, 0, 140270, "599", 201},
    };
}

using SummarySheet = OutputTest;

TEST_F(SummarySheet, CqwwLogWritesTheSummaryFileAsLaidOut)
{
    Station s;
    open(s, cqwwQsos());
    std::string text;
    ASSERT_TRUE(SUMMARY_buildText(text));
    const std::string base = dir.file("F5XYZ");
    // The base path has no extension: the flags choose the files, and the sheet already built is
    // handed in through its own argument.
    MAKELOG_do(base, MAKELOG_SUMMARY, nullptr, nullptr, &text, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    qxtest::expectGoldenFile(base + ".sum", "cqww_cw_summary.sum");

    // The bold range is the score line, right after the line of "=".
    int start = 0, end = 0;
    // Both offsets index the text as it stands after this call, so the checks below must use that
    // same string.
    SUMMARY_buildTextForm(text, 0, start, end);
    // This has to hold before the length end - start is converted to size_t, where a negative
    // value would become huge.
    ASSERT_GT(end, start);
    EXPECT_EQ(text.substr(size_t(start) - 2, 2), "\r\n");
    EXPECT_EQ(text[size_t(start) - 3], '=');
    EXPECT_NE(text.substr(size_t(start), size_t(end - start)).find("SCORE"), std::string::npos);
    // The end is exclusive: it falls on the carriage return, so the line break stays outside the
    // bold range.
    EXPECT_EQ(text.substr(size_t(end), 2), "\r\n");
}

// The operators typed "f5xyz, f6abc; f8zzz": the summary sheet names them as the Cabrillo
// file does, whether it is built before the Cabrillo header is written or after.
TEST_F(SummarySheet, TheOperatorsAreTheCabrillosOperators)
{
    Station s;
    open(s, cqwwQsos());
    std::string before;
    ASSERT_TRUE(SUMMARY_buildText(before));
    const std::string base = dir.file("F5XYZ");
    tagCABRILLO_OPTIONS cabrillo;
    MAKELOG_do(base, MAKELOG_SUMMARY | MAKELOG_CABRILLO, nullptr, nullptr, &before, &cabrillo, nullptr, nullptr,
               nullptr);
    const std::string log = qxtest::readFile(base + ".log");
    // The leading newline ties the match to the start of a line. It counts in the 12 characters
    // skipped below: newline, nine letters, colon and space.
    const size_t tag = log.find("\nOPERATORS: ");
    ASSERT_NE(tag, std::string::npos) << log;
    const std::string operators = log.substr(tag + 12, log.find('\r', tag) - tag - 12);
    EXPECT_EQ(operators, "F5XYZ F6ABC F8ZZZ");
    std::string after;
    ASSERT_TRUE(SUMMARY_buildText(after));
    // The file holds the sheet built before the Cabrillo header was written, the other string the
    // one built after it. Matching through the line break also rejects an extra name at the end.
    for (const std::string& sheet : {qxtest::readFile(base + ".sum"), after})
        EXPECT_NE(sheet.find(" : " + operators + "\r\n"), std::string::npos) << sheet;
}

TEST_F(SummarySheet, DupesNoteFollowsTheOption)
{
    Station s;
    open(s, cqwwQsos());
    std::string text;
    SUMMARY_setIncludeDupes(false);
    SUMMARY_buildText(text);
    EXPECT_NE(text.find("Dupes are not included in QSO counts neither avg calculations\r\n"), std::string::npos);
    SUMMARY_setIncludeDupes(true);
    SUMMARY_buildText(text);
    EXPECT_NE(text.find("Dupes are included in QSO counts and avg calculations\r\n"), std::string::npos);
    // The option outlives the local log and text, so it is put back for the tests that follow.
    SUMMARY_setIncludeDupes(false);
}

TEST_F(SummarySheet, OneBandWithPointsNamesTheBand)
{
    Station s;
    // Both QSOs are on band 5, which the sheet names 20 m.
    open(s, {{"DL1AB", 5, 0, 140255, "59914", 0}, {"K1ZZ", 5, 0, 140300, "59905", 3}});
    std::string text;
    SUMMARY_buildText(text);
    EXPECT_NE(text.find("Band(s)         : Single band (SB) 20 m\r\n"), std::string::npos) << text;
}

TEST(SummaryClipboard, HtmlOffsetsPointAtTheirMarks)
{
    const std::string html = SUMMARY_buildClipboardHtml("A <b> & c\r\n");
    // Reads the number of at most eight digits that directly follows a header field's name, as a
    // byte position in the whole string, header included.
    auto offset = [&html](const char* field) {
        const size_t at = html.find(field) + std::strlen(field);
        return size_t(std::stoul(html.substr(at, 8)));
    };
    EXPECT_EQ(html.compare(offset("StartHTML:"), 6, "<html>"), 0);
    EXPECT_EQ(offset("EndHTML:"), html.size());
    // The fragment offsets point at the comment marks themselves, not at the text between them.
    EXPECT_EQ(html.compare(offset("StartFragment:"), 13, "<!--StartFrag"), 0);
    EXPECT_EQ(html.compare(offset("EndFragment:"), 11, "<!--EndFrag"), 0);
    EXPECT_NE(html.find("<pre>A &lt;b&gt; &amp; c\r\n</pre>\r\n<!--EndFragment-->\r\n</body>\r\n</html>"),
              std::string::npos);
}

TEST(SummaryClipboard, RtfMarksTheBoldRangeAndEveryLineBreak)
{
    const std::string text = "Call : F5XYZ\r\n====\r\nSCORE 12\r\n{x}\r\n";
    // Here start is 20 (14 characters for the call line, 6 for the "=" line) and end is 28, just
    // before the line break, so bold closes ahead of \par.
    const int start = int(text.find("SCORE")), end = int(text.find("\r\n{"));
    EXPECT_EQ(SUMMARY_buildClipboardRtf(text, start, end),
              "{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\\pard\\f0\\fs20 "
              "Call : F5XYZ\\par ====\\par \\b SCORE 12\\b0 \\par \\{x\\}\\par }");
}

} // namespace
