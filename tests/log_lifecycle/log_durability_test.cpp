// The log file against kills, full disks and unwritable files: a child process is killed
// at each write, sync, truncation and rename of an operation in turn, and the opener's
// recovery must leave the file exactly as it was before the operation or exactly as the
// finished operation leaves it (never a mix), and as it is after when the operation had
// reported success.
#include "maps/pileup.h"
#include "cqww_log_fixture.h"

#include "log/entry/entry_store.h"
#include "log/entry_fields.h"
#include "log/file/log_journal.h"
#include "log/log_recount.h"
#include "station/entry_state.h"
#include "log/store/log_state.h"
#include "log/file/log_versions.h"
#include "platform/atomic_file.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <tuple>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace lifecycle;

namespace {

constexpr char kAbsent[] = "<no file>";

int g_killAt = 0, g_steps = 0;
void countStep()
{
    if (++g_steps == g_killAt)
        ::raise(SIGKILL);
}

std::string contentOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? qxtest::readFile(path) : std::string(kAbsent);
}

std::vector<std::string> leftovers(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // An empty journal stays while its log is open; one with content is an unfinished write.
        if (name.find(".tmp") != std::string::npos ||
            (name.find("-journal") != std::string::npos && std::filesystem::file_size(e.path()) > 0))
            out.push_back(name);
    }
    return out;
}

// Runs op in a child process killed after disk step killAt (0: never). Returns the wait
// status; reported tells whether op said it had stored, steps how many steps it took.
int runChild(const std::function<bool()>& op, int killAt, bool& reported, int& steps)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(20); // a child that hangs fails the test instead of stopping it
        g_killAt = killAt;
        g_steps = 0;
        platform::setDiskStepHook(countStep);
        const bool stored = op();
        const int answer[2] = {stored ? 1 : 0, g_steps};
        [[maybe_unused]] const ssize_t n = ::write(fds[1], answer, sizeof answer);
        ::_exit(0);
    }
    ::close(fds[1]);
    int answer[2] = {0, 0};
    reported = false;
    if (::read(fds[0], answer, sizeof answer) == ssize_t(sizeof answer)) {
        reported = answer[0] != 0;
        steps = answer[1];
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Writes bytes at offset in a child killed right after the journal of that write is on
// the disk: the log is not changed yet, the whole journal is left for the next open.
bool killedOnceTheJournalIsOnTheDisk(const std::string& log, size_t offset, const std::string& bytes)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_killAt = 2; // the journal written and synced
        g_steps = 0;
        platform::setDiskStepHook(countStep);
        LogWriteStep step;
        LOG_writeDurably(log, {{int64_t(offset), bytes.data(), bytes.size()}}, -1, step);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Types a QSO on the entry line, with a time of its own after the last QSO's.
void typeQso(const char* call)
{
    tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
    entry->lgmtTime = LOG_getQso(LOG_getQsoCount() - 1)->lgmtTime + 60;
    const time_t t = time_t(entry->lgmtTime);
    struct tm utc {};
    gmtime_r(&t, &utc);
    std::snprintf(entry->szTime, sizeof entry->szTime, "%02d:%02d", utc.tm_hour, utc.tm_min);
    std::strcpy(entry->szLoggedCall, call);
    std::strcpy(entry->szRstSent, "599");
    std::strcpy(entry->szRcvd, "59915");
}

struct Operation {
    const char* name;
    std::string file;                    // the file the operation changes
    std::function<void()> prepare;       // puts the starting files in place
    std::function<bool()> run;           // in the child: true when it reported success
};

} // namespace

