// A sweep of the menus' items that open a window ("..."), or of any other trigger (a typed
// text command), for the UI tests that look at every dialog: each item is triggered in turn
// and every window that comes up (the dialog, a box over it, a dialog opened from it) is
// handed to examine() and then closed, more firmly each time it is still there. A dialog
// that will not close is listed in `stuck`; an item whose handler never returns ends the
// program with the item's name, so the run fails instead of hanging.
#pragma once
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {

// A dialog still up this long after it was first told to close fails the test.
constexpr int kCloseLimitMs = 4000;
// A menu item whose handler has not returned after this long ends the program.
constexpr auto kItemLimit = std::chrono::seconds(60);

// Ends the program when a menu item's handler does not return in time: a nested event loop
// that nothing the timer can close would otherwise hang the run until ctest's time-out,
// without saying which item it was.
class Watchdog {
public:
    Watchdog() : m_thread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void arm(const std::string& what)
    {
        std::lock_guard lock(m_mutex);
        m_what = what;
        m_deadline = std::chrono::steady_clock::now() + kItemLimit;
        m_armed = true;
        m_wake.notify_all();
    }
    void disarm()
    {
        std::lock_guard lock(m_mutex);
        m_armed = false;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
                std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "FAILED: the menu item %s did not return within %lld s\n", m_what.c_str(),
                             static_cast<long long>(kItemLimit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_what;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false, m_stop = false;
    std::thread m_thread;
};

struct MenuItem {
    QAction* action;
    std::string path;
};

// The enabled items of the menu bar that open a window, with their menu path.
inline std::vector<MenuItem> windowItems(QMenuBar* bar)
{
    std::vector<MenuItem> items;
    std::function<void(QMenu*, const std::string&)> collect = [&](QMenu* menu, const std::string& path) {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || !a->isEnabled() || a->isSeparator())
                continue;
            const QString text = a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            const std::string here = path + " > " + text.toStdString();
            if (a->menu())
                collect(a->menu(), here);
            else if (text.endsWith(QStringLiteral("...")))
                items.push_back({a, here});
        }
    };
    for (QAction* top : bar->actions())
        if (top->menu() && top->isVisible())
            collect(top->menu(), top->text().remove(QLatin1Char('&')).toStdString());
    return items;
}

class DialogSweep {
public:
    std::vector<std::string> stuck;
    std::set<std::string> dialogs;

    virtual ~DialogSweep() = default;

    void run(const MenuItem& item)
    {
        run(item.path, [&item] { item.action->trigger(); });
    }

    // The same for anything else that opens windows: a key, a typed command.
    void run(const std::string& name, const std::function<void()>& trigger)
    {
        m_item = name;
        std::set<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        m_active = true;
        tick();
        m_watchdog.arm(name);
        trigger();
        // A window the item opens a moment later (a queued call) is still the item's.
        waitFor([] { return false; }, 150);
        waitFor([] { return QApplication::activeModalWidget() == nullptr; }, kCloseLimitMs + 1000);
        m_watchdog.disarm();
        m_active = false;
        // Windows that are not modal: the same keys, then closed.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || before.count(w) || w->inherits("QMenu"))
                continue;
            dialogs.insert(w->windowTitle().toStdString());
            examine(w);
            w->close();
        }
        while (QWidget* left = QApplication::activeModalWidget()) {
            stuck.push_back(m_item + " (" + left->windowTitle().toStdString() + ")");
            left->hide();
        }
        m_seen.clear();
    }

private:
    struct Seen {
        QPointer<QWidget> window;
        qint64 firstClose = 0;
        int attempts = 0;
    };

    void tick()
    {
        if (!m_active)
            return;
        // The next look is planned before this one acts: when closing or a key starts a
        // nested event loop, the next look runs inside it and deals with its window.
        // The timer belongs to this sweep: a sweep that is gone (its test ended) is not looked
        // at again by a look it had planned.
        QTimer::singleShot(25, &m_timerOwner, [this] { tick(); });
        QWidget* w = QApplication::activeModalWidget();
        if (!w || m_busy.count(w))
            return;
        m_busy.insert(w);
        auto found = m_seen.find(w);
        if (found == m_seen.end() || !found->second.window) {
            m_seen[w] = Seen{w, m_clock.elapsed(), 0};
            dialogs.insert(w->windowTitle().toStdString());
            examine(w);
        }
        Seen& seen = m_seen[w];
        if (seen.window && seen.window->isVisible()) {
            if (m_clock.elapsed() - seen.firstClose > kCloseLimitMs) {
                stuck.push_back(m_item + " (" + w->windowTitle().toStdString() + ")");
                seen.window->hide();
            } else {
                close(seen);
            }
        }
        m_busy.erase(w);
    }

    // Closes more firmly at each attempt: Cancel as the user would, then the dialog's own
    // ending without its checks, then hiding it.
    static void close(Seen& seen)
    {
        QWidget* w = seen.window;
        auto* dialog = qobject_cast<QDialog*>(w);
        const int attempt = seen.attempts++;
        if (dialog && attempt == 0)
            dialog->reject();
        else if (dialog && attempt < 3)
            dialog->QDialog::done(QDialog::Rejected);
        else if (attempt < 6)
            w->close();
        else
            w->hide();
    }

protected:
    // What the sweep does with each window that comes up, before it is closed.
    virtual void examine(QWidget* window) = 0;
    const std::string& item() const { return m_item; }

private:
    QObject m_timerOwner;
    Watchdog m_watchdog;
    std::string m_item;
    bool m_active = false;
    std::map<QWidget*, Seen> m_seen;
    std::set<QWidget*> m_busy;
    QElapsedTimer m_clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
};

// A test's list of findings, one to a line.
inline std::string listed(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& item : items)
        out += "\n  " + item;
    return out;
}

} // namespace qxtest
