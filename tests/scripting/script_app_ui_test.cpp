// qxApp and qxQso from the real main window: keys a script injects take the window's own
// key road and nest the scripts bound to them (also one that fails), Timeout lets timers
// and typed keys run during the wait, the window commands and colours act on the real
// windows, the input box and the self-closing notice are the real dialogs, and qxQso reads
// the entry line of a CW and of an SSB log.
#include "foundation/frame_messages.h"
#include "foundation/child_wnd_layout.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/ui/timeout_dlg.h"
#include "log/store/qso_record.h"
#include "output/ui/log_output_configuration_dlg.h"
#include "script_ui_fixture.h"
#include "station/entry_state.h"
#include "ui_wait.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

using scriptuitest::settleEvents;

// F2 runs "nested" (failing while nestedFails is set); F3 runs "typer", F4 "waiter".
struct ScriptAppUi : scriptuitest::ScriptUiTest {
    void prepare() override
    {
        scripts["nested"] = "nestedRuns = (nestedRuns or 0) + 1\n"
                            "if nestedFails then local x = nil + 1 end\n"
                            "return QX_LUA_IGNORE_KEY\n";
        scripts["typer"] = "qxApp:SendKey('dl1abc')\n"
                           "qxApp:SendFKey('F2')\n"
                           "nestedFails = true\n"
                           "qxApp:SendFKey('f2')\n"
                           "nestedFails = false\n"
                           "typerDone = qxQso:GetData().callsign\n"
                           "return QX_LUA_IGNORE_KEY\n";
        scripts["waiter"] = "qxApp:Timeout(600)\n"
                            "waited = qxQso:GetData().callsign\n"
                            "return QX_LUA_IGNORE_KEY\n";
        bindings = {{"Key0", "369 0"}, {"Argument0", ""}, {"Script0", "nested"}, {"TextCmd0", ""},
                    {"Key1", "370 0"}, {"Argument1", ""}, {"Script1", "typer"},  {"TextCmd1", ""},
                    {"Key2", "371 0"}, {"Argument2", ""}, {"Script2", "waiter"}, {"TextCmd2", ""}};
    }
    const char* callsign() { return LOG_getEntryQso(-1)->szLoggedCall; }
};

TEST_F(ScriptAppUi, InjectedKeysTakeTheWindowsKeyRoadAndNestBoundScripts)
{
    key(Qt::Key_F3);
    settleEvents(20);
    EXPECT_STREQ(callsign(), "DL1ABC") << "typed into the entry line";
    EXPECT_EQ(global("nestedRuns"), "2");
    EXPECT_EQ(global("typerDone"), "DL1ABC") << "the outer script went on after the nested one failed";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("File nested.qxs:2:", 0), 0u) << errors[0];

    // Text commands run here through the real main window.
    ASSERT_TRUE(frame->IsCwCutNumbersTranslationDisabled());
    lua("qxApp:TextCommand('cuton')");
    EXPECT_FALSE(frame->IsCwCutNumbersTranslationDisabled());
    EXPECT_EQ(luaError("qxApp:TextCommand('NOSUCHWORDX')"), "[qxApp:TextCommand] Unknown text command");
}

TEST_F(ScriptAppUi, TimeoutLetsTimersAndKeysRunDuringTheWait)
{
    // While the waiter waits, a timer types a callsign and then a bound key that fails.
    QTimer::singleShot(100, [this] { type("G4ABC"); });
    QTimer::singleShot(250, [this] {
        lua("nestedFails = true");
        key(Qt::Key_F2);
    });
    key(Qt::Key_F4);
    EXPECT_EQ(global("waited"), "G4ABC");
    EXPECT_EQ(global("nestedRuns"), "1");
    EXPECT_EQ(errors.size(), 1u) << "the nested failure was shown";
    // The state still serves the next runs.
    lua("nestedFails = false");
    key(Qt::Key_F2);
    EXPECT_EQ(global("nestedRuns"), "2");
}

