#include "refdata/scp/scp_files.h"

#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "refdata/data_file_path.h"
#include "refdata/scp/scp_release.h"
#include "refdata/scp/scp_state.h"
#include "rules/rules_access.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace scp {

State::~State()
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(requestLock);
        stop = true;
    }
    requestSignal.notify_all();
    thread.join();
}

State& state()
{
    static State s;
    return s;
}

void FileSet::clear()
{
    general = tagSCP_FILE_ENTRY{};
    for (auto& e : perMode)
        e.reset();
    for (auto& e : perBand)
        e.reset();
    for (auto& e : perBandMode)
        e.reset();
    fileCount = 0;
    current = nullptr;
    selected = nullptr;
}

} // namespace scp

using scp::state;

namespace {

struct Candidate {
    std::string name;
    int layout;
};

// The class form of a name: ".SCP", ".DTA", ".DTB" in this order.
void addClassForms(std::vector<Candidate>& out, const std::string& stem)
{
    out.push_back({stem + ".SCP", SCP_LAYOUT_SCP});
    out.push_back({stem + ".DTA", SCP_LAYOUT_DTA});
    out.push_back({stem + ".DTB", SCP_LAYOUT_DTB});
}

const char* modeName(int mode)
{
    const char* text = RULES_getModeText(mode, 0);
    return text ? text : "";
}

// Loads the first candidate that opens into the set: the general entry when `slot` is
// null, else a new entry stored in the slot.
void loadFirstPresent(scp::FileSet& set, std::unique_ptr<tagSCP_FILE_ENTRY>* slot, const std::string& folder,
                      const std::vector<Candidate>& candidates, bool isContest)
{
    for (const Candidate& c : candidates) {
        const std::string path = REFDATA_findReadableFile(folder, c.name);
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            continue;
        tagSCP_FILE_ENTRY* entry = &set.general;
        if (slot) {
            *slot = std::make_unique<tagSCP_FILE_ENTRY>();
            (*slot)->buffer = std::make_unique<CNp1Buffer>();
            entry = slot->get();
        }
        entry->name = c.name;
        entry->path = path;
        entry->layout = c.layout;
        {
            std::lock_guard<std::mutex> lock(set.lock);
            set.current = entry->buffer.get();
        }
        entry->records = SCP_loadFile(f, c.name.c_str(), path.c_str(), c.layout, entry, isContest ? 1 : 0);
        entry->callsigns = entry->buffer->GetCount(0);
        ++set.fileCount;
        return;
    }
}

void loadSet(scp::FileSet& set, const tagSCP_OPEN_PLAN& plan, bool isContest)
{
    const std::string& cls = plan.bandClass;
    const std::string& id = plan.contestFileId;
    std::vector<Candidate> names;

    names.clear();
    if (isContest) {
        names.push_back({id + ".SCP", SCP_LAYOUT_SCP});
    } else {
        if (!plan.vuhfLocatorContest) {
            names.push_back({"MASTER.SCP", SCP_LAYOUT_SCP});
            names.push_back({"MASTER.DTA", SCP_LAYOUT_DTA});
        }
        addClassForms(names, cls);
    }
    loadFirstPresent(set, nullptr, plan.folder, names, isContest);

    for (int mode = 0; mode < SCP_MODE_COUNT; ++mode) {
        if (!plan.contestMode[mode])
            continue;
        names.clear();
        const std::string m = modeName(mode);
        if (isContest) {
            names.push_back({id + "_" + m + ".SCP", SCP_LAYOUT_SCP});
        } else {
            if (!plan.vuhfLocatorContest) {
                names.push_back({"MASTER_" + m + ".SCP", SCP_LAYOUT_SCP});
                names.push_back({"MASTER_" + m + ".DTA", SCP_LAYOUT_DTA});
            }
            addClassForms(names, cls + "_" + m);
        }
        loadFirstPresent(set, &set.perMode[mode], plan.folder, names, isContest);
    }

    for (int band = 0; band < SCP_BAND_COUNT; ++band) {
        if (!plan.contestBand[band])
            continue;
        names.clear();
        const std::string b = RULES_getBandName(band);
        if (isContest)
            names.push_back({id + "_" + b + ".SCP", SCP_LAYOUT_SCP});
        else
            addClassForms(names, cls + "_" + b);
        loadFirstPresent(set, &set.perBand[band], plan.folder, names, isContest);
    }

    for (int band = 0; band < SCP_BAND_COUNT; ++band) {
        if (!plan.contestBand[band])
            continue;
        for (int mode = 0; mode < SCP_MODE_COUNT; ++mode) {
            if (!plan.contestMode[mode])
                continue;
            names.clear();
            const std::string bm = std::string(RULES_getBandName(band)) + "_" + modeName(mode);
            if (isContest)
                names.push_back({id + "_" + bm + ".SCP", SCP_LAYOUT_SCP});
            else
                addClassForms(names, cls + "_" + bm);
            loadFirstPresent(set, &set.perBandMode[band * SCP_MODE_COUNT + mode], plan.folder, names, isContest);
        }
    }

    std::lock_guard<std::mutex> lock(set.lock);
    set.current = set.general.buffer.get();
}

void initSet(scp::FileSet& set)
{
    set.clear();
    set.general.buffer = std::make_unique<CNp1Buffer>();
    set.current = set.general.buffer.get();
    set.selected = &set.general;
}

void addToSet(scp::FileSet& set, const char* call)
{
    if (!call || RULES_isCallExcludedFromScp(call))
        return;
    // Files are read before the search thread starts; the lock keeps that a rule.
    std::lock_guard<std::mutex> lock(set.lock);
    if (set.current)
        set.current->Add(call);
}

// A whole file goes into its store in one go: the store indexes its calls once, at the end.
void appendWhole(scp::FileSet& set, CNp1Buffer* buffer, bool begin)
{
    if (!buffer)
        return;
    std::lock_guard<std::mutex> lock(set.lock);
    begin ? buffer->BeginAppending() : buffer->EndAppending();
}

bool isStorableCall(const char* text)
{
    if (!*text)
        return false;
    for (const char* c = text; *c; ++c) {
        const unsigned char u = uint8_t(*c);
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '/';
        if (!ok)
            return false;
    }
    return true;
}

// Release check of one record: a "VER" record sets the release and is not stored.
void checkRelease(char* record, tagSCP_FILE_ENTRY* entry)
{
    if (std::strlen(record) == 11 && record[2] == 'R')
        SCP_parseReleaseRecord(record, entry->release);
}

// The file is read in large pieces and split here: a read and a position query per line
// cost a system call each, more than the parsing of the 85,000 lines of a master file,
// and a piece at a time keeps no copy of the whole file beside the store.
int readScp(FILE* f, tagSCP_FILE_ENTRY* entry, int isContest, CProgressScope& progress)
{
    constexpr size_t kPiece = size_t(64) << 10;
    char line[1023];
    std::vector<char> text(kPiece);
    size_t begin = 0, end = 0; // the unread bytes of the piece
    bool atEnd = false;
    long consumed = 0, shownStep = 0;
    int records = 0;
    for (;;) {
        // A whole line as a line buffer of this size holds it is in the piece, unless the
        // file ends first.
        if (!atEnd && end - begin < sizeof line - 1) {
            std::memmove(text.data(), text.data() + begin, end - begin);
            end -= begin;
            begin = 0;
            while (!atEnd && end < text.size()) {
                const size_t got = std::fread(text.data() + end, 1, text.size() - end, f);
                end += got;
                atEnd = got == 0;
            }
        }
        if (begin == end)
            break;
        // One line: up to and with its '\n', or the first 1022 bytes of a longer one.
        const size_t room = std::min(end - begin, sizeof line - 1);
        const void* newline = std::memchr(text.data() + begin, '\n', room);
        const size_t length = newline ? size_t(static_cast<const char*>(newline) - (text.data() + begin)) + 1 : room;
        std::memcpy(line, text.data() + begin, length);
        line[length] = 0;
        begin += length;
        consumed += long(length);
        const long step = consumed / 1600;
        for (; shownStep < step; ++shownStep)
            progress.Step();
        const char first = line[0];
        if (first == 0 || first == '\n' || first == '\r' || first == '!' || first == '#')
            continue;
        ++records;
        line[std::strcspn(line, " =\t\r\n")] = 0;
        checkRelease(line, entry);
        if (isStorableCall(line))
            isContest ? SCP_addContestCall(line) : SCP_addMasterCall(line);
    }
    return records;
}

int readDtb(FILE* f, tagSCP_FILE_ENTRY* entry, int isContest, CProgressScope& progress)
{
    constexpr size_t kRecord = 26;
    char record[kRecord + 1];
    int records = 0;
    while (std::fread(record, 1, kRecord, f) == kRecord) {
        record[kRecord] = 0;
        ++records;
        if (records % 200 == 0)
            progress.Step();
        checkRelease(record, entry);
        if (record[0] != 0)
            isContest ? SCP_addContestCall(record) : SCP_addMasterCall(record);
    }
    return records;
}

constexpr long kDtaHeader = 5480;

int readDta(FILE* f, tagSCP_FILE_ENTRY* entry, int isContest, long fileSize, CProgressScope& progress)
{
    if (fileSize <= kDtaHeader)
        return 0;
    std::vector<char> data(size_t(fileSize - kDtaHeader));
    if (std::fseek(f, kDtaHeader, SEEK_SET) != 0)
        return 0;
    data.resize(std::fread(data.data(), 1, data.size(), f));
    using Slot = std::array<char, 14>;
    std::vector<Slot> slots;
    slots.reserve(data.size() / 5);
    for (size_t at = 0; at < data.size();) {
        const void* nul = std::memchr(data.data() + at, 0, data.size() - at);
        const size_t end = nul ? size_t(static_cast<const char*>(nul) - data.data()) : data.size();
        const size_t length = end - at;
        // No stored call is longer than 13 characters: a longer string is no call.
        if (length <= 13) {
            Slot slot{};
            std::memcpy(slot.data(), data.data() + at, length);
            slots.push_back(slot);
        }
        at = end + 1;
    }
    const int records = int(slots.size());
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        return std::strcmp(a.data(), b.data()) < 0; // glibc compares as unsigned bytes
    });
    const Slot* kept = nullptr;
    for (Slot& slot : slots) {
        if (kept && std::strcmp(kept->data(), slot.data()) == 0)
            slot[0] = 0;
        else
            kept = &slot;
    }
    int processed = 0;
    for (Slot& slot : slots) {
        if (++processed % 200 == 0)
            progress.Step();
        checkRelease(slot.data(), entry);
        if (slot[0] != 0)
            isContest ? SCP_addContestCall(slot.data()) : SCP_addMasterCall(slot.data());
    }
    return records;
}

} // namespace

