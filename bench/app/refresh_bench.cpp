// The refresh path of the main window: WM_APP 0xFFFF posted (as every stored QSO posts
// it), drained on the UI thread and the repaints run, on the realistic 50,000-QSO log with
// the default windows of a new log open, and with every window open. Offscreen. One Enter
// with every window open, in the UI thread's CPU time.
// And the start of the program, cold: this program run again with --qx-start as main runs
// qx, with a realistic 50,000-QSO log on its command line, the real cty.dat and MASTER.SCP
// in its data root, from the fork up to the entry line of the opened log drawn; beside it
// the floor, a bare Qt program's start up to its line edit drawn.
#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "app/ui/program_start.h"
#include "app/window_table.h"
#include "cluster/spot_store.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "radio/ui/radio_wnd.h"
#include "app_session.h"
#include "qx_child.h"
#include "bench_main.h"
#include "bench_stats.h"
#include "realistic_log.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {
using qxbench::Session;
using qxbench::session;

// Every window refreshed, as each stored QSO asks, and the repaints run. Apart for a
// profiler, as typeOneQso.
[[gnu::noinline]] void refreshAllOnce(qxui::CQxFrame& frame)
{
    platform::postMessage(platform::WM_APP, QX_REFRESH_ALL);
    frame.DrainPostedMessages();
    QApplication::processEvents(); // the repaints
}

// qx started as main starts it on the session's new log, with the given information
// windows as a new log opens them; counts the windows shown. Null, with the benchmark
// failed, when the log does not open.
std::unique_ptr<qxui::CQxFrame> openInFrame(benchmark::State& state, const char* defaultWindows, int& shown)
{
    Session& s = session(); // the application, before any window
    s.newLog(defaultWindows);
    std::unique_ptr<qxui::CQxFrame> frame = s.start(state);
    if (!frame)
        return nullptr;
    // The first layout of a new log leaves out the windows there is no room for; those named
    // are shown by their Windows menu items, as the user shows them, so that every run
    // (the first of the process too) refreshes every window it names.
    int available = 0;
    for (int index : WNDTABLE_parseDefaultOpened(defaultWindows)) {
        CChildWnd* w = frame->GetChildWindow(index);
        if (!w || !w->IsAvailable())
            continue;
        ++available;
        if (!w->isVisible())
            for (const tagWINDOWS_MENU_ITEM& item : WNDTABLE_windowsMenu())
                if (item.text && item.index == index)
                    frame->OnCommand(item.id);
    }
    frame->DrainPostedMessages();
    QApplication::processEvents();
    shown = 0;
    for (int i = 0; i < QX_WND_COUNT; ++i)
        shown += frame->ExistingChildWindow(i) && frame->ExistingChildWindow(i)->isVisible();
    if (shown < available) {
        state.SkipWithError(("only " + std::to_string(shown) + " of the " + std::to_string(available) +
                             " windows named are shown")
                                .c_str());
        return nullptr;
    }
    return frame;
}

std::string everyWindow()
{
    std::string every;
    for (int i = 0; i < QX_WND_COUNT; ++i)
        every += std::to_string(i) + " ";
    return every;
}

void refresh(benchmark::State& state, const char* defaultWindows)
{
    int shown = 0;
    std::unique_ptr<qxui::CQxFrame> started = openInFrame(state, defaultWindows, shown);
    if (!started)
        return;
    qxui::CQxFrame& frame = *started;
    const int before = frame.EntryPaintCount();
    for (auto _ : state)
        refreshAllOnce(frame);
    state.counters["windows"] = shown;
    state.counters["entry_paints"] = benchmark::Counter(frame.EntryPaintCount() - before, benchmark::Counter::kAvgIterations);
    frame.CloseLog();
}

void BM_RefreshAllDefaultWindows(benchmark::State& state)
{
    refresh(state, "0 1 2 4 5 6");
}
BENCHMARK(BM_RefreshAllDefaultWindows)->Unit(benchmark::kMicrosecond);

void BM_RefreshAllEveryWindowShown(benchmark::State& state)
{
    refresh(state, everyWindow().c_str());
}
BENCHMARK(BM_RefreshAllEveryWindowShown)->Unit(benchmark::kMicrosecond);

