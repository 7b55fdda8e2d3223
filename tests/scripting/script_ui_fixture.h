// The real main window as the program starts it, with a CQ WW log (CW or SSB; another
// contest when asked) open and
// the test's scripts and [ScriptKeys] bindings written before start-up; helpers to type
// into the entry window and to run Lua on the engine's state.
#pragma once
#include "app/ui/main_frame.h"
#include "log/file/log_file.h"
#include "platform/ini_store.h"
#include "platform/post_queue.h"
#include "scripting/lua_engine.h"
#include "scripting/ui/script_manager_dlg.h"
#include "test_support.h"
#include "ui_start.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <QCoreApplication>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace scriptuitest {

inline void settleEvents(int ms = 60)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ScriptUiTest : public ::testing::Test {
protected:
    // Before start-up: the scripts (name -> text) and the bindings, one map of
    // [ScriptKeys] entries (Key0, Script0, ...). modeCategory 0 CW, 1 SSB.
    std::map<std::string, std::string> scripts;
    std::vector<std::pair<std::string, std::string>> bindings;
    int modeCategory = 0;
    int contestId = 200; // CQ WW DX
    // Script errors come in the Script Error dialog: the test reads and closes each one
    // (Abort), unless it drives them itself.
    bool closeErrorDialogs = true;
    std::vector<std::string> errors;
    virtual void prepare() {}

    void SetUp() override
    {
        prepare();
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        const std::string folder = qxtest::dataFolder(root, "scripts/");
        for (const auto& [name, text] : scripts)
            qxtest::writeFile(folder + name + ".qxs", text);
        const std::string ini = qxtest::dataFolder(root, "cfg/") + "qx.ini";
        for (const auto& [key, value] : bindings)
            platform::writeProfileString("ScriptKeys", key.c_str(), value.c_str(), ini);
        platform::takePostedMessages();

        const std::string log = dir.file("cqww.qx4");
        tagLOG_HEADER header {};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = contestId;
        header.nModeCategoryId = modeCategory;
        header.nCategoryId = 1;
        LOG_saveHeader(&header, log.c_str());
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settleEvents(20);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        ASSERT_NE(LUA_getState(), nullptr);
        boxes.boxes.clear(); // start-up notices
        if (closeErrorDialogs) {
            QObject::connect(&errorCloser, &QTimer::timeout, [this] {
                auto* dialog = qobject_cast<CScriptErrorDlg*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                errors.push_back(dialog->findChild<QLabel*>(QStringLiteral("message"))->text().toStdString());
                dialog->reject();
            });
            errorCloser.start(10);
        }
    }
    void TearDown() override
    {
        errorCloser.stop();
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void type(const char* text) { QTest::keyClicks(entry(), QString::fromLatin1(text)); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(entry(), k, m); }
    void lua(const std::string& text)
    {
        lua_State* L = LUA_getState();
        ASSERT_EQ(luaL_dostring(L, text.c_str()), 0) << lua_tostring(L, -1);
    }
    // The error of a chunk, empty when it ran.
    std::string luaError(const std::string& text)
    {
        lua_State* L = LUA_getState();
        const int base = lua_gettop(L);
        std::string error;
        if (luaL_dostring(L, text.c_str()) != 0)
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, base);
        return error;
    }
    std::string global(const char* name)
    {
        lua_State* L = LUA_getState();
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const std::string text = lua_isnil(L, -1)       ? "nil"
                                 : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                                        : lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    QTimer errorCloser;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root;
};

} // namespace scriptuitest