TEST_F(ScriptAppUi, WindowCommandsAndColoursActOnTheRealWindows)
{
    CChildWnd* clock = frame->GetChildWindow(QX_WND_CLOCK);
    ASSERT_NE(clock, nullptr);
    lua("qxApp:ShowWindow(QX_WND_CLOCK)");
    EXPECT_TRUE(clock->isVisible());
    lua("qxApp:ToggleWindow(QX_WND_CLOCK)");
    EXPECT_FALSE(clock->isVisible());
    lua("qxApp:ToggleWindow(QX_WND_CLOCK) qxApp:HideWindow(QX_WND_CLOCK)");
    EXPECT_FALSE(clock->isVisible());
    lua("qxApp:WizzWindow(QX_WND_CLOCK)");
    EXPECT_TRUE(clock->isVisible()) << "the attention effect shows the window";
    EXPECT_EQ(luaError("qxApp:ShowWindow(" + std::to_string(QX_WND_COUNT) + ")"), "[qxApp:ShowWindow] Unknown window");

    lua("qxApp:SetWindowColor(-1, 255, 0, 0)");
    EXPECT_EQ(frame->EntryColors()[0], childwnd::rgb(255, 0, 0));
    lua("qxApp:SetWindowColor(-1, 0, 0, 255, 1)");
    EXPECT_EQ(frame->EntryColors()[1], childwnd::rgb(0, 0, 255));
    lua("qxApp:SetWindowColor(QX_WND_CLOCK, 1, 2, 3)");
    EXPECT_EQ(clock->Colors()[0], childwnd::rgb(1, 2, 3));
}

TEST_F(ScriptAppUi, InputBoxAndSelfClosingNoticeAreTheRealDialogs)
{
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* d) {
        QTest::keyClicks(d->Edit(), QStringLiteral("4x2"));
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    lua("got = qxApp:InputInteger()");
    EXPECT_EQ(global("got"), "42") << "the box takes digits only";
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* d) { d->reject(); });
    lua("got = qxApp:InputText('Name?', 'Mine', 'abc')");
    EXPECT_EQ(global("got"), "nil");
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* d) {
        QTest::keyClicks(d->Edit(), QStringLiteral("dl"));
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    lua("got = qxApp:InputUpperText()");
    EXPECT_EQ(global("got"), "DL");

    QElapsedTimer clock;
    clock.start();
    lua("qxApp:TimeoutBox(300, 'Wait')");
    EXPECT_GE(clock.elapsed(), 250) << "closed by itself";

    // Beyond 1,310,700 ms the bar keeps its whole range; Abort closes it at once.
    int maximum = 0;
    qxtest::onModal<CTimeoutDlg>([&maximum](CTimeoutDlg* d) {
        maximum = d->Bar()->maximum();
        d->accept();
    });
    lua("qxApp:TimeoutBox(2000000, 'Long', true)");
    EXPECT_EQ(maximum, 100000);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;
}

TEST_F(ScriptAppUi, CapsLockWithoutAnXDisplayReadsOffAndSwitchesNothing)
{
    lua("qxApp:SetCapsLock() caps = qxApp:IsCapsLock()");
    EXPECT_EQ(global("caps"), "false");
}

struct ScriptAppSsbUi : ScriptAppUi {
    void prepare() override
    {
        ScriptAppUi::prepare();
        modeCategory = 1;
    }
};

TEST_F(ScriptAppSsbUi, TheQsoObjectReadsTheEntryLineOfAnSsbLog)
{
    type("DL1ABC");
    settleEvents(20);
    lua("phone = qxQso:IsModePhone() cw = qxQso:IsModeCw() d = qxQso:GetData() mode = d.mode call = d.callsign "
        "field = qxQso:IsCurrentFieldCallsign() empty = qxQso:IsCurrentFieldEmpty()");
    EXPECT_EQ(global("phone"), "true");
    EXPECT_EQ(global("cw"), "false");
    EXPECT_EQ(global("mode"), "SSB");
    EXPECT_EQ(global("call"), "DL1ABC");
    EXPECT_EQ(global("field"), "true");
    EXPECT_EQ(global("empty"), "false");
    key(Qt::Key_Space);
    settleEvents(20);
    // The zone is proposed after the report ("5914"); wiped, the report alone is no exchange.
    lua("exchange = qxQso:IsCurrentFieldExchange() nothing = qxQso:IsExchangeEmpty()");
    EXPECT_EQ(global("exchange"), "true");
    EXPECT_EQ(global("nothing"), "false") << LOG_getEntryQso(-1)->szRcvd;
    key(Qt::Key_K, Qt::ControlModifier);
    settleEvents(20);
    lua("nothing = qxQso:IsExchangeEmpty() fieldEmpty = qxQso:IsCurrentFieldEmpty()");
    EXPECT_EQ(global("nothing"), "true") << LOG_getEntryQso(-1)->szRcvd;
    EXPECT_EQ(global("fieldEmpty"), "true") << LOG_getEntryQso(-1)->szRcvd;
}

struct ScriptAppWpxUi : ScriptAppUi {
    void prepare() override
    {
        ScriptAppUi::prepare();
        contestId = 201; // CQ WPX: serial numbers
    }
};