// A key as the X server hands it to the focused entry window, and what it posted and
// repainted done.
void press(qxui::CQxFrame& frame, int key, const QString& text)
{
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(entry, &event);
    frame.DrainPostedMessages();
    QApplication::processEvents(); // the repaints
}

// The call and exchange of the n-th QSO typed, with the keys that type them.
struct TypedQso {
    std::string call;
    std::vector<std::pair<int, QString>> keys; // the call, Space, the exchange
};
TypedQso typedQso(const char* format, int n)
{
    TypedQso q;
    char call[16];
    std::snprintf(call, sizeof call, format, n % 10, 'A' + (n / 10) % 26, 'A' + (n / 260) % 26);
    q.call = call;
    for (const char* p = call; *p; ++p)
        q.keys.emplace_back(Qt::Key_A, QString(QChar(*p)));
    q.keys.emplace_back(Qt::Key_Space, QStringLiteral(" "));
    q.keys.emplace_back(Qt::Key_1, QStringLiteral("1"));
    q.keys.emplace_back(Qt::Key_4, QStringLiteral("4"));
    return q;
}

// True when the entry line holds the call typed: the keys reached the field.
bool callInEntry(const std::string& call)
{
    const tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
    return entry && call == entry->szLoggedCall;
}

// One Enter on a typed QSO with every information window open: the UI thread's CPU time
// from the key up to the posted messages drained and the repaints run, per Enter, as
// p50/p99 of the samples (the mean hides the slow Enters the operator feels). Fails when a
// call did not reach the entry line or an Enter did not store its QSO.
void BM_EnterEveryWindowShown(benchmark::State& state)
{
    int shown = 0;
    std::unique_ptr<qxui::CQxFrame> started = openInFrame(state, everyWindow().c_str(), shown);
    if (!started)
        return;
    qxui::CQxFrame& frame = *started;
    frame.EntryWindow()->setFocus();
    auto threadCpuMs = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const int qsosBefore = LOG_getQsoCount();
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TypedQso q = typedQso("W%dY%c%c", n++);
        for (const auto& [key, text] : q.keys)
            press(frame, key, text);
        if (!callInEntry(q.call)) {
            state.SkipWithError(("the keys of " + q.call + " did not reach the entry line").c_str());
            break;
        }
        const int before = LOG_getQsoCount();
        state.ResumeTiming();
        const double cpu = threadCpuMs();
        press(frame, Qt::Key_Return, QStringLiteral("\r"));
        samples.push_back(threadCpuMs() - cpu);
        if (LOG_getQsoCount() != before + 1) {
            state.SkipWithError(("Enter did not store " + q.call).c_str());
            break;
        }
    }
    state.counters["windows"] = shown;
    state.counters["stored"] = LOG_getQsoCount() - qsosBefore;
    state.counters["cpu_p50_ms"] = qxbench::percentile(samples, 0.50);
    state.counters["cpu_p99_ms"] = qxbench::percentile(samples, 0.99);
    frame.CloseLog();
}
BENCHMARK(BM_EnterEveryWindowShown)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(300));

// The pixels a key repaints in the main window, its information windows included: every
// paint event's region counted, over a call, its exchange, Backspace and Enter typed with the
// first layout's windows of a new log open (not a time: what goes over the X socket without
// shared memory). Beside it the same per rig frequency change (the entry's frequency moved
// and the frequent refresh run, as a radio's poll does), and the window's own size.
class PaintedPixels : public QObject {
public:
    explicit PaintedPixels(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintedPixels() override { qApp->removeEventFilter(this); }
    long long pixels = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<long long>(r.width()) * r.height();
        return false;
    }

private:
    QWidget* m_window;
};

// The keys of one QSO typed (the call, its exchange, Backspace and a digit again) and
// Enter; false, with the benchmark failed, when the call did not reach the entry line or
// Enter did not store the QSO. Kept apart, so that a profiler can count its instructions
// alone (callgrind --toggle-collect=*typeOneQso*).
[[gnu::noinline]] bool typeOneQso(benchmark::State& state, qxui::CQxFrame& frame, int n, long long& keys)
{
    TypedQso q = typedQso("K%dP%c%c", n);
    q.keys.emplace_back(Qt::Key_Backspace, QStringLiteral("\b"));
    q.keys.emplace_back(Qt::Key_5, QStringLiteral("5"));
    for (const auto& [key, text] : q.keys)
        press(frame, key, text);
    if (!callInEntry(q.call)) {
        state.SkipWithError(("the keys of " + q.call + " did not reach the entry line").c_str());
        return false;
    }
    const int before = LOG_getQsoCount();
    press(frame, Qt::Key_Return, QStringLiteral("\r"));
    if (LOG_getQsoCount() != before + 1) {
        state.SkipWithError(("Enter did not store " + q.call).c_str());
        return false;
    }
    keys += long(q.keys.size()) + 1;
    return true;
}