tagSCP_OPEN_PLAN SCP_planFromRules()
{
    tagSCP_OPEN_PLAN plan;
    plan.folder = QxSettings().GetDatabasePath();
    plan.bandClass = RULES_getBandClassText();
    plan.contestFileId = RULES_getScpFileId();
    plan.vuhfLocatorContest = RULES_isLocatorContest() && !RULES_isHfLocatorContest();
    for (int band = 0; band < SCP_BAND_COUNT; ++band)
        plan.contestBand[band] = RULES_isContestBand(band) != 0;
    for (int mode = 0; mode < SCP_MODE_COUNT; ++mode)
        plan.contestMode[mode] = RULES_isContestMode(mode) != 0;
    return plan;
}

void SCP_open()
{
    SCP_openWith(SCP_planFromRules());
}

void SCP_openWith(const tagSCP_OPEN_PLAN& plan)
{
    SCP_close();
    scp::State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.logLock);
        s.logBuffer = std::make_unique<CNp1Buffer>();
    }
    initSet(s.master);
    initSet(s.contest);
    s.selectedMode = s.selectedBand = -1;

    loadSet(s.master, plan, false);
    if (!plan.contestFileId.empty())
        loadSet(s.contest, plan, true);

    s.partialList.clear();
    s.partialList.SetUnique(1);
    s.partialText.clear();
    scp::readSearchSettings();

    scp::resetSearchState();
    s.open = true;
    s.thread = std::thread(scp::searchThread);
}

