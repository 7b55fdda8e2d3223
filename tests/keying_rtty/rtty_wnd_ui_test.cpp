// The RTTY windows (23, 24) in the real main window with a CQ WW RTTY log: the window
// shell, the start step's states and status lines, the settings dialog, the buttons, the
// modem's text in the display and the stream log, clicked words into the entry line; with
// a scripted modem behind the link interface, and end to end with the fldigi link and
// the loopback fake fldigi as the program the window starts.
#include "keying/rtty/ui/rtty_setup_dlg.h"
#include "keying/rtty/ui/rtty_wnd.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "scripted_modem.h"

#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/file/log_accessors.h"
#include "maps/pileup.h"
#include "output/output_log_fixture.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "refdata/scp/scp_files.h"
#include "scripting/lua_engine.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"
#include "../ports/serial_peers.h"
#include "x_server.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <map>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qxtest;

namespace {

const std::string kFake = std::string(QX_TEST_DATA) + "/../keying_rtty/fake_fldigi.py";

// The environment the started fldigi inherits (its X server's display, a home of the
// test's own), put back after.
struct EnvOverride {
    std::string name;
    std::string old;
    bool had = false;
    EnvOverride(const char* n, const std::string& value) : name(n)
    {
        if (const char* v = std::getenv(n)) {
            had = true;
            old = v;
        }
        setenv(n, value.c_str(), 1);
    }
    ~EnvOverride()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

struct RttyWindows : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::vector<ScriptedModem*> modems; // owned by the windows, deleted when a link closes
    std::vector<std::shared_ptr<ModemRecord>> records; // what each modem was asked, kept past its close
    std::vector<std::string> programs;  // what each start was asked to run
    std::vector<std::pair<int, int>> linked; // each start's radio, and radio 1's start state then
    std::vector<platform::PostedMessage> watched;
    std::string logPath;

