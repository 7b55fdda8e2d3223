// Log synchronisation with realistic 50,000-QSO logs (bench/support), this process being one
// real station on the loopback LAN and a far station beside it on the same UDP port, whose
// frames are built by the protocol's own formatters from the full records:
// - RegisterQsosAtOpen: what a log open spends numbering its QSOs into the sequence registry;
// - Rejoin: this station ("STN2") missed 5,000 of the 50,000 QSOs of "STN1" (taken out at
//   random, seeded) and rejoins. Far announces its log ('O'), this station asks for the gaps,
//   the far station answers and pushes what this station's own ('E') announcements show
//   missing. Arg 0 steps a clock as the program does (one slow step every 1.2 s, the far
//   station announcing once per cycle of 11 steps, the request cap of 500 QSOs per 10 s in
//   force); arg 1 has the far station announce on every step and moves the clock 11 s per
//   step, so only processing bounds it. Reports the steps, the converge time at the
//   cadence, this station's total UI-thread time, and the worst and median of one slow step,
//   one received IHAVE and one received ADDQSO (inserted in time order);
// - RegistryMemoryPerHeldQso: the bytes the registry's tables of QSOs by number take per
//   QSO held, for a whole log, scattered numbers and the highest unique id under many log ids;
// - OwnerAnswers: the other side: this station ("STN1") holds the 50,000 and answers the
//   NEEDQSO requests and the 'E' announcements of a station that lacks 5,000;
// - QsoStoredToPresent: a QSO sent by the far station as it stores it, until it is in this
//   station's log (the log file on disk, the write durable), without loss: p50 and p99.
// Every UI-thread figure has its wall and its thread-CPU time: the machine may be busy.
// The data root lives in /dev/shm when there is one (the rejoin rewrites the log's tail
// for every QSO it inserts: on a disk that cost is measured apart, in QsoStoredToPresent
// and ReceivedInsertOnDisk).
#include "app/qx_app.h"
#include "bench_stats.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/log_recount.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "log/store/unique_id.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/sequence_id.h"
#include "realistic_log.h"
#include "scratch_folder.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A smoke run (the test command's) goes through the same steps on a tenth of the log.
const int kMissing = qxbench::smokeRun() ? 500 : 5000;
constexpr uint32_t kMissingSeed = 69;
constexpr uint16_t kFarLogId = 7; // the log id of the realistic records
constexpr size_t kAnnouncedRunList = 49;
constexpr int kAnswered = 50;
constexpr double kSlowStepSeconds = 1.2;
// One announcement cycle of a station with one key: the step that makes the lists, the
// announcement, then 9 silent steps.
constexpr int kCycleSteps = 11;

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The UI-thread times of one kind of work, one sample per call.
struct Cost {
    std::vector<double> wall, cpu;
    template <typename F>
    void time(F&& f)
    {
        const double w = wallMs(), c = cpuMs();
        f();
        cpu.push_back(cpuMs() - c);
        wall.push_back(wallMs() - w);
    }
    static double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    static double total(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }
    // name_worst_ms, name_worst_cpu_ms, name_p50_ms (and p99 when asked) as counters.
    void report(benchmark::State& state, const std::string& name, bool p99 = false) const
    {
        state.counters[name + "_n"] = double(wall.size());
        state.counters[name + "_worst_ms"] = worst(wall);
        state.counters[name + "_worst_cpu_ms"] = worst(cpu);
        state.counters[name + "_p50_ms"] = qxbench::percentile(wall, 0.5);
        if (p99) {
            state.counters[name + "_p99_ms"] = qxbench::percentile(wall, 0.99);
            state.counters[name + "_p99_cpu_ms"] = qxbench::percentile(cpu, 0.99);
        }
    }
};

