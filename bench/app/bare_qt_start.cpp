// The floor under the program's start: a bare Qt Widgets program (no qx code linked) that
// shows a window with one line edit and prints "ready" once the line edit has been drawn.
// bench_app times it as it times qx's start (BM_StartBareQtToLineEditCold).
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        watched->event(event); // drawn first, then the ready line
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit(&window);
    layout->addWidget(line);
    FirstPaint firstPaint;
    line->installEventFilter(&firstPaint);
    window.resize(640, 120);
    window.show();
    line->setFocus();
    return application.exec();
}
