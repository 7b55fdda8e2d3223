// Waiting in the UI tests: the event loop run for a while or until a condition holds, and
// an action on the next modal dialog once it is up (a dialog of another kind fails the
// test and is closed, so the test never hangs on it). Every UI test executable also runs
// the modal guard: a modal dialog nobody answers is closed and fails the test by name.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "wait_for.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {

// How long a modal dialog may stay up unanswered. Answers are timers of the test's own that
// run inside the dialog's event loop, so they come long before this however loaded the
// machine is; a dialog still up then has nobody to answer it.
inline int modalAnswerBoundMs()
{
    if (const char* text = std::getenv("QX_TEST_MODAL_BOUND_MS"))
        if (const int ms = std::atoi(text); ms > 0)
            return ms;
    return 60000;
}

// Answers a test armed that gave up before their dialog came: the dialog, when it comes
// after all, has nobody left to answer it and is closed at once.
inline int& missedModalAnswers()
{
    static int missed = 0;
    return missed;
}

// Closes a modal dialog that nobody answers and fails the running test, naming the dialog:
// without it a test whose answer missed its dialog sits in the dialog's event loop for ever.
class ModalGuard : public QObject {
public:
    using QObject::QObject;

    static void closeUnanswered(QWidget* window, const char* why)
    {
        ADD_FAILURE() << "a modal dialog nobody answered: \"" << window->windowTitle().toStdString() << "\" ("
                      << window->metaObject()->className() << "), " << why << "; closed";
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->done(QDialog::Rejected);
        else
            window->close();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !window->isModal())
            return false;
        const QPointer<QWidget> shown(window);
        if (missedModalAnswers() > 0) {
            --missedModalAnswers();
            QTimer::singleShot(0, this, [shown] {
                if (shown && shown->isVisible())
                    closeUnanswered(shown, "it came after the test's answer had given up");
            });
            return false;
        }
        // A dialog shown again is timed afresh: each showing gets its own number.
        const int showing = window->property("qxtestShowing").toInt() + 1;
        window->setProperty("qxtestShowing", showing);
        const int bound = modalAnswerBoundMs();
        QTimer::singleShot(bound, this, [shown, showing, bound] {
            if (shown && shown->isVisible() && shown->property("qxtestShowing").toInt() == showing)
                closeUnanswered(shown, ("still up after " + std::to_string(bound / 1000) + " s").c_str());
        });
        return false;
    }
};

// A turn of the event loop between two looks of waitFor, on the thread that runs it; a
// thread without one sleeps as a core test does.
inline void turnOfTheEventLoop()
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Set once per program that holds a UI test, before any test runs.
inline const bool kWaitsTurnTheEventLoop = (waitStep() = turnOfTheEventLoop, true);

// The event loop run for `ms`, whatever happens meanwhile.
inline void settle(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The program refreshes some windows by itself from the real clock, whatever clock a test
// gives the windows: the Rate window at each tenth second of UTC, the clock and the country
// check at each minute, read by the frame's tick of a second, which may come a second late
// and be painted later still on a loaded machine. A test that measures what its own action
// repaints or refreshes takes one of these before it acts, and when such a refresh may have
// fallen in between, waits past it and measures again.
class OwnClockRefreshes {
public:
    OwnClockRefreshes() : m_from(utcSeconds()) {}
    bool mayHaveFallenIn() const { return std::floor(utcSeconds() / 10) > std::floor((m_from - kLate) / 10); }
    // The event loop run until the refreshes of the last tenth second are past: a measurement
    // begun then meets none unless it takes most of ten seconds.
    static void waitPast()
    {
        while (std::fmod(utcSeconds(), 10) < kLate)
            settle(20);
    }

private:
    static constexpr double kLate = 2;
    static double utcSeconds()
    {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    double m_from;
};

// Answers armed in the running test that have not met their dialog yet. Their actions refer
// to the test's own variables, so the test's end stops them (PendingAnswersCheck) and fails
// the test for each: an answer left polling would act in a later test on a dead frame.
inline std::vector<QPointer<QTimer>>& pendingAnswers()
{
    static std::vector<QPointer<QTimer>> pending;
    return pending;
}

// Registered by the UI tests' main().
class PendingAnswersCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const QPointer<QTimer>& poll : pendingAnswers()) {
            if (poll && poll->isActive())
                ADD_FAILURE() << poll->objectName().toStdString();
            delete poll.data();
        }
        pendingAnswers().clear();
        // An answer of this test that gave up was failed here; its dialog, should it come
        // after all, belongs to this test, and the next test starts with none owed.
        missedModalAnswers() = 0;
    }
};

// Looks for the answer's dialog every 20 ms until it is up or `ms` have passed;
// `waitPastOtherKinds` says whether a modal dialog of another kind up first is waited past
// or failed and closed. The action waits until the dialog is the active window, as a user's
// keys do: before that, a focus the action moves is only noted, and the dialog's buttons
// keep the default they took as it showed (Return would press the button that had the
// focus). One the platform never makes active is acted on as it is, a quarter of the guard's
// bound after it came.
template <typename T, typename F>
void answerWhenUp(int ms, bool waitPastOtherKinds, F action)
{
    auto* poll = new QTimer;
    poll->setObjectName(QStringLiteral("no modal dialog of the expected kind came before the test ended"));
    pendingAnswers().emplace_back(poll);
    QElapsedTimer clock;
    clock.start();
    auto upSince = std::make_shared<QElapsedTimer>();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, ms, waitPastOtherKinds, action, upSince] {
        poll->setInterval(20);
        QWidget* up = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<T*>(up);
        if (!dialog && (!up || waitPastOtherKinds) && clock.elapsed() < ms)
            return;
        if (dialog && !upSince->isValid())
            upSince->start();
        if (dialog && !dialog->isActiveWindow() && upSince->elapsed() < modalAnswerBoundMs() / 4)
            return;
        poll->stop();
        poll->deleteLater();
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind within " << ms << " ms";
            if (auto* other = qobject_cast<QDialog*>(up))
                other->reject();
            else
                ++missedModalAnswers();
            return;
        }
        action(dialog);
    });
    // The first look as the dialog's own event loop begins; a dialog shown at once from
    // the test's next line is up by then.
    poll->start(50);
}

// An action on the next modal dialog, whenever it comes up: at once or after a start, a load
// or a LAN answer however loaded the machine is (the guard's bound). A modal dialog of
// another kind up first fails the test and is closed, so the test never hangs on it.
template <typename T, typename F>
void onModal(F action)
{
    answerWhenUp<T>(modalAnswerBoundMs(), false, action);
}

// The same, waiting past modal dialogs of other kinds (a progress dialog before the question)
// for `ms`; the guard's bound unless a test means to give up sooner.
template <typename T, typename F>
void onModalWithin(int ms, F action)
{
    answerWhenUp<T>(ms, true, action);
}

} // namespace qxtest