// One data root for the process: settings, the real country file.
struct Root {
    std::string dir;
    Root()
    {
        dir = qxbench::makeScratchFolder("qxsync");
        setenv("XDG_DATA_HOME", (dir + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        LOG_setProgressCallback(nullptr);
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0); // CTY.DAT
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat", qxtest::readFile(qxbench::kCtyDatPath));
    }
    ~Root() { std::filesystem::remove_all(dir); }
};

Root& root()
{
    static Root r;
    return r;
}

const std::vector<tagQSO_v4>& fullLog()
{
    static const std::vector<tagQSO_v4> qsos =
        qxbench::realisticQsos(qxbench::smokeRun() ? qxbench::kSmallLog : qxbench::kLargeLog);
    return qsos;
}

// The 5,000 numbers the rejoining station missed, as a mark per index of fullLog().
const std::vector<bool>& missed()
{
    static const std::vector<bool> marks = [] {
        std::vector<int> order(fullLog().size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(kMissingSeed));
        std::vector<bool> m(order.size(), false);
        for (int i = 0; i < kMissing; ++i)
            m[size_t(order[size_t(i)])] = true;
        return m;
    }();
    return marks;
}

// A burst of hundreds of requests must not overflow a receive queue of the default size.
void bigReceiveBuffer(int fd)
{
    const int bytes = 4 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

// This process opens path as a station on the port: synchronisation on, the opening's log id
// logId.
bool openStation(const std::string& path, int port, uint16_t logId)
{
    root();
    QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ("1 127.255.255.255 " + std::to_string(port)).c_str());
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_SynLogsDisabled, 0);
    QxSettings().WriteSettingInt(SECTION_Log, KEY_Log_Counter, int(logId) - 1);
    if (LOG_openLog(path, 1) != 1 || !NETWORK_getUdpTransport() || !NETWORK_getUdpTransport()->IsOpen())
        return false;
    bigReceiveBuffer(NETWORK_getUdpTransport()->GetSocket());
    return SYNC_isEnabled() && LOG_getLogId() == logId;
}

void closeStation()
{
    LOG_openLog("", 1);
    SYNC_setClock(nullptr);
}

// A frame's tokens, from a copy.
struct Frame {
    char text[LAN_MAX_FRAME + 1];
    char* t[LAN_TOKEN_TABLE_SIZE];
    int n = 0;
    explicit Frame(const char* frame)
    {
        PROTOCOL_unseal(frame, text);
        n = PROTOCOL_tokenize(t, text);
    }
    bool is(const char* keyword, int count) const { return n == count && std::strcmp(t[0], keyword) == 0; }
};

// The run list of a held-mark array (slot 0 unused) from start, cut after kAnnouncedRunList
// characters as an announcement is; returns the continuation, 0 when complete.
size_t runList(const std::vector<bool>& held, size_t start, int& firstHeld, std::string& runs)
{
    runs.clear();
    bool state = held[start];
    firstHeld = state ? 1 : 0;
    std::string text = std::to_string(start) + " 0 ";
    size_t run = 1;
    for (size_t i = start + 1; i < held.size(); ++i) {
        if (held[i] == state) {
            ++run;
            continue;
        }
        runs += std::to_string(run);
        if (text.size() + runs.size() > kAnnouncedRunList)
            return i;
        runs += '-';
        state = held[i];
        run = 1;
    }
    runs += std::to_string(run);
    return 0;
}

// The far station: its own frames built by the protocol's formatters under its name, its
// answers following the protocol's rules for the holder of a key.
struct FarStation {
    std::string name;
    std::string key; // of the QSOs it holds
    std::vector<const tagQSO_v4*> held;
    CEtherNetwork socket;
    int64_t framesSent = 0;

    FarStation(const char* station, int port, const std::vector<tagQSO_v4>& qsos, const std::vector<bool>* lacking)
        : name(station), key(SYNC_makeKey(qsos.front().szStationName, qsos.front().wLogId))
    {
        held.assign(qsos.size() + 1, nullptr);
        for (size_t i = 0; i < qsos.size(); ++i)
            if (!lacking || !(*lacking)[i])
                held[qsos[i].dwUniqueID] = &qsos[i];
        socket.Open("127.255.255.255", port);
        bigReceiveBuffer(socket.GetSocket());
    }

