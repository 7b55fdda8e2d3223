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
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/entry/entry_operations.h"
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

// Opens the session's new log, with the given information windows, in a shown main window;
// counts the windows shown. False, with the benchmark skipped, when the log does not open.
bool openInFrame(benchmark::State& state, std::optional<qxui::CQxFrame>& shownFrame, const char* defaultWindows,
                 int& shown)
{
    Session& s = session(); // the application, before any window
    s.newLog(defaultWindows);
    qxui::CQxFrame& frame = shownFrame.emplace();
    frame.resize(1400, 1000);
    frame.show();
    frame.SetLastLog(s.log);
    if (frame.OpenAndStartLog(1, 0) != 0) {
        state.SkipWithError("the log did not open");
        return false;
    }
    QApplication::processEvents();
    shown = 0;
    for (int i = 0; i < QX_WND_COUNT; ++i)
        shown += frame.GetChildWindow(i) && frame.GetChildWindow(i)->isVisible();
    return true;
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
    std::optional<qxui::CQxFrame> shownFrame;
    int shown = 0;
    if (!openInFrame(state, shownFrame, defaultWindows, shown))
        return;
    qxui::CQxFrame& frame = *shownFrame;
    const int before = frame.EntryPaintCount();
    for (auto _ : state) {
        platform::postMessage(platform::WM_APP, QX_REFRESH_ALL);
        frame.DrainPostedMessages();
        QApplication::processEvents(); // the repaints
    }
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

// One Enter on a typed QSO with every information window open: the UI thread's CPU time
// from the key up to the posted messages drained and the repaints run, per Enter, as
// p50/p99 of the samples (the mean hides the slow Enters the operator feels).
void BM_EnterEveryWindowShown(benchmark::State& state)
{
    std::optional<qxui::CQxFrame> shownFrame;
    int shown = 0;
    if (!openInFrame(state, shownFrame, everyWindow().c_str(), shown))
        return;
    qxui::CQxFrame& frame = *shownFrame;
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    auto press = [&](int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(entry, &event);
    };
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
        char call[16];
        std::snprintf(call, sizeof call, "W%dY%c%c", n % 10, 'A' + (n / 10) % 26, 'A' + (n / 260) % 26);
        ++n;
        for (const char* p = call; *p; ++p)
            press(Qt::Key_A, QString(QChar(*p)));
        press(Qt::Key_Space, QStringLiteral(" "));
        press(Qt::Key_1, QStringLiteral("1"));
        press(Qt::Key_4, QStringLiteral("4"));
        frame.DrainPostedMessages();
        QApplication::processEvents();
        state.ResumeTiming();
        const double cpu = threadCpuMs();
        press(Qt::Key_Return, QStringLiteral("\r"));
        frame.DrainPostedMessages();
        QApplication::processEvents(); // the repaints
        samples.push_back(threadCpuMs() - cpu);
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
// default windows of a new log open (not a time: what goes over the X socket without shared
// memory). Beside it the same per rig frequency change (the entry's frequency moved and the
// frequent refresh run, as a radio's poll does), and the window's own size.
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

// A log open in the shown main window with the first layout's windows, what it posted and
// painted on opening done: where each repaint benchmark starts.
bool openSettled(benchmark::State& state, std::optional<qxui::CQxFrame>& frame, int& shown)
{
    if (!openInFrame(state, frame, "0 1 2 4 5 6", shown))
        return false;
    frame->DrainPostedMessages();
    QApplication::processEvents();
    return true;
}

void BM_PixelsRepaintedPerKey(benchmark::State& state)
{
    std::optional<qxui::CQxFrame> shownFrame;
    int shown = 0;
    if (!openSettled(state, shownFrame, shown))
        return;
    qxui::CQxFrame& frame = *shownFrame;
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    entry->setFocus();
    QApplication::processEvents();
    auto press = [&](int key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(entry, &down);
        frame.DrainPostedMessages();
        QApplication::processEvents(); // the repaints
    };
    PaintedPixels painted(&frame);
    long long keys = 0;
    int n = 0;
    for (auto _ : state) {
        char call[16];
        std::snprintf(call, sizeof call, "K%dPX%c", n % 10, 'A' + (n / 10) % 26);
        ++n;
        for (const char* p = call; *p; ++p)
            press(Qt::Key_A, QString(QChar(*p)));
        press(Qt::Key_Space, QStringLiteral(" "));
        press(Qt::Key_1, QStringLiteral("1"));
        press(Qt::Key_4, QStringLiteral("4"));
        press(Qt::Key_Backspace, QStringLiteral("\b"));
        press(Qt::Key_5, QStringLiteral("5"));
        press(Qt::Key_Return, QStringLiteral("\r"));
        keys += long(std::strlen(call)) + 6;
    }
    state.counters["windows"] = shown;
    state.counters["window_pixels"] = double(frame.width()) * frame.height();
    state.counters["pixels_per_key"] = double(painted.pixels) / double(std::max(1LL, keys));
    frame.CloseLog();
}
BENCHMARK(BM_PixelsRepaintedPerKey)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(20));

void BM_PixelsRepaintedPerFrequencyChange(benchmark::State& state)
{
    std::optional<qxui::CQxFrame> shownFrame;
    int shown = 0;
    if (!openSettled(state, shownFrame, shown))
        return;
    qxui::CQxFrame& frame = *shownFrame;
    PaintedPixels painted(&frame);
    long long changes = 0;
    for (auto _ : state) {
        LOG_changeEntryFrequency(0, 140250 + uint32_t(changes % 50) * 10, -1);
        platform::postMessage(platform::WM_APP, QX_REFRESH_FREQUENT);
        frame.DrainPostedMessages();
        QApplication::processEvents();
        ++changes;
    }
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
    qxui::CQxFrame frame;
    frame.resize(1400, 1000);
    frame.show();
    frame.SetLastLog(s.log);
    if (frame.OpenAndStartLog(1, 0) != 0) {
        state.SkipWithError("the log did not open");
        return;
    }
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

int main(int argc, char** argv)
{
    APP_installWiring();
    if (argc == 3 && std::strcmp(argv[1], "--qx-start") == 0)
        return runStart(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--qx-idle") == 0)
        return runStart(argv[2], true);
    if (const int failed = qxbench::runBenchmarks(argc, argv))
        return failed;
    // The application and its data end here, while every static they use still lives.
    qxbench::endSession();
    return 0;
}
