// qx: the contest logger.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "app/ui/program_start.h"
#include "app/ui/qt_platform.h"

#include <QApplication>
#include <QProcess>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int result = 0;
    {
        std::unique_ptr<qxui::CQxFrame> frame = qxui::startProgram(QApplication::arguments());
        if (!frame)
            return 1;
        result = application.exec();
    }
    // A restart asked for (a new language, a script) starts a fresh copy, without the
    // options this one was started with.
    if (QxApp().IsRestartRequested())
        QProcess::startDetached(qxui::fromLocal8(QxApp().GetProgramFile()), {});
    return result;
}