    template <typename Format>
    void send(Format format)
    {
        const std::string own = PROTOCOL_getOwnStationName();
        PROTOCOL_setOwnStationName(name.c_str());
        std::string out;
        format(out);
        PROTOCOL_setOwnStationName(own.c_str());
        socket.SendFrame(out.c_str(), out.size() + 1);
        ++framesSent;
    }
    void sendQso(const tagQSO_v4& q, const char* to)
    {
        send([&](std::string& out) { PROTOCOL_formatAddQso(out, q, to); });
    }
    void sendNeedQso(const char* owner, const std::string& ofKey, int first, int last)
    {
        send([&](std::string& out) { PROTOCOL_formatNeedQso(out, owner, ofKey.c_str(), first, last); });
    }
    void sendIHave(const std::string& ofKey, char kind, int first, int firstHeld, const std::string& runs)
    {
        send([&](std::string& out) { PROTOCOL_formatIHave(out, "", ofKey.c_str(), kind, first, firstHeld, runs.c_str(), 0); });
    }
    // Its own log complete: the owner's announcement in one piece.
    void announceOwn() { sendIHave(key, 'O', 1, 1, std::to_string(held.size() - 1)); }

    // What this process's station sent: a request for its key answered with at most 50, an
    // announcement of its key answered by pushing at most 50 of what the announcer lacks.
    void hear(const char* frame)
    {
        const Frame f(frame);
        if (f.n < 2 || name == f.t[1])
            return;
        const int64_t last = int64_t(held.size()) - 1;
        if (f.is("NEEDQSO:", 6) && name == f.t[2] && key == f.t[3]) {
            int sent = 0;
            for (int64_t n = std::max<int64_t>(1, PROTOCOL_toInt(f.t[4])); n <= std::min<int64_t>(PROTOCOL_toInt(f.t[5]), last) &&
                                                                             sent < kAnswered;
                 ++n)
                if (held[size_t(n)]) {
                    sendQso(*held[size_t(n)], f.t[1]);
                    ++sent;
                }
        } else if (f.is("IHAVE:", 8) && key == f.t[3]) {
            int64_t start = PROTOCOL_toInt(f.t[5]);
            bool isHeld = PROTOCOL_toInt(f.t[6]) > 0;
            const std::string runs = f.t[7];
            int sent = 0;
            size_t p = 0;
            while (sent < kAnswered && start <= last) {
                const size_t dash = runs.find('-', p);
                const int64_t length = std::atoll(runs.substr(p, dash == std::string::npos ? dash : dash - p).c_str());
                if (!isHeld)
                    for (int64_t n = std::max<int64_t>(start, 1); n <= std::min(start + length - 1, last) && sent < kAnswered; ++n)
                        if (held[size_t(n)]) {
                            sendQso(*held[size_t(n)], f.t[1]);
                            ++sent;
                        }
                start += length;
                isHeld = !isHeld;
                if (dash == std::string::npos)
                    break;
                p = dash + 1;
            }
        }
    }
    int pump()
    {
        char buffer[NETWORK_POLL_BUFFER];
        int n = 0;
        while (socket.ReceiveFrame(buffer, sizeof buffer) > 0) {
            hear(buffer);
            ++n;
        }
        return n;
    }
    // Takes what this process's station sent without answering; counts its QSO frames.
    int64_t qsosHeard = 0;
    void drop()
    {
        char buffer[NETWORK_POLL_BUFFER];
        while (socket.ReceiveFrame(buffer, sizeof buffer) > 0)
            if (std::strncmp(buffer, "ADDQSO:", 7) == 0)
                ++qsosHeard;
    }
};

// This process's station: every waiting frame dispatched as the LAN poll dispatches it,
// each timed under the kind of its message; the file write that ends a poll's batch of
// inserted QSOs is timed apart.
struct Station {
    Cost timer, ihave, needQso, addQso, ownEcho, other, batchEnd;
    Cost& costOf(const Frame& f)
    {
        if (f.n > 1 && PROTOCOL_getOwnStationName() == f.t[1])
            return ownEcho;
        if (f.n > 0 && std::strcmp(f.t[0], "IHAVE:") == 0)
            return ihave;
        if (f.n > 0 && std::strcmp(f.t[0], "NEEDQSO:") == 0)
            return needQso;
        if (f.n > 0 && std::strcmp(f.t[0], "ADDQSO:") == 0)
            return addQso;
        return other;
    }
    int pump()
    {
        char buffer[NETWORK_POLL_BUFFER];
        int n = 0;
        LOG_beginReceivedBatch();
        other.time([] { SYNC_sendQueuedRequests(); });
        while (n < NETWORK_POLL_ROUNDS && NETWORK_getUdpTransport()->ReceiveFrame(buffer, sizeof buffer) > 0) {
            costOf(Frame(buffer)).time([&] {
                if (NETWORK_checkChecksum(buffer))
                    PROTOCOL_dispatch(buffer, 0);
            });
            ++n;
        }
        batchEnd.time([] { LOG_endReceivedBatch(); });
        return n;
    }
    void step()
    {
        timer.time([] { SYNC_onTimer(); });
    }
    double uiWallMs() const
    {
        return Cost::total(timer.wall) + Cost::total(ihave.wall) + Cost::total(needQso.wall) + Cost::total(addQso.wall) +
               Cost::total(ownEcho.wall) + Cost::total(other.wall) + Cost::total(batchEnd.wall);
    }
    double uiCpuMs() const
    {
        return Cost::total(timer.cpu) + Cost::total(ihave.cpu) + Cost::total(needQso.cpu) + Cost::total(addQso.cpu) +
               Cost::total(ownEcho.cpu) + Cost::total(other.cpu) + Cost::total(batchEnd.cpu);
    }
};