void BM_PixelsRepaintedPerKey(benchmark::State& state)
{
    int shown = 0;
    std::unique_ptr<qxui::CQxFrame> started = openInFrame(state, "0 1 2 4 5 6", shown);
    if (!started)
        return;
    qxui::CQxFrame& frame = *started;
    frame.EntryWindow()->setFocus();
    QApplication::processEvents();
    PaintedPixels painted(&frame);
    long long keys = 0;
    int n = 0;
    for (auto _ : state)
        if (!typeOneQso(state, frame, n++, keys))
            break;
    state.counters["windows"] = shown;
    state.counters["window_pixels"] = double(frame.width()) * frame.height();
    state.counters["pixels_per_key"] = double(painted.pixels) / double(std::max(1LL, keys));
    frame.CloseLog();
}
BENCHMARK(BM_PixelsRepaintedPerKey)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(20));

// One rig frequency change within the band: the entry's frequency moved and the frequent
// refresh run, as a radio's poll does. Apart for a profiler, as typeOneQso.
[[gnu::noinline]] void changeFrequencyOnce(qxui::CQxFrame& frame, long long n)
{
    LOG_changeEntryFrequency(0, 140250 + uint32_t(n % 50) * 10, -1);
    platform::postMessage(platform::WM_APP, QX_REFRESH_FREQUENT);
    frame.DrainPostedMessages();
    QApplication::processEvents();
}

// The refreshes the windows shown have taken so far.
long long refreshesTaken(qxui::CQxFrame& frame)
{
    long long taken = 0;
    for (int i = 0; i < QX_WND_COUNT; ++i)
        if (CChildWnd* w = frame.ExistingChildWindow(i); w && w->isVisible())
            taken += w->RefreshCount();
    return taken;
}

void BM_PixelsRepaintedPerFrequencyChange(benchmark::State& state)
{
    int shown = 0;
    std::unique_ptr<qxui::CQxFrame> started = openInFrame(state, "0 1 2 4 5 6", shown);
    if (!started)
        return;
    qxui::CQxFrame& frame = *started;
    // From another band: the first change (before the count) brings the entry to the band
    // every counted change stays on, which tells that the changes reach the entry.
    LOG_changeEntryFrequency(0, 70250, -1);
    changeFrequencyOnce(frame, 0); // the pictures the next refreshes compare with
    const int band = TOOLS_getBandFromFrequency(140250);
    if (LOG_getEntryBandId() != band) {
        state.SkipWithError("the rig's frequency did not reach the entry line");
        return;
    }
    PaintedPixels painted(&frame);
    long long changes = 0;
    for (auto _ : state) {
        const long long before = refreshesTaken(frame);
        changeFrequencyOnce(frame, ++changes);
        if (refreshesTaken(frame) <= before) {
            state.SkipWithError("a frequency change's refresh reached no window shown");
            break;
        }
    }
    if (LOG_getEntryBandId() != band)
        state.SkipWithError("the entry line left the band of the rig's frequency");
    state.counters["window_pixels"] = double(frame.width()) * frame.height();
    state.counters["pixels_per_change"] = double(painted.pixels) / double(std::max(1LL, changes));
    frame.CloseLog();
}
BENCHMARK(BM_PixelsRepaintedPerFrequencyChange)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(50));

