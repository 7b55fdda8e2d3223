// qxRotators: the rotator controller. It drives the station's rotator controllers on
// serial ports and obeys the logger's azimuth orders on the LAN.
#include "foundation/version_option.h"
#include "rotators/ui/rot_main_dlg.h"
#include "rotators/ui/rot_program.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv)
{
    if (TOOLS_printVersionIfAsked(argc, argv, "qxRotators"))
        return 0;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    auto dialog = qxrot::startProgram(QApplication::arguments());
    const int result = QApplication::exec();
    dialog.reset();
    return result;
}
