// The extra-information window's lines and height: files, the "no file" line, variables
// in the headings, and the private features' Most Wanted and FCC lines.
#include "windows/info/extra_info_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtraInfoLines, FilesNoFileVariablesAndPrivateLines)
{
    // A default view has no files and private features off, so the whole output is the single
    // marked line. EXTRAINFO_lineCount has to count that line too: 0 files still give 1.
    tagEXTRAINFO_VIEW view;
    auto lines = EXTRAINFO_buildLines(view);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, EXTRAINFO_LINE_MARKED);
    EXPECT_EQ(lines[0].text, "<< No extra data file ! >>");
    EXPECT_EQ(EXTRAINFO_lineCount(0, false), 1);

    // Each file takes two lines, its heading and then its value, so the second file's value is at
    // index 3. The true flag on the first file turns its value line from normal to marked.
    view.files = {{"Members", "MBR", "1234", true}, {"Names", "", "", false}};
    lines = EXTRAINFO_buildLines(view);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].kind, EXTRAINFO_LINE_HEADING);
    EXPECT_EQ(lines[0].text, "Members");
    EXPECT_EQ(lines[1].kind, EXTRAINFO_LINE_MARKED);
    EXPECT_EQ(lines[1].text, "1234");
    EXPECT_EQ(lines[3].kind, EXTRAINFO_LINE_NORMAL);
    EXPECT_EQ(EXTRAINFO_lineCount(2, false), 4);
    // Private features add two more heading and value pairs: 2 * 2 + 4 = 8.
    EXPECT_EQ(EXTRAINFO_lineCount(2, true), 8);

    view.showVariables = true;
    lines = EXTRAINFO_buildLines(view);
    EXPECT_EQ(lines[0].text, "Members (MBR)");
    EXPECT_EQ(lines[2].text, "Names"); // no variables: no brackets

    view.privateFeatures = true;
    lines = EXTRAINFO_buildLines(view);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4].text, "Most Wanted [File not found]");
    EXPECT_EQ(lines[6].text, "FCC [Not running]");
    EXPECT_EQ(lines[7].text, "");
    // With both sources loaded the bracketed notes go. An empty fccText now reads as NOT FOUND,
    // where before loading the line was blank.
    view.wantedLoaded = view.fccLoaded = true;
    view.wantedText = "#12";
    lines = EXTRAINFO_buildLines(view);
    EXPECT_EQ(lines[4].text, "Most Wanted");
    EXPECT_EQ(lines[5].text, "#12");
    EXPECT_EQ(lines[7].text, "NOT FOUND");
    // Any found text gives the same fixed sentence; the "CA" itself does not appear in the line.
    view.fccText = "CA";
    EXPECT_EQ(EXTRAINFO_buildLines(view)[7].text, "Found in FCC database");

    EXPECT_EQ(EXTRAINFO_windowTitle(""), "Extra information");
    EXPECT_EQ(EXTRAINFO_windowTitle("K1ABC"), "Extra information K1ABC");
}

} // namespace
