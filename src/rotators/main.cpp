// qxRotators: the rotator controller. It drives the station's rotator controllers on
// serial ports and obeys the logger's azimuth orders on the LAN.
#include "foundation/version_option.h"
#include "rotators/rot_app.h"
#include "rotators/ui/rot_main_dlg.h"
#include "rotators/ui/rot_program.h"

#include <QApplication>
#include <clocale>

namespace {
const char* const kUsage = "Usage:\n\n"
                           "qxRotators [-a|--alternate-appdata FOLDER] [-i|--alternate-ini FILE]\n"
                           "qxRotators -h|--help\n"
                           "qxRotators --version\n\n"
                           "-a          the data root: FOLDER under the application-data folder, or a path\n"
                           "-i          the settings file: FILE in the data root's cfg folder, or a path\n"
                           "-h, --help  print this help and end\n"
                           "--version   print the version and end";
} // namespace

int main(int argc, char** argv)
{
    // Answered before the toolkit looks for a display: all three work without one.
    if (TOOLS_printUsageIfAsked(argc, argv, kUsage) || TOOLS_printVersionIfAsked(argc, argv, "qxRotators"))
        return 0;
    if (TOOLS_refuseCommandLine(ROT_commandLineFault(argc, argv), "qxRotators", kUsage))
        return 2;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    auto dialog = qxrot::startProgram(QApplication::arguments());
    const int result = QApplication::exec();
    dialog.reset();
    return result;
}
