#include "qtc/qtc_store.h"

#include "foundation/band_utils.h"
#include "foundation/file_utils.h"
#include "foundation/last_error.h"
#include "foundation/text_utils.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/file/log_journal.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "qtc/qtc_messages.h"
#include "rules/current_rules.h"
#include "rules/hf/rules_wae.h"
#include "rules/rules.h"
#include "log/index/stats_data.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kBands = 28;
// QSOs before the last one found that the search for an unsent QSO looks at again.
constexpr int kUnsentLookBack = 500;
constexpr int kLinesPerProgressStep = 50;
constexpr int kMaxSendableTo = 10;
constexpr size_t kCallChars = sizeof(tagQTC_LINE::szStationCall) - 1;

// The WAE rules judge a QSO by its callsign and its country alone (against the own
// station, fixed while the rule set lives): their verdict is kept per QSO with those two,
// so the sendable counts asked on every keystroke and every spot do not ask the rules
// again for QSOs that did not change.
struct QtcVerdict {
    char call[sizeof(tagQSO_v4::szLoggedCall)];
    int32_t entity;
    int8_t valid; // -1: not known yet
};

struct QtcStore {
    std::vector<std::unique_ptr<tagQTC_LINE>> lines;
    std::unordered_map<std::string, int> index; // normalised callsign -> first line of its block
    bool open = false;
    std::string path;
    uint16_t series = 0;
    uint16_t highestSent = 0;
    int bandCounts[kBands] = {};
    std::unique_ptr<CStatsData> stats;
    int lastFound = 0;
    int lastQsoCount = 0;
    int modeCategory = 0;
    tagQTC_LINE buffer {};
    std::vector<QtcVerdict> verdicts;
    const CRules* verdictRules = nullptr;
};

QtcStore& qtcStore()
{
    static QtcStore store;
    return store;
}

// A text field of the record as a string: up to its NUL or its size.
template <size_t N> std::string qtcField(const char (&text)[N]) { return std::string(text, strnlen(text, N)); }

// Copies at most the callsign's characters of a record into a zeroed buffer of one more.
void qtcCopyCall(char* out, const char* callsign)
{
    std::memset(out, 0, kCallChars + 1);
    if (callsign)
        std::memcpy(out, callsign, strnlen(callsign, kCallChars));
}

// The callsign as the index knows it: at most 13 characters, without a portable suffix.
std::string qtcNormalized(const char* callsign)
{
    char buffer[kCallChars + 1];
    qtcCopyCall(buffer, callsign);
    TOOLS_removeCallsignSuffix(buffer, buffer);
    return buffer;
}

int qtcBandOf(const tagQTC_LINE& line)
{
    const int band = TOOLS_getBandFromFrequency(uint32_t(line.nFrequency));
    return band >= 0 && band < kBands ? band : -1;
}

// Every text field ends inside its own bytes, whatever a damaged file holds.
void qtcTerminateTexts(tagQTC_LINE& line)
{
    line.szStationCall[sizeof line.szStationCall - 1] = '\0';
    line.szSeries[sizeof line.szSeries - 1] = '\0';
    line.szQtcTime[sizeof line.szQtcTime - 1] = '\0';
    line.szQtcCall[sizeof line.szQtcCall - 1] = '\0';
    line.szQtcSerial[sizeof line.szQtcSerial - 1] = '\0';
    line.szStationName[sizeof line.szStationName - 1] = '\0';
}

bool qtcIsUsed(const tagQTC_LINE& line) { return line.szQtcTime[0] != '\0'; }

void qtcCountBand(const tagQTC_LINE& line, int delta)
{
    const int band = qtcBandOf(line);
    if (qtcIsUsed(line) && band >= 0)
        qtcStore().bandCounts[band] += delta;
}

void qtcSetStationCall(tagQTC_LINE& line, const char* callsign)
{
    qtcCopyCall(line.szStationCall, callsign);
}

// The leading decimal digits of the series text.
int qtcSeriesNumber(const char* series)
{
    int n = 0;
    for (const char* p = series; *p >= '0' && *p <= '9' && n < 100000; ++p)
        n = n * 10 + (*p - '0');
    return n;
}

void qtcShowError(const char* what)
{
    CLastError error;
    error.Show(what, qtcStore().path.c_str(), 0);
}

