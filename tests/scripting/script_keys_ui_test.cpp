// Script bindings from the real main window: a script bound to Enter decides whether the
// QSO is stored and whether it runs again after the key, and a text command typed into
// the callsign field runs its script, with or without a "/" argument.
#include "app/ui/main_frame.h"
#include "log/entry/entry_keys.h"
#include "log/log_file.h"
#include "log/log_recount.h"
#include "platform/ini_store.h"
#include "platform/post_queue.h"
#include "scripting/lua_engine.h"
#include "test_support.h"
#include "ui_start.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>

namespace {

void settleEvents(int ms = 60)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct ScriptKeysUi : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root;

    void SetUp() override
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        const std::string scripts = qxtest::dataFolder(root, "scripts/");
        qxtest::writeFile(scripts + "enter.qxs",
                          "enterRuns = (enterRuns or 0) + 1\r\nenterKey = qxKey .. '/' .. qxModifiers .. '/' .. "
                          "qxCurrentScript\r\nreturn enterResult or 0\r\n");
        qxtest::writeFile(scripts + "hello.qxs", "helloArg = qxArgument\n");
        const std::string ini = qxtest::dataFolder(root, "cfg/") + "qx.ini";
        const char* keys[][2] = {{"Key0", "13 0"},       {"Argument0", ""}, {"Script0", "enter"}, {"TextCmd0", ""},
                                 {"Key1", "0 0"},        {"Argument1", "\\\"bound\\\""},
                                 {"Script1", "hello"},   {"TextCmd1", "HELLO"}};
        for (const auto& k : keys)
            platform::writeProfileString("ScriptKeys", k[0], k[1], ini);
        platform::takePostedMessages();

        const std::string log = dir.file("cqww.qx4");
        tagLOG_HEADER header {};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = 200;
        header.nModeCategoryId = 0;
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
    }
    void TearDown() override
    {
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
    std::string global(const char* name)
    {
        lua_State* L = LUA_getState();
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const std::string text = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    void enterQso(const char* call)
    {
        type(call);
        key(Qt::Key_Space);
        key(Qt::Key_K, Qt::ControlModifier);
        type("14");
        key(Qt::Key_Return);
        settleEvents(20);
    }
};

} // namespace

TEST_F(ScriptKeysUi, AScriptBoundToEnterDecidesWhetherTheQsoIsStored)
{
    const int start = LOG_getQsoCount();
    lua("enterResult = QX_LUA_IGNORE_KEY");
    enterQso("DL1ABC");
    EXPECT_EQ(global("enterRuns"), "1");
    EXPECT_EQ(global("enterKey"), "RETURN/0/enter");
    EXPECT_EQ(LOG_getQsoCount(), start) << "the key was swallowed";
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "DL1ABC");

    lua("enterResult = QX_LUA_PROCESS_KEY");
    key(Qt::Key_Return);
    settleEvents(20);
    EXPECT_EQ(global("enterRuns"), "2");
    EXPECT_EQ(LOG_getQsoCount(), start + 1);

    lua("enterResult = QX_LUA_IGNORE_SCRIPT");
    enterQso("OH2XYZ");
    EXPECT_EQ(LOG_getQsoCount(), start + 2);
    EXPECT_EQ(global("enterRuns"), "4") << "once before the key, once after it";
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;

    // A failing script reports its file and line and swallows the key; the next press
    // runs on the same, still usable state.
    qxtest::writeFile(root + "scripts/enter.qxs", "enterRuns = enterRuns + 1\nlocal x = nil + 1\n");
    enterQso("G4ABC");
    EXPECT_EQ(LOG_getQsoCount(), start + 2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("File enter.qxs:2:", 0), 0u) << boxes.boxes[0].text;
    EXPECT_EQ(global("enterRuns"), "5");
}

TEST_F(ScriptKeysUi, TextCommandsTypedInTheCallsignFieldRunTheirScript)
{
    const int start = LOG_getQsoCount();
    type("HELLO/14025");
    key(Qt::Key_Return);
    settleEvents(20);
    EXPECT_EQ(global("helloArg"), "14025");
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "") << "taken as a command";

    type("HELLO");
    key(Qt::Key_Return);
    settleEvents(20);
    EXPECT_EQ(global("helloArg"), "bound") << "the binding's own argument";

    // Words the program knows keep their own meaning beside the bindings.
    lua("helloArg = 'untouched'");
    type("CUTON");
    key(Qt::Key_Return);
    settleEvents(20);
    EXPECT_EQ(global("helloArg"), "untouched");
    EXPECT_FALSE(frame->IsCwCutNumbersTranslationDisabled());
    EXPECT_EQ(LOG_getQsoCount(), start);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;
}
