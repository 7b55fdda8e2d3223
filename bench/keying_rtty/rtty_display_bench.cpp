// One paint of the RTTY receive display, offscreen, on a realistic 10,000-QSO CQ WW log
// with the real country file and MASTER.SCP: a full page of received text holding 30
// callsigns, each marked by a country, dupe and multiplier look-up and three callsign-file
// look-ups, then drawn in runs. The goal is under 5 ms a paint.
#include "bench_main.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "app/ui/ui_wiring.h"
#include "keying/rtty/ui/display_rtty.h"
#include "log/file/log_file.h"
#include "platform/message_box.h"
#include "realistic_log.h"
#include "scratch_folder.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kQsos = 10000;
constexpr int kCalls = 30;

struct Session {
    std::string folder, log;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::unique_ptr<QWidget> owner;
    CDisplayRtty* display = nullptr;
    Session()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_keying_rtty";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        std::string pattern = qxbench::scratchBase() + "/qx_bench_rtty_XXXXXX";
        folder = ::mkdtemp(pattern.data());
        setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        platform::setMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        QxApp().InitPaths("-n");
        const auto overwrite = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(qxbench::kCtyDatPath, QxApp().GetCountryFilesPath() + "cty.dat", overwrite);
        std::filesystem::copy_file(qxbench::kMasterScpPath, QxApp().GetDatabasePath() + "MASTER.SCP", overwrite);
        log = folder + "/CQWW.qx4";
        qxbench::writeRealisticLog(log, kQsos);
        frame = std::make_unique<qxui::CQxFrame>();
        qxui::installFrameWiring(*frame);
        frame->show();
        frame->SetLastLog(log);
        frame->OpenAndStartLog(1, 0);
        QApplication::processEvents();

        owner = std::make_unique<QWidget>();
        owner->resize(700, 300);
        display = new CDisplayRtty;
        display->Create(owner.get(), QRect(0, 0, 700, 300), 100);
        display->SetWordWrap(true);
        display->SetRadio(0);
        display->SetDisplayFont("andale mono", 10);
        owner->show();
        // Calls of the log and of the master file, three to a line, over the whole page.
        const std::vector<std::string>& master = qxbench::masterScpCalls();
        const int lines = display->Text().Page() + 1;
        const int perLine = (kCalls + lines - 1) / lines;
        int n = 0;
        for (int l = 0; l < lines; ++l) {
            std::string text = "CQ TEST";
            for (int i = 0; i < perLine && n < kCalls; ++i, ++n) {
                const std::string call = n % 3 == 0 ? std::string(LOG_getQso(n * 97 % kQsos)->szLoggedCall)
                                                    : master[size_t(n) * 2713 % master.size()];
                text += " DE " + call;
            }
            text += " K\n";
            display->AddText(text.data(), int(text.size()), 1, 0, 0);
        }
        QApplication::processEvents();
    }
    ~Session()
    {
        owner.reset();
        frame.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Ended by main, before the statics the window and the log write to at their close.
std::unique_ptr<Session>& heldSession()
{
    static std::unique_ptr<Session> s;
    return s;
}

Session& session()
{
    if (!heldSession())
        heldSession() = std::make_unique<Session>();
    return *heldSession();
}

void endSession() { heldSession().reset(); }

void BM_RttyDisplayPaintWithMarking(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state) {
        QPixmap picture = s.display->grab();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["calls"] = double(s.display->Rtty().AllCallsList().size());
}
BENCHMARK(BM_RttyDisplayPaintWithMarking)->Unit(benchmark::kMillisecond);

} // namespace

QX_BENCH_MAIN(endSession)