TEST_F(LifecycleTest, EveryWriteOfTheLogIsAllOrNothingWhenTheProcessIsKilledAtAnyStep)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(16)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const std::string logBytes = qxtest::readFile(path()); // as the open left it

    // A log with one bad record for the repair, and a version-3 log for the conversion.
    std::string bad = logBytes;
    putValue<int32_t>(bad, kHeader + 7 * kRecord + 4, -1);
    std::string v3(7268, '\0');
    putText(v3, 0, "3.5");
    putText(v3, 10, "F5XYZ");
    putValue<int32_t>(v3, 356, 200);
    for (int i = 0; i < 8; ++i) {
        std::string r(292, '\0');
        putValue<int32_t>(r, 4, 5);
        putText(r, 12, "12:00");
        putText(r, 24, "DL" + std::to_string(i) + "AB");
        v3 += r;
    }

    auto restoreLog = [&] { qxtest::writeFile(path(), logBytes); };
    const std::vector<Operation> operations = {
        {"Enter stores a QSO", path(), restoreLog,
         [] {
             // A time of its own, so that every run of the child writes the same bytes
             // whatever the clock says.
             typeQso("OK1ABC");
             return LOG_storeQso(0) == -1;
         }},
        {"change in place", path(), restoreLog,
         [] { return LOG_changeQso(11, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "JA1XYZ"); }, 1) == 1; }},
        {"header save", path(), restoreLog,
         [] {
             std::strcpy(LOG_getHeader()->szName, "Changed name");
             std::strcpy(LOG_getHeader()->szOperators, "F5XYZ F6ABC");
             LOG_saveHeader();
             return true;
         }},
        {"insert of a received older QSO", path(), restoreLog,
         [] {
             tagQSO_v4 q = *LOG_getQso(9);
             std::strcpy(q.szLoggedCall, "VK3XX");
             std::strcpy(q.szStationName, "STN2");
             q.dwUniqueID = 1;
             q.lgmtTime -= 30;
             return LOG_addQso(&q, 0, 0) == 1;
         }},
        {"delete", path(), restoreLog,
         [] {
             LOG_deleteQso(5);
             return LOG_getLowestChangedIndex() == -1;
         }},
        {"bulk time shift", path(), restoreLog,
         [] {
             tagTIME_SHIFT shift;
             shift.seconds = 3600;
             shift.local = true;
             return LOG_applyTimeShift(shift) > 0 && LOG_getLowestChangedIndex() == -1;
         }},
        {"repair", dir.file("BAD.qx4"),
         [&] {
             qxtest::writeFile(dir.file("BAD.qx4"), bad);
             for (const char* name : {"BAD_err.qx4", "BAD_err.txt"})
                 std::filesystem::remove(dir.file(name));
         },
         [this] {
             LOG_setFilePath(dir.file("BAD.qx4"));
             return LOG_fixFile() == 1;
         }},
        {"version conversion", dir.file("OLD.qx4"),
         [&] {
             qxtest::writeFile(dir.file("OLD.V3"), v3);
             std::filesystem::remove(dir.file("OLD.qx4"));
         },
         [this] {
             LOG_setFilePath(dir.file("OLD.V3"));
             boxes.answers = {platform::IDOK};
             return LOG_convertVersion() == 1;
         }},
    };

    // Each run starts without a journal, so each takes the same steps.
    auto prepare = [](const Operation& op) {
        std::filesystem::remove(LOG_journalPath(op.file));
        op.prepare();
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        prepare(op);
        const std::string before = contentOf(op.file);
        bool reported = false;
        int steps = 0;
        const int status = runChild(op.run, 0, reported, steps);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(reported);
        const std::string after = contentOf(op.file);
        ASSERT_NE(after, before);
        ASSERT_GT(steps, 1);
        EXPECT_TRUE(leftovers(dir.path()).empty());

        for (int killAt = 1; killAt <= steps; ++killAt) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt) + " of " + std::to_string(steps));
            prepare(op);
            int unused = 0;
            const int killed = runChild(op.run, killAt, reported, unused);
            ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL);
            // What the next opening does before it reads anything.
            LOG_recoverLogFile(op.file);
            const std::string now = contentOf(op.file);
            EXPECT_TRUE(now == before || now == after) << "a mix of old and new, " << now.size() << " bytes";
            if (reported) {
                EXPECT_EQ(now, after);
            }
            EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
        }
    }

}

