// qxRotators: the rotator controller. Its drivers and dialogs come later; for now it
// starts, shows that it has nothing to drive yet, and exits when the window closes.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("qxRotators: no rotator interface is configured."));
    label.setWindowTitle(QStringLiteral("qxRotators"));
    label.setMargin(16);
    label.show();
    return app.exec();
}