TEST_F(ScriptAppWpxUi, SetSentSerialChangesTheEntryLineAndRepaintsIt)
{
    type("DL1ABC");
    settleEvents(50);
    const int paints = frame->EntryPaintCount();
    lua("qxQso:SetSentSerial(0)");
    EXPECT_NE(LOG_getEntryQso(-1)->nSerialSent, 0);
    lua("qxQso:SetSentSerial(25.9)");
    EXPECT_EQ(LOG_getEntryQso(-1)->nSerialSent, 25);
    settleEvents(50);
    EXPECT_GT(frame->EntryPaintCount(), paints);
    lua("serial = qxQso:GetData().serialSent");
    EXPECT_EQ(global("serial"), "25");
}

} // namespace

// The log's own scripts greet its opening and its closing: File > Close runs "onFileClose"
// on the closing log's script state, after the log was saved.
struct ScriptFileEventsUi : scriptuitest::ScriptUiTest {
    void prepare() override
    {
        scripts["onFileOpen"] = "opened = (opened or 0) + 1\n";
        scripts["onFileClose"] = "local f = io.open(os.getenv('XDG_RUNTIME_DIR') .. '/closed.txt', 'w')\n"
                                 "f:write('closed after ' .. tostring(opened) .. ' opening')\n"
                                 "f:close()\n";
    }
};

TEST_F(ScriptFileEventsUi, OpeningAndClosingTheLogRunTheirScriptsOnTheLogsState)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return global("opened") == "1"; }, 3000)) << global("opened");
    QAction* close = frame->findChild<QAction*>(QStringLiteral("57602"));
    ASSERT_TRUE(close);
    close->trigger();
    ASSERT_FALSE(frame->IsLogOpen());
    EXPECT_EQ(qxtest::readFile(dir.path() + "closed.txt"), "closed after 1 opening");
}

// A logged QSO reached with Ctrl+G and given another call without Enter: the files for the
// sponsor, written by File > Create log files... and by a script's WRITELOG, carry the QSO
// as it is stored; the edits stay on the row, to be stored or abandoned.
namespace {

struct ScriptWriterUi : scriptuitest::ScriptUiTest {
    void prepare() override
    {
        scripts["writer"] = "qxApp:TextCommand('WRITELOG')\nreturn QX_LUA_IGNORE_KEY\n";
        bindings = {{"Key0", "372 0"}, {"Argument0", ""}, {"Script0", "writer"}, {"TextCmd0", ""}}; // F5
    }
    void logQso(const char* call)
    {
        const int before = LOG_getQsoCount();
        type(call);
        key(Qt::Key_Space);
        key(Qt::Key_K, Qt::ControlModifier);
        type("15");
        key(Qt::Key_Return);
        settleEvents(20);
        ASSERT_EQ(LOG_getQsoCount(), before + 1) << call;
    }
};

TEST_F(ScriptWriterUi, FilesForTheSponsorHoldTheStoredQsoNotTheEditsOfItsRow)
{
    for (const char* call : {"OK1AAA", "DL1ABC", "OK1CCC"})
        logQso(call);
    const std::string base = dir.file("cqww");
    type("2");
    key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(LOG_getCursorIndex(), 1);
    key(Qt::Key_W, Qt::ControlModifier);
    type("OK9ZZZ");
    settleEvents(20);
    ASSERT_STREQ(LOG_getQso(1)->szLoggedCall, "OK9ZZZ");

    const struct {
        const char* how;
        std::function<void()> write;
    } ways[] = {
        {"File > Create log files...", [this] { frame->findChild<QAction*>(QStringLiteral("32828"))->trigger(); }},
        {"a script's WRITELOG", [this] { key(Qt::Key_F5); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        std::filesystem::remove(base + ".log");
        std::filesystem::remove(base + ".adi");
        qxtest::onModalWithin<CLogOutputConfigurationDlg>(10000, [](CLogOutputConfigurationDlg* d) { d->accept(); });
        way.write();
        ASSERT_TRUE(qxtest::waitFor([&] { return std::filesystem::exists(base + ".adi"); }, 10000));
        settleEvents(50);
        const std::string cabrillo = qxtest::readFile(base + ".log");
        const std::string adif = qxtest::readFile(base + ".adi");
        EXPECT_NE(cabrillo.find(" DL1ABC "), std::string::npos) << cabrillo;
        EXPECT_NE(adif.find("<CALL:6>DL1ABC"), std::string::npos) << adif;
        for (const std::string* file : {&cabrillo, &adif})
            EXPECT_EQ(file->find("OK9ZZZ"), std::string::npos) << *file;
        // The edits are still on the row.
        EXPECT_EQ(LOG_getCursorIndex(), 1);
        EXPECT_STREQ(LOG_getQso(1)->szLoggedCall, "OK9ZZZ");
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