// A long log: the tail an insert or a delete near the start moves is megabytes, written
// in many system calls, and its journal in several slices.
TEST_F(LifecycleTest, MovingALongTailIsAllOrNothingWhenTheProcessIsKilledAtAnyStep)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(2600)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const std::string logBytes = qxtest::readFile(path());
    const std::vector<Operation> operations = {
        {"insert near the start", path(), {},
         [] {
             tagQSO_v4 q = *LOG_getQso(3);
             std::strcpy(q.szLoggedCall, "VK3XX");
             std::strcpy(q.szStationName, "STN2");
             q.dwUniqueID = 1;
             q.lgmtTime -= 30;
             return LOG_addQso(&q, 0, 0) == 1;
         }},
        {"delete near the start", path(), {},
         [] {
             LOG_deleteQso(2);
             return LOG_getLowestChangedIndex() == -1;
         }},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        auto prepare = [&] {
            std::filesystem::remove(LOG_journalPath(op.file));
            qxtest::writeFile(op.file, logBytes);
        };
        prepare();
        bool reported = false;
        int steps = 0;
        ASSERT_EQ(runChild(op.run, 0, reported, steps), 0);
        ASSERT_TRUE(reported);
        const std::string after = contentOf(op.file);
        ASSERT_NE(after, logBytes);
        ASSERT_GT(steps, 8); // the journal in slices, the tail in several writes
        for (int killAt = 1; killAt <= steps; ++killAt) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt) + " of " + std::to_string(steps));
            prepare();
            int unused = 0;
            const int killed = runChild(op.run, killAt, reported, unused);
            ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL);
            LOG_recoverLogFile(op.file);
            const std::string now = contentOf(op.file);
            EXPECT_TRUE(now == logBytes || now == after) << "a mix of old and new, " << now.size() << " bytes";
            if (reported) {
                EXPECT_EQ(now, after);
            }
            EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
        }
    }
}