    // The windows behind the scripted modem, or with `realLink` behind the fldigi link as
    // main has them: from the start, as the frame's slower step may start a modem while the
    // log opens.
    void start(int modeCategory, const std::string& ini = "", bool realLink = false)
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "databases/") + "MASTER.SCP", readFile("/usr/share/hamradio-files/MASTER.SCP"));
        writeFile(dataFolder(root, "cfg/") + "qx.ini", "[RADIO1]\nInit=5 5\n[RADIO2]\nInit=5 5\n" + ini);
        outtest::Station station;
        station.modeCategory = modeCategory;
        logPath = dir.file("rtty.qx4");
        writeFile(logPath, outtest::logBytes(station, {}));
        if (realLink)
            CRttyWnd::SetLinkFactory(nullptr);
        else
            CRttyWnd::SetLinkFactory([this](int radio, const tagRTTY_MODEM_SETTINGS&, const std::string& program) {
                programs.push_back(program);
                linked.emplace_back(radio, window(0) ? window(0)->GetStartState() : -1);
                auto modem = std::make_unique<ScriptedModem>();
                modems.push_back(modem.get());
                records.push_back(modem->record);
                return modem;
            });
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->onPostedMessage = [this](const platform::PostedMessage& m) { watched.push_back(m); };
        frame->SetLastLog(logPath);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        // The master file is read once the entry line has been drawn, at the machine's speed:
        // the bound is a hang's.
        ASSERT_TRUE(waitFor([] { return SCP_isLoading() == 0; }, 30000));
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        frame.reset();
        CRttyWnd::SetLinkFactory(nullptr);
        CRttyWnd::QtcReceiveState() = [] { return 0; };
        RTTY_setLogging(0, false);
        SCP_close();
        unsetenv("XDG_RUNTIME_DIR");
    }
    CRttyWnd* window(int radio) const
    {
        return static_cast<CRttyWnd*>(frame->GetChildWindow(radio ? QX_WND_RTTY2 : QX_WND_RTTY1));
    }
    static std::string lineText(const CRttyWnd* w, int ring)
    {
        std::string text = w->Display()->Rtty().Line(ring)->text;
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // Every line of the display up to the current one.
    static std::vector<std::string> shown(const CRttyWnd* w)
    {
        std::vector<std::string> out;
        for (int i = 0; i <= w->Display()->Rtty().CurrentLine(); ++i)
            out.push_back(lineText(w, i));
        return out;
    }
    static bool hasLine(const CRttyWnd* w, const std::string& text)
    {
        const std::vector<std::string> lines = shown(w);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    static std::vector<platform::PostedMessage> taken() { return platform::takePostedMessages(); }
    static bool has(const std::vector<platform::PostedMessage>& v, uint32_t message, uintptr_t w, intptr_t l)
    {
        return std::any_of(v.begin(), v.end(), [&](const platform::PostedMessage& m) {
            return m.message == message && m.wParam == w && m.lParam == l;
        });
    }
};

TEST_F(RttyWindows, TheWindowsComeUpWithTitlesColoursAndTwelveButtons)
{
    start(3);
    for (int radio : {0, 1}) {
        CRttyWnd* w = window(radio);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetRadio(), radio);
        EXPECT_EQ(w->GetSettingsSection(), radio ? "RTTY2" : "RTTY1");
        EXPECT_EQ(w->GetTitle(), radio ? "RTTY (radio 2)" : "RTTY (radio 1)");
        ASSERT_EQ(w->Colors().size(), 10u);
        EXPECT_EQ(w->Colors()[5], childwnd::rgb(0, 0, 255));
        EXPECT_EQ(w->Colors()[9], childwnd::rgb(128, 255, 128));
        const char* labels[] = {"Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "Ins", "+", "Alt+K", "(C)"};
        for (int i = 0; i < RTTY_BUTTON_COUNT; ++i)
            EXPECT_EQ(w->Button(i)->text().toStdString(), labels[i]);
        // A button's width apart (36 pixels, more where the face needs it for "Alt+K"), 5
        // more after the first button and after each of 7 to 10.
        const int width = w->ButtonRect(0).width();
        EXPECT_GE(width, 36);
        for (int i = 0; i < RTTY_BUTTON_COUNT; ++i)
            EXPECT_GE(width, w->Button(i)->fontMetrics().horizontalAdvance(w->Button(i)->text()));
        EXPECT_EQ(w->ButtonRect(1).left() - w->ButtonRect(0).left(), width + 5);
        EXPECT_EQ(w->ButtonRect(7).left() - w->ButtonRect(6).left(), width);
        EXPECT_EQ(w->ButtonRect(8).left() - w->ButtonRect(7).left(), width + 5);
        EXPECT_EQ(w->ButtonRect(11).left() - w->ButtonRect(10).left(), width + 5);
        EXPECT_EQ(w->ButtonRect(0).bottom(), w->ClientRect().bottom());
        EXPECT_LT(w->Display()->geometry().bottom(), w->ButtonRect(0).top());
        EXPECT_GE(w->Display()->geometry().bottom(), w->ClientRect().bottom() - RTTY_STRIP_HEIGHT - 1);
    }
    // The Windows menu shows it; the strip shows the entry's callsign.
    frame->OnCommand(33225);
    ASSERT_TRUE(waitFor([&] { return window(0)->isVisible(); }));
    std::strcpy(LOG_getEntryQso(-1)->szLoggedCall, "DL1ABC");
    window(0)->repaint();
    EXPECT_EQ(window(0)->StripText().substr(0, 14), "DL1ABC        ");
}

TEST_F(RttyWindows, TheStartStepLinksRadioOneThenRadioTwoAndReportsFailures)
{
    start(3, "[RTTY]\nRun MMTTY=1\n");
    CRttyWnd* one = window(0);
    CRttyWnd* two = window(1);
    // The frame's slower step starts radio 1's modem, and radio 2's only once radio 1's
    // answered. It runs while the log opens too, so it may have begun before start() ended.
    ASSERT_TRUE(waitFor([&] { return two->GetStartState() == RTTY_START_DONE; }, 30000))
        << "the slower step never linked radio 2; links made: " << linked.size();
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0].first, 0);
    EXPECT_EQ(linked[1].first, 1);
    EXPECT_EQ(linked[1].second, RTTY_START_DONE) << "radio 2 was started before radio 1 answered";
    EXPECT_EQ(programs[0], "/usr/bin/fldigi"); // empty path: the system's fldigi, when installed
    EXPECT_TRUE(one->IsModemReady());
    EXPECT_EQ(one->ModemIdentity(), "Scripted modem 1.0");
    EXPECT_TRUE(hasLine(one, "*** fldigi: Done! (Scripted modem 1.0)"));
    EXPECT_EQ(one->StartModem(), RTTY_START_DONE) << "a done step starts nothing again";
    EXPECT_EQ(two->StartModem(), RTTY_START_DONE);
    EXPECT_EQ(modems.size(), 2u);

    // The inbound failures: each ends the start in state 3 with its plain status line.
    struct Case {
        const char* path; // another one each time, so that the window starts again
        int kind;
        std::string text, shown;
    };
    const std::vector<Case> cases = {
        {"/bin/false", RTTY_LINK_START_FAILED, "No such file or directory", "*** fldigi: Program not found!"},
        {"/bin/true", RTTY_LINK_NO_ANSWER, "Connection refused", "*** fldigi: Not answering at port 7362!"},
        {"/bin/echo", RTTY_LINK_STATUS, "fldigi: fldigi 3.0 does not offer tx.get_data, link refused!",
         "*** fldigi: fldigi 3.0 does not offer tx.get_data, link refused!"},
    };
    for (const Case& c : cases) {
        QxSettings().WriteSettingStringByName("RTTY", "MMTTY Path Radio 1", c.path);
        one->ApplySettings();
        ASSERT_EQ(one->GetStartState(), RTTY_START_PENDING);
        ASSERT_EQ(one->StartModem(), RTTY_START_STARTED);
        modems.back()->sink = nullptr;
        one->OnModemEvent({c.kind, 0, c.text});
        EXPECT_EQ(one->GetStartState(), RTTY_START_DONE);
        EXPECT_TRUE(hasLine(one, c.shown)) << c.shown;
    }
    // No path and no fldigi installed: only an fldigi already running could answer.
    CRttyWnd::DefaultProgram() = dir.file("no-fldigi");
    QxSettings().WriteSettingStringByName("RTTY", "MMTTY Path Radio 1", "");
    one->ApplySettings();
    ASSERT_EQ(one->StartModem(), RTTY_START_STARTED);
    EXPECT_EQ(programs.back(), "");
    one->OnModemEvent({RTTY_LINK_NO_ANSWER, 0, "Connection refused"});
    EXPECT_EQ(one->GetStartState(), RTTY_START_DONE);
    EXPECT_TRUE(hasLine(one, "*** fldigi: Path to the program not set!"));
    CRttyWnd::DefaultProgram() = "/usr/bin/fldigi";
}

