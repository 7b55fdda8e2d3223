/*
 * Checks how received text is cut into a signal report and the rest: three characters of report in
 * mode 0, two in mode 1.
 */
#include "log/index/mode_functions.h"

#include <gtest/gtest.h>

TEST(ModeFunctions, SplitReportTakesTheModesReportLength)
{
    char report[8], rest[32];
    TOOLS_splitReport("59914", report, rest, 0);
    EXPECT_STREQ(report, "599");
    EXPECT_STREQ(rest, "14");
    TOOLS_splitReport("5914", report, rest, 1);
    EXPECT_STREQ(report, "59");
    EXPECT_STREQ(rest, "14");
    TOOLS_splitReport("5", report, rest, 0); // shorter than the report: all of it is report
    EXPECT_STREQ(report, "5");
    EXPECT_STREQ(rest, "");
}
