#include "log/file/log_file.h"

#include "foundation/fixed_field.h"
#include "foundation/last_error.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/index/operating_time.h"
#include "log/file/log_journal.h"
#include "log/log_recount.h"
#include "log/store/log_state.h"
#include "log/file/log_versions.h"
#include "log/store/progress_callback.h"
#include "network/sequence_id.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "refdata/country_resolver.h"
#include "refdata/grid_polygons.h"
#include "refdata/scp/scp_files.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kMinCwSpeed = 12, kMaxCwSpeed = 60;
constexpr int kMinVoiceTempo = -20, kMaxVoiceTempo = 70;
constexpr int kRecordsPerProgressStep = 50;
constexpr int kContestNaqp = 3500;
// Records are read in blocks so the load is bound by the disk, not by calls per record.
constexpr int kRecordsPerRead = 256;

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void stampVersion(tagLOG_HEADER& header)
{
    TOOLS_copyField(header.szVersion, LOG_VERSION_TEXT);
}

std::string textOf(const char* field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

// After a failed load: a record failed the checks at the given file offset. Offers the
// repair; true when the repaired log was loaded again.
bool offerRepair(int64_t offset)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "This file cannot be loaded because it contains at least one corrupted QSO [Offset = 0x%X].\n\n"
                  "It can be caused by:\n- A QSO on an unauthorized band according to the contest rules.\n"
                  "- Corrupted QSO data\n\nDo you want to try to fix this file ? The original file will be saved "
                  "with an \"_err\" suffix in its name.",
                  (unsigned)offset);
    if (platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) != platform::IDYES)
        return false;
    if (!LOG_fixFile())
        return false;
    return LOG_loadHeader() && LOG_loadQSOs();
}

// Steps 7 to 9 of a load: where the entry line starts.
void setUpEntry()
{
    LogState& log = logState();
    const int count = LOG_getQsoCount();
    const tagLOG_HEADER& header = log.header;
    log.currentMode = (RULES_getModeCount() > 1 && count > 0) ? log.qsos[count - 1]->nModeID : RULES_getMode(0);
    log.location.clear();
    log.contestText.clear();
    if (count > 0) {
        const std::string ownStation = textOf(header.szStationName, sizeof header.szStationName);
        const tagQSO_v4* found = nullptr;
        for (int i = count - 1; i >= 0 && !found; --i) {
            const tagQSO_v4& q = *log.qsos[i];
            if (q.byRadio == 0 && textOf(q.szStationName, sizeof q.szStationName) == ownStation)
                found = &q;
        }
        const tagQSO_v4& from = found ? *found : *log.qsos[count - 1];
        log.currentBand = from.nBandID;
        log.stationFlags = from.byStationFlags;
    } else {
        log.currentBand = RULES_getDefaultBand();
        log.stationFlags = 0;
    }
    if (header.nContestId == kContestNaqp)
        log.contestText = textOf(header.szPower, sizeof header.szPower);
    tagQSO_v4& entry = *log.qsos[count];
    entry.nBandID = log.currentBand;
    entry.nModeID = log.currentMode;
    entry.byStationFlags = log.stationFlags;
}

// Writes the regions all or nothing, asking Retry/Cancel on failure with the message of
// the step that failed (opening or writing). True when written.
bool writeWithRetry(const std::string& path, const std::vector<LogRegion>& regions, int64_t newSize,
                    const char* openFailure, const char* writeFailure, unsigned buttons)
{
    for (;;) {
        LogWriteStep step = LogWriteStep::Open;
        if (LOG_writeDurably(path, regions, newSize, step))
            return true;
        const char* failure = step == LogWriteStep::Open ? openFailure : writeFailure;
        if (LOG_showLastError(failure, path, buttons | platform::MB_ICONERROR) != platform::IDRETRY)
            return false;
    }
}

void markChanged(int index)
{
    LogState& log = logState();
    if (log.lowestChanged == -1 || log.lowestChanged > index)
        log.lowestChanged = index;
}

void (*g_restoreBandMode)(int band, int mode, int radio) = nullptr;
void (*g_sendQso)(const tagQSO_v4* before, const tagQSO_v4& qso, const char* addressee) = nullptr;
} // namespace

LogState& logState()
{
    static LogState state;
    return state;
}

int LOG_showLastError(const char* firstLine, const std::string& path, unsigned style)
{
    CLastError error;
    return error.Show(firstLine, path.c_str(), style);
}