// Half a record at the end is cut only with the user's OK, its bytes kept in a copy beside
// the log that the message names; Cancel leaves the file as it was, unopened.
TEST_F(LifecycleTest, APartialLastRecordIsCutOnlyWithConsentAndItsBytesAreKept)
{
    const std::string log = cqwwLog(cqwwQsos(12));
    const std::string half = cqwwLog(cqwwQsos(13)).substr(log.size(), kRecord / 2); // of a 13th QSO
    const std::string copy = path() + ".incomplete";
    qxtest::writeFile(path(), log + half);

    boxes.answers = {platform::IDCANCEL};
    EXPECT_EQ(LOG_openLog(path(), 1), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags & platform::MB_TYPEMASK, unsigned(platform::MB_OKCANCEL));
    EXPECT_NE(boxes.boxes[0].text.find(std::to_string(kRecord / 2) + " bytes"), std::string::npos);
    EXPECT_NE(boxes.boxes[0].text.find(copy), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(qxtest::readFile(path()), log + half);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(LOG_getFilePath(), "");

    boxes.boxes.clear();
    boxes.answers = {platform::IDOK};
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(LOG_getQsoCount(), 12);
    // Cut to the whole records (the opening writes its header as always).
    EXPECT_EQ(qxtest::readFile(path()).substr(kHeader), log.substr(kHeader));
    EXPECT_EQ(qxtest::readFile(copy), half);
    LOG_openLog("", 1);

    // Cut short again: the first copy stays, the next gets a name of its own.
    const std::string whole = qxtest::readFile(path());
    qxtest::writeFile(path(), whole + half.substr(0, 10));
    boxes.boxes.clear();
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(copy + "2\n"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(qxtest::readFile(copy), half);
    EXPECT_EQ(qxtest::readFile(copy + "2"), half.substr(0, 10));
    EXPECT_EQ(qxtest::readFile(path()).substr(kHeader), log.substr(kHeader));
    LOG_openLog("", 1);
}

// A damaged log that also ended with a partial record: the opening cuts the partial record
// off first (kept in its ".incomplete" copy), then finds the damage. The repair's "_err"
// copy is the original file the question promises, those bytes and all, and the report
// names a band id beyond the band table "Unknown".
TEST_F(LifecycleTest, TheRepairCopyOfALogCutShortHoldsTheWholeOriginal)
{
    std::vector<Qso> qsos = cqwwQsos(6);
    const std::string half = cqwwLog(cqwwQsos(7)).substr(cqwwLog(qsos).size(), kRecord / 2);
    const std::string copy = path() + ".incomplete";
    const std::string errorCopy = dir.file("CQWW_err.qx4"), report = dir.file("CQWW_err.txt");
    for (const int band : {28, 99, 1000}) {
        SCOPED_TRACE(band);
        qsos[2].band = band;
        const std::string original = cqwwLog(qsos) + half;
        qxtest::writeFile(path(), original);
        boxes.boxes.clear();
        boxes.answers = {platform::IDOK, platform::IDYES};
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_NE(boxes.boxes[1].text.find("\"_err\" suffix"), std::string::npos) << boxes.boxes[1].text;
        EXPECT_EQ(LOG_getQsoCount(), 5);
        // The records as they were, the partial one last (the opening wrote its header as always).
        const std::string kept = qxtest::readFile(errorCopy);
        EXPECT_EQ(kept.size(), original.size());
        EXPECT_TRUE(kept.substr(kHeader) == original.substr(kHeader)) << "the records differ";
        EXPECT_EQ(qxtest::readFile(copy), half);
        EXPECT_NE(qxtest::readFile(report).find(" - BandID " + std::to_string(band) + " (Unknown) - "),
                  std::string::npos)
            << qxtest::readFile(report);
        LOG_openLog("", 1);
        for (const std::string& file : {copy, errorCopy, report})
            std::filesystem::remove(file);
    }
    // Damage found at a later opening of a whole file: the copy is that file.
    const std::string whole = cqwwLog(qsos);
    qxtest::writeFile(path(), whole);
    boxes.boxes.clear();
    boxes.answers = {platform::IDYES};
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const std::string kept = qxtest::readFile(errorCopy);
    EXPECT_EQ(kept.size(), whole.size());
    EXPECT_TRUE(kept.substr(kHeader) == whole.substr(kHeader)) << "the records differ";
    LOG_openLog("", 1);
}

TEST_F(LifecycleTest, OpeningSettlesWhatACrashLeftBehind)
{
    const std::string log = cqwwLog(cqwwQsos(12));
    struct Case {
        const char* name;
        std::function<void()> damage;
        int qsos;
        const char* message; // the start of the message the user gets, empty for none
    };
    const std::string journal = LOG_journalPath(path());
    const std::vector<Case> cases = {
        {"a partial record at the end", [&] { qxtest::writeFile(path(), log + std::string(100, 'x')); }, 12,
         "[LOG_loadQSOs]\nThe file ended with an incomplete QSO: 100 bytes.\n"},
        {"a journal cut short: the log was not touched yet",
         [&] {
             qxtest::writeFile(path(), log);
             qxtest::writeFile(journal, "QXJOURN1 and then nothing");
         },
         12, ""},
        {"stale temporary files of rewrites and copies",
         [&] {
             qxtest::writeFile(path(), log);
             qxtest::writeFile(dir.file("CQWW.qx4.tmpAbC123"), "half a log");
             qxtest::writeFile(dir.file("CQWW_20251128000000.qx4.tmpXyZ789"), "half a copy");
         },
         12, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        boxes.boxes.clear();
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        EXPECT_EQ(LOG_getQsoCount(), c.qsos);
        EXPECT_EQ(std::filesystem::file_size(path()), kHeader + kRecord * size_t(c.qsos));
        EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
        bool shown = false;
        for (const auto& box : boxes.boxes)
            shown = shown || (*c.message && box.text.rfind(c.message, 0) == 0);
        EXPECT_EQ(shown, *c.message != '\0');
        LOG_openLog("", 1);
    }

    // A whole journal: the write it announced did not finish, and the old bytes go back.
    qxtest::writeFile(path(), log);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const std::string opened = qxtest::readFile(path());
    std::string changed = opened;
    ASSERT_EQ(LOG_changeQso(3, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "ZL1AA"); }, 1), 1);
    // The journal of that change, as it stood before the record was written.
    const std::string record = qxtest::readFile(path()).substr(kHeader + 3 * kRecord, kRecord);
    LOG_openLog("", 1);
    qxtest::writeFile(path(), opened);
    // Then change the log by hand as the interrupted write would have.
    ASSERT_TRUE(killedOnceTheJournalIsOnTheDisk(path(), kHeader + 3 * kRecord, record));
    changed.replace(kHeader + 3 * kRecord, 200, record.substr(0, 200)); // the record torn
    qxtest::writeFile(path(), changed);
    boxes.boxes.clear();
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(qxtest::readFile(path()), opened);
    EXPECT_EQ(LOG_getQsoCount(), 12);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].text.rfind("[LOG_loadQSOs]\nThe last change to the file was interrupted", 0), 0u);
}

