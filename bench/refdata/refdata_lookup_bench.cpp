// Look-ups that sit on the typing path and the grid check of a log at opening:
// - an FCC database look-up (the index in memory, one block read from FCC.DTA) among
//   100,000 keyed calls of MASTER.SCP;
// - an extra-data look-up: one line read again from a 100,000-line .xdt file;
// - the grid-square checks of a 50,000-QSO locator log as the opener runs them, with the
//   caches empty (the first check of every entity and grid) and full.
#include "app/qx_app.h"
#include "bench_stats.h"
#include "foundation/settings_store.h"
#include "log/store/qso_record.h"
#include "realistic_log.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/extra_data.h"
#include "refdata/fcc_database.h"
#include "refdata/grid_polygons.h"
#include "refdata/locator.h"
#include "rules/contest_ids.h"
#include "rules/rules.h"
#include "rules/rules_factory.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Writes the low byte first whatever the byte order of the host: 0x1234 becomes 34 12. Higher bits
// of v are dropped, so values must fit in 16 bits.
void le16(std::string& b, int v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void le32(std::string& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// A scratch data folder that becomes the program's data root. The path ends in a slash because
// file names are appended to it directly, and the folder goes with all its contents when the
// object is destroyed.
struct Root {
    std::string path;
    Root()
    {
        std::string folder = qxbench::scratchBase() + "/qx_bench_refdata_XXXXXX";
        path = std::string(mkdtemp(folder.data())) + "/";
        SETTINGS_initNames();
        QxApp().SetDataRoot(path);
    }
    ~Root() { std::filesystem::remove_all(path); }
};

// Made at the first call and kept until the program exits, so the benchmarks here share one
// folder. Call it before asking QxApp for a path or writing a setting.
Root& root()
{
    static Root r;
    return r;
}

// 100,000 keyed calls with random rows, in blocks of 256 entries.
std::vector<std::string> writeFcc()
{
    std::vector<std::string> calls;
    std::vector<uint32_t> entries;
    std::mt19937 random(11);
    for (const std::string& call : qxbench::masterScpCalls()) {
        // A key of 0 marks a call that cannot be keyed; it gets no entry and is not asked for
        // later.
        const uint32_t key = FCC_makeKey(call.c_str());
        if (!key)
            continue;
        calls.push_back(call);
        // The row, 1 to 63, goes into the low six bits and is never 0. The OR keeps key and row
        // apart only while the key leaves those bits clear.
        entries.push_back(key | uint32_t(1 + random() % 63));
        if (calls.size() == 100000)
            break;
    }
    // The index holds just the first entry of each block, which can lead to the right block only
    // if the entries ascend.
    std::sort(entries.begin(), entries.end());
    constexpr size_t kBlock = 256;
    // Rounds up so that a part-filled last block counts: 100,000 entries make 391 blocks, the last
    // with 160 entries.
    const size_t blocks = (entries.size() + kBlock - 1) / kBlock;
    std::string index, data;
    le32(index, uint32_t(blocks));
    le32(index, uint32_t(kBlock));
    for (size_t i = 0; i < blocks; ++i)
        le32(index, entries[i * kBlock]);
    for (uint32_t e : entries)
        le32(data, e);
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before FCC_load reads them.
    std::ofstream(QxApp().GetDatabasePath() + "FCC.IDX", std::ios::binary) << index;
    std::ofstream(QxApp().GetDatabasePath() + "FCC.DTA", std::ios::binary) << data;
    return calls;
}

void BM_FccLookup(benchmark::State& state)
{
    root();
    const std::vector<std::string> calls = writeFcc();
    if (calls.empty() || !FCC_load(0)) {
        state.SkipWithError("no FCC database");
        return;
    }
    std::mt19937 random(3);
    size_t found = 0;
    for (auto _ : state) {
        const char* text = FCC_lookup(calls[random() % calls.size()].c_str());
        // An empty string means not found. Divided by the iterations below, the sum becomes the
        // share of look-ups that hit, 1.0 when all did.
        found += *text != 0;
        benchmark::DoNotOptimize(text);
    }
    state.counters["found"] = benchmark::Counter(double(found) / double(state.iterations()));
    FCC_free();
}
BENCHMARK(BM_FccLookup)->Unit(benchmark::kMicrosecond);

void BM_ExtraDataLookup(benchmark::State& state)
{
    root();
    const auto& known = qxbench::masterScpCalls();
    std::vector<std::string> calls;
    std::string text = "# TITLE Names\n# VARIABLE $NAME\n";
    for (size_t i = 0; i < 100000 && !known.empty(); ++i) {
        calls.push_back(known[i % known.size()] + (i >= known.size() ? std::to_string(i) : ""));
        text += calls.back() + " Operator name number " + std::to_string(i) + "\n";
    }
    std::ofstream(QxApp().GetExtraPath() + "names.xdt", std::ios::binary) << text;
    // The loader learns of the file through this setting, so it must be written before
    // EXTRAINFO_load.
    QxApp().WriteSettingStringByName("ExtraInfo", "File0", "names.xdt");
    EXTRAINFO_load(nullptr);
    if (EXTRAINFO_getFileCount() != 1) {
        state.SkipWithError("no extra data file");
        return;
    }
    std::mt19937 random(5);
    std::string value;
    for (auto _ : state) {
        EXTRAINFO_lookup(calls[random() % calls.size()], value, 0);
        benchmark::DoNotOptimize(value.data());
    }
    EXTRAINFO_free();
}
BENCHMARK(BM_ExtraDataLookup)->Unit(benchmark::kMicrosecond);

// Every entity gets a box of 10 by 6 degrees around its position, as three levels of
// outline; the QSOs carry locators up to 4 degrees from their entity's position, so some
// fall outside and most grids are distinct.
struct GridLog {
    std::vector<tagQSO_v4> qsos;
    // Stays false when the constructor returns early; checkAll then skips the benchmark instead of
    // timing an empty log.
    bool ready = false;
    GridLog()
    {
        root();
        std::filesystem::copy_file(qxbench::kCtyDatPath, QxApp().GetCountryFilesPath() + "cty.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        if (!RULES_create(QX_CONTEST_IARU_VHF, 0) || !CTY_init(0, 1, 0, "cty.dat"))
            return;
        // The explicit length keeps the four zero bytes, at which a plain C string would end. With
        // the 16-bit number and the text padded to 16 bytes, the header is 26 bytes long.
        std::string file("GRID\0\0\0\0", 8);
        le16(file, 100);
        file += std::string("2026.12.12.01").append(3, '\0');
        for (int n = 1; n <= CTY_getEntityCount(); ++n) {
            const tagCTY_ENTITY* e = CTY_getEntity(n);
            // Map units are 24 per degree of longitude and 48 per degree of latitude, which makes
            // both axes 8640 long. dLongitude counts west as positive, hence the minus. An entity
            // at 50 N, 10 E gets x = 190 * 24 = 4560 and y = 140 * 48 = 6720, and its box runs
            // from 4440 to 4680 and from 6576 to 6864.
            const int x = int((-e->dLongitude + 180) * 24), y = int((e->dLatitude + 90) * 48);
            const int x0 = std::max(0, x - 120), x1 = std::min(8639, x + 120);
            const int y0 = std::max(0, y - 144), y1 = std::min(8639, y + 144);
            std::string record = e->szPrefix;
            // The prefix takes exactly 8 bytes, zero-padded. The whole record comes to 108: 12 up
            // to here with the number after it, 24 for three boxes, 6 for three counts and 3 * 22
            // for the outlines.
            record.resize(8, '\0');
            le32(record, 0);
            for (int level = 0; level < 3; ++level)
                le16(record, x0), le16(record, y0), le16(record, x1), le16(record, y1);
            for (int level = 0; level < 3; ++level)
                le16(record, 1);
            for (int level = 0; level < 3; ++level) {
                le16(record, x0), le16(record, y0), le16(record, x1), le16(record, y1);
                le16(record, 2);
                // Two triples of x, lower y and upper y: the left and the right edge of the box.
                le16(record, x0), le16(record, y0), le16(record, y1);
                le16(record, x1), le16(record, y0), le16(record, y1);
            }
            file += record;
        }
        // Eight zero bytes stand where the next prefix would begin and close the list.
        file += std::string(8, '\0');
        std::ofstream(QxApp().GetExtraPath() + "GRIDS.DTA", std::ios::binary) << file;
        std::mt19937 random(17);
        std::uniform_real_distribution<double> offset(-4, 4);
        for (const tagQSO_v4& source : qxbench::realisticQsos(qxbench::kLargeLog)) {
            tagQSO_v4 q = source;
            tagCTY_ENTITY e{};
            // QSOs whose call does not resolve are left out, so the log can be shorter than
            // 50,000; the "qsos" counter gives the real number.
            if (!CTY_lookupCallsign(q.szLoggedCall, &e))
                continue;
            q.nEntity = e.nEntity;
            // The box reaches 5 degrees east and west but only 3 north and south, so an offset of
            // up to 4 degrees leaves it by latitude alone, for about one point in four.
            const double latitude = std::clamp(e.dLatitude + offset(random), -89.0, 89.0);
            const double longitude = std::clamp(-e.dLongitude + offset(random), -179.0, 179.0);
            char grid[7];
            LOCATOR_fromLatLong(latitude, longitude, grid);
            // Clears the whole field first, so nothing of the source QSO's exchange remains behind
            // the six locator characters.
            std::memset(q.szRcvd2, 0, sizeof q.szRcvd2);
            std::memcpy(q.szRcvd2, grid, 6);
            qsos.push_back(q);
        }
        ready = true;
    }
};

GridLog& gridLog()
{
    static GridLog g;
    return g;
}

// Runs the same checks for both benchmarks. The untimed pass before the loop fills the caches;
// with emptyCaches set, GRIDS_load is called again before each pass, with the clock stopped, to
// empty them.
void checkAll(benchmark::State& state, bool emptyCaches)
{
    GridLog& g = gridLog();
    if (!g.ready) {
        state.SkipWithError("no rule set or country file");
        return;
    }
    GRIDS_load();
    if (!GRIDS_isLoaded()) {
        state.SkipWithError("GRIDS.DTA did not load");
        return;
    }
    for (tagQSO_v4& q : g.qsos)
        GRIDS_checkQsoGrid(&q);
    int outside = 0;
    for (auto _ : state) {
        if (emptyCaches) {
            state.PauseTiming();
            GRIDS_load();
            state.ResumeTiming();
        }
        outside = 0;
        for (tagQSO_v4& q : g.qsos) {
            GRIDS_checkQsoGrid(&q);
            outside += q.byGridCheck == GRIDS_OUTSIDE;
        }
    }
    int accepted = 0, rejected = 0;
    // Read after the last pass, so the counts are those of the caches as that pass left them.
    GRIDS_getCacheCounts(&accepted, &rejected);
    state.counters["qsos"] = double(g.qsos.size());
    state.counters["outside"] = outside;
    state.counters["cachedGrids"] = accepted + rejected;
}

void BM_GridCheckLocatorLog50kEmptyCaches(benchmark::State& state) { checkAll(state, true); }
BENCHMARK(BM_GridCheckLocatorLog50kEmptyCaches)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

void BM_GridCheckLocatorLog50kFullCaches(benchmark::State& state) { checkAll(state, false); }
BENCHMARK(BM_GridCheckLocatorLog50kFullCaches)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

} // namespace
