#include "refdata/scp/scp_files.h"

#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "platform/cpu_cores.h"
#include "platform/post_queue.h"
#include "refdata/data_file_path.h"
#include "refdata/scp/scp_release.h"
#include "refdata/scp/scp_state.h"
#include "rules/rules_access.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace scp {

State::~State()
{
    joinLogIndexer();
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

std::unique_lock<std::mutex> lockLogBuffer()
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.logLock);
    s.logIndexed.wait(lock, [&s] { return !s.logIndexing; });
    return lock;
}

void joinLogIndexer()
{
    State& s = state();
    if (s.logIndexer.joinable())
        s.logIndexer.join();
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

// One file to read into a set: the first candidate that opens, as the set's general entry
// when `slot` is null, else as a new entry stored in the slot.
struct Job {
    scp::FileSet* set = nullptr;
    std::unique_ptr<tagSCP_FILE_ENTRY>* slot = nullptr;
    std::vector<Candidate> candidates;
    bool isContest = false;
};

void addJob(std::vector<Job>& jobs, scp::FileSet& set, std::unique_ptr<tagSCP_FILE_ENTRY>* slot,
            std::vector<Candidate> candidates, bool isContest)
{
    jobs.push_back({&set, slot, std::move(candidates), isContest});
}

// The files of one set in the order they are looked for: general, per mode, per band,
// per band and mode.
void planSet(std::vector<Job>& jobs, scp::FileSet& set, const tagSCP_OPEN_PLAN& plan, bool isContest)
{
    const std::string& cls = plan.bandClass;
    const std::string& id = plan.contestFileId;
    std::vector<Candidate> names;
    if (isContest) {
        names.push_back({id + ".SCP", SCP_LAYOUT_SCP});
    } else {
        if (!plan.vuhfLocatorContest) {
            names.push_back({"MASTER.SCP", SCP_LAYOUT_SCP});
            names.push_back({"MASTER.DTA", SCP_LAYOUT_DTA});
        }
        addClassForms(names, cls);
    }
    addJob(jobs, set, nullptr, std::move(names), isContest);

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
        addJob(jobs, set, &set.perMode[mode], std::move(names), isContest);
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
        addJob(jobs, set, &set.perBand[band], std::move(names), isContest);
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
            addJob(jobs, set, &set.perBandMode[band * SCP_MODE_COUNT + mode], std::move(names), isContest);
        }
    }
}

void initSet(scp::FileSet& set)
{
    set.clear();
    set.general.buffer = std::make_unique<CNp1Buffer>();
    set.current = set.general.buffer.get();
    set.selected = &set.general;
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

// The readers: the records of a file (their count returned) and, in `calls`, the calls
// among them in the file's order, for the store to take once the rules have seen them.

// The file is read in large pieces and split here: a read and a position query per line
// cost a system call each, more than the parsing of the 85,000 lines of a master file,
// and a piece at a time keeps no copy of the whole file beside the calls.
int readScp(FILE* f, tagSCP_FILE_ENTRY* entry, std::vector<std::string>& calls)
{
    constexpr size_t kPiece = size_t(64) << 10;
    char line[1023];
    std::vector<char> text(kPiece);
    size_t begin = 0, end = 0; // the unread bytes of the piece
    bool atEnd = false;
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
        const char first = line[0];
        if (first == 0 || first == '\n' || first == '\r' || first == '!' || first == '#')
            continue;
        ++records;
        line[std::strcspn(line, " =\t\r\n")] = 0;
        checkRelease(line, entry);
        if (isStorableCall(line))
            calls.emplace_back(line);
    }
    return records;
}

int readDtb(FILE* f, tagSCP_FILE_ENTRY* entry, std::vector<std::string>& calls)
{
    constexpr size_t kRecord = 26;
    char record[kRecord + 1];
    int records = 0;
    while (std::fread(record, 1, kRecord, f) == kRecord) {
        record[kRecord] = 0;
        ++records;
        checkRelease(record, entry);
        if (record[0] != 0)
            calls.emplace_back(record);
    }
    return records;
}

constexpr long kDtaHeader = 5480;