// A power cut can undo the removal of the journal a recovery used up (a removed name is
// only gone for good once its folder is synced). What comes back must not roll the log
// back over the QSOs stored since.
TEST_F(LifecycleTest, QsosStoredAfterARecoverySurviveItsJournalComingBack)
{
    const std::vector<Qso> qsos = cqwwQsos(12);
    qxtest::writeFile(path(), cqwwLog(qsos));
    Qso changed = qsos[3];
    changed.call = "ZL1AA";
    ASSERT_TRUE(killedOnceTheJournalIsOnTheDisk(path(), kHeader + 3 * kRecord, record(changed)));
    // The journal as the folder may still name it after the power cut.
    const std::string journal = LOG_journalPath(path());
    const std::string kept = dir.file("kept-journal");
    ASSERT_EQ(::link(journal.c_str(), kept.c_str()), 0);

    ASSERT_EQ(LOG_openLog(path(), 1), 1); // the recovery
    ASSERT_EQ(LOG_getQsoCount(), 12);
    for (const char* call : {"OK1ABC", "OK2DEF", "OK3GHI"}) {
        tagQSO_v4 q = *LOG_getQso(LOG_getQsoCount() - 1);
        std::strcpy(q.szLoggedCall, call);
        q.lgmtTime += 60;
        q.dwUniqueID = 0;
        ASSERT_EQ(LOG_addQso(&q, 1, 1), 1); // on the disk when this returns
    }
    LOG_openLog("", 1);
    const std::string acknowledged = qxtest::readFile(path());
    ASSERT_EQ(acknowledged.size(), kHeader + 15 * kRecord);

    std::filesystem::rename(kept, journal); // the unlink never reached the disk
    boxes.boxes.clear();
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(LOG_getQsoCount(), 15);
    EXPECT_TRUE(qxtest::readFile(path()) == acknowledged);
    EXPECT_TRUE(boxes.boxes.empty());
    LOG_openLog("", 1);
}

namespace {
using qxtest::SmallDisk;

// Retry would go on for ever on a full or read-only disk: the user here gives up each time.
platform::MessageBoxHandler giveUpOnRetry(qxtest::MessageBoxRecorder& boxes)
{
    return platform::setMessageBoxHandler([&boxes](const std::string& text, const std::string& caption, unsigned flags) {
        boxes.boxes.push_back({text, caption, flags});
        return (flags & platform::MB_TYPEMASK) == platform::MB_RETRYCANCEL ? platform::IDCANCEL : platform::defaultButton(flags);
    });
}

// Fills the disk but for spare bytes.
void fill(const std::string& file, size_t spare)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) == ssize_t(block.size())) {
    }
    ::close(fd);
    // Give back what the log may use.
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size > spare ? size - spare : 0);
}
} // namespace

