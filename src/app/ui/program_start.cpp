#include "app/ui/program_start.h"

#include "app/qx_app.h"
#include "app/app_wiring.h"
#include "app/ui/main_frame.h"
#include "app/ui/ui_wiring.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/settings_store.h"
#include "icons/program_icons.h"
#include "platform/ini_store.h"
#include "platform/memory_pages.h"

#include <QGuiApplication>
#include <clocale>

namespace qxui {

namespace {
// Rebuilds the one command-line text the start-up grammar reads; arguments with blanks are
// quoted so they come back as one value.
std::string joinArguments(const QStringList& arguments)
{
    std::string line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        std::string arg = toLocal8(arguments[i]);
        if (!line.empty())
            line += ' ';
        line += arg.find(' ') != std::string::npos ? '"' + arg + '"' : arg;
    }
    return line;
}
} // namespace

void prepareToolkit()
{
    // Before the toolkit's own allocations, so that they too land in large pages.
    platform::preferLargeHeapPages();
    // Drawn into shared memory, a window waits before each repaint until the X server has
    // read the last one, a round trip answered through the toolkit's X event thread: with
    // the clock's second hand, two wake-ups a second more of a program left alone, and as
    // many of that thread. The windows are small; their pixels go over the socket.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

std::unique_ptr<CQxFrame> startProgram(const QStringList& arguments)
{
    // A log's indexes fill the heap in large pages: far fewer page faults as it is read.
    platform::preferLargeHeapPages();
    // Files and LAN frames carry numbers in the C locale, whatever the desktop's.
    std::setlocale(LC_NUMERIC, "C");
    // The one start-up wiring: the core's hooks and events, then the windows' hooks; the
    // main window's part follows once it is built.
    APP_installWiring();
    installUiWiring();
    // Every setting read or written by id goes through the names; none may be touched
    // before they exist.
    SETTINGS_initNames();
    if (!QxApp().InitPaths(joinArguments(arguments)))
        return nullptr;
    // The window and its parts read their settings one by one as they are made and shown: the
    // settings file is looked at on the disk once for all of them.
    platform::ProfileReadBurst settingsReads;
    // Every window of the program shows the icon the desktop's menu shows it with.
    QGuiApplication::setWindowIcon(qxicons::programIcon("qx"));
    auto frame = std::make_unique<CQxFrame>();
    installFrameWiring(*frame);
    frame->show();
    return frame;
}

} // namespace qxui
