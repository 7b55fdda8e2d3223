// qx: the contest logger.
#include "app/log_lifecycle_calls.h"
#include "app/qx_app.h"
#include "app/ui/help_commands.h"
#include "app/ui/main_frame.h"
#include "app/ui/program_start.h"
#include "app/ui/qt_platform.h"
#include "foundation/system_services.h"
#include "network/time_distribution.h"
#include "platform/memory_pages.h"

#include <QApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
// A termination signal closes the main window the way its close button does (the QSO being
// edited is stored, the log written); the handler only wakes the event loop.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}
} // namespace

namespace {
// "-h" and "--help" print the usage and end the program before anything starts.
bool printUsageWhenAsked(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s\n", qxui::HELPCMD_COMMAND_LINE_TEXT);
            return true;
        }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (printUsageWhenAsked(argc, argv))
        return 0;
    // Before the toolkit's own allocations, so that they too land in large pages.
    platform::preferLargeHeapPages();
    QApplication application(argc, argv);
    // Only the real program sets the machine's clock from the distributor's time: tests that
    // start the program in their own process never touch it.
    NETWORK_setClockSetter([](const std::tm& utc, int milliseconds) { return TOOLS_setSystemTime(utc, milliseconds); });
    int result = 0;
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(number, &action, nullptr);
        signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    }
    {
        std::unique_ptr<qxui::CQxFrame> frame = qxui::startProgram(QApplication::arguments());
        if (!frame)
            return 1;
        if (signalNotifier)
            QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, frame.get(), [&frame] {
                char byte;
                while (::read(g_signalPipe[0], &byte, 1) > 0) {
                }
                if (!frame->close())
                    QApplication::quit();
            });
        result = application.exec();
    }
    signalNotifier.reset();
    // Whatever road led here, the log is closed and every thread built on it stopped
    // before the program's state is torn down.
    LOGCALL_openLog("", 1);
    // A restart asked for (a new language, a script) starts a fresh copy, without the
    // options this one was started with.
    if (QxApp().IsRestartRequested())
        QProcess::startDetached(qxui::fromLocal8(QxApp().GetProgramFile()), {});
    return result;
}
