/*
 * Copies the open log, and the QTC lines when a path for them is given, into memory and has a
 * second thread write the copies out. BACKUP_start fills a job, raises the running flag and moves
 * the job into the writer, which lowers the flag as it ends. A file that cannot be written is put
 * on a list under the mutex and announced by a message, and BACKUP_onWriteFailed later empties
 * that list and asks the user. The thread object outlives the writer's work until the next start,
 * BACKUP_waitForWriter or the state's destructor joins it.
 */
#include "log/housekeeping/backup.h"

#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "platform/hook_default.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "qtc/qtc_store.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The writer goes at once unless a test holds it.
constexpr auto kOpenGate = [] {};

constexpr unsigned kBackupCompletedId = 58617;
constexpr intptr_t kBackupNoticeSlot = 4;

// One file's copy: the bytes exactly as the backup file holds them.
struct tagBACKUP_SNAPSHOT {
    std::string path;
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
};

// Moved whole into the writer, which therefore owns its bytes and does not read the live log while
// the user goes on working.
struct tagBACKUP_JOB {
    tagBACKUP_SNAPSHOT log, qtc;
    bool hasQtc = false;
    bool notify = false;
};

struct BackupState {
    // Set by the UI thread when it starts the writer, cleared by the writer as its last act.
    std::atomic<bool> running {false};
    std::thread writer; // UI thread only
    // The paths of the last backup, kept until the program ends.
    std::string logPath, qtcPath;
    std::mutex mutex; // guards failed and gate
    std::vector<std::string> failed;
    std::function<void()> gate = kOpenGate;

    // Destroying a std::thread that is still joinable ends the program, so the exit waits for the
    // writer here.
    ~BackupState()
    {
        if (writer.joinable())
            writer.join();
    }
};

BackupState& backupState()
{
    static BackupState state;
    return state;
}

// An allocation that fails gives no backup this time, not an exception.
std::unique_ptr<char[]> backupBuffer(size_t size)
{
    // Null means only that the memory was refused: a size of 0 still asks for one byte.
    return std::unique_ptr<char[]>(new (std::nothrow) char[size == 0 ? 1 : size]);
}

// Lays the copy out as the header followed by fixed-size records, so record i starts at
// LOG_HEADER_SIZE + i * QSO_RECORD_SIZE. On failure out keeps what it held.
bool takeLogSnapshot(tagBACKUP_SNAPSHOT& out)
{
    const tagLOG_HEADER* header = LOG_getHeader();
    if (header == nullptr)
        return false;
    // A negative count must become 0 before the cast to size_t, which would turn it into a huge
    // size.
    const int count = std::max(0, LOG_getQsoCount());
    const size_t size = LOG_HEADER_SIZE + QSO_RECORD_SIZE * size_t(count);
    std::unique_ptr<char[]> bytes = backupBuffer(size);
    if (!bytes)
        return false;
    std::memcpy(bytes.get(), header, LOG_HEADER_SIZE);
    char* at = bytes.get() + LOG_HEADER_SIZE;
    for (int i = 0; i < count; ++i, at += QSO_RECORD_SIZE) {
        // A record that cannot be had still takes its place as zeros, so the ones after it keep
        // their positions.
        if (const tagQSO_v4* qso = LOG_getQso(i))
            std::memcpy(at, qso, QSO_RECORD_SIZE);
        else
            std::memset(at, 0, QSO_RECORD_SIZE);
    }
    out.bytes = std::move(bytes);
    out.size = size;
    return true;
}

// Unlike the log's records, the lines close up over a gap: with three counted and the second
// missing, the first and third fill places 0 and 1 and place 2 stays zero.
bool takeQtcSnapshot(tagBACKUP_SNAPSHOT& out)
{
    const int count = std::max(0, QTC_getLineCount());
    const size_t size = sizeof(tagQTC_LINE) * size_t(count);
    std::unique_ptr<char[]> bytes = backupBuffer(size);
    if (!bytes)
        return false;
    // A line the store cannot give leaves zeros at the end, as many as were counted.
    std::memset(bytes.get(), 0, size);
    char* at = bytes.get();
    for (int i = 0; i < count; ++i) {
        if (const tagQTC_LINE* line = QTC_getRecord(i)) {
            std::memcpy(at, line, sizeof(tagQTC_LINE));
            at += sizeof(tagQTC_LINE);
        }
    }
    out.bytes = std::move(bytes);
    out.size = size;
    return true;
}

bool writeBackupFile(const tagBACKUP_SNAPSHOT& snapshot)
{
    CAtomicFile file;
    // The chain stops at the first step that fails, so Commit is reached only after every byte was
    // accepted.
    return file.Open(snapshot.path) && file.Write(snapshot.bytes.get(), snapshot.size) && file.Commit();
}

// Runs on the writer thread. The message carries no path, so the path must be on the list before
// the message is posted.
void reportBackupFailure(const std::string& path)
{
    BackupState& state = backupState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.failed.push_back(path);
    }
    platform::postMessage(QXM_BACKUP_FAILED);
}