TEST_F(RttyWindows, NothingStartsWithoutRunOrOutsideRttyAndSettingsRestartOnlyOnChange)
{
    start(3);
    EXPECT_EQ(window(0)->StartModem(), RTTY_START_DONE) << "Run MMTTY is off";
    EXPECT_TRUE(modems.empty());
    // A changed path, or Run switched on, starts again; the same settings do not.
    QxSettings().WriteSettingBool(SECTION_RTTY, KEY_RTTY_RunMMTTY, 1);
    window(0)->ApplySettings();
    EXPECT_EQ(window(0)->GetStartState(), RTTY_START_PENDING);
    window(0)->StartModem();
    ASSERT_TRUE(waitFor([&] { return window(0)->IsModemReady(); }));
    window(0)->ApplySettings();
    EXPECT_EQ(window(0)->GetStartState(), RTTY_START_DONE);
    EXPECT_TRUE(records[0]->Calls().empty());
    QxSettings().WriteSettingString(SECTION_RTTY, KEY_RTTY_MMTTYPathRadio1, "/opt/fldigi");
    window(0)->ApplySettings();
    EXPECT_EQ(window(0)->GetStartState(), RTTY_START_PENDING);
    EXPECT_EQ(records[0]->Calls(), std::vector<std::string> {"close"});
    EXPECT_FALSE(window(0)->IsModemReady());
    EXPECT_TRUE(hasLine(window(0), "*** fldigi: Exiting..."));
    window(0)->StartModem();
    EXPECT_EQ(programs.back(), "") << "a path that is not there: attach only";
}


