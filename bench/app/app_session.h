// One application, data root and log for a whole bench_app run, removed at exit: the
// real cty.dat in the country files.
#pragma once
#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "platform/message_box.h"
#include "realistic_log.h"
#include "scratch_folder.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace qxbench {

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
        std::string pattern = qxbench::scratchBase() + "/qx_bench_app_XXXXXX";
        folder = ::mkdtemp(pattern.data());
        setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        platform::setMessageBoxHandler([](const std::string& text, const std::string&, unsigned) {
            std::fprintf(stderr, "box: %s\n", text.c_str());
            return platform::IDOK;
        });
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        std::filesystem::copy_file(kCtyDatPath, QxApp().GetCountryFilesPath() + "cty.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        log = folder + "/BENCH.qx4";
    }
    ~Session()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The realistic 50,000-QSO log, its header asking for the default windows (or the
    // given list) as a new log's does.
    void newLog(const char* defaultWindows)
    {
        writeRealisticLog(log, kLargeLog);
        tagLOG_HEADER header = realisticHeader();
        header.byCreateDefaultWindows = 1;
        LOG_saveHeader(&header, log.c_str());
        APP_writeSetting("Options", "DefaultOpenedChildWnds", defaultWindows);
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0); // CTY.DAT
        // No beacon server: an opened log would otherwise fetch the beacon status from the
        // public one, and a benchmark stays on the machine.
        QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, "");
    }
};

inline std::unique_ptr<Session>& heldSession()
{
    static std::unique_ptr<Session> s;
    return s;
}

// Made at the first use, ended by bench_app's main before it returns.
inline Session& session()
{
    if (!heldSession())
        heldSession() = std::make_unique<Session>();
    return *heldSession();
}

inline void endSession() { heldSession().reset(); }

} // namespace qxbench
