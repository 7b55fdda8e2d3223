// The automatic backup's writer: the copy holds the log as it was at the call while
// logging goes on, one backup at a time, the questions and the notice reach the main
// window by posted messages, and a backup that fails never destroys the last good one.
#include "foundation/frame_messages.h"
#include "log/housekeeping/backup.h"
#include "log/log_recount.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/post_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace lifecycle;

// Where two files part, for a readable failure: "" when they are the same.
std::string firstDifference(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return "byte " + std::to_string(i) + " (record " +
                   (i < kHeader ? std::string("header") : std::to_string((i - kHeader) / kRecord) + " +" +
                                                              std::to_string((i - kHeader) % kRecord)) +
                   ")";
    return a.size() == b.size() ? "" : "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}
namespace fs = std::filesystem;

struct BackupTest : LifecycleTest {
    void SetUp() override
    {
        LifecycleTest::SetUp();
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        BACKUP_setWriterGate({});
        BACKUP_waitForWriter();
        LifecycleTest::TearDown();
    }
    static std::vector<platform::PostedMessage> messages(uint32_t message)
    {
        std::vector<platform::PostedMessage> out;
        for (const platform::PostedMessage& m : platform::takePostedMessages())
            if (m.message == message)
                out.push_back(m);
        return out;
    }
    static int addQso(const char* call, int64_t time)
    {
        tagQSO_v4 q = *LOG_getQso(LOG_getQsoCount() - 1);
        std::strcpy(q.szLoggedCall, call);
        q.lgmtTime = time;
        q.dwUniqueID = 0;
        return LOG_addQso(&q, 1, 1);
    }
};

TEST_F(BackupTest, TheBackupHoldsTheLogAtTheCallWhileLoggingGoesOnAndOneRunsAtATime)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(300)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    // The log as it stands in memory (the opening's recount fills fields the file gets at
    // the next write).
    ASSERT_EQ(LOG_saveLog(), 1);
    const std::string atCall = qxtest::readFile(path());
    ASSERT_EQ(atCall.size(), kHeader + 300 * kRecord);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> entered {false};
    BACKUP_setWriterGate([&] {
        entered = true;
        released.wait();
    });
    const std::string backup = dir.file("CQWW.qx4.bak");
    ASSERT_EQ(BACKUP_start(backup.c_str(), nullptr), 1);
    while (!entered)
        std::this_thread::yield();
    EXPECT_TRUE(BACKUP_isRunning());
    // Asked again while the first one is being written: nothing happens.
    EXPECT_EQ(BACKUP_start(dir.file("second.bak").c_str(), nullptr), 0);
    // Logging goes on meanwhile.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(addQso(("OK" + std::to_string(i) + "AB").c_str(), kStart + 90000 + i), 1);
    ASSERT_EQ(qxtest::readFile(path()).size(), kHeader + 305 * kRecord);
    release.set_value();
    BACKUP_waitForWriter();

    EXPECT_FALSE(BACKUP_isRunning());
    EXPECT_EQ(firstDifference(qxtest::readFile(backup), atCall), "");
    EXPECT_FALSE(fs::exists(dir.file("second.bak")));
    EXPECT_TRUE(messages(QXM_BACKUP_FAILED).empty());

    // The next one replaces it with the log as it is now; no temporary file stays.
    BACKUP_setWriterGate({});
    ASSERT_EQ(BACKUP_start(backup.c_str(), nullptr), 1);
    BACKUP_waitForWriter();
    ASSERT_EQ(LOG_saveLog(), 1);
    EXPECT_EQ(firstDifference(qxtest::readFile(backup), qxtest::readFile(path())), "");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        files += entry.path().filename().string().rfind("CQWW.qx4.bak", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(BackupTest, AnEmptyLogGivesTheHeaderAloneAndTheNoticeComesOnlyWhenAskedFor)
{
    qxtest::writeFile(path(), cqwwHeader());
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const std::string backup = dir.file("empty.bak");
    for (int notify : {0, 1}) {
        QxApp().WriteSettingBool(SECTION_Options, KEY_Options_BackupCompletedNotification, notify);
        ASSERT_EQ(BACKUP_start(backup.c_str(), ""), 1);
        BACKUP_waitForWriter();
        EXPECT_EQ(firstDifference(qxtest::readFile(backup), qxtest::readFile(path()).substr(0, kHeader)), "");
        const auto notices = messages(QXM_STATUS_STRING);
        if (notify) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].wParam, 58617u);
            EXPECT_EQ(notices[0].lParam, 4);
        } else {
            EXPECT_TRUE(notices.empty());
        }
    }
    // An empty QTC store (WAE logs until the QTC store lands) gives an empty QTC backup.
    ASSERT_EQ(BACKUP_start(backup.c_str(), dir.file("empty.qtc.bak").c_str()), 1);
    BACKUP_waitForWriter();
    EXPECT_TRUE(fs::exists(dir.file("empty.qtc.bak")));
    EXPECT_EQ(fs::file_size(dir.file("empty.qtc.bak")), 0u);
}

