// qxRotators: the rotator controller. It drives the station's rotator controllers on
// serial ports and obeys the logger's azimuth orders on the LAN.
#include "rotators/ui/rot_main_dlg.h"
#include "rotators/ui/rot_program.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    auto dialog = qxrot::startProgram(QApplication::arguments());
    const int result = QApplication::exec();
    dialog.reset();
    return result;
}
