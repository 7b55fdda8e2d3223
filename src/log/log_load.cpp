#include "log/log_load.h"
#include "platform/hook_default.h"

#include "log/file/log_file.h"
#include "log/file/log_versions.h"
#include "log/index/dupe_sheet.h"
#include "log/index/operating_time.h"
#include "log/log_events.h"
#include "log/log_recount.h"
#include "log/store/log_state.h"
#include "log/store/progress_callback.h"
#include "platform/message_box.h"
#include "refdata/country_resolver.h"
#include "refdata/grid_polygons.h"
#include "refdata/scp/scp_files.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {
constexpr int kRecordsPerProgressStep = 50;
// Records are read in blocks so the load is bound by the disk, not by calls per record.
constexpr int kRecordsPerRead = 256;

std::string textOf(const char* field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

// A record failed the checks at the given file offset: offers the repair; true when the
// repaired log was read again. Nothing of the damaged file was counted or registered, so
// the repaired file is read from its start into the tallies the opening built, as a log
// that was never damaged, each QSO once.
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
    if (RULES_getLogFacts(header.nContestId).entry == qxf::entry::NAQP)
        log.contestText = textOf(header.szPower, sizeof header.szPower);
    tagQSO_v4& entry = *log.qsos[count];
    entry.nBandID = log.currentBand;
    entry.nModeID = log.currentMode;
    entry.byStationFlags = log.stationFlags;
}

void restoreNothing(int, int, int) {}
void (*g_restoreBandMode)(int band, int mode, int radio) = &restoreNothing;
} // namespace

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
    LOG_roadHooks().expectQsos(size_t(total));
    // A log read again starts its times afresh, as its QSO list.
    OPTIME_clear();

    const auto registerSequence = LOG_roadHooks().registerSequence;

    // Every record is read and checked first, then counted into the trackers in order,
    // while other threads resolve the calls to their countries ahead of the count.
    int64_t loaded = 0;
    bool corrupted = false;
    while (loaded < total && !corrupted) {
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
            tagQSO_v4* qso = block + i;
            if (!LOG_isRecordValid(*qso)) {
                corrupted = true;
                break;
            }
            log.pool.Commit(1);
            qso->nPoints = 0;
            if (qso->dwFrequency == 0)
                qso->dwFrequency = RULES_getDefaultFrequency(qso->nBandID, qso->nModeID);
            qso->byCallCheck = 0;
            log.qsos.push_back(qso);
        }
        if (got < want)
            break; // the file ended early: what was read is the log
    }
    std::fclose(f);
    if (corrupted) {
        // The records before the bad one are not counted here: the repaired file is.
        progress.reset();
        const bool repaired = offerRepair(LOG_recordOffset(int(loaded)));
        if (!repaired)
            LOG_closeFile();
        return repaired ? 1 : 0;
    }
    for (const tagQSO_v4* qso : log.qsos)
        registerSequence(qso->szStationName, qso->wLogId, qso, qso->dwUniqueID);

    // The dupe sheet's filing starts first: where cores are few it takes the free one at
    // once, and the count resolves the calls it waits for itself, which it cannot do for
    // the filing.
    DUPE_fileAhead(log.qsos.data(), log.qsos.size());
    CTY_resolveAhead(log.qsos.data(), log.qsos.size());
    SCP_beginLogLoad();
    // Every way out of the count ends the check-partial store's deferred indexing, forgets
    // the countries found ahead and stops the dupe sheet's filing.
    struct EndAppending {
        ~EndAppending()
        {
            SCP_endLogLoad();
            CTY_resolveAhead(nullptr, 0);
            DUPE_fileAhead(nullptr, 0);
        }
    } endAppending;
    const size_t count = log.qsos.size();
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && i % kRecordsPerProgressStep == 0 && progress && !progress->Step()) {
            // No thread may read a record the close frees.
            CTY_resolveAhead(nullptr, 0);
            DUPE_fileAhead(nullptr, 0);
            LOG_closeFile();
            return 0;
        }
        tagQSO_v4* qso = log.qsos[i];
        // Counted into every tracker in the log's order; the operating-time totals once at the end.
        LOG_onQsoAdded(qso, log.cursorIndex, 0, 1, 0, 1);
        // After the count, which gave the QSO its entity.
        GRIDS_checkQsoGrid(qso);
        ++log.cursorIndex;
    }
    progress.reset();

    log.qsos.push_back(log.pool.Allocate()); // the entry QSO, all zero
    setUpEntry();
    // The entry radio takes the stored frequency of the log's band and mode, without a CAT
    // order: the rig is where the operator left it.
    g_restoreBandMode(log.currentBand, log.currentMode, -1);
    return 1;
}

void LOG_setBandModeRestorer(void (*restore)(int band, int mode, int radio))
{
    HOOK_install(g_restoreBandMode, restore, &restoreNothing);
}