// Frames pass on the loopback as they are sent: both sides are served until neither hears more.
void exchange(Station& ours, FarStation& far)
{
    while (far.pump() + ours.pump() > 0) {
    }
}

// This station opened on a log of its own (written into folder) beside a far station on the
// same port; its greeting heard. Closed, and the folder removed, when it goes.
struct Lan {
    std::string folder;
    FarStation far;
    Station ours;
    bool open = false;
    Lan(const std::string& where, const char* station, const std::vector<tagQSO_v4>& qsos, uint16_t logId,
        const char* farName, const std::vector<bool>* farLacks)
        : folder(where), far(farName, qxtest::freeUdpPort(), fullLog(), farLacks)
    {
        std::filesystem::create_directories(folder);
        const std::string path = folder + "log.qx4";
        qxbench::writeStationLog(path, station, qsos);
        open = openStation(path, far.socket.GetPort(), logId);
        if (open)
            exchange(ours, far);
        far.drop();
        ours = Station();
    }
    ~Lan()
    {
        closeStation();
        std::filesystem::remove_all(folder);
    }
};

// Where a log lives whose writes must reach the disk.
std::string diskFolder(const char* name)
{
    return std::filesystem::temp_directory_path().string() + "/qxsync-" + name + "-" + std::to_string(::getpid()) + "/";
}

void BM_RegisterQsosAtOpenWarm(benchmark::State& state)
{
    root();
    const std::vector<tagQSO_v4>& qsos = fullLog();
    for (auto _ : state) {
        state.PauseTiming();
        SYNC_free();
        state.ResumeTiming();
        // As the log open: the registry started for the opening, then every record in file order.
        SYNC_init("STN1", kFarLogId);
        for (const tagQSO_v4& q : qsos)
            SYNC_registerQso(q.szStationName, q.wLogId, &q, q.dwUniqueID);
    }
    if (SYNC_getLastSequence("STN1", kFarLogId) != qsos.size() || SYNC_isErrorShown())
        state.SkipWithError("the registry does not hold the log's numbering");
    SYNC_free();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(qsos.size()));
}
BENCHMARK(BM_RegisterQsosAtOpenWarm)->Iterations(1)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