// Writes lines first..first+count-1 to their places in the file, as the log writes its
// records: synced, overwritten bytes journaled first.
bool qtcWrite(int first, int count)
{
    QtcStore& s = qtcStore();
    std::vector<LogRegion> regions;
    for (int i = first; i < first + count; ++i)
        regions.push_back({int64_t(i) * int64_t(QTC_LINE_SIZE), s.lines[size_t(i)].get(), QTC_LINE_SIZE});
    LogWriteStep step = LogWriteStep::Open;
    if (LOG_writeDurably(s.path, regions, -1, step))
        return true;
    qtcShowError(step == LogWriteStep::Open ? "[QTC_save]\nProblem opening file, cause:"
                                            : "[QTC_save]\nProblem writing file, cause:");
    return false;
}

void qtcFreeLines()
{
    QtcStore& s = qtcStore();
    s.lines.clear();
    s.index.clear();
    std::fill(std::begin(s.bandCounts), std::end(s.bandCounts), 0);
}

// The hour row of the statistics a used line falls in; -1 outside the table.
int qtcStatsRow(const tagQTC_LINE& line, int& hour, int& day)
{
    const QtcStore& s = qtcStore();
    if (!s.stats || !qtcIsUsed(line) || line.lgmtTime <= 0)
        return -1;
    const time_t t = time_t(line.lgmtTime);
    std::tm utc {};
    gmtime_r(&t, &utc);
    hour = utc.tm_hour;
    day = TOOLS_daysBetween(LOG_getStartTime(), line.lgmtTime);
    // A line's time far from the log's start gives a day count whose hours exceed an int.
    const int64_t row = hour + 24 * int64_t(day);
    return row >= 0 && row <= s.stats->GetLastRow() ? int(row) : -1;
}

// Adds blank records carrying the callsign until the block at start holds its ten lines
// (a new block, or a last block the file holds only part of); memory only. The index of
// the first record added, or the line count when none was.
int qtcCompleteBlock(int start, const char* callsign)
{
    QtcStore& s = qtcStore();
    const int first = int(s.lines.size());
    while (int(s.lines.size()) < start + QTC_LINES_PER_BLOCK) {
        auto line = std::make_unique<tagQTC_LINE>();
        std::memset(line.get(), 0, sizeof(tagQTC_LINE));
        qtcSetStationCall(*line, callsign);
        s.lines.push_back(std::move(line));
    }
    return first;
}

} // namespace

void QTC_open(const char* logPath, int modeCategory)
{
    QtcStore& s = qtcStore();
    if (s.open)
        return;
    qtcFreeLines();
    WAE_setQtcBandCount(&QTC_getBandCount);
    s.path = std::string(logPath ? logPath : "") + ".qtc";
    s.open = true;
    s.series = 0;
    s.highestSent = 0;
    s.lastFound = 0;
    s.lastQsoCount = 0;
    s.stats = std::make_unique<CStatsData>(RULES_getContestDays());
    s.verdicts.clear();
    s.verdictRules = nullptr;
    s.modeCategory = modeCategory;
    QTC_loadMessages(modeCategory);
    QTC_saveMessages(modeCategory);
    QTC_load(1);
}

void QTC_close()
{
    QtcStore& s = qtcStore();
    if (!s.open)
        return;
    qtcFreeLines();
    s.stats.reset();
    s.verdicts.clear();
    s.verdictRules = nullptr;
    s.open = false;
    LOG_releaseJournal(s.path);
}

int QTC_isOpen() { return qtcStore().open ? 1 : 0; }

int QTC_getModeCategory() { return qtcStore().modeCategory; }

void QTC_deleteFile(const char* logPath)
{
    const std::string path = std::string(logPath ? logPath : "") + ".qtc";
    std::remove(path.c_str());
    // A journal left by an interrupted write belongs to the file that is gone: it must not
    // be played back into the next one.
    std::remove(LOG_journalPath(path).c_str());
}

