#include "log/file/log_file.h"
#include "platform/hook_default.h"

#include "foundation/fixed_field.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_journal.h"
#include "log/store/edit_stamp.h"
#include "log/store/log_state.h"
#include "log/store/unique_id.h"
#include "log/file/log_versions.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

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

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void stampVersion(tagLOG_HEADER& header)
{
    TOOLS_copyField(header.szVersion, LOG_VERSION_TEXT);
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

// Without the LAN a changed QSO goes nowhere.
void sendNowhere(const tagQSO_v4*, const tagQSO_v4&, const char*) {}
void (*g_sendQso)(const tagQSO_v4* before, const tagQSO_v4& qso, const char* addressee) = &sendNowhere;
} // namespace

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

unsigned LOG_recordFaults(const tagQSO_v4& qso)
{
    unsigned faults = 0;
    if (qso.nBandID < 0 || !RULES_isContestBand(qso.nBandID))
        faults |= QSO_FAULT_BAND;
    if (qso.szLoggedCall[0] == '\0')
        faults |= QSO_FAULT_CALL;
    // The time text, not the date: converted older logs hold QSOs dated -1 that open.
    if (qso.szTime[0] == '\0')
        faults |= QSO_FAULT_TIME;
    // Any mode the program knows, not only the contest's: a log whose contest changed its
    // mode category keeps its QSOs. No entry line but the two radios' stores a QSO.
    if (qso.nModeID < 0 || qso.nModeID >= QX_MODE_COUNT)
        faults |= QSO_FAULT_MODE;
    if (qso.byRadio > 1)
        faults |= QSO_FAULT_RADIO;
    // The LAN's registry keeps QSOs by this number: a higher one would take memory by its value.
    if (qso.dwUniqueID > QSO_MAX_UNIQUE_ID)
        faults |= QSO_FAULT_UNIQUE_ID;
    return faults;
}

bool LOG_isRecordValid(const tagQSO_v4& qso) { return LOG_recordFaults(qso) == 0; }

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

namespace {
bool ownStation(const tagQSO_v4& q)
{
    const tagLOG_HEADER& h = logState().header;
    return strncmp(q.szStationName, h.szStationName, sizeof q.szStationName - 1) == 0;
}
} // namespace

int LOG_findNextStationQso()
{
    for (int i = LOG_getCursorIndex() + 1; i < LOG_getQsoCount(); ++i)
        if (ownStation(*LOG_getQso(i)))
            return i;
    return LOG_getQsoCount();
}

int LOG_findPreviousStationQso()
{
    for (int i = LOG_getCursorIndex() - 1; i >= 0; --i)
        if (ownStation(*LOG_getQso(i)))
            return i;
    return LOG_getCursorIndex();
}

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
    HOOK_install(g_sendQso, send, &sendNowhere);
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
    QSO_stampEdit(*q);
    LOG_saveQso(index, q, 0);
    g_sendQso(&before, *q, nullptr);
}