// What the registry's tables of QSOs by number take per QSO held, for the ways numbers come
// in: arg 0 a whole log (1 .. 50,000), arg 1 a thousand QSOs a thousand numbers apart (up to
// the highest unique id), arg 2 one QSO per 64 numbers (a page each, the dearest case), arg 3
// one QSO each under 1,000 log ids at the highest unique id (frames of a hostile sender).
void BM_RegistryMemoryPerHeldQso(benchmark::State& state)
{
    const int kind = int(state.range(0));
    std::vector<tagQSO_v4> records(kind == 0 ? 50000 : 1000);
    size_t bytes = 0;
    for (auto _ : state) {
        SYNC_init("STN1", kFarLogId);
        for (size_t i = 0; i < records.size(); ++i) {
            const uint32_t n = kind == 0 ? uint32_t(i + 1) : kind == 1 ? uint32_t((i + 1) * 1000)
                               : kind == 2                     ? uint32_t(i * 64 + 1)
                                                               : QSO_MAX_UNIQUE_ID;
            SYNC_registerQso("STN2", kind == 3 ? uint16_t(i) : uint16_t(1), &records[i], n);
        }
        bytes = SYNC_getMemoryBytes();
        SYNC_free();
    }
    state.counters["qsos"] = double(records.size());
    state.counters["bytes_per_qso"] = double(bytes) / double(records.size());
    state.counters["total_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_RegistryMemoryPerHeldQso)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Rejoin(benchmark::State& state)
{
    const bool backToBack = state.range(0) == 1;
    const std::vector<tagQSO_v4>& all = fullLog();
    std::vector<tagQSO_v4> kept;
    for (size_t i = 0; i < all.size(); ++i)
        if (!missed()[i])
            kept.push_back(all[i]);
    for (auto _ : state) {
        double now = double(qxbench::kContestStart + 3 * 86400);
        SYNC_setClock([&now] { return int64_t(now); });
        Lan lan(root().dir + "rejoin/", "STN2", kept, 100, "STN1", nullptr);
        if (!lan.open) {
            state.SkipWithError("the rejoining station did not open with synchronisation on");
            return;
        }
        Station& ours = lan.ours;
        FarStation& far = lan.far;
        const double wall0 = wallMs(), cpu0 = cpuMs();
        int steps = 0;
        const int limit = 3000;
        // Its greeting restarted the far station's cycle: the far station announces first.
        while (LOG_getQsoCount() < int(all.size()) && steps < limit) {
            if (backToBack || steps % kCycleSteps == 0)
                far.announceOwn();
            exchange(ours, far);
            ours.step();
            exchange(ours, far);
            now += backToBack ? 11.0 : kSlowStepSeconds;
            ++steps;
        }
        const double wall = wallMs() - wall0, cpu = cpuMs() - cpu0;
        state.SetIterationTime(wall / 1e3);
        const CSequenceSlots* registry = SYNC_getSequence(far.key.c_str());
        const bool whole = registry && registry->Size() == int64_t(all.size()) + 1 &&
                           registry->NextEmpty(1) == registry->Size();
        if (LOG_getQsoCount() != int(all.size()) || !whole) {
            state.SkipWithError("the rejoining station did not converge to the far station's QSOs, each once");
            return;
        }
        state.counters["steps"] = steps;
        state.counters["converge_at_cadence_s"] = steps * kSlowStepSeconds;
        state.counters["loop_wall_ms"] = wall;
        state.counters["loop_cpu_ms"] = cpu;
        state.counters["ui_wall_ms"] = ours.uiWallMs();
        state.counters["ui_cpu_ms"] = ours.uiCpuMs();
        // The synchronisation's own share: all but the log's inserts of what came back.
        state.counters["ui_sync_only_ms"] = ours.uiWallMs() - Cost::total(ours.addQso.wall) - Cost::total(ours.batchEnd.wall);
        state.counters["far_frames"] = double(far.framesSent);
        ours.timer.report(state, "slow_step");
        ours.ihave.report(state, "ihave");
        ours.addQso.report(state, "addqso", true);
        ours.batchEnd.report(state, "poll_write", true);
        state.counters["own_echo_worst_ms"] = Cost::worst(ours.ownEcho.wall);
    }
}
BENCHMARK(BM_Rejoin)->ArgName("back_to_back")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OwnerAnswers(benchmark::State& state)
{
    const std::vector<tagQSO_v4>& all = fullLog();
    for (auto _ : state) {
        // Each request a window after the last: the answers one asker may have in 10 s do
        // not cap what is measured here, the cost of answering.
        int64_t now = qxbench::kContestStart + 3 * 86400;
        SYNC_setClock([&now] { return now; });
        Lan lan(root().dir + "owner/", "STN1", all, kFarLogId, "STN2", &missed());
        if (!lan.open || SYNC_getOwnKey() != lan.far.key) {
            state.SkipWithError("the owner did not open its own log with synchronisation on");
            return;
        }
        Station& ours = lan.ours;
        FarStation& far = lan.far;
        const double wall0 = wallMs(), cpu0 = cpuMs();
        // The lacking station's requests: one per stretch of missing numbers, as its
        // announcement handler asks; then the widest request there can be.
        std::vector<bool> held(all.size() + 1, true);
        for (size_t i = 0; i < all.size(); ++i)
            if (missed()[i])
                held[all[i].dwUniqueID] = false;
        for (size_t n = 1; n < held.size();) {
            if (held[n]) {
                ++n;
                continue;
            }
            size_t end = n;
            while (end + 1 < held.size() && !held[end + 1])
                ++end;
            far.sendNeedQso("STN1", far.key, int(n), int(end));
            ours.pump();
            far.drop();
            now += 11;
            n = end + 1;
        }
        far.sendNeedQso("STN1", far.key, 1, 1000000);
        ours.pump();
        far.drop();
        now += 11;
        // Its announcements of this station's log ('E'), piece after piece: this station pushes.
        for (size_t start = 1;;) {
            int firstHeld = 0;
            std::string runs;
            const size_t next = runList(held, start, firstHeld, runs);
            far.sendIHave(far.key, 'E', int(start), firstHeld, runs);
            ours.pump();
            far.drop();
            now += 11;
            if (next == 0)
                break;
            start = next;
        }
        // This station's own slow steps over a cycle: its 50,000 announced.
        for (int i = 0; i < kCycleSteps + 1; ++i) {
            ours.step();
            ours.pump();
            far.drop();
        }
        state.SetIterationTime((wallMs() - wall0) / 1e3);
        state.counters["loop_cpu_ms"] = cpuMs() - cpu0;
        state.counters["qsos_sent"] = double(far.qsosHeard);
        ours.needQso.report(state, "needqso");
        ours.ihave.report(state, "ihave_push");
        ours.timer.report(state, "slow_step");
    }
}
BENCHMARK(BM_OwnerAnswers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The far station stores a QSO and sends it; this station (its 50,000-QSO log on disk)
// appends it. Timed from the far station's formatting to the end of this station's
// dispatch, nothing lost on the way.
void BM_QsoStoredToPresent(benchmark::State& state)
{
    const std::vector<tagQSO_v4>& all = fullLog();
    Lan lan(diskFolder("present"), "STN2", all, 100, "STN1", nullptr);
    if (!lan.open) {
        state.SkipWithError("the station did not open");
        return;
    }
    Cost latency;
    tagQSO_v4 q = all.back();
    for (auto _ : state) {
        q.dwUniqueID += 1;
        q.lgmtTime += 30;
        q.nSerialSent += 1;
        const int before = LOG_getQsoCount();
        latency.time([&] {
            lan.far.sendQso(q, "");
            lan.ours.pump();
        });
        lan.far.drop();
        if (LOG_getQsoCount() != before + 1) {
            state.SkipWithError("the QSO did not reach the log");
            break;
        }
        state.SetIterationTime(latency.wall.back() / 1e3);
    }
    latency.report(state, "stored_to_present", true);
    // Of which this station's own append (an append on the far station costs the same).
    lan.ours.addQso.report(state, "append", true);
}
BENCHMARK(BM_QsoStoredToPresent)->Iterations(qxbench::iterations(300))->UseManualTime()->Unit(benchmark::kMillisecond);

// A QSO a sync answer brings in, inserted in time order into a 50,000-QSO log on disk: the
// tail after it moves, and the file follows it durably.
void BM_ReceivedInsertOnDisk(benchmark::State& state)
{
    const std::vector<tagQSO_v4>& all = fullLog();
    std::vector<tagQSO_v4> kept;
    std::vector<const tagQSO_v4*> gone;
    for (size_t i = 0; i < all.size(); ++i)
        (missed()[i] ? gone.push_back(&all[i]) : kept.push_back(all[i]));
    Lan lan(diskFolder("insert"), "STN2", kept, 100, "STN1", nullptr);
    if (!lan.open) {
        state.SkipWithError("the station did not open");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        lan.far.sendQso(*gone[next++], "STN2");
        lan.ours.pump();
        lan.far.drop();
        if (lan.ours.addQso.wall.size() != next) {
            state.SkipWithError("the answer was not dispatched");
            break;
        }
        state.SetIterationTime((lan.ours.addQso.wall.back() + lan.ours.batchEnd.wall.back()) / 1e3);
    }
    lan.ours.addQso.report(state, "insert", true);
    state.counters["log_qsos"] = LOG_getQsoCount();
}
BENCHMARK(BM_ReceivedInsertOnDisk)->Iterations(qxbench::iterations(50))->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
