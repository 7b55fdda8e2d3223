// qx: the contest logger.
#include "app/command_line_check.h"
#include "app/log_lifecycle_calls.h"
#include "app/qx_app.h"
#include "app/ui/help_commands.h"
#include "app/ui/main_frame.h"
#include "app/ui/program_start.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/system_services.h"
#include "foundation/version_option.h"
#include "network/time_distribution.h"
#include "platform/message_box.h"
#include "scripting/lua_engine.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
// A stop signal (a desktop logging out, kill, a service stop) ends the program as File >
// Exit does, whatever runs when it comes: the handler only wakes the event loop, and stops a
// script that holds it.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    LUA_requestStop();
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Every dialog ends as its Cancel would, and one opened on the way out (a question after a
// cancelled contest set-up) ends at once: each loop, the program's own included, returns,
// so the main window is closed from the bottom of the program, not from inside a dialog
// that is still writing.
void stopEverything()
{
    platform::setMessageBoxHandler([](const std::string&, const std::string&, unsigned flags) {
        return (flags & platform::MB_TYPEMASK) == platform::MB_OK ? platform::IDOK : platform::IDCANCEL;
    });
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    QCoreApplication::exit(0);
}
} // namespace

int main(int argc, char** argv)
{
    if (TOOLS_printUsageIfAsked(argc, argv, qxui::HELPCMD_COMMAND_LINE_TEXT) ||
        TOOLS_printVersionIfAsked(argc, argv, "qx"))
        return 0;
    if (TOOLS_refuseCommandLine(APP_commandLineFault(argc, argv), "qx", qxui::HELPCMD_COMMAND_LINE_TEXT))
        return 2;
    qxui::prepareToolkit();
    QApplication application(argc, argv);
    // Only the real program sets the machine's clock from the distributor's time: tests that
    // start the program in their own process never touch it.
    NETWORK_setClockSetter([](const std::tm& utc, int milliseconds) { return TOOLS_setSystemTime(utc, milliseconds); });
    int result = 0;
    bool stopped = false;
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        for (int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            ::sigaction(number, &action, nullptr);
        signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        // Heard from the start: a box shown while the main window is built ends too.
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &application, [&stopped] {
            char byte;
            while (::read(g_signalPipe[0], &byte, 1) > 0) {
            }
            stopped = true;
            stopEverything();
        });
    }
    {
        std::unique_ptr<qxui::CQxFrame> frame = qxui::startProgram(QApplication::arguments());
        if (!frame)
            return 1;
        if (!stopped)
            result = application.exec();
        // The close stores an edited QSO and writes the log as File > Exit does; a refused
        // store does not keep a stopped program open.
        if (stopped)
            frame->close();
    }
    signalNotifier.reset();
    // Whatever road led here, the log is closed and every thread built on it stopped
    // before the program's state is torn down.
    LOGCALL_openLog("", 1);
    // A restart asked for (a new language, a script) starts a fresh copy on the same data
    // root, settings file and log.
    if (QxApp().IsRestartRequested()) {
        QStringList arguments;
        for (const std::string& argument : QxApp().RestartArguments())
            arguments << qxui::fromLocal8(argument);
        QProcess::startDetached(qxui::fromLocal8(QxApp().GetProgramFile()), arguments);
    }
    return result;
}
