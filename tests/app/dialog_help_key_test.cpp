// Alt+H in every dialog the menus open, without a log and with one: every text field of
// every dialog gets the key and nothing is typed into it; help is asked for instead.
//
// The menus' items that open a window ("...") are triggered one by one. A timer works on
// whatever comes up (the dialog, a box over it, a dialog opened from it) and closes it, more
// firmly each time it is still there; a dialog that will not close fails the test after a
// time limit, and an item whose handler never returns ends the program with the item's
// name, so the run fails instead of hanging.
#include "app/ui/main_frame.h"
#include "foundation/windows/dialog_help_topic.h"
#include "foundation/windows/extended_dialog.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/message_box.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using qxtest::waitFor;

constexpr char kNoManualText[] = "Unable to find a default browser or the documentation files.";
// A dialog still up this long after it was first told to close fails the test.
constexpr int kCloseLimitMs = 4000;
// Dialogs of the menus that have no page of the manual yet: Alt+H opens its first page.
// A dialog given a page leaves this table; a new dialog without one fails the test.
const std::set<std::string> kNoPageYet = {
    "Carrier timer...",
    "Countdown timer",
    "Default extra data files (.xdt extension)",
    "Default opened child windows",
    "Distinct callsigns report",
    "Exchanges Database",
    "Export an Editest file",
    "Export file to...",
    "Grid squares checking",
    "Markers files (.mkr extension)",
    "Redefine keyboard keys",
    "Segments files (.seg extension)",
};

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
std::vector<MenuItem> windowItems(QMenuBar* bar)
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
    std::vector<std::string> typed, stuck, noHelp;
    std::set<std::string> dialogs;
    // Dialogs whose Alt+H opens the manual's first page, and dialogs with a page of their
    // own whose caption does not say "[Alt+H for help]".
    std::set<std::string> firstPage, noHint;
    int fields = 0;

    explicit DialogSweep(qxtest::MessageBoxRecorder& boxes) : m_boxes(boxes) {}

    void run(const MenuItem& item)
    {
        m_item = item.path;
        std::set<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        m_active = true;
        tick();
        m_watchdog.arm(item.path);
        item.action->trigger();
        // A window the item opens a moment later (a queued call) is still the item's.
        waitFor([] { return false; }, 150);
        waitFor([] { return QApplication::activeModalWidget() == nullptr; }, kCloseLimitMs + 1000);
        m_watchdog.disarm();
        m_active = false;
        // Windows that are not modal: the same keys, then closed.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || before.count(w) || w->inherits("QMenu"))
                continue;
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
        QTimer::singleShot(25, [this] { tick(); });
        QWidget* w = QApplication::activeModalWidget();
        if (!w || m_busy.count(w))
            return;
        m_busy.insert(w);
        auto found = m_seen.find(w);
        if (found == m_seen.end() || !found->second.window) {
            m_seen[w] = Seen{w, m_clock.elapsed(), 0};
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

    int helpAsked() const
    {
        int n = 0;
        for (const auto& box : m_boxes.boxes)
            n += box.text == kNoManualText;
        return n;
    }

    template <typename Field, typename Text>
    void press(QWidget* window, Text text)
    {
        for (Field* field : window->findChildren<Field*>()) {
            if (!field->isVisible() || !field->isEnabled() || field->isReadOnly())
                continue;
            ++fields;
            const QString before = text(field);
            const int asked = helpAsked();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_H, Qt::AltModifier);
            const std::string where = m_item + " (" + window->windowTitle().toStdString() + "): " +
                                      (field->objectName().isEmpty() ? std::string(field->metaObject()->className())
                                                                     : field->objectName().toStdString());
            if (text(field) != before)
                typed.push_back(where);
            if (helpAsked() == asked)
                noHelp.push_back(where);
        }
    }

    void examine(QWidget* window)
    {
        const std::string title = window->windowTitle().toStdString();
        dialogs.insert(title);
        // Qt's own file chooser has no page of ours.
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && !qobject_cast<QFileDialog*>(dialog)) {
            auto* extended = qobject_cast<CExtendedDialog*>(dialog);
            const std::string topic = extended ? extended->GetHelpTopic() : DIALOG_getHelpTopic(dialog);
            if (topic.empty())
                firstPage.insert(title);
            else if (extended && title.find("[Alt+H for help]") == std::string::npos)
                noHint.insert(title);
        }
        press<QLineEdit>(window, [](QLineEdit* f) { return f->text(); });
        press<QPlainTextEdit>(window, [](QPlainTextEdit* f) { return f->toPlainText(); });
        press<QTextEdit>(window, [](QTextEdit* f) { return f->toPlainText(); });
    }

    qxtest::MessageBoxRecorder& m_boxes;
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

std::string listed(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& item : items)
        out += "\n  " + item;
    return out;
}

} // namespace

TEST(DialogHelpKey, AltHInEveryDialogOfTheMenusTypesNothing)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const std::string root = dir.path() + "root/", log = dir.path() + "contest/CQWW.qx4";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    fs::create_directories(dir.path() + "contest");
    qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(20)));

    DialogSweep sweep(boxes);
    size_t items = 0;
    for (const bool withLog : {false, true}) {
        auto frame = qxtest::startQx(root, withLog ? QStringList{QString::fromStdString(log)} : QStringList{QStringLiteral("-n")});
        ASSERT_TRUE(frame);
        if (withLog) {
            ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }));
        }
        const std::vector<MenuItem> menuItems = windowItems(frame->menuBar());
        items += menuItems.size();
        for (const MenuItem& item : menuItems) {
            if (frame->isVisible()) // an item that closed the program ends this pass
                sweep.run(item);
        }
        frame.reset();
    }
    unsetenv("XDG_RUNTIME_DIR");

    EXPECT_TRUE(sweep.typed.empty()) << sweep.typed.size() << " fields took Alt+H as text:" << listed(sweep.typed);
    EXPECT_TRUE(sweep.noHelp.empty()) << sweep.noHelp.size() << " fields opened no help:" << listed(sweep.noHelp);
    EXPECT_TRUE(sweep.stuck.empty()) << "dialogs that did not close:" << listed(sweep.stuck);
    std::vector<std::string> firstPage, paged;
    for (const std::string& title : sweep.firstPage)
        if (!kNoPageYet.count(title))
            firstPage.push_back(title);
    for (const std::string& title : kNoPageYet)
        if (sweep.dialogs.count(title) && !sweep.firstPage.count(title))
            paged.push_back(title);
    EXPECT_TRUE(firstPage.empty()) << "dialogs whose Alt+H opens the manual's first page:" << listed(firstPage);
    EXPECT_TRUE(paged.empty()) << "dialogs of kNoPageYet that have a page now:" << listed(paged);
    EXPECT_TRUE(sweep.noHint.empty()) << "dialogs with a page whose caption lacks [Alt+H for help]:"
                                      << listed({sweep.noHint.begin(), sweep.noHint.end()});
    EXPECT_GT(items, 60u);
    EXPECT_GT(sweep.dialogs.size(), 40u);
    EXPECT_GT(sweep.fields, 100);
    std::printf("%zu menu items, %zu dialogs, %d text fields\n", items, sweep.dialogs.size(), sweep.fields);
}