TEST_F(RttyWindows, ModemTextAppearsInItsColoursIsCountedAndIsStreamLogged)
{
    start(3, "[RTTY]\nRun MMTTY=1\nLogging=1\n");
    RTTY_loadSettings();
    CRttyWnd* w = window(0);
    frame->OnCommand(33225);
    ASSERT_TRUE(waitFor([&] { return w->isVisible(); }));
    w->StartModem();
    ASSERT_TRUE(waitFor([&] { return w->IsModemReady(); }));
    ScriptedModem& modem = *modems[0];
    modem.Receive("CQ TEST DE DL1ABC");
    ASSERT_TRUE(waitFor([&] { return hasLine(w, "CQ TEST DE DL1ABC"); }));
    watched.clear();
    w->SetTransmit(1);
    for (char c : std::string("DL1ABC 599 14"))
        w->SendChar(c);
    ASSERT_TRUE(waitFor([&] { return hasLine(w, "DL1ABC 599 14"); }));
    EXPECT_TRUE(w->IsModemTransmitting());
    EXPECT_TRUE(w->IsTransmitRequested());
    const CRttyDisplayText& text = w->Display()->Rtty();
    const int ring = text.CurrentLine();
    EXPECT_EQ(text.Line(ring)->attribute[0], RTTY_ATTR_TRANSMITTED);
    EXPECT_EQ(text.Line(ring - 1)->attribute[0], RTTY_ATTR_RECEIVED) << "the transmit change broke the line";
    // Each transmitted character is counted to the keyer.
    ASSERT_TRUE(waitFor([&] {
        return std::count_if(watched.begin(), watched.end(), [](auto& m) { return m.message == QXM_RTTY_VALUES; }) == 13;
    }));
    EXPECT_TRUE(has(watched, QXM_RTTY_VALUES, 0, 'D'));
    // A change of the transmit state refreshes the secondary radio window.
    taken();
    w->OnModemEvent({RTTY_LINK_TX_STATE, 0, ""});
    EXPECT_TRUE(has(taken(), platform::WM_APP, QX_WND_SECONDARYRADIO, 0));
    EXPECT_EQ(w->Display()->GetColumn(), 0);
    w->StopTransmit();
    EXPECT_FALSE(w->IsTransmitRequested());

    // The stream log beside the log file: a START block at show, the two lines.
    window(0)->FlushLogLine();
    const std::string stream = readFile(dir.file("rtty.ry1"));
    EXPECT_NE(stream.find("## < LOG START >\n\n< CQ TEST DE DL1ABC\n> DL1ABC 599 14\n"), std::string::npos) << stream;
    EXPECT_EQ(stream.rfind("\n## ", 0), 0u);
    // Hidden: STOP; the toggle off writes nothing more once hidden.
    frame->OnCommand(33225);
    ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }));
    EXPECT_NE(readFile(dir.file("rtty.ry1")).find("## < LOG STOP >\n\n"), std::string::npos);
    // Toggling with the window shown: a STOP block and logging off (saved); again: START.
    frame->OnCommand(33225);
    ASSERT_TRUE(waitFor([&] { return w->isVisible(); }));
    const size_t before = readFile(dir.file("rtty.ry1")).size();
    RTTY_toggleStreamLogging();
    EXPECT_EQ(RTTY_getLogging(), 0);
    const std::string after = readFile(dir.file("rtty.ry1"));
    EXPECT_NE(after.find("< LOG STOP >", before), std::string::npos);
    RTTY_toggleStreamLogging();
    EXPECT_EQ(RTTY_getLogging(), 1);
    int saved = 0;
    QxSettings().GetSettingInt(SECTION_RTTY, KEY_RTTY_Logging, 0, saved);
    EXPECT_EQ(saved, 1);
    // The settings dialog's OK reloads the flags; the window stays in the list.
    QxSettings().WriteSettingBool(SECTION_RTTY, KEY_RTTY_Logging, 1);
    RTTY_loadSettings();
    EXPECT_EQ(CRttyWnd::Windows().size(), 2u);
}

