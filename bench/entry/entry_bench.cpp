// The entry line's two costs on a realistic 50,000-QSO CQ WW CW log, in the real main window
// offscreen: one key event up to the repainted entry window, and Enter up to the record
// written in the log file (storing, recount, write, fresh entry line, repaint).
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "app/ui/ui_wiring.h"
#include "foundation/frame_messages.h"
#include "log/file/log_file.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "bench_main.h"
#include "realistic_log.h"
#include "test_support_log.h"

#include <QApplication>
#include <QKeyEvent>
#include "bench_stats.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both benchmarks send key events straight to the entry window of one main frame, which session()
// creates on first use with a generated log already open. A key is handled before press() returns
// and repaint() paints at once, so no event loop has to run between a key and the end of its
// measurement. The log keeps growing as QSOs are entered, and the stored counter is worked out
// against the kQsos records it began with. endSession() takes the frame, the application and the
// folder down.
constexpr int kQsos = 50000;

struct Session {
    std::string folder, log;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<qxui::CQxFrame> frame;
    Session()
    {
        // Qt chooses its platform plugin when QApplication is constructed, so this has to come
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, hence the statics.
        static int argc = 1;
        static char name[] = "bench_entry";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        std::string pattern = qxbench::scratchBase() + "/qx_bench_entry_XXXXXX";
        folder = ::mkdtemp(pattern.data());
        setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        // Answers each message box with IDOK, so none waits for a user.
        platform::setMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        QxApp().InitPaths("-n");
        std::filesystem::copy_file("/usr/share/hamradio-files/cty.dat", QxApp().GetCountryFilesPath() + "cty.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        log = folder + "/CQWW.qx4";
        writeLog();
        frame = std::make_unique<qxui::CQxFrame>();
        qxui::installFrameWiring(*frame);
        frame->show();
        frame->SetLastLog(log);
        frame->OpenAndStartLog(1, 0);
        // Handles the events queued by showing the window and opening the log, so they don't fall
        // into the first measurement.
        QApplication::processEvents();
    }
    ~Session()
    {
        // The frame goes while the application still exists, and before the folder with its open
        // log is removed. The error code keeps remove_all from throwing in a destructor.
        frame.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void writeLog()
    {
        qxtest::writeLogHeader(log);
        const std::vector<tagQSO_v4> qsos = qxbench::realisticQsos(kQsos);
        // Append mode keeps the header just written; the records follow it as the plain memory
        // image of the structs.
        std::ofstream out(log, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(qsos.data()), std::streamsize(qsos.size() * sizeof(tagQSO_v4)));
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void press(int key, const QString& text = QString())
    {
        // sendEvent is synchronous and does not take ownership, so the event can live on the
        // stack.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(entry(), &event);
    }
};

// Held by pointer so that endSession() can destroy the session before static destruction;
// resetting an empty pointer does nothing.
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

// One typed character, then one Backspace, each up to the repainted entry window.
void BM_KeyToRepaintedEntryLine(benchmark::State& state)
{
    Session& s = session();
    // Letter and Backspace take turns, so the line does not grow with the iterations and the
    // result is the mean of both keys.
    bool letter = true;
    for (auto _ : state) {
        if (letter)
            s.press(Qt::Key_A, QStringLiteral("a"));
        else
            s.press(Qt::Key_Backspace);
        s.entry()->repaint();
        letter = !letter;
    }
}
BENCHMARK(BM_KeyToRepaintedEntryLine)->Unit(benchmark::kMicrosecond);

// Enter on a typed QSO up to its record in the file (and the entry window repainted).
void BM_EnterToRecordOnDisk(benchmark::State& state)
{
    Session& s = session();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        char call[16];
        // The digit changes fastest, then the two letters: n = 0 gives W0XAA, 10 gives W0XBA and
        // 260 gives W0XAB. Calls repeat only after 6760.
        std::snprintf(call, sizeof call, "W%dX%c%c", n % 10, 'A' + (n / 10) % 26, 'A' + (n / 260) % 26);
        ++n;
        // The key code is Key_A for digits too; the character itself travels in the event's text.
        for (const char* p = call; *p; ++p)
            s.press(Qt::Key_A, QString(QChar(*p)));
        s.press(Qt::Key_Space, QStringLiteral(" "));
        s.press(Qt::Key_1, QStringLiteral("1"));
        s.press(Qt::Key_4, QStringLiteral("4"));
        state.ResumeTiming();
        s.press(Qt::Key_Return, QStringLiteral("\r"));
        s.entry()->repaint();
    }
    // Gives n only if the log grew by exactly one QSO per Enter: 500 rounds need a count of
    // 50,500. Otherwise it shows -1.
    state.counters["stored"] = double(LOG_getQsoCount() - kQsos - n == 0 ? n : -1);
}
// The fixed count also spares the trial runs the library would use to find one; their QSOs would
// upset the stored counter.
BENCHMARK(BM_EnterToRecordOnDisk)->Unit(benchmark::kMicrosecond)->Iterations(qxbench::iterations(500));

} // namespace

QX_BENCH_MAIN(endSession)
