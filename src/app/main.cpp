// qx: the contest logger.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "app/ui/qt_platform.h"
#include "foundation/settings_store.h"
#include "refdata/ui/download_progress_wnd.h"

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <clocale>

namespace {
// Rebuilds the one command-line text the start-up grammar reads; arguments with blanks are
// quoted so they come back as one value.
std::string joinArguments(const QStringList& arguments)
{
    std::string line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        std::string arg = qxui::toLocal8(arguments[i]);
        if (!line.empty())
            line += ' ';
        line += arg.find(' ') != std::string::npos ? '"' + arg + '"' : arg;
    }
    return line;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Files and LAN frames carry numbers in the C locale, whatever the desktop's.
    std::setlocale(LC_NUMERIC, "C");
    qxui::installPlatformHooks();
    // Data-file downloads show their progress in a window of their own.
    DOWNLOADUI_installProgressWindow();

    // Settings read and written by id need their section and key names.
    SETTINGS_initNames();
    CQxApp& app = QxApp();
    if (!app.InitPaths(joinArguments(QApplication::arguments())))
        return 1;

    int result = 0;
    {
        qxui::CQxFrame frame;
        frame.show();
        result = application.exec();
    }
    // A restart asked for (a new language, a script) starts a fresh copy, without the
    // options this one was started with.
    if (app.IsRestartRequested())
        QProcess::startDetached(qxui::fromLocal8(app.GetProgramFile()), {});
    return result;
}
