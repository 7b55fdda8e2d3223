// qxRotators: the rotator controller. Its main dialog comes later; for now it settles its
// folders and configuration file, shows that it has nothing to drive yet, and exits when
// the window closes.
#include "rotators/rot_app.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    ROT_startUp(argc, argv);
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("qxRotators: no rotator interface is configured."));
    label.setWindowTitle(QStringLiteral("qxRotators"));
    label.setMargin(16);
    label.show();
    return app.exec();
}
