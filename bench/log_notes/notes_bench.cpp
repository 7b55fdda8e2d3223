// What the operator waits for when NOTES opens the report: the notes file of 5,000 notes
// (written on QSOs spread over a realistic 50,000-QSO log) read, matched to their QSOs and
// sorted, and the report's list filled with one row per note. The goal is under 200 ms.
#include "bench_main.h"
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/housekeeping/qso_notes.h"
#include "log/file/log_file.h"
#include "log/log_load.h"
#include "log/ui/notes_dlgs.h"
#include "platform/message_box.h"
#include "realistic_log.h"
#include "scratch_folder.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kQsos = qxbench::kLargeLog;
constexpr int kNotes = 5000;

struct Session {
    std::string folder, log;
    std::unique_ptr<QApplication> app;
    bool ready = false;
    Session()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_log_notes";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        std::string pattern = qxbench::scratchBase() + "/qx_bench_notes_XXXXXX";
        folder = ::mkdtemp(pattern.data());
        setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
        platform::setMessageBoxHandler([](const std::string& text, const std::string&, unsigned) {
            std::fprintf(stderr, "box: %s\n", text.c_str());
            return platform::IDOK;
        });
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        log = folder + "/BENCH.qx4";
        if (!qxbench::writeRealisticLog(log, kQsos))
            return;
        LOG_setFilePath(log);
        if (!LOG_loadHeader() || !LOG_loadQSOs())
            return;
        NOTE_setFilePath(log);
        // Every tenth QSO gets a note, written as the program writes them.
        for (int n = 0; n < kNotes; ++n) {
            const int index = (n * 10 + 7) % LOG_getQsoCount();
            const tagQSO_v4& q = *LOG_getQso(index);
            char key[40];
            std::snprintf(key, sizeof key, "%s@%u@%u", q.szStationName, unsigned(q.wLogId), unsigned(q.dwUniqueID));
            NOTE_save("STN2", index + 1, "2025-11-29", "12:00", q.nBandID, q.nModeID, q.szLoggedCall,
                      "worked him on the other band too, good signal", key, nullptr, nullptr);
        }
        ready = true;
    }
    ~Session()
    {
        LOG_closeFile();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Ended by main, before the statics the log writes to at its close.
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

void BM_OpenNotesReport(benchmark::State& state)
{
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError("no log");
        return;
    }
    int rows = 0;
    NOTE_setReportHook([&rows] {
        CNotesReportDlg dialog;
        dialog.FillList();
        rows = dialog.List()->topLevelItemCount();
    });
    for (auto _ : state)
        NOTE_loadFile(nullptr);
    NOTE_setReportHook({});
    state.counters["notes"] = rows;
    state.counters["qsos"] = LOG_getQsoCount();
}
BENCHMARK(BM_OpenNotesReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

QX_BENCH_MAIN(endSession)