void QTC_load(int showProgress)
{
    QtcStore& s = qtcStore();
    LOG_recoverJournal(s.path, "QTC_load");
    FILE* file = std::fopen(s.path.c_str(), TOOLS_fileExists(s.path) ? "r+b" : "wb");
    if (!file && (errno == EROFS || errno == EACCES)) {
        // A log on a read-only disk is opened as it is (its open said so once): the lines
        // are read as they are, and a file that is not there holds none.
        file = std::fopen(s.path.c_str(), "rb");
        if (!file && errno == ENOENT)
            return;
    }
    if (!file) {
        qtcShowError("[QTC_load]\nProblem opening file, cause:");
        return;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    const int count = size > 0 ? int(size / long(QTC_LINE_SIZE)) : 0;
    std::unique_ptr<CProgressScope> progress;
    if (showProgress && count > 0)
        progress = std::make_unique<CProgressScope>("Loading QTC", "In progress...", count / kLinesPerProgressStep);
    s.lines.reserve(size_t(count));
    tagQTC_LINE record;
    while (int(s.lines.size()) < count && std::fread(&record, QTC_LINE_SIZE, 1, file) == 1) {
        const int at = int(s.lines.size());
        qtcTerminateTexts(record);
        s.lines.push_back(std::make_unique<tagQTC_LINE>(record));
        if (at % QTC_LINES_PER_BLOCK == 0)
            s.index[qtcNormalized(qtcField(record.szStationCall).c_str())] = at;
        if (record.nSent != 0 && record.szSeries[0]) {
            const int series = qtcSeriesNumber(record.szSeries);
            if (series >= s.highestSent)
                s.highestSent = uint16_t(series);
        }
        qtcCountBand(record, 1);
        if (progress && (at + 1) % kLinesPerProgressStep == 0)
            progress->Step(); // the load always runs to the end
    }
    std::fclose(file);
}

void QTC_reload()
{
    if (!qtcStore().open)
        return;
    qtcFreeLines();
    QTC_load(0);
}

void QTC_save(int index)
{
    if (index >= 0 && index < QTC_getLineCount())
        qtcWrite(index, 1);
}

void QTC_storeLine(const char* correspondent, int row, const tagQTC_LINE& line)
{
    QtcStore& s = qtcStore();
    // A line without a correspondent could never be found again: it would only grow the file.
    if (!s.open || row < 0 || row >= QTC_LINES_PER_BLOCK || !correspondent || !correspondent[0])
        return;
    tagQTC_LINE copy = line; // the caller may pass a line of the store itself
    qtcTerminateTexts(copy);
    int start = QTC_findBlock(correspondent);
    if (start < 0) {
        start = int(s.lines.size());
        s.index[qtcNormalized(correspondent)] = start;
    }
    const int added = qtcCompleteBlock(start, correspondent);
    const int at = start + row;
    tagQTC_LINE& target = *s.lines[size_t(at)];
    qtcCountBand(target, -1);
    const bool replacesUsed = qtcIsUsed(target);
    target = copy;
    qtcSetStationCall(target, correspondent);
    qtcCountBand(target, 1);
    // The statistics count by the entry mode of the moment: a used line that goes is taken
    // out by counting every line again, never by a subtraction from a cell it may not be in.
    if (replacesUsed)
        QTC_rebuildStats();
    else
        QTC_addToStats(&target);
    // A new block goes to the file whole, the line in it: one append.
    const int end = int(s.lines.size());
    const int from = added < end ? std::min(added, at) : at;
    qtcWrite(from, added < end ? end - from : 1);
}

const tagQTC_LINE* QTC_getLine(const char* correspondent, int row)
{
    QtcStore& s = qtcStore();
    std::memset(&s.buffer, 0, sizeof s.buffer);
    const int start = QTC_findBlock(correspondent);
    if (start >= 0 && row >= 0 && row < QTC_LINES_PER_BLOCK && start + row < QTC_getLineCount())
        s.buffer = *s.lines[size_t(start + row)];
    return &s.buffer;
}

int QTC_findBlock(const char* callsign)
{
    const QtcStore& s = qtcStore();
    if (!s.open || !callsign || !callsign[0])
        return -1;
    const auto found = s.index.find(qtcNormalized(callsign));
    return found == s.index.end() ? -1 : found->second;
}

int QTC_getFilledLineCount(const char* callsign)
{
    const int start = QTC_findBlock(callsign);
    if (start < 0)
        return 0;
    const int end = std::min(start + QTC_LINES_PER_BLOCK, QTC_getLineCount());
    int filled = 0;
    while (start + filled < end && qtcStore().lines[size_t(start + filled)]->szQtcCall[0])
        ++filled;
    return filled;
}

void QTC_changeCallsign(const char* oldCall, const char* newCall)
{
    QtcStore& s = qtcStore();
    const int start = QTC_findBlock(oldCall);
    if (start < 0 || !newCall || !newCall[0])
        return;
    const int end = std::min(start + QTC_LINES_PER_BLOCK, QTC_getLineCount());
    for (int i = start; i < end; ++i)
        qtcSetStationCall(*s.lines[size_t(i)], newCall);
    qtcWrite(start, end - start);
    s.index.erase(qtcNormalized(oldCall));
    s.index[qtcNormalized(newCall)] = start;
}

int QTC_getLineCount() { return int(qtcStore().lines.size()); }

const tagQTC_LINE* QTC_getRecord(int index)
{
    const QtcStore& s = qtcStore();
    return index >= 0 && index < int(s.lines.size()) ? s.lines[size_t(index)].get() : nullptr;
}

void QTC_sortByTime()
{
    auto& lines = qtcStore().lines;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a->lgmtTime < b->lgmtTime; });
}

