// Recounting a realistic 50,000-QSO log from scratch, as the log does after opening or a
// recount: every QSO through the country resolver, the dupe sheet (which sets its points)
// and the contest's tracker, then the score summary read once. CQ WW DX counts zones; SAC
// counts prefixes (for a station outside Scandinavia) or countries (for one inside) and
// resolves every call again for its points; SCC RTTY counts years and call areas and
// resolves every call again, with the oblast and province look-ups of the Russian and
// Argentine stations. The country file is loaded once, outside the timing.
#include "app/qx_app.h"
#include "bench_stats.h"
#include "foundation/settings_store.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "realistic_log.h"
#include "refdata/country_resolver.h"
#include "refdata/secondary_country_files.h"
#include "rules/call_area_tracker.h"
#include "rules/contest_ids.h"
#include "rules/points_tally.h"
#include "rules/prefix_tracker.h"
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

// A smoke run (the test command's) recounts the SAC and SCC logs at a fifth of the size.
const int kQsos = qxbench::smokeRun() ? 10000 : 50000;
constexpr int64_t kStart = qxbench::kContestStart;

// The contest's own tracker beside the country index and the dupe sheet.
enum class Tracker { Zone, Prefix, ZoneAndCallArea };

void recountLog(benchmark::State& state, int contest, const char* ownCall, Tracker tracker, int qsoCount = kQsos)
{
    const auto root = std::filesystem::temp_directory_path() / ("qx_rules_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    SETTINGS_initNames();
    QxApp().SetDataRoot(root.string());
    std::filesystem::copy_file("/usr/share/hamradio-files/cty.dat", QxApp().GetCountryFilesPath() + "cty.dat",
                               std::filesystem::copy_options::overwrite_existing);
    // The oblasts and provinces SCC reads, small and in the country-file format.
    std::ofstream(QxApp().GetCountryFilesPath() + "CTY_OBL.DAT")
        << "Chelyabinsk: 17: 30: AS: 55.15: -61.40: -5.0: CB:\n    UA9A,RA9A,RK9A;\n"
           "Novosibirsk: 18: 31: AS: 55.03: -82.92: -7.0: NS:\n    UA9O,RA9O,RK9O;\n"
           "Omsk: 18: 31: AS: 54.98: -73.37: -6.0: OM:\n    UA9M,RA9M,RK9M;\n";
    std::ofstream(QxApp().GetCountryFilesPath() + "CTY_LUPROV.DAT")
        << "Buenos Aires: 13: 14: SA: -34.60: 58.38: 3.0: BA:\n    LU1A,LU2A,LU3A;\n"
           "Cordoba: 13: 14: SA: -31.42: 64.18: 3.0: CO:\n    LU1H,LU2H,LU3H;\n";
    tagLOG_HEADER* h = LOG_getHeader();
    std::strcpy(h->szMyCall, ownCall);
    h->nModeCategoryId = 0;
    h->nCategoryId = 1;
    h->nContestId = contest;
    LOG_setStartTime(kStart);
    RULES_create(contest, 0);
    CTY_init(0, 1, RULES_usesWaeCountries(), nullptr);
    RULES_setupOwnStation();

    const std::vector<tagQSO_v4> source = qxbench::realisticQsos(qsoCount);
    std::vector<tagQSO_v4> log = source;
    auto& qsos = logState().qsos;
    qsos.clear();
    for (auto& q : log)
        qsos.push_back(&q);
    tagQSO_v4 entry {};
    qsos.push_back(&entry);

    int score = 0;
    for (auto _ : state) {
        // The records as stored, before any hook ran: copied outside the timing (a 200,000-QSO
        // log is 100 MB, whose copy is no part of a recount).
        state.PauseTiming();
        log = source;
        state.ResumeTiming();
        CTY_resetIndex(0, 1); // the country file stays loaded, as it does for a recount
        POINTS_init();
        DUPE_init(0, 1);
        if (tracker == Tracker::Prefix)
            PREFIX_init(0, 1);
        else
            ZONE_init(0, 1);
        if (tracker == Tracker::ZoneAndCallArea)
            CALLAREA_init(0, 1);
        for (int i = 0; i < qsoCount; ++i) {
            tagQSO_v4* q = &log[size_t(i)];
            CTY_onQsoAdded(i, q, 0, 1);
            DUPE_addQso(i, q, 0, 1);
            if (tracker == Tracker::Prefix)
                PREFIX_addQso(i, q, 0);
            else
                ZONE_addQso(i, q, 0, 1);
            if (tracker == Tracker::ZoneAndCallArea)
                CALLAREA_addQso(i, q, 0);
        }
        tagSUMMARY_CELL cell;
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row)
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
            }
        score = POINTS_getExtra();
        benchmark::DoNotOptimize(score);
    }
    state.counters["score"] = score;
    state.counters["us_per_qso"] = benchmark::Counter(double(state.iterations()) * qsoCount * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    qsos.clear();
    DUPE_free();
    ZONE_free();
    PREFIX_free();
    CALLAREA_free();
    OBL_free();
    LUPROV_free();
    POINTS_free();
    CTY_free();
    RULES_destroy();
    std::filesystem::remove_all(root);
}

// Logs of 10,000, 50,000 and 200,000 QSOs: the cost per QSO stays flat unless a path
// grows with the log.
void BM_RecountCqwwLog(benchmark::State& state)
{
    recountLog(state, QX_CONTEST_CQWW_DX, "DL1ABC", Tracker::Zone, int(state.range(0)));
}
BENCHMARK(BM_RecountCqwwLog)->Apply(qxbench::sizes<10000, 50000, 200000>)->Unit(benchmark::kMillisecond);

// A station outside Scandinavia (most of the log's QSOs do not count) and one inside.
void BM_RecountSacLog(benchmark::State& state)
{
    recountLog(state, QX_CONTEST_SAC, state.range(0) ? "OH2XYZ" : "DL1ABC", Tracker::Prefix);
}
BENCHMARK(BM_RecountSacLog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An Asiatic Russian station, whose QSOs with other UA9 stations look their oblasts up.
void BM_RecountSccLog(benchmark::State& state)
{
    recountLog(state, QX_CONTEST_SCC, "UA9OXY", Tracker::ZoneAndCallArea);
}
BENCHMARK(BM_RecountSccLog)->Unit(benchmark::kMillisecond);

} // namespace