// An empty folder stays empty; with a slash added it would name the root.
std::string backupFolderText(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool isWindowsDrivePath(const std::string& location)
{
    // The cast is needed because isalpha is undefined for a negative char, as the bytes of a UTF-8
    // path can be.
    return location.size() >= 2 && std::isalpha(static_cast<unsigned char>(location[0])) && location[1] == ':';
}

void BACKUP_writerThread(tagBACKUP_JOB job)
{
    BackupState& state = backupState();
    std::function<void()> gate;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // The gate is copied so that it runs without the lock; a gate that blocks would otherwise
        // hold the mutex for as long as it waits.
        gate = state.gate;
    }
    gate();
    const bool logWritten = writeBackupFile(job.log);
    if (!logWritten)
        reportBackupFailure(job.log.path);
    // True from the start, so a backup without QTC lines can still count as complete. The QTC file
    // is tried even when the log's failed.
    bool qtcWritten = true;
    if (job.hasQtc) {
        qtcWritten = writeBackupFile(job.qtc);
        if (!qtcWritten)
            reportBackupFailure(job.qtc.path);
    }
    if (job.notify && logWritten && qtcWritten)
        platform::postMessage(QXM_STATUS_STRING, kBackupCompletedId, kBackupNoticeSlot);
    // The copies are freed before the flag drops, so the next backup does not take its memory
    // while these buffers still exist.
    job = tagBACKUP_JOB {};
    state.running.store(false, std::memory_order_release);
}

} // namespace

int BACKUP_start(const char* logBackupPath, const char* qtcBackupPath, bool announce)
{
    BackupState& state = backupState();
    // Once the flag is down the old writer has nothing left but to return, so the join below does
    // not wait on the disk.
    if (state.running.load(std::memory_order_acquire) || logBackupPath == nullptr)
        return 0;
    // The last writer has ended; its thread object is collected before a new one starts.
    if (state.writer.joinable())
        state.writer.join();
    tagBACKUP_JOB job;
    state.logPath = logBackupPath;
    job.log.path = state.logPath;
    if (!takeLogSnapshot(job.log))
        return 0;
    if (qtcBackupPath != nullptr && *qtcBackupPath != '\0') {
        state.qtcPath = qtcBackupPath;
        job.qtc.path = state.qtcPath;
        // Without memory for the QTC lines the whole backup is dropped, the log's copy included,
        // before a thread is started.
        if (!takeQtcSnapshot(job.qtc))
            return 0;
        job.hasQtc = true;
    }
    int notify = 0;
    QxSettings().GetSettingBool(SECTION_Options, KEY_Options_BackupCompletedNotification, 0, notify);
    job.notify = announce || notify != 0;
    // Raised before the thread exists: a quick writer could otherwise lower it first, and the late
    // store would leave it up and block every later backup.
    state.running.store(true, std::memory_order_release);
    try {
        state.writer = std::thread(BACKUP_writerThread, std::move(job));
    } catch (const std::system_error&) {
        // No writer was started that could lower the flag, so it is done here.
        state.running.store(false, std::memory_order_release);
        return 0;
    }
    return 1;
}

bool BACKUP_isRunning() { return backupState().running.load(std::memory_order_acquire); }

// A writer that has ended stays joinable until it is joined, so this also collects a finished one.
// Call it from the thread that calls BACKUP_start, as both use the thread object without a lock.
void BACKUP_waitForWriter()
{
    BackupState& state = backupState();
    if (state.writer.joinable())
        state.writer.join();
}

// With the log path "/home/op/logs", both "" and "a:" give "/home/op/logs/backup/". "/mnt/usb"
// gives "/mnt/usb/", which is not created here.
std::string BACKUP_resolveFolder(const std::string& location)
{
    if (!location.empty() && !isWindowsDrivePath(location))
        return backupFolderText(location);
    std::string folder = QxSettings().GetLogPath();
    // Without this check "backup/" would be made under the current directory.
    if (folder.empty())
        return std::string();
    folder = backupFolderText(folder) + "backup/";
    TOOLS_makePath(folder, false);
    return folder;
}

std::string BACKUP_getFolder()
{
    std::string location = "a:";
    QxSettings().GetSettingString(SECTION_Files, KEY_Files_BackupPath, "a:", location);
    return BACKUP_resolveFolder(location);
}

void BACKUP_onWriteFailed()
{
    std::vector<std::string> failed;
    {
        BackupState& state = backupState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Taking the whole list at once frees the mutex before a message box opens. When both
        // files failed, the first message may take both paths, and the second then finds an empty
        // list and asks nothing.
        failed.swap(state.failed);
    }
    for (const std::string& path : failed) {
        std::string text = APP_string(58439, "Error opening file %s.\n\nBackup canceled!\n\nDo you want to disable the "
                                             "next automatic backups, if any?");
        // A translated text without "%s" is shown as it is, without the path.
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, path);
        if (platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) == platform::IDYES)
            platform::postMessage(QXM_BACKUP_OFF);
    }
}

void BACKUP_setWriterGate(std::function<void()> gate)
{
    BackupState& state = backupState();
    std::lock_guard<std::mutex> lock(state.mutex);
    HOOK_install(state.gate, std::move(gate), kOpenGate);
}