void SCP_close()
{
    scp::State& s = state();
    if (!s.thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(s.requestLock);
        s.stop = true;
    }
    s.requestSignal.notify_all();
    s.thread.join();
    s.open = false;
    {
        std::lock_guard<std::mutex> lock(s.master.lock);
        s.master.clear();
    }
    {
        std::lock_guard<std::mutex> lock(s.contest.lock);
        s.contest.clear();
    }
    {
        std::lock_guard<std::mutex> lock(s.logLock);
        s.logBuffer.reset();
    }
    s.selectedMode = s.selectedBand = -1;
    s.partialList.clear();
    s.partialText.clear();
    std::lock_guard<std::mutex> lock(s.resultLock);
    s.np1List.clear();
}

bool SCP_isOpen()
{
    return state().open;
}

int SCP_loadFile(FILE* f, const char* name, const char* path, int layout, tagSCP_FILE_ENTRY* entry, int isContestFile)
{
    entry->release = {};
    struct stat st {};
    const long fileSize = ::fstat(fileno(f), &st) == 0 ? long(st.st_size) : 0;
    const std::string title = std::string(isContestFile ? "Loading Check Partial and N + 1 Contest file ("
                                                        : "Loading Check Partial and N + 1 Master file (") +
                              name + ")";
    int records = 0;
    {
        int upper = 0;
        if (layout == SCP_LAYOUT_DTB)
            upper = int(fileSize / 5200);
        else if (layout == SCP_LAYOUT_SCP)
            upper = int(fileSize / 1600);
        else
            upper = int(std::max(0L, fileSize - kDtaHeader) / 7 / 200); // about 7 bytes a call
        // Reading is not stopped by the window's Cancel: a half-read store would be worse.
        CProgressScope progress(title, "In progress...", upper);
        scp::FileSet& set = isContestFile ? state().contest : state().master;
        appendWhole(set, entry->buffer.get(), true);
        if (layout == SCP_LAYOUT_SCP)
            records = readScp(f, entry, isContestFile, progress);
        else if (layout == SCP_LAYOUT_DTB)
            records = readDtb(f, entry, isContestFile, progress);
        else if (layout == SCP_LAYOUT_DTA)
            records = readDta(f, entry, isContestFile, fileSize, progress);
        appendWhole(set, entry->buffer.get(), false);
    }
    std::fclose(f);
    isContestFile ? SCP_compactContestBuffer() : SCP_compactMasterBuffer();

    if (entry->release.release[0] == 0) {
        if (layout == SCP_LAYOUT_DTA) {
            std::tm local{};
            const time_t mtime = st.st_mtime;
            localtime_r(&mtime, &local);
            char text[32];
            std::snprintf(text, sizeof text, "%04d.%02d.%02d.00", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
            std::memcpy(entry->release.release, text, sizeof entry->release.release - 1);
            entry->release.dated = 1;
        } else {
            SCP_readFileRelease(path, entry->release);
        }
    }
    return records;
}

void SCP_addLogCall(const char* call)
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.logLock);
    if (s.logBuffer && call)
        s.logBuffer->Add(call);
}