TEST_F(LifecycleTest, AFullOrReadOnlyDiskLosesNothingAndTheEntryLineKeepsTheQso)
{
    SmallDisk disk(dir.file("disk"), "size=256k");
    if (disk.folder.empty())
        GTEST_SKIP() << "mounting a small file system needs root";
    auto previous = giveUpOnRetry(boxes);
    const std::string log = disk.folder + "/CQWW.qx4";
    // 102 QSOs: the last page of the file has no room for one more record.
    qxtest::writeFile(log, cqwwLog(cqwwQsos(102)));
    ASSERT_EQ(LOG_openLog(log, 1), 1);
    const std::string onDisk = qxtest::readFile(log);
    fill(disk.folder + "/filler", 0);

    auto type = [](const char* call) {
        tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
        std::strcpy(entry->szLoggedCall, call);
        std::strcpy(entry->szRstSent, "599");
        std::strcpy(entry->szRcvd, "59915");
    };
    auto wroteBox = [&](const char* start) {
        for (const auto& box : boxes.boxes)
            if (box.text.rfind(start, 0) == 0)
                return true;
        return false;
    };
    const std::string saveFailure = "[LOG_saveQso]\nProblem writing file, cause:";

    type("OK1ABC");
    // The call waits in the partner list, which lets a call go once its QSO is logged.
    PILEUP_clearAll();
    PILEUP_add("OK1ABC");
    PILEUP_add("DL2XYZ");
    auto inPartnerList = [](const char* call) {
        for (int slot = 0; slot < 9; ++slot)
            if (std::strcmp(PILEUP_getCall(slot), call) == 0)
                return true;
        return false;
    };
    boxes.boxes.clear();
    // While the write-error message waits for its answer the row is drawn as typed: the
    // time and points the record has while it is written are not shown.
    std::vector<std::pair<std::string, int>> shownDuringBox;
    platform::setMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned flags) {
        tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
        EXPECT_STRNE(entry->szTime, "");
        shownDuringBox.emplace_back(LOG_getQsoAsShown(entry)->szTime, LOG_getQsoAsShown(entry)->nPoints);
        boxes.boxes.push_back({text, caption, flags});
        return platform::IDCANCEL;
    });
    EXPECT_EQ(LOG_storeQso(0), STOREQSO_NOT_WRITTEN);
    giveUpOnRetry(boxes);
    EXPECT_EQ(shownDuringBox, (std::vector<std::pair<std::string, int>>{{"", 0}}));
    EXPECT_EQ(LOG_getQsoAsShown(LOG_getQso(LOG_getQsoCount())), LOG_getQso(LOG_getQsoCount()));
    EXPECT_TRUE(wroteBox(saveFailure.c_str()));
    EXPECT_EQ(LOG_getQsoCount(), 102);
    EXPECT_STREQ(LOG_getQso(102)->szLoggedCall, "OK1ABC"); // still on the entry line
    // ... as typed, not as a logged row: no time stamped, no points.
    EXPECT_STREQ(LOG_getQso(102)->szTime, "");
    EXPECT_EQ(LOG_getQso(102)->lgmtTime, 0);
    EXPECT_EQ(LOG_getQso(102)->nPoints, 0);
    EXPECT_EQ(qxtest::readFile(log), onDisk);
    EXPECT_TRUE(inPartnerList("OK1ABC")) << "a QSO the disk refused is not logged";

    // The secondary radio's QSO joins the log as a row of its own while it is written: that
    // row and the secondary entry line are drawn as typed until the disk has it, and after
    // the refusal the QSO is back on its entry line, not in the log.
    tagQSO_v4* second = LOG_getSecondaryEntryQso();
    ASSERT_NE(second, nullptr);
    std::strcpy(second->szLoggedCall, "DL2XYZ");
    std::strcpy(second->szRstSent, "599");
    std::strcpy(second->szRcvd, "59914");
    boxes.boxes.clear();
    std::vector<std::tuple<std::string, std::string, int>> secondaryDuringBox;
    platform::setMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned flags) {
        const tagQSO_v4* row = LOG_getQsoAsShown(LOG_getQso(LOG_getQsoCount() - 1));
        EXPECT_STRNE(LOG_getQso(LOG_getQsoCount() - 1)->szTime, "");
        secondaryDuringBox.emplace_back(row->szLoggedCall, row->szTime, row->nPoints);
        secondaryDuringBox.emplace_back(LOG_getQsoAsShown(second)->szLoggedCall, LOG_getQsoAsShown(second)->szTime,
                                        LOG_getQsoAsShown(second)->nPoints);
        boxes.boxes.push_back({text, caption, flags});
        return platform::IDCANCEL;
    });
    EXPECT_EQ(LOG_storeQso(1), STOREQSO_NOT_WRITTEN);
    giveUpOnRetry(boxes);
    using Shown = std::tuple<std::string, std::string, int>;
    EXPECT_EQ(secondaryDuringBox, (std::vector<Shown>{{"DL2XYZ", "", 0}, {"DL2XYZ", "", 0}}));
    EXPECT_TRUE(wroteBox(saveFailure.c_str()));
    EXPECT_EQ(LOG_getQsoCount(), 102);
    EXPECT_STREQ(LOG_getQso(101)->szLoggedCall, cqwwQsos(102)[101].call.c_str());
    EXPECT_STREQ(second->szLoggedCall, "DL2XYZ");
    EXPECT_STREQ(second->szTime, "");
    EXPECT_EQ(LOG_getQsoAsShown(LOG_getQso(LOG_getQsoCount() - 1)), LOG_getQso(LOG_getQsoCount() - 1));
    EXPECT_EQ(qxtest::readFile(log), onDisk);
    EXPECT_TRUE(inPartnerList("DL2XYZ")) << "a QSO the disk refused is not logged";
    std::memset(second->szLoggedCall, 0, sizeof second->szLoggedCall);

    // A received QSO and a change: the file stays as it was; the insert is refused.
    tagQSO_v4 received = *LOG_getQso(50);
    std::strcpy(received.szStationName, "STN2");
    received.dwUniqueID = 9;
    received.lgmtTime -= 10;
    EXPECT_EQ(LOG_addQso(&received, 0, 0), -1);
    EXPECT_EQ(LOG_getQsoCount(), 102);
    LOG_changeQso(10, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "JA1XYZ"); }, 1);
    EXPECT_EQ(qxtest::readFile(log), onDisk);
    EXPECT_EQ(LOG_getLowestChangedIndex(), 10); // kept in memory for the next flush

    // Room again: the same Enter stores it, and the change goes with it.
    std::filesystem::remove(disk.folder + "/filler");
    EXPECT_EQ(LOG_storeQso(0), -1);
    EXPECT_FALSE(inPartnerList("OK1ABC")) << "logged now";
    EXPECT_EQ(LOG_getLowestChangedIndex(), -1);
    const std::string stored = qxtest::readFile(log);
    ASSERT_EQ(stored.size(), onDisk.size() + kRecord);
    EXPECT_EQ(stored.compare(kHeader + 102 * kRecord + 32, 6, "OK1ABC"), 0);
    EXPECT_EQ(stored.compare(kHeader + 10 * kRecord + 32, 6, "JA1XYZ"), 0);

    // A file that cannot be written at all.
    ASSERT_TRUE(disk.readOnly(true));
    type("OK2DEF");
    boxes.boxes.clear();
    EXPECT_EQ(LOG_storeQso(0), STOREQSO_NOT_WRITTEN);
    EXPECT_TRUE(wroteBox("[LOG_saveQso]\nProblem opening file, cause:"));
    EXPECT_STREQ(LOG_getQso(LOG_getQsoCount())->szLoggedCall, "OK2DEF");
    EXPECT_EQ(LOG_saveLog(), 0);
    EXPECT_EQ(qxtest::readFile(log), stored);

    // Opened again on the read-only disk: one message says so, and the file stays as it is.
    LOG_openLog("", 1);
    boxes.boxes.clear();
    ASSERT_EQ(LOG_openLog(log, 1), 1);
    EXPECT_EQ(LOG_getQsoCount(), 103);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[LOG_openLog]\nThe file is read-only: it stays unchanged, and no QSO can be stored in it.\n" + log);
    EXPECT_EQ(qxtest::readFile(log), stored);
    ASSERT_TRUE(disk.readOnly(false));
    LOG_openLog("", 1);
    platform::setMessageBoxHandler(std::move(previous));
}

