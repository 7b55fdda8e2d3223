// The refresh path of the main window: WM_APP 0xFFFF posted (as every stored QSO posts
// it), drained on the UI thread and the repaints run, with the default windows of a new
// log open, and with every window open. Offscreen.
#include "app/app_settings.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/log_file.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {
// One application, data root and log for the whole run, removed at exit.
struct Session {
    std::string folder, log;
    std::unique_ptr<QApplication> app;
    Session()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_app";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        char pattern[] = "/tmp/qx_bench_app_XXXXXX";
        folder = ::mkdtemp(pattern);
        setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        platform::setMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        QxApp().InitPaths("-n");
        log = folder + "/BENCH.qx4";
    }
    ~Session()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // A new log, so the default windows (or the given list) open.
    void newLog(const char* defaultWindows)
    {
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        header.byCreateDefaultWindows = 1;
        LOG_saveHeader(&header, log.c_str());
        APP_writeSetting("Options", "DefaultOpenedChildWnds", defaultWindows);
    }
};

Session& session()
{
    static Session s;
    return s;
}

void refresh(benchmark::State& state, const char* defaultWindows)
{
    Session& s = session();
    s.newLog(defaultWindows);
    qxui::CQxFrame frame;
    frame.resize(1400, 1000);
    frame.show();
    frame.SetLastLog(s.log);
    if (frame.OpenAndStartLog(1, 0) != 0) {
        state.SkipWithError("the log did not open");
        return;
    }
    QApplication::processEvents();
    int shown = 0;
    for (int i = 0; i < QX_WND_COUNT; ++i)
        shown += frame.GetChildWindow(i) && frame.GetChildWindow(i)->isVisible();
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
    std::string every;
    for (int i = 0; i < QX_WND_COUNT; ++i)
        every += std::to_string(i) + " ";
    refresh(state, every.c_str());
}
BENCHMARK(BM_RefreshAllEveryWindowShown)->Unit(benchmark::kMicrosecond);
} // namespace