// One paint of the radio window's band map with 500 spots in view on 20 m (the scale at
// 2: every spot's leader line, the labels that fit the window), into an image as the
// window paints on the screen. Goal: 5 ms.
void BM_RadioWindowPaint500Spots(benchmark::State& state)
{
    Session& s = session();
    s.newLog("0");
    std::unique_ptr<qxui::CQxFrame> started = s.start(state);
    if (!started)
        return;
    qxui::CQxFrame& frame = *started;
    RADIO_setFrequency(141250, 0);
    for (int i = 0; i < 500; ++i) {
        char call[16];
        std::snprintf(call, sizeof call, "K%d%c%c%c", i % 10, 'A' + (i / 10) % 26, 'A' + (i / 260) % 26, 'A' + i % 7);
        BANDMAP_addSpot(140000 + uint32_t(i) * 5, 0, 0, call, "", "DL1ZZ", "1200z", 0);
    }
    frame.OnCommand(32869); // Windows > Radio 1
    QApplication::processEvents();
    auto* w = dynamic_cast<CRadioWnd*>(frame.GetChildWindow(QX_WND_RADIO1));
    if (!w || !w->isVisible()) {
        state.SkipWithError("the radio window did not open");
        return;
    }
    w->resize(420, 520);
    w->SetScale(2);
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        w->render(&image);
    state.counters["spots"] = double(BANDMAP_getBandList(5).size());
    frame.CloseLog();
}
BENCHMARK(BM_RadioWindowPaint500Spots)->Unit(benchmark::kMillisecond);

// In the child: qx as main starts it, with the log on the command line; "ready" on
// standard output once the entry line has been drawn with the log open (drawn first, then
// the ready line, as the bare Qt program reports its line edit). What the program leaves
// for after that paint (the check-partial files) is not part of the start. With stayUp
// the program runs on after the ready line (until killed), as an operator leaves it.
class EntryDrawn : public QObject {
public:
    EntryDrawn(qxui::CQxFrame& frame, bool stayUp) : m_frame(frame), m_stayUp(stayUp) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !m_frame.IsLogOpen())
            return false;
        watched->event(event); // drawn first, then the ready line
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        if (!m_stayUp)
            std::_Exit(0); // closing is not part of the start
        watched->removeEventFilter(this);
        return true;
    }

private:
    qxui::CQxFrame& m_frame;
    bool m_stayUp;
};

int runStart(char* logPath, bool stayUp)
{
    static int argc = 2;
    static char name[] = "qx";
    static char* argv[] = {name, logPath, nullptr};
    qxui::prepareToolkit(); // as main does, before the application
    QApplication application(argc, argv);
    std::unique_ptr<qxui::CQxFrame> started = qxui::startProgram(QApplication::arguments());
    if (!started)
        return 1;
    EntryDrawn entryDrawn(*started, stayUp);
    started->EntryWindow()->installEventFilter(&entryDrawn);
    return application.exec();
}

using qxbench::StartData;

// Seconds from the fork to "ready", or -1 (no answer within a minute: a message box, a
// failed open). Without a program, qx's start.
double timeStart(const StartData& data, const char* program = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    qxbench::Child child(data, program ? std::vector<std::string>{program}
                                       : std::vector<std::string>{"/proc/self/exe", "--qx-start", data.log});
    const bool ready = child.waitReady();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ready ? seconds : -1;
}

StartData& startData()
{
    static StartData data(qxbench::kLargeLog);
    return data;
}

// The start's fixed part: a log of one QSO leaves little to read and count.
StartData& oneQsoStartData()
{
    static StartData data(1);
    return data;
}

void BM_StartQxToEntryLineCold(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = timeStart(state.range(0) == 1 ? oneQsoStartData() : startData());
        if (seconds < 0) {
            state.SkipWithError("qx did not come up with the log open");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartQxToEntryLineCold)
    ->Arg(qxbench::kLargeLog)
    ->Arg(1)
    ->Iterations(1)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor: a bare Qt program (bench_bare_qt_start) in the same environment, up to its
// line edit drawn.
void BM_StartBareQtToLineEditCold(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = timeStart(startData(), QX_BARE_QT_START);
        if (seconds < 0) {
            state.SkipWithError("the bare Qt program did not come up");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartBareQtToLineEditCold)
    ->Iterations(1)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace

// The child of the X traffic benchmark (x_traffic_bench.cpp).
int runTyped(char* logPath);


int main(int argc, char** argv)
{
    APP_installWiring();
    if (argc == 3 && std::strcmp(argv[1], "--qx-start") == 0)
        return runStart(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--qx-idle") == 0)
        return runStart(argv[2], true);
    if (argc == 3 && std::strcmp(argv[1], "--qx-typed") == 0)
        return runTyped(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qxbench::FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The application and its data end here, while every static they use still lives.
    qxbench::endSession();
    return reporter.exitCode();
}