void SCP_beginLogLoad()
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.logLock);
    if (s.logBuffer)
        s.logBuffer->BeginAppending();
}

void SCP_endLogLoad()
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.logLock);
    if (s.logBuffer)
        s.logBuffer->EndAppending();
}

void SCP_removeLogCall(const char* call)
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.logLock);
    if (s.logBuffer && call)
        s.logBuffer->Remove(call);
}

void SCP_addMasterCall(const char* call)
{
    addToSet(state().master, call);
}

void SCP_addContestCall(const char* call)
{
    addToSet(state().contest, call);
}

namespace {

tagSCP_FILE_ENTRY* pick(scp::FileSet& set, int mode, int band)
{
    const bool modeOk = mode >= 0 && mode < SCP_MODE_COUNT;
    const bool bandOk = band >= 0 && band < SCP_BAND_COUNT;
    if (modeOk && bandOk && set.perBandMode[band * SCP_MODE_COUNT + mode])
        return set.perBandMode[band * SCP_MODE_COUNT + mode].get();
    if (modeOk && set.perMode[mode])
        return set.perMode[mode].get();
    if (bandOk && set.perBand[band])
        return set.perBand[band].get();
    return &set.general;
}

void selectIn(scp::FileSet& set, int mode, int band)
{
    tagSCP_FILE_ENTRY* entry = pick(set, mode, band);
    set.selected = entry;
    std::lock_guard<std::mutex> lock(set.lock);
    set.current = entry->buffer.get();
}

tagSCP_FILE_ENTRY* lookup(scp::FileSet& set, int band, int mode)
{
    if (!state().open)
        return nullptr;
    if (band < 0 && mode < 0)
        return &set.general;
    if (band < 0)
        return mode < SCP_MODE_COUNT ? set.perMode[mode].get() : nullptr;
    if (band >= SCP_BAND_COUNT)
        return nullptr;
    if (mode < 0)
        return set.perBand[band].get();
    return mode < SCP_MODE_COUNT ? set.perBandMode[band * SCP_MODE_COUNT + mode].get() : nullptr;
}

void compact(scp::FileSet& set)
{
    std::lock_guard<std::mutex> lock(set.lock);
    if (set.current)
        set.current->Compact();
}

} // namespace

void SCP_selectBandMode(int mode, int band)
{
    scp::State& s = state();
    if (!s.open || (mode == s.selectedMode && band == s.selectedBand))
        return;
    s.selectedMode = mode;
    s.selectedBand = band;
    selectIn(s.master, mode, band);
    selectIn(s.contest, mode, band);
}

void SCP_selectForCurrentQso()
{
    if (const tagQSO_v4* q = LOG_getQso(LOG_getCursorIndex()))
        SCP_selectBandMode(q->nModeID, q->nBandID);
}

tagSCP_FILE_ENTRY* SCP_getMasterFile(int band, int mode) { return lookup(state().master, band, mode); }
tagSCP_FILE_ENTRY* SCP_getContestFile(int band, int mode) { return lookup(state().contest, band, mode); }
int SCP_getMasterFileCount() { return state().master.fileCount; }
int SCP_getContestFileCount() { return state().contest.fileCount; }
tagSCP_FILE_ENTRY* SCP_getSelectedMasterFile() { return state().open ? state().master.selected : nullptr; }
tagSCP_FILE_ENTRY* SCP_getSelectedContestFile() { return state().open ? state().contest.selected : nullptr; }
void SCP_compactMasterBuffer() { compact(state().master); }
void SCP_compactContestBuffer() { compact(state().contest); }
