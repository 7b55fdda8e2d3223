// What qx sends to the X server as an operator types, in a real session: Xvfb with openbox,
// qx started as main starts it (this program run again with --qx-typed) on the realistic
// 50,000-QSO log with the first layout's windows, its X connection through a relay on
// loopback that counts the bytes each way and the images among them (x_relay.h), and the
// keys pressed by xdotool as a keyboard presses them (XTEST, straight to the server). qx
// draws without shared memory (prepareToolkit): every repainted pixel crosses the socket.
// Per QSO: its call, Space, its exchange, Backspace and a digit again, one key at a time,
// then Enter. The child tells after each repaint of its entry window, once the repaint
// has reached the server (a round trip through the relay after it), how many keys its
// entry window took and how many QSOs the log holds: the benchmark waits for each key to
// be taken and repainted and for each Enter to store its QSO, and fails by name when one
// was not. Reports the bytes and image pixels per typed character and per Enter, the
// traffic of a QSO, and the call field as the log stored it.
#include "app/ui/main_frame.h"
#include "app/ui/program_start.h"
#include "foundation/ui/child_wnd.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "bench_main.h"
#include "bench_stats.h"
#include "qx_child.h"
#include "realistic_log.h"
#include "x_relay.h"
#include "x_server.h"

#include <QApplication>
#include <QEvent>
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// In the child: after each repaint of the entry window has gone to the X server, the line
// "entry <keys taken> <keys taken when it repainted> <QSOs in the log> <call field>", after
// a line "window <name> <x> <y> <width> <height>" for each information window shown whose
// place in the main window is new.
class EntryReports : public QObject {
public:
    explicit EntryReports(qxui::CQxFrame& frame) : m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            ++m_keys;
        } else if (event->type() == QEvent::Paint && m_frame.IsLogOpen()) {
            m_paintedKeys = m_keys;
            if (!m_pending) {
                m_pending = true;
                // After the repaint: the toolkit sends the window's new pixels once every
                // widget has painted.
                QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
            }
        }
        (void)watched;
        return false;
    }

private:
    void report()
    {
        m_pending = false;
        QGuiApplication::sync(); // a round trip: what went before has reached the server
        for (const CChildWnd* w : m_frame.findChildren<CChildWnd*>()) {
            const QRect place = w->isVisible() ? QRect(w->mapTo(&m_frame, QPoint(0, 0)), w->size()) : QRect();
            QRect& told = m_places[w];
            if (place != told)
                std::printf("window %s %d %d %d %d\n", w->GetSettingsName().c_str(), place.x(), place.y(), place.width(),
                            place.height());
            told = place;
        }
        const int count = LOG_getQsoCount();
        const tagQSO_v4* entry = LOG_getQso(count);
        std::printf("entry %d %d %d %s\n", m_keys, m_paintedKeys, count, entry && entry->szLoggedCall[0] ? entry->szLoggedCall : "-");
        std::fflush(stdout);
    }

    qxui::CQxFrame& m_frame;
    int m_keys = 0, m_paintedKeys = 0;
    bool m_pending = false;
    std::map<const CChildWnd*, QRect> m_places;
};

std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path && *path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (::access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    return {};
}

