// Recounting a realistic 50,000-QSO CQ WW DX log from scratch, as the log does after
// opening or a recount: every QSO through the country resolver, the zone tracker and the
// dupe sheet (which sets its points), then the score summary read once. The country file is loaded
// once, outside the timing.
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/log_accessors.h"
#include "log/log_file.h"
#include "log/log_state.h"
#include "log/qso_record.h"
#include "realistic_log.h"
#include "refdata/country_resolver.h"
#include "rules/contest_ids.h"
#include "rules/points_tally.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kQsos = 50000;
constexpr int64_t kStart = qxbench::kContestStart;

void BM_RecountCqwwLog(benchmark::State& state)
{
    const auto root = std::filesystem::temp_directory_path() / ("qx_rules_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    SETTINGS_initNames();
    QxApp().SetDataRoot(root.string());
    std::filesystem::copy_file("/usr/share/hamradio-files/cty.dat", QxApp().GetCountryFilesPath() + "cty.dat",
                               std::filesystem::copy_options::overwrite_existing);
    tagLOG_HEADER* h = LOG_getHeader();
    std::strcpy(h->szMyCall, "DL1ABC");
    h->nModeCategoryId = 0;
    h->nCategoryId = 1;
    h->nContestId = QX_CONTEST_CQWW_DX;
    LOG_setStartTime(kStart);
    RULES_create(QX_CONTEST_CQWW_DX, 0);
    CTY_init(0, 1, 1, nullptr);
    RULES_setupOwnStation();

    const std::vector<tagQSO_v4> source = qxbench::realisticQsos(kQsos);
    std::vector<tagQSO_v4> log = source;
    auto& qsos = logState().qsos;
    qsos.clear();
    for (auto& q : log)
        qsos.push_back(&q);
    tagQSO_v4 entry {};
    qsos.push_back(&entry);

    int score = 0;
    for (auto _ : state) {
        log = source; // the records as stored, before any hook ran
        CTY_resetIndex(0, 1); // the country file stays loaded, as it does for a recount
        POINTS_init();
        DUPE_init(0, 1);
        ZONE_init(0, 1);
        for (int i = 0; i < kQsos; ++i) {
            tagQSO_v4* q = &log[size_t(i)];
            CTY_onQsoAdded(i, q, 0, 1);
            ZONE_addQso(i, q, 0, 1);
            DUPE_addQso(i, q, 0, 1);
        }
        tagSUMMARY_CELL cell;
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row)
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
            }
        score = POINTS_getExtra();
        benchmark::DoNotOptimize(score);
    }
    state.counters["score"] = score;
    qsos.clear();
    DUPE_free();
    ZONE_free();
    POINTS_free();
    CTY_free();
    RULES_destroy();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_RecountCqwwLog)->Unit(benchmark::kMillisecond);

} // namespace
