// Waiting in the UI tests: the event loop run for a while or until a condition holds, and
// an action on the next modal dialog once it is up (a dialog of another kind fails the
// test and is closed, so the test never hangs on it).
#pragma once
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace qxtest {

template <typename F>
bool waitFor(F done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

inline void settle(int ms = 100)
{
    waitFor([] { return false; }, ms);
}

template <typename T, typename F>
void onModal(F action)
{
    QTimer::singleShot(50, [action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        action(dialog);
    });
}

// The same for a dialog that comes up at some later moment (a start, a LAN answer): looked
// for every 20 ms until it is up or `ms` have passed.
template <typename T, typename F>
void onModalWithin(int ms, F action)
{
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, ms, action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && clock->elapsed() < ms)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind within " << ms << " ms";
            return;
        }
        action(dialog);
    });
    poll->start(20);
}

} // namespace qxtest