int QTC_findFirstUnsentQso()
{
    QtcStore& s = qtcStore();
    const int count = LOG_getQsoCount();
    s.lastQsoCount = count;
    const int start = std::max(s.lastFound - kUnsentLookBack, 0);
    for (int i = start; i < count; ++i) {
        const tagQSO_v4* q = LOG_getQso(i);
        if (q->wQtcNumber == 0 && q->nPoints != 0) {
            s.lastFound = i;
            return i;
        }
    }
    return -1;
}

namespace {

// Counts the QSOs from the first unsent one that can still be relayed, skipping those with
// the correspondent (when given); stops at cap (0: none).
int qtcCountSendable(const char* correspondent, int cap)
{
    const int first = QTC_findFirstUnsentQso();
    if (first < 0)
        return 0;
    const std::string other = correspondent ? qtcNormalized(correspondent) : std::string();
    const int count = LOG_getQsoCount();
    CRules* rules = RULES_getCurrent();
    if (!rules)
        return 0; // no rule set: no QSO counts
    QtcStore& s = qtcStore();
    const bool remember = rules->UsesQtcs() != 0;
    if (s.verdictRules != rules || !remember) {
        s.verdicts.clear();
        s.verdictRules = rules;
    }
    if (remember && s.verdicts.size() < size_t(count))
        s.verdicts.resize(size_t(count), QtcVerdict {{}, 0, -1});
    int n = 0;
    for (int i = first; i < count; ++i) {
        const tagQSO_v4* q = LOG_getQso(i);
        if (q->wQtcNumber != 0 || (q->dwFlags & QSO_FLAG_DUPE))
            continue;
        // Only a call that begins with the correspondent's can be it once normalised.
        if (correspondent && std::strncmp(q->szLoggedCall, other.c_str(), other.size()) == 0 &&
            qtcNormalized(q->szLoggedCall) == other)
            continue;
        int valid;
        if (remember) {
            QtcVerdict& v = s.verdicts[size_t(i)];
            if (v.valid < 0 || v.entity != q->nEntity || std::memcmp(v.call, q->szLoggedCall, sizeof v.call) != 0) {
                std::memcpy(v.call, q->szLoggedCall, sizeof v.call);
                v.entity = q->nEntity;
                v.valid = rules->IsQsoValid(q) ? 1 : 0;
            }
            valid = v.valid;
        } else {
            valid = rules->IsQsoValid(q);
        }
        if (valid && ++n == cap)
            return n;
    }
    return n;
}

} // namespace

int QTC_countSendableTo(const char* correspondent)
{
    return qtcCountSendable(correspondent ? correspondent : "", kMaxSendableTo);
}

int QTC_countSendable() { return qtcCountSendable(nullptr, 0); }

int QTC_nextSerial()
{
    QtcStore& s = qtcStore();
    s.series = uint16_t(s.series + 1);
    return s.series;
}

void QTC_decrementSerial()
{
    QtcStore& s = qtcStore();
    s.series = uint16_t(s.series - 1);
}

void QTC_raiseSerial(int series)
{
    QtcStore& s = qtcStore();
    s.series = std::max(s.series, uint16_t(series));
}

int QTC_getSerial() { return qtcStore().series; }

void QTC_initSerial()
{
    QtcStore& s = qtcStore();
    if (!s.open)
        return;
    const int count = LOG_getQsoCount();
    for (int i = 0; i < count; ++i)
        s.series = std::max(s.series, LOG_getQso(i)->wQtcNumber);
    s.series = std::max(s.series, s.highestSent);
    QTC_rebuildStats();
}

int QTC_getBandCount(int band)
{
    return band >= 0 && band < kBands ? qtcStore().bandCounts[band] : 0;
}

void QTC_addToStats(const tagQTC_LINE* line)
{
    int hour = 0, day = 0;
    if (line && qtcStatsRow(*line, hour, day) >= 0)
        qtcStore().stats->Add(hour, day, qtcBandOf(*line), LOG_getCurrentModeId(), 1);
}

void QTC_rebuildStats()
{
    QtcStore& s = qtcStore();
    if (!s.stats)
        return;
    s.stats->Reset();
    for (const auto& line : s.lines)
        QTC_addToStats(line.get());
}

int QTC_getStatsA(int lastRow, int band, int mode)
{
    const QtcStore& s = qtcStore();
    return s.stats ? s.stats->GetCumulative(lastRow, band, mode) : 0;
}

int QTC_getStatsB(int row, int band, int mode)
{
    const QtcStore& s = qtcStore();
    return s.stats ? s.stats->Get(row, band, mode) : 0;
}