TEST_F(RttyWindows, ButtonsPostTheirKeysAndAClickActivatesTheRadio)
{
    start(3);
    CRttyWnd* w = window(1);
    frame->OnCommand(33226);
    ASSERT_TRUE(waitFor([&] { return w->isVisible(); }));
    taken();
    struct Case {
        int button;
        Qt::KeyboardModifiers modifiers;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    const std::vector<Case> cases = {
        {0, {}, QXM_ROUTE_KEY, 27, 0},
        {3, {}, QXM_MESSAGE_KEY, 370, 1},
        {3, Qt::ShiftModifier, WM_KEYDOWN, 0x72, 0xFFFF}, // F3
        {8, {}, QXM_MESSAGE_KEY, 301, 1},
        {8, Qt::ShiftModifier, WM_KEYDOWN, 0x2D, 0xFFFF}, // Insert
        {9, Qt::ShiftModifier, QXM_ROUTE_KEY, '+', 0},
        {10, Qt::ShiftModifier, QXM_MESSAGE_KEY, 331, 1},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(w->Button(c.button), Qt::LeftButton, c.modifiers);
        const std::vector<platform::PostedMessage> posted = taken();
        EXPECT_TRUE(has(posted, c.message, c.wParam, c.lParam)) << c.button << " " << c.modifiers;
        EXPECT_TRUE(has(posted, QXM_FOCUS_MAIN, 0, 0)) << "the release gives the entry line the keyboard";
    }
    // (C) writes the pending log line and clears the display.
    w->OnModemEvent({RTTY_LINK_RECEIVED, 'K', ""});
    QTest::mouseClick(w->Button(11), Qt::LeftButton);
    EXPECT_EQ(w->Display()->GetColumn(), 0);
    EXPECT_EQ(w->StreamLog().PendingLine(), "");

    // With the option on and an SO2R technique, a click makes the window's radio current.
    RADIO_selectRadio(0, 1);
    QxSettings().WriteSettingBool(SECTION_RTTY, KEY_RTTY_ActivateRadioOnClick, 1);
    RTTY_loadSettings();
    SO2R_setTechnique(0);
    QTest::mouseClick(w->Button(1), Qt::LeftButton);
    EXPECT_EQ(RADIO_getCurrentRadio(), 0) << "no technique";
    SO2R_setTechnique(1);
    QTest::mouseClick(w->Display(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(RADIO_getCurrentRadio(), 1);
    SO2R_setTechnique(0);
    RADIO_selectRadio(0, 1);
}

TEST_F(RttyWindows, TheContextMenuOffersInvertActivateAndStreamLogging)
{
    start(3);
    CRttyWnd* w = window(0);
    frame->OnCommand(33225);
    ASSERT_TRUE(waitFor([&] { return w->isVisible(); }));
    SO2R_setTechnique(0);
    struct Item {
        bool enabled, checked;
    };
    std::map<std::string, Item> items;
    QTimer::singleShot(50, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (QAction* a : popup->actions())
                items[a->text().toStdString()] = {a->isEnabled(), a->isChecked()};
            popup->close();
        }
    });
    // A right press on the display opens the window's menu.
    const QPoint at(10, 10);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->Display()->mapToGlobal(at));
    QCoreApplication::sendEvent(w->Display(), &menu);
    ASSERT_TRUE(items.count("Invert"));
    EXPECT_FALSE(items["Invert"].enabled) << "no selection";
    EXPECT_FALSE(items["Activate radio on click in the window"].enabled) << "no SO2R technique";
    EXPECT_TRUE(items.count("Stream logging"));
    EXPECT_FALSE(items["Stream logging"].checked);
    // Its commands.
    w->OnActivateOnClick();
    EXPECT_EQ(RTTY_getActivateOnClick(), 1);
    int saved = 0;
    QxSettings().GetSettingInt(SECTION_RTTY, KEY_RTTY_ActivateRadioOnClick, 0, saved);
    EXPECT_EQ(saved, 1);
    w->OnActivateOnClick();
    EXPECT_EQ(RTTY_getActivateOnClick(), 0);
}

