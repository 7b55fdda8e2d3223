// One station of the shared log without a window, for the benchmarks that need several
// stations, each a process of its own as on a real LAN (the network and log state of the
// core are per process). Started as qx is, `qx_sync_station -a ROOT LOG`: the data root
// and its settings, the log opened as the main window opens it, the entry line laid out;
// then the main window's timers with the real clock: the 100 ms tick (LAN poll, slow step
// every 12th tick with log synchronisation and station status, the time broadcast), the
// minute tick, the entry line's delayed action, and the LAN polled as soon as a frame
// arrives. No Qt: message boxes go to stderr (and are counted), posted window messages
// are taken and dropped.
//
// Commands, one a line on stdin, each answered with one line on stdout:
//   QSO <call> <exchange>  types the call, a space, the exchange and Enter on the entry
//                          line: "STORED <QSOs> <monotonic ns>", or "REFUSED <status>"
//   LOG                    "LOG <QSOs> <twice> <digest> <last change ns> <boxes>": the
//                          number of QSOs, how many of them repeat a station, log id and
//                          unique id, a digest of every QSO's fields as the LAN carries
//                          them (in no particular order), the monotonic time the QSO
//                          count last changed, the message boxes shown
//   KEYS                   "KEYS station@logid#number ..." of every QSO
//   QUIT                   closes the log: "BYE"
// Once started it says "READY <own key>", or "FAILED <why>" and ends.
#include "app/app_wiring.h"
#include "app/frame_lan_hooks.h"
#include "app/frame_ticks.h"
#include "app/key_router.h"
#include "app/log_lifecycle_calls.h"
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_store.h"
#include "log/entry_window_link.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "station/entry_state.h"
#include "log/store/qso_record.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/sequence_id.h"
#include "network/status_list.h"
#include "network/status_txstate.h"
#include "network/time_distribution.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int64_t monotonicNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void reply(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Station {
    CKeyRouter router;
    std::string status; // the entry line's last status text
    Clock::time_point entryTimer = Clock::time_point::max();
    int boxes = 0;
    int lastCount = -1;
    int64_t lastChangeNs = 0;

    // The QSO count changed (a QSO stored or received): when, for the convergence time.
    void noteChange()
    {
        const int count = LOG_getQsoCount();
        if (count != lastCount) {
            lastCount = count;
            lastChangeNs = monotonicNs();
        }
    }

    void key(int code) { router.RouteKey(code, 0); }

    std::string logQso(const std::string& call, const std::string& exchange)
    {
        const int before = LOG_getQsoCount();
        status.clear();
        for (char c : call)
            key(static_cast<unsigned char>(c));
        key(' ');
        for (char c : exchange)
            key(static_cast<unsigned char>(c));
        key(13);
        noteChange();
        if (LOG_getQsoCount() != before + 1) {
            // Whatever the entry line kept, the next QSO starts on a clean line.
            LOG_initQsoRecord(LOG_getQso(LOG_getQsoCount()), LOG_getActiveRadio(), INITQSO_CLEAR_ALL, -1, -1);
            return "REFUSED " + (status.empty() ? std::string("-") : status);
        }
        return "STORED " + std::to_string(LOG_getQsoCount()) + " " + std::to_string(lastChangeNs);
    }

    // A QSO as the LAN carries it: the fields of its ADDQSO after the sender and addressee.
    static std::string wireText(const tagQSO_v4& q)
    {
        std::string frame;
        PROTOCOL_formatAddQso(frame, q, nullptr);
        char text[LAN_MAX_FRAME + 1];
        PROTOCOL_unseal(frame.c_str(), text);
        char* tokens[LAN_TOKEN_TABLE_SIZE];
        const int n = PROTOCOL_tokenize(tokens, text);
        std::string out;
        for (int i = 3; i < n; ++i) {
            out += tokens[i];
            out += '\x1f';
        }
        return out;
    }

    static std::string keyOf(const tagQSO_v4& q)
    {
        return std::string(q.szStationName, strnlen(q.szStationName, sizeof q.szStationName)) + "@" +
               std::to_string(q.wLogId) + "#" + std::to_string(q.dwUniqueID);
    }

    std::string logDigest() const
    {
        std::vector<std::string> wire;
        std::map<std::string, int> keys;
        int twice = 0;
        for (int i = 0; i < LOG_getQsoCount(); ++i) {
            const tagQSO_v4& q = *LOG_getQso(i);
            wire.push_back(wireText(q));
            if (keys[keyOf(q)]++ > 0)
                ++twice;
        }
        // QSOs of equal time may stand in another order on another station.
        std::sort(wire.begin(), wire.end());
        uint64_t hash = 1469598103934665603ull; // FNV-1a
        for (const std::string& w : wire)
            for (unsigned char c : w) {
                hash ^= c;
                hash *= 1099511628211ull;
            }
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
        return "LOG " + std::to_string(LOG_getQsoCount()) + " " + std::to_string(twice) + " " + digest + " " +
               std::to_string(lastChangeNs) + " " + std::to_string(boxes);
    }

    std::string logKeys() const
    {
        std::string out = "KEYS";
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            out += " " + keyOf(*LOG_getQso(i));
        return out;
    }

    // One command; false when the station is to end.
    bool command(const std::string& line)
    {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "QSO") {
            std::string call, exchange;
            in >> call >> exchange;
            reply(logQso(call, exchange));
        } else if (word == "LOG") {
            reply(logDigest());
        } else if (word == "KEYS") {
            reply(logKeys());
        } else if (word == "QUIT") {
            return false;
        } else {
            reply("UNKNOWN " + word);
        }
        return true;
    }
};

