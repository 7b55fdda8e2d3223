// Importing a 50,000-QSO DXpedition Cabrillo file (the calls of the realistic log, every
// dialog answered) into a new log; the goal is under a second.
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "output/import/cabrillo_import.h"
#include "realistic_log.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Fixture holding the Cabrillo text on disk. Members initialise in declaration order, so dir must
// stay ahead of path, whose initialiser calls dir.file().
struct CabrilloFile {
    qxtest::TempDir dir;
    std::string path = dir.file("BIG.log");
    CabrilloFile()
    {
        // Set before InitPaths so that a data root taken from XDG_DATA_HOME falls inside the
        // temporary folder.
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        LOG_setProgressCallback(nullptr);
        std::string text = "START-OF-LOG: 3.0\nCONTEST: DXPED-HF\nCALLSIGN: TX5A\nCATEGORY-OPERATOR: MULTI-OP\n"
                           "CATEGORY-TRANSMITTER: TWO\nOPERATORS: TX5A TX5B\n";
        // Eight entries to match the mask below: nModeID & 7 always lands in 0 to 7, so a mode ID
        // of 9 would give index 1, "PH".
        static const char* const kModes[] = {"CW", "PH", "RY", "PH", "FM", "PK", "PT", "DG"};
        for (const tagQSO_v4& q : qxbench::realisticQsos(qxbench::kLargeLog)) {
            const time_t t = time_t(q.lgmtTime);
            std::tm utc {};
            gmtime_r(&t, &utc);
            char line[160];
            // The integer division drops the last digit of dwFrequency: 140250 is written as
            // 14025. tm counts years from 1900 and months from 0, hence the two additions.
            std::snprintf(line, sizeof line, "QSO: %5u %s %04d-%02d-%02d %02d%02d TX5A          599 %-13s 599\n",
                          q.dwFrequency / 10, kModes[q.nModeID & 7], utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                          utc.tm_hour, utc.tm_min, q.szLoggedCall);
            text += line;
        }
        text += "END-OF-LOG:\n";
        qxtest::writeFile(path, text);
    }
};

void BM_ImportCabrillo50k(benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // the iteration count; the file is built once, outside the timed loop.
    static CabrilloFile file;
    qxtest::MessageBoxRecorder boxes;
    for (auto _ : state) {
        if (IMPORT_cabrillo2Qx(file.path, file.dir.file("NEW.qx4")) != 1) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * qxbench::kLargeLog);
}
BENCHMARK(BM_ImportCabrillo50k)->Unit(benchmark::kMillisecond);

} // namespace
