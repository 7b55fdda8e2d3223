// The RTTY stream log: the "< " and "> " lines wrapped at 80 characters, the marker
// blocks, and a file that cannot be opened (error box, logging off).
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/rtty/rtty_settings.h"
#include "keying/rtty/rtty_stream_log.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace qxtest;

namespace {

// Each test gets a fresh temporary folder, a recorder the error boxes can be read back from, and a
// log with logging already on. The tests feed text or markers in, then compare the whole file with
// the expected bytes, so prefixes, blank lines and the order of writes all count.
struct StreamLog : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    CRttyStreamLog log;
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path() + "root/");
        log.SetFileName(CRttyStreamLog::FileNameFor(dir.file("contest.qx4"), 0));
        RTTY_setLogging(1, false);
    }
    void TearDown() override
    {
        // The logging flag is set through free functions and not held by the log object, so it
        // would otherwise carry over into the next test.
        RTTY_setLogging(0, false);
        QxApp().SetIniPath("");
    }
    // Shows only what has reached the file; text still waiting for its line end is seen through
    // PendingLine().
    std::string written() { return readFile(log.FileName()); }
};

TEST_F(StreamLog, FileNameSitsBesideTheLog)
{
    EXPECT_EQ(CRttyStreamLog::FileNameFor("/x/contest.qx4", 0), "/x/contest.ry1");
    EXPECT_EQ(CRttyStreamLog::FileNameFor("/x/contest.qx4", 1), "/x/contest.ry2");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(CRttyStreamLog::FileNameFor("/x.y/contest", 0), "/x.y/contest.ry1");
    EXPECT_EQ(CRttyStreamLog::FileNameFor("/x/.qx4", 0), "/x/.qx4.ry1");
}

TEST_F(StreamLog, LinesWrapAtEightyAndTakeThePrefixOfTheState)
{
    const std::string noBlank(120, 'A');
    // With no blank to break at, all 120 characters go out as one line and nothing stays pending.
    log.AddLogText(noBlank, false);
    EXPECT_EQ(written(), "< " + noBlank + "\n");
    EXPECT_EQ(log.PendingLine(), "");

    // 68 + 2 + 49 makes 119 characters, so the line breaks at the blanks, which are dropped, and
    // the 49 C's wait.
    const std::string first = std::string(68, 'B') + "  ";
    log.AddLogText(first + std::string(49, 'C'), true);
    EXPECT_EQ(written(), "< " + noBlank + "\n> " + std::string(68, 'B') + "\n");
    EXPECT_EQ(log.PendingLine(), std::string(49, 'C'));

    // One character at a time, as the modem delivers them, with a "%" kept as it is.
    log.FlushLogLine(false);
    for (char c : std::string("CQ 100% DE K1ABC\r\n"))
        log.AddLogText(std::string(1, c), false);
    // The C's came in as transmitted text but carry "< ", the state given to the flush. CR and LF
    // each end a line, hence the empty "< " at the end.
    EXPECT_EQ(written(), "< " + noBlank + "\n> " + std::string(68, 'B') + "\n< " + std::string(49, 'C') +
                             "\n< CQ 100% DE K1ABC\n< \n");
}

TEST_F(StreamLog, MarkersCarryTheUtcTimeAndStopWritesThePendingLineFirst)
{
    const time_t when = 1797116700; // 2026-12-12 23:05 UTC
    EXPECT_EQ(log.WriteLogMarker(RTTY_MARKER_START, false, when), 0);
    log.AddLogText("TU", false);
    // A plain time marker leaves "TU" pending, so it lands after the 23:15 block.
    EXPECT_EQ(log.WriteLogMarker(RTTY_MARKER_NONE, false, when + 600), 0);
    EXPECT_EQ(log.WriteLogMarker(RTTY_MARKER_STOP, false, when + 660), 0);
    EXPECT_EQ(written(), "\n## 2026-12-12 23:05z ## < LOG START >\n\n"
                         "\n## 2026-12-12 23:15z ##\n\n"
                         "< TU\n"
                         "\n## 2026-12-12 23:16z ## < LOG STOP >\n\n");
}

TEST_F(StreamLog, NothingIsWrittenWithLoggingOff)
{
    RTTY_setLogging(0, false);
    // The CR would complete a line and write it if logging were on.
    log.AddLogText("CQ\r", false);
    log.WriteLogMarker(RTTY_MARKER_START, false, 0);
    EXPECT_NE(access(log.FileName().c_str(), F_OK), 0);
}

TEST_F(StreamLog, AFileThatCannotBeOpenedShowsTheErrorAndTurnsLoggingOff)
{
    log.SetFileName(dir.file("missing/contest.ry1"));
    EXPECT_EQ(log.WriteLogMarker(RTTY_MARKER_START, false, 0), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // rfind from position 0 matches only at the start, so this checks the prefix.
    EXPECT_EQ(boxes.boxes[0].text.rfind("[CRttyWnd::LogString]\nProblem opening file, cause:\n", 0), 0u) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find(dir.file("missing/contest.ry1")), std::string::npos);
    EXPECT_EQ(RTTY_getLogging(), 0);
    // Not saved: the next start reads the operator's choice again.
    int saved = -1;
    QxSettings().GetSettingInt(SECTION_RTTY, KEY_RTTY_Logging, 0, saved);
    EXPECT_EQ(saved, 0);
    // A completed line would try the file again; with logging off, no second box appears.
    log.AddLogText("X\r", false);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

} // namespace
