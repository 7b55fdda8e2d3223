// The fixture of the rotator program's UI tests: qxRotators started as main starts it,
// in a data folder of the test's own, with helpers for its menus, file and log pane.
#pragma once
#include "pty_pair.h"
#include "test_support.h"
#include "ui_wait.h"

#include "platform/ini_store.h"
#include "rotators/ui/rot_display.h"
#include "rotators/ui/rot_main_dlg.h"
#include "rotators/ui/rot_program.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rotui {

using qxrot::CQxRotatorsDlg;

// Waits, with the program's timers running, until the controller's side has received
// `bytes`.
inline bool arrives(rottest::PtyPair& pty, const char* bytes, int ms)
{
    bool seen = false; // the wait asks once more at its end: the bytes are consumed only once
    return qxtest::waitFor([&] { return seen = seen || pty.waitFor(bytes, 5); }, ms);
}

class RotUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path() + "root/";
        ::mkdir(root.c_str(), 0777);
        ::mkdir((root + "cfg").c_str(), 0777);
        const std::string runtime = dir.path() + "run";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ini = root + "cfg/qxRotators.ini";
        platform::clearProfileCache();
    }
    void TearDown() override
    {
        dlg.reset();
        platform::clearProfileCache();
    }
    void start()
    {
        platform::clearProfileCache();
        dlg = qxrot::startProgram({QStringLiteral("qxRotators"), QStringLiteral("-a"), QString::fromStdString(root)});
    }
    // A Yaesu controller n named `name` on COM<port> played by a pty.
    std::string yaesu(int n, const char* name, int port, const std::string& keys = {})
    {
        const std::string s = std::to_string(n);
        return "[Ports]\nCOM" + std::to_string(port) + "=" + dir.file(std::string("tty") + name) + "\n[Controller" + s +
               "]\nControllerName=" + name + "\nControllerModelID=2\n[Controller" + s + "Rotator1]\nRotatorName=" +
               name + "\nComPort=" + std::to_string(port) + "\nAntenna1=\"Yagi\" 5 0 -1 -1 0\n" + keys;
    }
    // Triggers the item of menu whose text is `text`; false when there is none.
    bool trigger(QMenu* m, const QString& text)
    {
        for (QAction* a : m->actions())
            if (a->text() == text) {
                a->trigger();
                return true;
            }
        return false;
    }
    QMenu* menuBarMenu(const QString& title)
    {
        for (QAction* a : dlg->MenuBar()->actions())
            if (a->text() == title)
                return a->menu();
        return nullptr;
    }
    std::string saved()
    {
        return qxtest::readFile(ini);
    }
    QMenu* menu(QMenu* parent, const QString& title)
    {
        for (QAction* a : parent->actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }
    QMenu* controllersMenu()
    {
        for (QAction* a : dlg->MenuBar()->actions())
            if (a->text() == QStringLiteral("&Controllers"))
                return a->menu();
        return nullptr;
    }
    QStringList texts(QMenu* m)
    {
        QStringList out;
        for (QAction* a : m->actions())
            out << a->text();
        return out;
    }
    std::string logText()
    {
        std::string all;
        for (int i = 0; i < dlg->Display()->LinesInUse(); ++i)
            all += dlg->Display()->LineText(i) + "\n";
        return all;
    }

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root, ini;
    std::unique_ptr<CQxRotatorsDlg> dlg;
};

} // namespace rotui