Station g_station;

// The main window's hooks that log synchronisation and the LAN need; the others stand for
// subsystems a station without a window does not run.
tagFRAME_TICK_HOOKS frameHooks()
{
    tagFRAME_TICK_HOOKS h;
    FRAME_setLogAndLanHooks(h);
    return h;
}

void installEntryLink()
{
    tagENTRY_WINDOW_LINK& link = LOG_entryWindowLink();
    link.hasWindow = true;
    link.repaint = [] {};
    link.visibleLines = [] { return 10; };
    link.setStatusText = [](int slot, const std::string& text, int) {
        if (slot == 0 && !text.empty())
            g_station.status = text;
    };
    link.clearStatusTexts = [](bool) {};
    link.startEntryTimer = [](int ms) { g_station.entryTimer = Clock::now() + std::chrono::milliseconds(ms); };
    link.killEntryTimer = [] { g_station.entryTimer = Clock::time_point::max(); };
}

// The entry line as the main window leaves it after opening a log: a fresh QSO after the
// last one.
void setUpEntryLine()
{
    LOG_setupEntryFields();
    const int count = LOG_getQsoCount();
    if (tagQSO_v4* entry = LOG_getQso(count)) {
        LOG_initQsoRecord(entry, LOG_getActiveRadio(), INITQSO_CLEAR_ALL, entry->nBandID, entry->nModeID);
        LOG_gotoQso(count + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    APP_installWiring();
    platform::setMessageBoxHandler([](const std::string& text, const std::string& caption, unsigned flags) {
        ++g_station.boxes;
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return platform::defaultButton(flags);
    });
    SETTINGS_initNames();
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += std::string(i > 1 ? " " : "") + argv[i];
    if (!QxApp().InitPaths(arguments)) {
        reply("FAILED data root");
        return 1;
    }
    const std::string path = QxApp().GetLogFullPath();
    if (path.empty() || !LOGCALL_openLog(path, 1)) {
        reply("FAILED opening " + path);
        return 1;
    }
    installEntryLink();
    setUpEntryLine();
    g_station.router.logOpen = [] { return true; };
    g_station.router.toEntry = [](int code, int modifiers) { LOG_routeEntryKey(code, modifiers); };
    g_station.noteChange();
    CFrameTicks ticks(frameHooks(), [] { return int64_t(std::time(nullptr)); });
    reply("READY " + SYNC_getOwnKey());

    constexpr auto kFastTick = std::chrono::milliseconds(100);
    constexpr auto kMinuteTick = std::chrono::seconds(60);
    Clock::time_point nextTick = Clock::now() + kFastTick;
    Clock::time_point nextMinute = Clock::now() + kMinuteTick;
    std::string input;
    bool running = true;
    while (running) {
        const Clock::time_point wake = std::min({nextTick, nextMinute, g_station.entryTimer});
        const int waitMs = int(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count() + 1));
        const CEtherNetwork* udp = NETWORK_getUdpTransport();
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {udp && udp->IsOpen() ? udp->GetSocket() : -1, POLLIN, 0}};
        if (::poll(fds, 2, waitMs) < 0 && errno != EINTR)
            break;
        // A frame is handled as soon as it arrives, as the main window does.
        if (fds[1].revents & POLLIN) {
            NETWORK_poll();
            g_station.noteChange();
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                break;
            input.append(buffer, size_t(n));
            for (size_t end; running && (end = input.find('\n')) != std::string::npos;) {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                running = g_station.command(line);
            }
        }
        const Clock::time_point now = Clock::now();
        if (now >= g_station.entryTimer) {
            g_station.entryTimer = Clock::time_point::max();
            LOG_onEntryActionTimer();
        }
        if (now >= nextTick) {
            ticks.OnFastTick();
            g_station.noteChange();
            // A late tick is not made up for, as the main window's timer does not.
            nextTick += kFastTick;
            if (nextTick <= now)
                nextTick = now + kFastTick;
        }
        if (now >= nextMinute) {
            ticks.OnMinuteTick();
            nextMinute += kMinuteTick;
        }
        platform::takePostedMessages();
    }
    LOGCALL_openLog("", 1);
    reply("BYE");
    return 0;
}