TEST_F(RttyWindows, ClickedWordsFillTheEntryAndAMiddleClickFeedsThePartnerList)
{
    start(3);
    CRttyWnd* w = window(0);
    tagQSO_v4* q = LOG_getEntryQso(-1);
    ASSERT_NE(q, nullptr);
    std::strcpy(q->szRcvd, "599");
    taken();
    w->OnTextClicked("DL1ABC 59914 ZZZ");
    EXPECT_STREQ(q->szLoggedCall, "DL1ABC");
    EXPECT_STREQ(q->szRcvd, "59914") << "the leading 599 is cut, the report stays";
    EXPECT_TRUE(has(taken(), QXM_TX_ABORTED, 0, 0));
    w->OnTextClicked("05");
    EXPECT_STREQ(q->szRcvd, "59905");
    // A state of W/VE is CQ WW RTTY's second exchange: the misc-info field.
    ASSERT_GE(LOG_getEntryFieldIndex(FIELD_INFO), 0);
    w->OnTextClicked("MA");
    EXPECT_STREQ(q->szMiscInfo, "MA");
    EXPECT_STREQ(q->szRcvd, "59905");

    // In WAE a QTC header goes to the QTC receive window when there is one (the main
    // window hands it on; the QTC tests follow it there), not into the entry line.
    int asked = 0;
    CRttyWnd::QtcReceiveState() = [&asked] { ++asked; return 2; };
    w->OnTextClicked("1234 DL1ABC 123");
    EXPECT_EQ(asked, 1);
    EXPECT_STREQ(q->szLoggedCall, "DL1ABC");
    EXPECT_STREQ(q->szRcvd, "59905");
    EXPECT_STREQ(q->szMiscInfo, "MA");
    CRttyWnd::QtcReceiveState() = [] { return 0; };

    w->OnTextMiddleClicked("K1XYZ");
    EXPECT_STREQ(PILEUP_getCall(0), "K1XYZ");
    w->OnTextMiddleClicked("599");
    EXPECT_STRNE(PILEUP_getCall(0), "599");
}

// A script grabs the callsign the receive window highlights, as the message macro does.
TEST_F(RttyWindows, AScriptGrabsTheHighlightedCallsignIntoAnEmptyEntry)
{
    start(3, "[RTTY]\nRun MMTTY=1\n");
    CRttyWnd* one = window(0);
    frame->OnCommand(33225); // Windows > RTTY: the display marks the calls it paints
    ASSERT_TRUE(waitFor([&] { return one->isVisible(); }));
    one->StartModem();
    ASSERT_TRUE(waitFor([&] { return one->GetStartState() == RTTY_START_DONE && one->IsModemReady(); }));
    modems[0]->Receive("CQ CQ DL1ABC DL1ABC TEST\n");
    ASSERT_TRUE(waitFor([&] { return hasLine(one, "CQ CQ DL1ABC DL1ABC TEST"); }));
    one->Display()->Rtty().MarkNewestLines(); // as its paint does
    frame->Keyer()->SetMode(2);
    lua_State* L = LUA_getState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(luaL_dostring(L, "qxKeyer:GrabHighlightedCallsign(0)"), 0) << lua_tostring(L, -1);
    ASSERT_TRUE(waitFor([] { return std::strcmp(LOG_getEntryQso(0)->szLoggedCall, "DL1ABC") == 0; }, 2000))
        << LOG_getEntryQso(0)->szLoggedCall;
}

