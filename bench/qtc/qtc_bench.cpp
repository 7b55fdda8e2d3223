// The QSOs a WAE station can still relay, as the entry line asks on every field it leaves
// and the band map for every spot it shows: a realistic 50,000-QSO log (bench/support)
// turned into a WAE CW log of a station in the USA, one QSO in 40 already relayed, opened
// the way the program opens it with the real country file.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/store/progress_callback.h"
#include "qtc/qtc_store.h"
#include "realistic_log.h"
#include "rules/contest_ids.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRelayedEvery = 40;
constexpr int k160m = 1;

struct WaeLog {
    qxtest::TempDir dir;
    std::string correspondent;
    bool opened = false;
    WaeLog()
    {
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        LOG_setProgressCallback(nullptr);
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0); // CTY.DAT
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat", qxtest::readFile(qxbench::kCtyDatPath));
        tagLOG_HEADER header = qxbench::realisticHeader("K1ABC");
        header.nContestId = QX_CONTEST_WAEDC;
        // WAE has no 160 m: the log keeps the first 50,000 QSOs on its bands.
        std::vector<tagQSO_v4> qsos;
        for (const tagQSO_v4& q : qxbench::realisticQsos(qxbench::kLargeLog * 6 / 5))
            if (q.nBandID != k160m && qsos.size() < size_t(qxbench::kLargeLog))
                qsos.push_back(q);
        for (size_t i = 0; i < qsos.size(); i += kRelayedEvery)
            qsos[i].wQtcNumber = uint16_t(1 + i / 400);
        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        bytes.append(reinterpret_cast<const char*>(qsos.data()), qsos.size() * sizeof(tagQSO_v4));
        const std::string path = dir.file("WAE.qx4");
        qxtest::writeFile(path, bytes);
        opened = LOG_openLog(path, 1) == 1;
        if (opened)
            correspondent = LOG_getQso(1)->szLoggedCall;
    }
};

WaeLog& waeLog()
{
    static WaeLog log;
    return log;
}

void BM_QtcCountSendable(benchmark::State& state)
{
    if (!waeLog().opened) {
        state.SkipWithError("the WAE log did not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(QTC_countSendable());
    state.counters["sendable"] = QTC_countSendable();
}
BENCHMARK(BM_QtcCountSendable)->Unit(benchmark::kMicrosecond);

void BM_QtcCountSendableTo(benchmark::State& state)
{
    if (!waeLog().opened) {
        state.SkipWithError("the WAE log did not open");
        return;
    }
    const char* to = waeLog().correspondent.c_str();
    for (auto _ : state)
        benchmark::DoNotOptimize(QTC_countSendableTo(to));
    state.counters["sendable"] = QTC_countSendableTo(to);
}
BENCHMARK(BM_QtcCountSendableTo)->Unit(benchmark::kMicrosecond);

} // namespace