// A program run with the display's environment; its exit status (-1 when it did not run).
int run(const std::vector<std::string>& arguments, const std::string& display)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            environment.push_back(*e);
    environment.push_back("DISPLAY=" + display);
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A window manager on the display, ended with the benchmark.
class WindowManager {
public:
    bool start(const std::string& display)
    {
        const std::string program = findProgram("openbox");
        if (program.empty())
            return false;
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0)
                environment.push_back(*e);
        environment.push_back("DISPLAY=" + display);
        std::vector<char*> envp;
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
        if (::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return false;
        // Up once it names itself on the root window; bounded as every peer program's start.
        for (int i = 0; i < 400; ++i) {
            if (run({"sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"}, display) == 0)
                return true;
            ::usleep(50000);
        }
        return false;
    }
    ~WindowManager()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

// The records of a log file: its header, then the QSOs.
std::vector<tagQSO_v4> logQsos(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(LOG_HEADER_SIZE);
    std::vector<tagQSO_v4> qsos;
    tagQSO_v4 q{};
    while (in.read(reinterpret_cast<char*>(&q), sizeof q))
        qsos.push_back(q);
    return qsos;
}

struct Report {
    int keys = 0, paintedKeys = 0, qsos = 0;
    std::string call;
};

// The information windows the child placed: name, rectangle in the main window.
struct Place {
    int x, y, width, height;
};
using WindowPlaces = std::map<std::string, Place>;

// The image pixels of each window among images: an information window's where they fall in
// it, "Main" (the entry window, the menu, the tool and status bars) the rest.
void addByWindow(std::map<std::string, long long>& sum, const std::vector<qxbench::XRelay::Image>& images,
                 const WindowPlaces& places)
{
    for (const qxbench::XRelay::Image& image : images) {
        long long rest = (long long)image.width * image.height;
        for (const auto& [name, p] : places) {
            const int w = std::min(image.x + image.width, p.x + p.width) - std::max(image.x, p.x);
            const int h = std::min(image.y + image.height, p.y + p.height) - std::max(image.y, p.y);
            if (w > 0 && h > 0) {
                sum[name] += (long long)w * h;
                rest -= (long long)w * h;
            }
        }
        sum["Main"] += rest;
    }
}

// The child's next report that satisfies done, within ms; false (with the last report
// seen) when none did.
template <class Done> bool waitReport(qxbench::Child& child, Report& report, int ms, Done done, WindowPlaces& places)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !child.readLine(line, int(left.count())))
            return false;
        char call[64] = "";
        Place p{};
        if (std::sscanf(line.c_str(), "window %63s %d %d %d %d", call, &p.x, &p.y, &p.width, &p.height) == 5) {
            places[call] = p;
            continue;
        }
        Report r;
        if (std::sscanf(line.c_str(), "entry %d %d %d %63s", &r.keys, &r.paintedKeys, &r.qsos, call) != 4)
            continue;
        r.call = call;
        report = r;
        if (done(report))
            return true;
    }
}

// A key is taken within this bound on a loaded machine (the entry line answers in a few
// milliseconds); the 50,000-QSO log opens within a minute.
constexpr int kKeyMs = 30000;
constexpr int kOpenMs = 60000;