int readDta(FILE* f, tagSCP_FILE_ENTRY* entry, long fileSize, std::vector<std::string>& calls)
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
    for (Slot& slot : slots) {
        checkRelease(slot.data(), entry);
        if (slot[0] != 0)
            calls.emplace_back(slot.data());
    }
    return records;
}

// What a file holds for the stores: its records, its calls in the file's order and its
// release.
struct FileText {
    int records = 0;
    tagDATA_FILE_RELEASE release{};
    std::vector<std::string> calls;
};

// Parses an opened file of that layout whole and closes it. The release is the file's
// release record, else its date (the binary layout) or its header. No rules are asked: it
// may run on a thread of its own.
void readFile(FILE* f, const std::string& path, int layout, FileText& out)
{
    struct stat st {};
    const long fileSize = ::fstat(fileno(f), &st) == 0 ? long(st.st_size) : 0;
    tagSCP_FILE_ENTRY parsed;
    if (layout == SCP_LAYOUT_SCP)
        out.records = readScp(f, &parsed, out.calls);
    else if (layout == SCP_LAYOUT_DTB)
        out.records = readDtb(f, &parsed, out.calls);
    else
        out.records = readDta(f, &parsed, fileSize, out.calls);
    std::fclose(f);
    out.release = parsed.release;
    if (out.release.release[0] != 0)
        return;
    if (layout == SCP_LAYOUT_DTA) {
        std::tm local{};
        localtime_r(&st.st_mtime, &local);
        char text[32];
        std::snprintf(text, sizeof text, "%04d.%02d.%02d.00", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        std::memcpy(out.release.release, text, sizeof out.release.release - 1);
        out.release.dated = 1;
    } else {
        SCP_readFileRelease(path, out.release);
    }
}

// One parsed file being stored into the current buffer of its set, a piece at a time.
struct FileReading {
    tagSCP_FILE_ENTRY* entry = nullptr;
    bool isContest = false;
    FileText text;
    size_t stored = 0;
    std::optional<CProgressScope> progress;
};

// Work on a thread of its own beside the user-interface thread, which looks in on it a
// short while at a time and joins it before what it works on goes. When no thread is to
// be had the work is done at once, by the thread that asked for it.
class Worker {
public:
    explicit Worker(std::function<void()> work)
        : m_work(std::move(work))
    {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            run();
        }
    }
    ~Worker() { join(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // True once the work is done, waiting no longer than `most` for it.
    bool waitFor(std::chrono::steady_clock::duration most)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_finished.wait_for(lock, std::max(most, std::chrono::steady_clock::duration::zero()),
                                   [this] { return m_done; });
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        m_work();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_finished.notify_all();
    }

    std::function<void()> m_work;
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

// The next file of a plan that is present, found and parsed by a worker: the job and
// candidate it answers (job one past the last when no file is left) and where it lies.
struct FoundFile {
    size_t job = 0;
    size_t candidate = 0;
    std::string path;
    FileText text;
};

// A stored file's buffer being indexed and shrunk by a worker.
struct Indexing {
    CNp1Buffer* buffer = nullptr;
    std::unique_ptr<Worker> worker;
};

// The reading of a plan's files into sets of its own; the sets become the searched ones
// only when every file has been read, so a search never meets a store half filled. Read
// at once, each file is parsed, stored and indexed in turn. Read in pieces (deferred),
// what asks no rules runs on workers: finding and parsing the next file, then indexing
// the calls stored; the user-interface thread only stores each file's calls, a piece at a
// time (the rules decide which calls are kept, and they are not to be asked from another
// thread), and otherwise looks in on the workers.
struct Load {
    Load() = default;
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;
    // A load dropped before its end (closed, replaced, the program ending) first waits for
    // its workers: they work on its sets.
    ~Load()
    {
        finder.reset();
        indexing.clear();
    }

    unsigned number = 0;
    std::string folder;
    bool showProgress = false; // only when the whole load runs at once
    scp::FileSet master, contest;
    std::vector<Job> jobs;
    size_t nextJob = 0;
    scp::FileSet* set = nullptr;       // the set of the file being read
    std::optional<FileReading> reading; // the file being stored piecewise
    FoundFile found;                   // written by the finder until it is joined
    std::unique_ptr<Worker> finder;
    std::vector<Indexing> indexing;

    // Joins the indexing of that buffer, if any, so that it may be written again.
    void settle(const CNp1Buffer* buffer)
    {
        for (Indexing& i : indexing)
            if (i.buffer == buffer && i.worker)
                i.worker->join();
    }
};

std::unique_ptr<Load>& pendingLoad()
{
    // A load still pending when the program ends is joined as this goes: the installed
    // folder its finder looks in is made first, so that it goes later.
    static std::unique_ptr<Load> load = (static_cast<void>(REFDATA_installedFolder()), nullptr);
    return load;
}

bool g_deferLoading = false;
unsigned g_loadNumber = 0;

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


void SCP_addLogCall(const char* call)
{
    scp::State& s = state();
    if (s.logLoading) {
        // Set aside where no search looks: no lock for each of a log's calls. Only this
        // thread replaces the store, so it reads the pointer without the lock.
        if (s.logBuffer && call)
            s.logBuffer->Add(call);
        return;
    }
    const std::unique_lock<std::mutex> lock = scp::lockLogBuffer();
    if (s.logBuffer && call)
        s.logBuffer->Add(call);
}

void SCP_beginLogLoad()
{
    scp::State& s = state();
    scp::joinLogIndexer();
    const std::unique_lock<std::mutex> lock = scp::lockLogBuffer();
    if (!s.logBuffer)
        return;
    s.logBuffer->BeginAppending();
    s.logLoading = true;
}

void SCP_endLogLoad()
{
    scp::State& s = state();
    if (!s.logLoading)
        return;
    s.logLoading = false;
    scp::joinLogIndexer();
    {
        std::lock_guard<std::mutex> lock(s.logLock);
        s.logIndexing = true;
    }
    // The open goes on meanwhile; whatever reaches the store next waits for the index.
    auto index = [&s] {
        {
            std::lock_guard<std::mutex> lock(s.logLock);
            if (s.logBuffer)
                s.logBuffer->EndAppending();
            s.logIndexing = false;
        }
        s.logIndexed.notify_all();
    };
    // A small log is indexed in less time than a thread takes to start, and without one
    // no lock is held by another thread when the process forks a child that goes on.
    if (!s.logBuffer || size_t(s.logBuffer->GetCount(0)) < platform::kRecordsWorthAThread) {
        index();
        return;
    }
    try {
        s.logIndexer = std::thread(index);
    } catch (const std::system_error&) {
        index(); // no thread to be had: indexed here, as the load ends
    }
}

void SCP_removeLogCall(const char* call)
{
    scp::State& s = state();
    const std::unique_lock<std::mutex> lock = scp::lockLogBuffer();
    if (s.logBuffer && call)
        s.logBuffer->Remove(call);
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

// The load whose sets are being filled: the one running, else the one waiting for its
// next piece.
Load* g_runningLoad = nullptr;

Load* fillingLoad()
{
    return g_runningLoad ? g_runningLoad : pendingLoad().get();
}

// Runs `apply` on the current buffer of a set: the load's own while one is filling it (no
// search sees that buffer yet), else the searched one under its lock.
template <typename Apply>
void withCurrentBuffer(bool isContest, Apply apply)
{
    if (Load* load = fillingLoad()) {
        scp::FileSet& set = isContest ? load->contest : load->master;
        if (set.current) {
            load->settle(set.current);
            apply(*set.current);
        }
        return;
    }
    scp::FileSet& set = isContest ? state().contest : state().master;
    std::lock_guard<std::mutex> lock(set.lock);
    if (set.current)
        apply(*set.current);
}

void addFileCall(bool isContest, const char* call)
{
    // The rules keep some calls out of the stores (those that would not count).
    if (!call || RULES_isCallExcludedFromScp(call))
        return;
    withCurrentBuffer(isContest, [call](CNp1Buffer& buffer) { buffer.Add(call); });
}

// A parsed file's calls are to go into the current buffer of its set: the entry gets the
// file's release, and the buffer takes the calls one by one (storeCalls) until endFile.
void startFile(FileReading& r, FileText text, const char* name, tagSCP_FILE_ENTRY* entry, bool isContest,
               bool showProgress)
{
    r.text = std::move(text);
    r.entry = entry;
    r.isContest = isContest;
    entry->release = r.text.release;
    withCurrentBuffer(isContest, [](CNp1Buffer& buffer) { buffer.BeginAppending(); });
    if (showProgress) {
        const std::string title = std::string(isContest ? "Loading Check Partial and N + 1 Contest file ("
                                                        : "Loading Check Partial and N + 1 Master file (") +
                                  (name ? name : "") + ")";
        // Storing is not stopped by the window's Cancel: a half-filled store would be worse.
        r.progress.emplace(title, "In progress...", int(r.text.calls.size() / 200));
    }
}

// Stores the file's calls until all are stored (true) or the time is up.
bool storeCalls(FileReading& r, const std::chrono::steady_clock::time_point* until)
{
    while (r.stored < r.text.calls.size()) {
        const char* call = r.text.calls[r.stored].c_str();
        if (r.isContest)
            SCP_addContestCall(call);
        else
            SCP_addMasterCall(call);
        ++r.stored;
        if (r.stored % 200 == 0 && r.progress)
            r.progress->Step();
        if (until && r.stored % 256 == 0 && std::chrono::steady_clock::now() >= *until)
            return false;
    }
    return true;
}

// The buffer indexes the file's calls and is shrunk to them.
void endFile(FileReading& r)
{
    withCurrentBuffer(r.isContest, [](CNp1Buffer& buffer) { buffer.EndAppending(); });
    if (r.isContest)
        SCP_compactContestBuffer();
    else
        SCP_compactMasterBuffer();
    r.progress.reset();
}

// The first present candidate of the jobs from `from` on, opened: the job and candidate it
// answers and its path; null when none is left (`job` then one past the last). Asks no
// rules: the finder's worker runs it.
FILE* openFirstPresent(const Load& load, size_t from, FoundFile& out)
{
    for (out.job = from; out.job < load.jobs.size(); ++out.job) {
        const std::vector<Candidate>& candidates = load.jobs[out.job].candidates;
        for (out.candidate = 0; out.candidate < candidates.size(); ++out.candidate) {
            out.path = REFDATA_findReadableFile(load.folder, candidates[out.candidate].name);
            if (FILE* f = std::fopen(out.path.c_str(), "rb"))
                return f;
        }
    }
    return nullptr;
}

// The found file is the load's next: its job's entry, made in its slot for any but the
// general file, takes its name and place, and its buffer becomes the current buffer of
// the load's set.
tagSCP_FILE_ENTRY* takeFile(Load& load, const FoundFile& found)
{
    const Job& job = load.jobs[found.job];
    const Candidate& c = job.candidates[found.candidate];
    load.nextJob = found.job + 1;
    tagSCP_FILE_ENTRY* entry = &job.set->general;
    if (job.slot) {
        *job.slot = std::make_unique<tagSCP_FILE_ENTRY>();
        (*job.slot)->buffer = std::make_unique<CNp1Buffer>();
        entry = job.slot->get();
    }
    entry->name = c.name;
    entry->path = found.path;
    entry->layout = c.layout;
    job.set->current = entry->buffer.get();
    load.set = job.set;
    return entry;
}

// A file is in: the set's current buffer is its general one again.
void fileRead(Load& load)
{
    ++load.set->fileCount;
    load.set->current = load.set->general.buffer.get();
}

// Starts the finding and parsing of the next present file on a worker.
void startFinder(Load& load)
{
    load.found = FoundFile{};
    const size_t from = load.nextJob;
    load.finder = std::make_unique<Worker>([&load, from] {
        FoundFile& found = load.found;
        if (FILE* f = openFirstPresent(load, from, found))
            readFile(f, found.path, load.jobs[found.job].candidates[found.candidate].layout, found.text);
    });
}

// The finder is joined: its file, if any, is the next to be stored (true); else no file is
// left.
bool takeFoundFile(Load& load)
{
    load.finder.reset();
    if (load.found.job >= load.jobs.size()) {
        load.nextJob = load.jobs.size();
        return false;
    }
    tagSCP_FILE_ENTRY* entry = takeFile(load, load.found);
    entry->records = load.found.text.records;
    load.reading.emplace();
    startFile(*load.reading, std::move(load.found.text), entry->name.c_str(), entry,
              load.jobs[load.found.job].isContest, false);
    return true;
}

// The stored calls of the file are indexed and its buffer shrunk by a worker; the entry
// counts them then.
void startIndexing(Load& load, FileReading& r)
{
    r.progress.reset();
    CNp1Buffer* buffer = r.entry->buffer.get();
    tagSCP_FILE_ENTRY* entry = r.entry;
    load.indexing.push_back({buffer, std::make_unique<Worker>([buffer, entry] {
                                 buffer->EndAppending();
                                 buffer->Compact();
                                 entry->callsigns = buffer->GetCount(0);
                             })});
}

// Works on the load until it is complete (true) or, with a budget, until the budget is
// spent. Without one each file is read whole by SCP_loadFile (what workers of an earlier
// piece have begun is awaited and finished here); with one, the workers find, parse and
// index, and the budget goes to storing the calls and to short waits for the workers.
bool runLoad(Load& load, std::chrono::steady_clock::duration budget)
{
    Load* const outer = g_runningLoad;
    g_runningLoad = &load;
    struct Restore {
        Load* outer;
        ~Restore() { g_runningLoad = outer; }
    } restore{outer};

    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + budget;
    const bool timed = budget.count() > 0;
    // A worker not yet done is looked in on again at the next piece: a short wait within
    // the budget lets it finish meanwhile without the pieces following each other
    // needlessly fast.
    constexpr auto kLookIn = std::chrono::milliseconds(1);
    auto done = [&](Worker& worker) {
        if (!timed) {
            worker.join();
            return true;
        }
        return worker.waitFor(std::min<Clock::duration>(kLookIn, until - Clock::now()));
    };
    for (;;) {
        if (load.reading) {
            FileReading& r = *load.reading;
            if (!storeCalls(r, timed ? &until : nullptr))
                return false;
            if (timed) {
                startIndexing(load, r);
            } else {
                endFile(r);
                r.entry->callsigns = r.entry->buffer->GetCount(0);
            }
            fileRead(load);
            load.reading.reset();
            if (timed && Clock::now() >= until)
                return false;
            continue;
        }
        if (timed && !load.finder && load.nextJob < load.jobs.size())
            startFinder(load);
        if (load.finder) {
            if (!done(*load.finder))
                return false;
            if (takeFoundFile(load))
                continue;
        } else if (load.nextJob < load.jobs.size()) {
            FoundFile next;
            if (FILE* f = openFirstPresent(load, load.nextJob, next)) {
                tagSCP_FILE_ENTRY* entry = takeFile(load, next);
                entry->records = SCP_loadFile(f, entry->name.c_str(), entry->path.c_str(), entry->layout, entry,
                                              load.jobs[next.job].isContest ? 1 : 0);
                entry->callsigns = entry->buffer->GetCount(0);
                fileRead(load);
                continue;
            }
            load.nextJob = load.jobs.size();
        }
        // Every file is stored: the load is complete once each is indexed.
        for (Indexing& i : load.indexing)
            if (!done(*i.worker))
                return false;
        load.indexing.clear();
        return true;
    }
}

// The read sets become the searched ones, with the band and mode chosen meanwhile.
void adopt(scp::FileSet& into, scp::FileSet& from, int mode, int band)
{
    std::lock_guard<std::mutex> lock(into.lock);
    into.general = std::move(from.general);
    for (int i = 0; i < SCP_MODE_COUNT; ++i)
        into.perMode[i] = std::move(from.perMode[i]);
    for (int i = 0; i < SCP_BAND_COUNT; ++i)
        into.perBand[i] = std::move(from.perBand[i]);
    for (int i = 0; i < SCP_BAND_COUNT * SCP_MODE_COUNT; ++i)
        into.perBandMode[i] = std::move(from.perBandMode[i]);
    into.fileCount = from.fileCount;
    into.selected = pick(into, mode, band);
    into.current = into.selected->buffer.get();
}

void installLoad(Load& load)
{
    scp::State& s = state();
    adopt(s.master, load.master, s.selectedMode, s.selectedBand);
    adopt(s.contest, load.contest, s.selectedMode, s.selectedBand);
}

void postLoadStep(unsigned number)
{
    platform::postMessage(QXM_SCP_LOAD_STEP, number, 0);
}

} // namespace

void SCP_setDeferredLoading(bool deferred)
{
    g_deferLoading = deferred;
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
        const std::unique_lock<std::mutex> lock = scp::lockLogBuffer();
        s.logBuffer = std::make_unique<CNp1Buffer>();
    }
    initSet(s.master);
    initSet(s.contest);
    s.selectedMode = s.selectedBand = -1;

    auto load = std::make_unique<Load>();
    load->number = ++g_loadNumber;
    load->folder = plan.folder;
    initSet(load->master);
    initSet(load->contest);
    planSet(load->jobs, load->master, plan, false);
    if (!plan.contestFileId.empty())
        planSet(load->jobs, load->contest, plan, true);
    if (g_deferLoading) {
        postLoadStep(load->number);
        pendingLoad() = std::move(load);
    } else {
        load->showProgress = true;
        runLoad(*load, {});
        installLoad(*load);
    }

    s.partialList.clear();
    s.partialList.SetUnique(1);
    s.partialText.clear();
    scp::readSearchSettings();

    scp::resetSearchState();
    s.open = true;
    s.thread = std::thread(scp::searchThread);
}

int SCP_continueLoading(unsigned number)
{
    std::unique_ptr<Load>& load = pendingLoad();
    if (!load || load->number != number)
        return 0;
    // A few milliseconds at a time: a key pressed meanwhile waits no longer than that.
    if (!runLoad(*load, std::chrono::milliseconds(4))) {
        postLoadStep(number);
        return 0;
    }
    installLoad(*load);
    load.reset();
    return 1;
}

void SCP_finishLoading()
{
    std::unique_ptr<Load>& load = pendingLoad();
    if (!load)
        return;
    runLoad(*load, {});
    installLoad(*load);
    load.reset();
}

int SCP_isLoading()
{
    return pendingLoad() ? 1 : 0;
}

void SCP_close()
{
    pendingLoad().reset();
    scp::State& s = state();
    scp::joinLogIndexer();
    s.logLoading = false;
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

int SCP_loadFile(FILE* f, const char* name, const char* path, int layout, tagSCP_FILE_ENTRY* e, int isContestFile)
{
    if (!f)
        return 0;
    if (!e) {
        std::fclose(f);
        return 0;
    }
    const Load* load = fillingLoad();
    FileText text;
    readFile(f, path ? path : "", layout, text);
    const int records = text.records;
    FileReading reading;
    startFile(reading, std::move(text), name, e, isContestFile != 0, !load || load->showProgress);
    storeCalls(reading, nullptr);
    endFile(reading);
    return records;
}

void SCP_addMasterCall(const char* call)
{
    addFileCall(false, call);
}

void SCP_addContestCall(const char* call)
{
    addFileCall(true, call);
}

void SCP_compactMasterBuffer()
{
    withCurrentBuffer(false, [](CNp1Buffer& buffer) { buffer.Compact(); });
}

void SCP_compactContestBuffer()
{
    withCurrentBuffer(true, [](CNp1Buffer& buffer) { buffer.Compact(); });
}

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

// Whoever asks about the files themselves (the used-files window, a report) gets them
// read.
tagSCP_FILE_ENTRY* SCP_getMasterFile(int band, int mode)
{
    SCP_finishLoading();
    return lookup(state().master, band, mode);
}
tagSCP_FILE_ENTRY* SCP_getContestFile(int band, int mode)
{
    SCP_finishLoading();
    return lookup(state().contest, band, mode);
}
int SCP_getMasterFileCount()
{
    SCP_finishLoading();
    return state().master.fileCount;
}
int SCP_getContestFileCount()
{
    SCP_finishLoading();
    return state().contest.fileCount;
}
tagSCP_FILE_ENTRY* SCP_getSelectedMasterFile()
{
    SCP_finishLoading();
    return state().open ? state().master.selected : nullptr;
}
tagSCP_FILE_ENTRY* SCP_getSelectedContestFile()
{
    SCP_finishLoading();
    return state().open ? state().contest.selected : nullptr;
}