TEST_F(RttyWindows, TheSetupDialogReadsAndWritesItsNineKeys)
{
    start(3);
    {
        CRttySetupDlg dialog(frame.get());
        // Missing keys: as the windows run.
        EXPECT_FALSE(dialog.ActivateBox()->isChecked());
        EXPECT_TRUE(dialog.SingleClickBox()->isChecked());
        EXPECT_TRUE(dialog.InsertBox()->isChecked());
        EXPECT_TRUE(dialog.FavourBox()->isChecked());
        EXPECT_TRUE(dialog.StayOnTopBox()->isChecked());
        EXPECT_FALSE(dialog.SmallWindowBox()->isChecked());
        EXPECT_FALSE(dialog.RunBox()->isChecked());
        // MMTTY's window options have nothing to act on in fldigi: said, and greyed.
        for (QCheckBox* box : {dialog.SmallWindowBox(), dialog.StayOnTopBox()}) {
            EXPECT_FALSE(box->isEnabled());
            EXPECT_TRUE(box->text().contains(QStringLiteral("MMTTY only, no fldigi option"))) << box->text().toStdString();
        }
        EXPECT_FALSE(dialog.PathBox(0)->isEnabled());
        EXPECT_TRUE(dialog.BrowseButton(0)->isEnabled());
        dialog.RunBox()->setChecked(true);
        EXPECT_TRUE(dialog.PathBox(1)->isEnabled());
        dialog.InsertBox()->setChecked(false);
        EXPECT_FALSE(dialog.FavourBox()->isEnabled());
        dialog.PathBox(0)->setText(QStringLiteral("/opt/one/fldigi"));
        dialog.PathBox(1)->setText(QStringLiteral("/opt/two.d/fldigi"));
        std::vector<std::string> folders;
        CRttySetupDlg::BrowseHook() = [&](const std::string& folder, const std::string&) {
            folders.push_back(folder);
            return std::string("/usr/local/bin/fldigi");
        };
        dialog.OnBrowse(1);
        CRttySetupDlg::BrowseHook() = nullptr;
        EXPECT_EQ(folders, std::vector<std::string> {"/opt/two.d"});
        EXPECT_EQ(dialog.PathBox(1)->text().toStdString(), "/usr/local/bin/fldigi");
        dialog.SmallWindowBox()->setChecked(true);
        dialog.accept();
    }
    std::string path;
    QxSettings().GetSettingString(SECTION_RTTY, KEY_RTTY_MMTTYPathRadio1, "", path);
    EXPECT_EQ(path, "/opt/one/fldigi");
    QxSettings().GetSettingString(SECTION_RTTY, KEY_RTTY_MMTTYPathRadio2, "", path);
    EXPECT_EQ(path, "/usr/local/bin/fldigi");
    const std::pair<unsigned, int> flags[] = {{KEY_RTTY_RunMMTTY, 1},         {KEY_RTTY_InsertGrabing, 0},
                                              {KEY_RTTY_SingleClickGrabing, 1}, {KEY_RTTY_ActivateRadioOnClick, 0},
                                              {KEY_RTTY_MMTTYSmallWindow, 1},   {KEY_RTTY_MMTTYStayOnTop, 1},
                                              {KEY_RTTY_InsertFavorsMultipliers, 1}};
    for (auto [key, value] : flags) {
        int v = -1;
        QxSettings().GetSettingInt(SECTION_RTTY, key, -1, v);
        EXPECT_EQ(v, value) << key;
    }
    EXPECT_EQ(CRttySetupDlg::InitialFolder("fldigi"), "fldigi");
    EXPECT_EQ(CRttySetupDlg::InitialFolder("/usr/bin"), "/usr/bin");

    // The Options menu reaches it; OK applies the settings to the windows.
    QAction* item = frame->findChild<QAction*>(QStringLiteral("cmd33257"));
    ASSERT_NE(item, nullptr);
    onModal<CRttySetupDlg>([](CRttySetupDlg* d) {
        d->PathBox(0)->setText(QStringLiteral("/opt/other/fldigi"));
        d->accept();
    });
    item->trigger();
    EXPECT_EQ(window(0)->GetStartState(), RTTY_START_PENDING);
    QxSettings().GetSettingString(SECTION_RTTY, KEY_RTTY_MMTTYPathRadio1, "", path);
    EXPECT_EQ(path, "/opt/other/fldigi");
}

// End to end: the window starts the fake fldigi as its program, through the fldigi link.
TEST_F(RttyWindows, TheWindowStartsFldigiAndShowsItsText)
{
    const int port = freeLoopbackPort();
    start(3, "[RTTY]\nRun MMTTY=1\nMMTTY Path Radio 1=" + kFake + "\nFldigi Port Radio 1=" + std::to_string(port) + "\n",
          true);
    CRttyWnd* w = window(0);
    // Started here, unless the frame's slower step was first.
    EXPECT_NE(w->StartModem(), RTTY_START_PENDING);
    ASSERT_TRUE(waitForPeerListening(port)) << testing::PrintToString(shown(w));
    // Then the link's next try (a second apart at most) finds it.
    ASSERT_TRUE(waitFor([&] { return w->IsModemReady(); }, 10000)) << testing::PrintToString(shown(w));
    EXPECT_EQ(w->GetStartState(), RTTY_START_DONE);
    EXPECT_EQ(w->ModemIdentity(), "fldigi 4.1.23");
    w->SetTransmit(1);
    for (char c : std::string("TU 599 14"))
        w->SendChar(c);
    ASSERT_TRUE(waitFor([&] { return hasLine(w, "TU 599 14"); }));
    w->CloseModem(true);
    EXPECT_FALSE(loopbackPortOpen(port)) << "the started fldigi ends with the link";

    // A path that is not there and nothing at the port: said plainly, state 3.
    QxSettings().WriteSettingString(SECTION_RTTY, KEY_RTTY_MMTTYPathRadio1, dir.file("no-fldigi").c_str());
    w->ApplySettings();
    w->StartModem();
    ASSERT_TRUE(waitFor([&] { return w->GetStartState() == RTTY_START_DONE; }));
    EXPECT_TRUE(hasLine(w, "*** fldigi: Program not found!"));
}

} // namespace