std::string LOG_fileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

tagLOG_HEADER* LOG_getHeader() { return &logState().header; }

void LOG_initHeader(tagLOG_HEADER* header)
{
    std::memset(header, 0, sizeof *header);
    int speed = 34;
    QxSettings().GetSettingInt(SECTION_Options, KEY_Options_CwInitialSpeed, 34, speed);
    header->nCwSpeed = std::clamp(speed, kMinCwSpeed, kMaxCwSpeed);
    // The tempo is an offset from the recorded speed: without a setting a new log plays
    // its voice messages as recorded, not at the fastest variant.
    int tempo = 0;
    QxSettings().GetSettingInt(SECTION_Options, KEY_Options_SsbInitialTempo, 0, tempo);
    header->nVoiceTempo = std::clamp(tempo, kMinVoiceTempo, kMaxVoiceTempo);
    header->nRateSheetBand = -1;
    header->nRateSheetMode = -1;
}

int LOG_loadHeader()
{
    LogState& log = logState();
    if (!fileExists(log.path)) {
        log.fileMissing = true;
        LOG_initHeader(&log.header);
        return 1;
    }
    log.fileMissing = false;
    if (!LOG_checkVersion())
        return 0;
    FILE* f = std::fopen(log.path.c_str(), "rb");
    if (!f) {
        LOG_showLastError("[LOG_loadHeader]\nProblem opening file, cause:", log.path, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    // A file too short to hold a header is damaged: nothing of an earlier log stays in
    // the header, and nothing is written back over the file.
    std::memset(&log.header, 0, sizeof log.header);
    const size_t read = std::fread(&log.header, 1, LOG_HEADER_SIZE, f);
    if (read != LOG_HEADER_SIZE) {
        if (std::ferror(f)) {
            LOG_showLastError("[LOG_loadHeader]\nProblem reading file, cause:", log.path, platform::MB_OK | platform::MB_ICONERROR);
        } else {
            platform::messageBox("[LOG_loadHeader]\nThe file is too short to be a log (" + std::to_string(read) +
                                     " bytes).\n" + log.path,
                                 "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        }
        std::fclose(f);
        std::memset(&log.header, 0, sizeof log.header);
        log.headerSaveSuppressed = true;
        return 0;
    }
    std::fclose(f);
    return 1;
}

bool LOG_isRecordValid(const tagQSO_v4& qso)
{
    return qso.nBandID >= 0 && RULES_isContestBand(qso.nBandID) && qso.szLoggedCall[0] != '\0' && qso.szTime[0] != '\0';
}

int LOG_loadQSOs()
{
    LogState& log = logState();
    FILE* f = std::fopen(log.path.c_str(), "rb");
    if (!f) {
        LOG_showLastError("[LOG_loadQSOs]\nProblem opening file, cause:", log.path, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    struct stat st {};
    ::fstat(::fileno(f), &st);
    const int64_t size = st.st_size;
    const int64_t total = size > int64_t(LOG_HEADER_SIZE) ? (size - int64_t(LOG_HEADER_SIZE)) / int64_t(QSO_RECORD_SIZE) : 0;
    ::fseeko(f, LOG_HEADER_SIZE, SEEK_SET);

    std::unique_ptr<CProgressScope> progress;
    if (total > 0) {
        char title[512];
        std::snprintf(title, sizeof title, "Loading QSO (%s)", LOG_fileNameOf(log.path).c_str());
        progress = std::make_unique<CProgressScope>(title, "In progress...", int(total / kRecordsPerProgressStep));
    }

    log.cursorIndex = 0;
    log.lowestChanged = -1;
    log.qsos.clear();
    log.pool.Clear();
    log.qsos.reserve(size_t(total) + 1);
    log.pool.Reserve(size_t(total) + 1); // one block for the whole log and its entry QSO
    SYNC_expectQsos(size_t(total));
    // A log read again starts its times afresh, as its QSO list.
    OPTIME_clear();

    int64_t loaded = 0;
    CTY_beginAppending(size_t(total));
    SCP_beginLogLoad();
    // Every way out of the read ends the country resolver's caching and the check-partial
    // store's deferred indexing with it.
    struct EndAppending {
        ~EndAppending()
        {
            SCP_endLogLoad();
            CTY_endAppending();
        }
    } endAppending;
    while (loaded < total) {
        const size_t want = size_t(std::min<int64_t>(kRecordsPerRead, total - loaded));
        // Records are read straight into their place in the QSO storage.
        tagQSO_v4* block = log.pool.Reserve(want);
        const size_t got = std::fread(block, QSO_RECORD_SIZE, want, f);
        if (got < want && std::ferror(f)) {
            // A read error is not the end of the log: the records after it were never
            // seen, so the log must not be opened and later written over them.
            LOG_showLastError("[LOG_loadQSOs]\nProblem reading file, cause:", log.path, platform::MB_OK | platform::MB_ICONERROR);
            std::fclose(f);
            LOG_closeFile();
            return 0;
        }
        for (size_t i = 0; i < got; ++i, ++loaded) {
            if (loaded > 0 && loaded % kRecordsPerProgressStep == 0 && progress && !progress->Step()) {
                std::fclose(f);
                LOG_closeFile();
                return 0;
            }
            tagQSO_v4* qso = block + i;
            if (!LOG_isRecordValid(*qso)) {
                std::fclose(f);
                progress.reset();
                const bool repaired = offerRepair(LOG_recordOffset(int(loaded)));
                if (!repaired)
                    LOG_closeFile();
                return repaired ? 1 : 0;
            }
            log.pool.Commit(1);
            qso->nPoints = 0;
            if (qso->dwFrequency == 0)
                qso->dwFrequency = RULES_getDefaultFrequency(qso->nBandID, qso->nModeID);
            SYNC_registerQso(qso->szStationName, qso->wLogId, qso, qso->dwUniqueID);
            qso->byCallCheck = 0;
            log.qsos.push_back(qso);
            // Counted into every tracker as it is read; the operating-time totals once at the end.
            LOG_onQsoAdded(qso, log.cursorIndex, 0, 1, 0, 1);
            // After the count, which gave the QSO its entity.
            GRIDS_checkQsoGrid(qso);
            ++log.cursorIndex;
        }
        if (got < want)
            break; // the file ended early: what was read is the log
    }
    std::fclose(f);
    progress.reset();

    log.qsos.push_back(log.pool.Allocate()); // the entry QSO, all zero
    setUpEntry();
    // The entry radio takes the stored frequency of the log's band and mode, without a CAT
    // order: the rig is where the operator left it.
    if (g_restoreBandMode)
        g_restoreBandMode(log.currentBand, log.currentMode, -1);
    return 1;
}

void LOG_setBandModeRestorer(void (*restore)(int band, int mode, int radio)) { g_restoreBandMode = restore; }

void LOG_saveHeader(tagLOG_HEADER* header, const char* path)
{
    LogState& log = logState();
    const std::string target = path ? std::string(path) : log.path;
    if (target.empty() || log.headerSaveSuppressed)
        return;
    tagLOG_HEADER& h = header ? *header : log.header;
    stampVersion(h);
    if (!fileExists(target)) {
        // A new log comes into being whole.
        if (!platform::writeFileAtomically(target, std::string_view(reinterpret_cast<const char*>(&h), LOG_HEADER_SIZE)))
            LOG_showLastError("[LOG_saveHeader]\nProblem opening file, cause:", target, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    writeWithRetry(target, {{0, &h, LOG_HEADER_SIZE}}, -1, "[LOG_saveHeader]\nProblem opening file, cause:",
                   "[LOG_saveHeader]\nProblem writing file, cause:", platform::MB_OK);
}

int LOG_saveLog()
{
    LogState& log = logState();
    if (log.path.empty())
        return 0;
    // The rewrite replaces the file by renaming: a log the user cannot write must stay
    // as it is, so the right to write it is tried first.
    if (fileExists(log.path)) {
        const int fd = ::open(log.path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            LOG_showLastError("[LOG_saveLog]\nProblem opening file, cause:", log.path, platform::MB_OK | platform::MB_ICONERROR);
            return 0;
        }
        ::close(fd);
    }
    stampVersion(log.header);
    CAtomicFile file;
    if (!file.Open(log.path)) {
        LOG_showLastError("[LOG_saveLog]\nProblem opening file, cause:", log.path, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    bool ok = file.Write(&log.header, LOG_HEADER_SIZE);
    const int count = LOG_getQsoCount();
    for (int i = 0; ok && i < count; ++i)
        ok = file.Write(log.qsos[i], QSO_RECORD_SIZE);
    if (!ok || !file.Commit()) {
        LOG_showLastError("[LOG_saveLog]\nProblem writing file, cause:", log.path, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    log.lowestChanged = -1;
    return 1;
}

int LOG_saveQso(int index, const tagQSO_v4* qso, int defer)
{
    LogState& log = logState();
    if (defer) {
        markChanged(index);
        return 1;
    }
    if (log.path.empty() || !qso || index < 0)
        return 0;
    const int count = LOG_getQsoCount();
    if (log.lowestChanged != -1) {
        // Pending records go first, in one write with this one when it is among them, so
        // a record never lands beside records the file does not hold yet.
        if (index < count)
            markChanged(index);
        LOG_flushQso();
        if (log.lowestChanged != -1)
            return 0;
        if (index < count)
            return 1;
    }
    if (writeWithRetry(log.path, {{LOG_recordOffset(index), qso, QSO_RECORD_SIZE}}, -1,
                       "[LOG_saveQso]\nProblem opening file, cause:", "[LOG_saveQso]\nProblem writing file, cause:",
                       platform::MB_RETRYCANCEL))
        return 1;
    if (index < count)
        markChanged(index); // the memory keeps the change; the next flush tries again
    return 0;
}

int LOG_flushQso()
{
    LogState& log = logState();
    if (log.lowestChanged == -1)
        return 1;
    const int count = LOG_getQsoCount();
    if (log.path.empty()) {
        log.lowestChanged = -1;
        return 1;
    }
    if (log.lowestChanged >= count) {
        // Only the end moved (the last QSOs were deleted): the file is cut after the last QSO.
        if (!writeWithRetry(log.path, {}, LOG_recordOffset(count), "[LOG_flushQso]\nProblem opening file, cause:",
                            "[LOG_flushQso]\nProblem writing file, cause:", platform::MB_RETRYCANCEL))
            return 1;
        log.lowestChanged = -1;
        return 1;
    }
    // The whole tail in one write: an insert, a delete or a bulk change reaches the file
    // completely or not at all. The file ends with the last QSO.
    // The records go out from where they live, without a copy of the tail.
    const int first = log.lowestChanged;
    static std::vector<LogRegion> tail;
    tail.clear();
    for (int i = first; i < count; ++i)
        tail.push_back({LOG_recordOffset(i), log.qsos[size_t(i)], QSO_RECORD_SIZE});
    if (!writeWithRetry(log.path, tail, LOG_recordOffset(count),
                        "[LOG_flushQso]\nProblem opening file, cause:", "[LOG_flushQso]\nProblem writing file, cause:",
                        platform::MB_RETRYCANCEL))
        return 1; // the changes stay pending
    log.lowestChanged = -1;
    return 0;
}

int LOG_getQsoCount()
{
    const auto& qsos = logState().qsos;
    return qsos.empty() ? 0 : int(qsos.size()) - 1;
}

tagQSO_v4* LOG_getQso(int index)
{
    const auto& qsos = logState().qsos;
    if (index < 0 || qsos.empty() || index > int(qsos.size()) - 1)
        return nullptr;
    return qsos[index];
}

std::string LOG_getFilePath() { return logState().path; }
const std::string& LOG_getFilePathText() { return logState().path; }
void LOG_setFilePath(const std::string& path) { logState().path = path; }

int LOG_getLowestChangedIndex() { return logState().lowestChanged; }

void LOG_setHeaderSaveSuppressed(int flag) { logState().headerSaveSuppressed = flag != 0; }
int LOG_isHeaderSaveSuppressed() { return logState().headerSaveSuppressed ? 1 : 0; }

int LOG_getCursorIndex() { return logState().cursorIndex; }

void LOG_closeFile()
{
    LogState& log = logState();
    log.qsos.clear();
    log.pool.Clear();
    LOG_releaseJournal(log.path);
    log.path.clear();
    log.cursorIndex = 0;
    log.lowestChanged = -1;
}

void LOG_setQsoSender(void (*send)(const tagQSO_v4* before, const tagQSO_v4& qso, const char* addressee))
{
    g_sendQso = send;
}

void LOG_setQsoQtcSeries(int index, int series)
{
    if (index < 0 || index >= LOG_getQsoCount())
        return;
    tagQSO_v4* q = LOG_getQso(index);
    if (!q)
        return;
    const tagQSO_v4 before = *q;
    q->wQtcNumber = uint16_t(series);
    LOG_saveQso(index, q, 0);
    if (g_sendQso)
        g_sendQso(&before, *q, nullptr);
}
