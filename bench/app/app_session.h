// One application, data root and log for a whole bench_app run, removed at exit: the
// real cty.dat in the country files. Each benchmark starts the program on it as main does.
#pragma once
#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "app/ui/program_start.h"
#include "refdata/scp/scp_files.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "platform/message_box.h"
#include "realistic_log.h"
#include "scratch_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

namespace qxbench {

struct Session {
    std::string folder, log;
    std::unique_ptr<QApplication> app;
    Session()
    {
        // A screen the size of a common desktop's, which the main window's place in the
        // settings fits on.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QX_TEST_DATA "/screens/1920x1080.json");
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
    // qx started as main starts it with the log on its command line (written before, by
    // newLog or by the benchmark), its main window where the settings put it: 1400 x 1000
    // at the screen's corner. Returned once the log is open and its check-partial files
    // read; null, with the benchmark failed, when that did not happen within a minute.
    std::unique_ptr<qxui::CQxFrame> start(benchmark::State& state)
    {
        APP_writeSetting("Position", "MainQX", "0 0 1000 1400 0 0");
        std::unique_ptr<qxui::CQxFrame> frame =
            qxui::startProgram({QStringLiteral("qx"), QString::fromStdString(log)});
        if (!frame) {
            state.SkipWithError("qx did not start");
            return nullptr;
        }
        if (!waitFor([&] { return frame->IsLogOpen() && !SCP_isLoading(); }, 60000)) {
            state.SkipWithError("the log named on the command line did not open within a minute");
            return nullptr;
        }
        // What the open posted and painted is done before the benchmark counts.
        frame->DrainPostedMessages();
        QApplication::processEvents();
        return frame;
    }
    // Runs the event loop until done() holds; false when it did not within ms.
    static bool waitFor(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            QApplication::processEvents();
            ::usleep(2000); // not a spin beside the program's own threads
        }
        return true;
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