// fldigi on a machine where it was never set up: the window prepares the radio's own
// configuration folder with the station's callsign before the first start, so the real
// fldigi skips its first-run wizard and answers; it ends with the link.
TEST_F(RttyWindows, AFreshFldigiStartsOnItsSeededFolderAndAnswers)
{
    if (access("/usr/bin/fldigi", X_OK) != 0 || access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "fldigi or Xvfb is not installed";
    XServer x; // the windows themselves run offscreen
    ASSERT_TRUE(x.start("800x600x24"));
    EnvOverride display("DISPLAY", x.display());
    EnvOverride home("HOME", dir.path()); // no fldigi of the user's to copy
    const int port = freeLoopbackPort();
    const std::string folder = dir.path() + "root/fldigi";
    EXPECT_FALSE(std::filesystem::exists(folder));
    start(3, "[RTTY]\nRun MMTTY=1\nFldigi Port Radio 1=" + std::to_string(port) + "\n", true);
    ASSERT_EQ(QxSettings().GetDataRoot() + "fldigi", folder);
    CRttyWnd* w = window(0);
    // Started here, unless the frame's slower step was first.
    ASSERT_NE(w->StartModem(), RTTY_START_PENDING);
    EXPECT_EQ(readFile(folder + "/fldigi_def.xml").find(std::string("<MYCALL>") + LOG_getMyCallsign() + "</MYCALL>") !=
                  std::string::npos,
              true);
    // A real fldigi's start (an X client setting up its sound, its waterfall and, the first
    // time, its FFT plans) is the machine's: with every core busy it took minutes. The link
    // keeps asking until it answers; the bound is a hang's.
    ASSERT_TRUE(waitFor([&] { return w->IsModemReady(); }, 300000)) << testing::PrintToString(shown(w));
    EXPECT_EQ(w->ModemIdentity().rfind("fldigi 4.", 0), 0u) << w->ModemIdentity();
    w->CloseModem(true);
    EXPECT_FALSE(loopbackPortOpen(port)) << "the started fldigi ends with the link";
}

TEST_F(RttyWindows, F1SendsTheExpandedCqThroughTheModemAndTheWindowShowsItTransmitted)
{
    start(3, "[RTTY]\nRun MMTTY=1\n");
    CRttyWnd* one = window(0);
    one->StartModem();
    ASSERT_TRUE(waitFor([&] { return one->GetStartState() == RTTY_START_DONE && one->IsModemReady(); }));
    ASSERT_EQ(LOG_getEntryQso(0)->nModeID, 2);
    MORSEMSG_setText(0, MORSEMSG_SET_RUN, "CQ $MYCALL TEST");
    QTest::keyClick(reinterpret_cast<QWidget*>(frame->EntryWindow()), Qt::Key_F1);
    // Transmit goes on, the characters go out and come back as the modem's echoes, and
    // transmit goes off once every echo is in.
    ASSERT_TRUE(waitFor([&] { return !modems[0]->Calls().empty() && modems[0]->Calls().back() == "rx"; }, 8000));
    EXPECT_EQ(modems[0]->Calls(), (std::vector<std::string> {"tx", "rx"}));
    EXPECT_TRUE(hasLine(one, "CQ F5XYZ TEST"));
    int ring = one->Display()->Rtty().CurrentLine();
    while (ring > 0 && lineText(one, ring) != "CQ F5XYZ TEST")
        --ring;
    EXPECT_EQ(int(one->Display()->Rtty().Line(ring)->attribute[0]), int(RTTY_ATTR_TRANSMITTED));
    EXPECT_EQ(frame->Keyer()->GetBackEndKind(), KEYER_BACKEND_DIGITAL);
    EXPECT_TRUE(frame->Keyer()->IsRttyBufferEmpty());
}
