// What a benchmark of a log's opening sets up as the program's start does: the settings
// and paths of a data root (XDG_DATA_HOME) that holds the real country file, no progress
// shown; and the floor under a warm open, the same file read raw.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/log_open.h"
#include "log/store/progress_callback.h"
#include "realistic_log.h"
#include "refdata/scp/scp_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace qxbench {

// The paths of the data root in XDG_DATA_HOME; a child started from the benchmark calls
// it again, the variable inherited.
inline void initLogOpenSettings()
{
    SETTINGS_initNames();
    QxApp().InitPaths("-n");
    LOG_setProgressCallback(nullptr);
}

// Makes `root` the data root, with the installed cty.dat as its country file.
inline void makeLogOpenRoot(const std::string& root)
{
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    initLogOpenSettings();
    QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0); // CTY.DAT
    // No beacon server: every opening would otherwise start a download of the beacon status
    // from the public one (threads and connection attempts in the figures, and a benchmark
    // stays on the machine).
    QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, "");
    std::filesystem::copy_file(kCtyDatPath, QxApp().GetCountryFilesPath() + "cty.dat",
                               std::filesystem::copy_options::overwrite_existing);
}

// As the program opens a log: ready to type in before MASTER.SCP is read, which follows in
// pieces between keys (SCP_finishLoading completes it at once).
inline bool openLogAsTheProgramDoes(const std::string& path)
{
    SCP_setDeferredLoading(true);
    return LOG_openLog(path, 1) == 1;
}

// The file's bytes read into memory (from the page cache) with plain reads; the quickest
// of a few, in milliseconds; -1 when it could not be read.
inline double rawReadMilliseconds(const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    std::vector<char> buffer(size_t(std::filesystem::file_size(path)));
    double best = -1;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return -1;
        std::setvbuf(f, nullptr, _IONBF, 0);
        const size_t read = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        if (read != buffer.size())
            return -1;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        best = best < 0 ? ms : std::min(best, ms);
    }
    benchmark::DoNotOptimize(buffer.data());
    return best;
}

} // namespace qxbench