// A time shift the disk refuses is undone in memory too: the log shows the times the
// file holds.
TEST_F(LifecycleTest, ATimeShiftTheDiskRefusesIsUndoneInMemory)
{
    SmallDisk disk(dir.file("disk"), "size=256k");
    if (disk.folder.empty())
        GTEST_SKIP() << "mounting a small file system needs root";
    const std::string log = disk.folder + "/CQWW.qx4";
    qxtest::writeFile(log, cqwwLog(cqwwQsos(20)));
    ASSERT_EQ(LOG_openLog(log, 1), 1);
    const std::string onDisk = qxtest::readFile(log);
    std::vector<tagQSO_v4> before;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        before.push_back(*LOG_getQso(i));
    ASSERT_TRUE(disk.readOnly(true));
    auto previous = giveUpOnRetry(boxes);
    boxes.boxes.clear();
    tagTIME_SHIFT shift;
    shift.seconds = 3600;
    shift.local = true;
    EXPECT_EQ(LOG_applyTimeShift(shift), 0);
    EXPECT_FALSE(boxes.boxes.empty()); // the user was told the file refused it
    EXPECT_EQ(LOG_getLowestChangedIndex(), -1);
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LOG_getQso(i)->lgmtTime, before[size_t(i)].lgmtTime);
        EXPECT_STREQ(LOG_getQso(i)->szTime, before[size_t(i)].szTime);
        EXPECT_EQ(LOG_getQso(i)->nPoints, before[size_t(i)].nPoints);
    }
    platform::setMessageBoxHandler(std::move(previous));
    ASSERT_TRUE(disk.readOnly(false));
    EXPECT_EQ(qxtest::readFile(log), onDisk);
    LOG_openLog("", 1);
}