TEST_F(BackupTest, AFileThatCannotBeWrittenIsAskedAboutAndTheOtherIsStillWritten)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(20)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    QxApp().WriteSettingBool(SECTION_Options, KEY_Options_BackupCompletedNotification, 1);
    const std::string logBackup = dir.file("CQWW.qx4.bak");
    const std::string badQtc = dir.file("missing/folder/CQWW.qx4.qtc.bak");
    const std::string badLog = dir.file("missing/CQWW.qx4.bak");
    struct Case {
        std::string log, qtc;
        std::vector<std::string> asked;
        int answer;
    };
    const Case cases[] = {
        {logBackup, badQtc, {badQtc}, platform::IDYES},
        {badLog, dir.file("CQWW.qx4.qtc.bak"), {badLog}, platform::IDNO},
        {badLog, badQtc, {badLog, badQtc}, platform::IDNO},
    };
    for (const Case& c : cases) {
        fs::remove(logBackup);
        fs::remove(dir.file("CQWW.qx4.qtc.bak"));
        boxes.boxes.clear();
        ASSERT_EQ(BACKUP_start(c.log.c_str(), c.qtc.c_str()), 1);
        BACKUP_waitForWriter();
        EXPECT_EQ(fs::exists(logBackup), c.log == logBackup);
        EXPECT_EQ(fs::exists(dir.file("CQWW.qx4.qtc.bak")), c.qtc == dir.file("CQWW.qx4.qtc.bak"));
        std::vector<platform::PostedMessage> posted = platform::takePostedMessages();
        int failures = 0;
        for (const auto& m : posted) {
            failures += m.message == QXM_BACKUP_FAILED;
            EXPECT_NE(m.message, uint32_t(QXM_STATUS_STRING)) << "no notice after a failure";
        }
        EXPECT_EQ(failures, int(c.asked.size()));
        // The main window asks, on its own thread.
        for (size_t i = 0; i < c.asked.size(); ++i)
            boxes.answers.push_back(c.answer);
        BACKUP_onWriteFailed();
        ASSERT_EQ(boxes.boxes.size(), c.asked.size());
        for (size_t i = 0; i < c.asked.size(); ++i) {
            EXPECT_EQ(boxes.boxes[i].text, "Error opening file " + c.asked[i] +
                                               ".\n\nBackup canceled!\n\nDo you want to disable the next automatic "
                                               "backups, if any?");
            EXPECT_EQ(boxes.boxes[i].flags, platform::MB_YESNO | platform::MB_ICONERROR);
        }
        EXPECT_EQ(messages(QXM_BACKUP_OFF).size(), c.answer == platform::IDYES ? c.asked.size() : 0u);
    }
}

// Run by the next test in a process of its own (a fork would not do: the sanitizers'
// threads make a forked child unable to start the writer).
TEST_F(BackupTest, DISABLED_ChildBacksUpUnderAFileSizeLimit)
{
    const char* log = std::getenv("QX_BACKUP_CHILD_LOG");
    const char* backup = std::getenv("QX_BACKUP_CHILD_BACKUP");
    if (!log || !backup)
        GTEST_SKIP();
    ASSERT_EQ(LOG_openLog(log, 1), 1);
    // Files may not grow past 40,000 bytes from here on: the copy stops half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {40000, 40000};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    platform::takePostedMessages();
    ASSERT_EQ(BACKUP_start(backup, nullptr), 1);
    BACKUP_waitForWriter();
    EXPECT_EQ(messages(QXM_BACKUP_FAILED).size(), 1u);
    qxtest::writeFile(std::string(backup) + ".ran", "ran");
}

TEST_F(BackupTest, AWriteThatFailsHalfWayKeepsTheLastGoodBackup)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(200))); // 122,744 bytes
    const std::string backup = dir.file("CQWW.qx4.bak");
    const std::string good = "the last good backup";
    qxtest::writeFile(backup, good);

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = "QX_BACKUP_CHILD_LOG='" + path() + "' QX_BACKUP_CHILD_BACKUP='" + backup + "' '" +
                                self + "' --gtest_also_run_disabled_tests "
                                       "--gtest_filter=BackupTest.DISABLED_ChildBacksUpUnderAFileSizeLimit >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the writer did not report the failed write";
    EXPECT_EQ(qxtest::readFile(backup + ".ran"), "ran") << "the child did not run";
    EXPECT_EQ(qxtest::readFile(backup), good);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(BackupTest, TheBackupFolderReadsAWindowsDriveAsTheFolderBesideTheLog)
{
    qxtest::writeFile(path(), cqwwHeader());
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const std::string beside = dir.path() + "backup/";
    const std::pair<std::string, std::string> cases[] = {
        {"", beside},
        {"a:", beside},
        {"D:\\QX\\Backups", beside},
        {dir.path() + "usb", dir.path() + "usb/"},
        {dir.path() + "usb/", dir.path() + "usb/"},
    };
    for (const auto& [setting, folder] : cases) {
        fs::remove_all(beside);
        QxApp().WriteSettingString(SECTION_Files, KEY_Files_BackupPath, setting.c_str());
        EXPECT_EQ(BACKUP_getFolder(), folder) << setting;
        // The folder that stands for a drive is made; a folder the user named is not.
        EXPECT_EQ(fs::is_directory(folder), folder == beside) << setting;
    }
    // Without a setting, the old default "a:" applies.
    QxApp().WriteSettingString(SECTION_Files, KEY_Files_BackupPath, nullptr);
    EXPECT_EQ(BACKUP_getFolder(), beside);
}

} // namespace