void BM_XBytesPerTypedKey(benchmark::State& state)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
        if (findProgram(tool).empty()) {
            qxbench::skipWithout(state, std::string(tool) + " is not installed (scripts/setup installs it)");
            return;
        }
    qxtest::XServer server;
    if (!server.start("1920x1080x24")) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    WindowManager manager;
    if (!manager.start(server.display())) {
        state.SkipWithError("openbox did not come up on the X server");
        return;
    }
    qxbench::XRelay relay;
    if (!relay.start(server.display())) {
        state.SkipWithError("no loopback port for the relay");
        return;
    }
    qxbench::StartData data(qxbench::kLargeLog, "0 1 2 4 5 6", "[Position]\nMainQX=0 0 1000 1400 0 0\n");
    std::erase_if(data.environment, [](const std::string& e) {
        return e.rfind("DISPLAY=", 0) == 0 || e.rfind("QT_QPA_PLATFORM=", 0) == 0;
    });
    data.environment.push_back("DISPLAY=" + relay.display());
    data.environment.push_back("QT_QPA_PLATFORM=xcb");
    std::optional<qxbench::Child> child;
    child.emplace(data, std::vector<std::string>{"/proc/self/exe", "--qx-typed", data.log});
    Report report;
    WindowPlaces places;
    if (!waitReport(*child, report, kOpenMs, [](const Report& r) { return r.qsos == qxbench::kLargeLog; }, places)) {
        state.SkipWithError("qx did not come up with the log open and its entry line drawn within a minute");
        return;
    }
    const int qsosBefore = report.qsos;
    auto press = [&](const char* key) { return run({"xdotool", "key", key}, server.display()) == 0; };
    long long characters = 0, enters = 0;
    qxbench::XRelay::Counts charBytes, enterBytes;
    auto add = [](qxbench::XRelay::Counts& sum, const qxbench::XRelay::Counts& from, const qxbench::XRelay::Counts& to) {
        sum.toServer += to.toServer - from.toServer;
        sum.images += to.images - from.images;
        sum.imageBytes += to.imageBytes - from.imageBytes;
        sum.imagePixels += to.imagePixels - from.imagePixels;
    };
    // The image pixels by window, of the keys and of the Enters.
    std::map<std::string, long long> charPixels, enterPixels;
    int sent = report.keys, n = 0;
    std::string stored;
    for (auto _ : state) {
        char call[16];
        std::snprintf(call, sizeof call, "k%dx%c%c", n % 10, 'a' + (n / 10) % 26, 'a' + (n / 260) % 26);
        ++n;
        std::vector<std::string> keys;
        for (const char* p = call; *p; ++p)
            keys.emplace_back(1, *p);
        for (const char* k : {"space", "1", "4", "BackSpace", "5"})
            keys.emplace_back(k);
        for (const std::string& key : keys) {
            const qxbench::XRelay::Counts before = relay.counts();
            relay.takeImages();
            if (!press(key.c_str())) {
                state.SkipWithError("xdotool could not press a key");
                return;
            }
            ++sent;
            if (!waitReport(*child, report, kKeyMs, [&](const Report& r) { return r.paintedKeys >= sent; }, places)) {
                state.SkipWithError(("the key " + key + " did not reach the entry line (it took " +
                                     std::to_string(report.keys) + " of " + std::to_string(sent) + " keys)")
                                        .c_str());
                return;
            }
            add(charBytes, before, relay.counts());
            addByWindow(charPixels, relay.takeImages(), places);
            ++characters;
        }
        std::string upper = call;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (report.call != upper) {
            state.SkipWithError(("the entry line holds " + report.call + ", not the call typed " + upper).c_str());
            return;
        }
        const qxbench::XRelay::Counts before = relay.counts();
        relay.takeImages();
        const int qsos = report.qsos;
        if (!press("Return")) {
            state.SkipWithError("xdotool could not press Enter");
            return;
        }
        ++sent;
        if (!waitReport(*child, report, kKeyMs, [&](const Report& r) { return r.paintedKeys >= sent && r.qsos > qsos; }, places)) {
            state.SkipWithError(("Enter did not store " + upper).c_str());
            return;
        }
        add(enterBytes, before, relay.counts());
        addByWindow(enterPixels, relay.takeImages(), places);
        ++enters;
        stored = upper;
    }
    child.reset(); // the program ends (killed) before its log is read
    // The QSOs are in the log file as the program stored them, each at Enter.
    const std::vector<tagQSO_v4> written = logQsos(data.log);
    if (int(written.size()) != qsosBefore + int(enters) || written.empty() || stored != written.back().szLoggedCall) {
        state.SkipWithError("the log file does not hold the QSOs typed");
        return;
    }
    const double perChar = double(std::max(1LL, characters)), perEnter = double(std::max(1LL, enters));
    state.counters["bytes_per_char"] = double(charBytes.toServer) / perChar;
    state.counters["image_bytes_per_char"] = double(charBytes.imageBytes) / perChar;
    state.counters["image_pixels_per_char"] = double(charBytes.imagePixels) / perChar;
    state.counters["images_per_char"] = double(charBytes.images) / perChar;
    state.counters["bytes_per_enter"] = double(enterBytes.toServer) / perEnter;
    state.counters["image_pixels_per_enter"] = double(enterBytes.imagePixels) / perEnter;
    state.counters["bytes_per_qso"] = double(charBytes.toServer + enterBytes.toServer) / perEnter;
    state.counters["qsos"] = double(enters);
    // Each window's share of the image pixels: "<window>_px_per_char", "<window>_px_per_enter".
    for (const auto& [name, pixels] : charPixels)
        if (pixels > 0)
            state.counters[name + "_px_per_char"] = double(pixels) / perChar;
    for (const auto& [name, pixels] : enterPixels)
        if (pixels > 0)
            state.counters[name + "_px_per_enter"] = double(pixels) / perEnter;
}
BENCHMARK(BM_XBytesPerTypedKey)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(20));

} // namespace

// The child of the benchmark: qx as main starts it, with the log on its command line,
// reporting its entry window's repaints.
int runTyped(char* logPath)
{
    static int argc = 2;
    static char name[] = "qx";
    static char* argv[] = {name, logPath, nullptr};
    qxui::prepareToolkit(); // as main does, before the application
    QApplication application(argc, argv);
    std::unique_ptr<qxui::CQxFrame> started = qxui::startProgram(QApplication::arguments());
    if (!started)
        return 1;
    EntryReports reports(*started);
    started->EntryWindow()->installEventFilter(&reports);
    return application.exec();
}