TEST_F(LifecycleTest, TheProgramCanEndWithALogOpen)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(5)));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        LOG_openLog(path(), 1); // starts the check-partial search thread
#if defined(__SANITIZE_ADDRESS__)
        // Leaks are looked for here, while everything is still held: at the exit itself the
        // TLS library's exit handler drops the per-thread state of the beacon download still
        // running, which would then count as lost.
        __lsan_do_leak_check();
#endif
        std::exit(0); // no close: static state goes with the thread still there
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// The entry line stores nothing that the next opening would call corrupted: both ask the
// same check of the record. A QSO on a band the contest does not have stays on the line.
TEST_F(LifecycleTest, TheEntryLineStoresNothingTheNextOpeningWouldRefuse)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(2)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const std::string onDisk = qxtest::readFile(path());
    tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
    std::strcpy(entry->szLoggedCall, "OK1ABC");
    std::strcpy(entry->szRstSent, "599");
    std::strcpy(entry->szRcvd, "59915");
    entry->nBandID = 4; // 30 m: no band of CQ WW
    EXPECT_EQ(LOG_storeQso(0), FIELD_BAND);
    EXPECT_EQ(LOG_getQsoCount(), 2);
    EXPECT_EQ(qxtest::readFile(path()), onDisk);

    entry->nBandID = 5;
    ASSERT_EQ(LOG_storeQso(0), -1);
    EXPECT_EQ(qxtest::readFile(path()).size(), onDisk.size() + kRecord);
    EXPECT_EQ(LOG_recordFaults(*LOG_getQso(2)), 0u);
    LOG_openLog("", 1);
    boxes.boxes.clear();
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(LOG_getQsoCount(), 3);
}
