// The program as its start-up leaves it: the settings read and written by id, a band
// typed with no radio, keys routed from other threads, a self-spot warning from the LAN,
// the operator in the title and at closing, and the progress of a long log load. Every
// test starts the program through its own start-up function with the test's data root.
#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "app/ui/ui_wiring.h"
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/extended_dialog.h"
#include "foundation/ui/generic_string_dlg.h"
#include "keying/ui/message_commands.h"
#include "log/entry_window_link.h"
#include "network/gab_store.h"
#include "qtc/ui/qtc_receive_dlg.h"
#include "scripting/script_ui_hooks.h"
#include "foundation/ui/progress_wnd.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/progress_callback.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_trace.h"
#include "platform/post_queue.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/data_file_path.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "rules/config/contest_settings_form.h"
#include "rules/contest_ids.h"
#include "rules/ui/contest_settings_dlg.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "theme_icon.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

bool soundLibraryMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libportaudio") != std::string::npos)
            return true;
    return false;
}

// Taken before main, whatever the order the tests run in.
const bool g_soundLibraryMappedAtStart = soundLibraryMapped();

using qxtest::waitFor;
using qxtest::settle;
using qxtest::onModal;

void answerLine(const char* text, std::string* offered = nullptr)
{
    onModal<CGenericStringDlg>([text, offered](CGenericStringDlg* d) {
        if (offered)
            *offered = d->Edit()->text().toStdString();
        d->Edit()->setText(QString::fromLatin1(text));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Which of the main window's hand-outs are in place: one of each kind the wiring makes.
std::vector<bool> mainWindowHandedOut()
{
    auto installed = [](const auto& hook, const auto& fallback) { return hook.target_type() != fallback.target_type(); };
    return {LOG_entryWindowLink().hasWindow,
            CChildWnd::Context().mainWindow != nullptr,
            KEYINGUI_mainFrame() != nullptr,
            FRAME_textCommandOp(FRAMEOP_REPAINT) != 0,
            installed(SCRIPT_uiHooks().inputBox, tagSCRIPT_UI_HOOKS{}.inputBox),
            installed(QTCUI_receiveHooks().keyboardMode, tagQTC_RECEIVE_HOOKS{}.keyboardMode),
            installed(GAB_hooks().isMainMinimized, tagGAB_HOOKS{}.isMainMinimized),
            installed(CExtendedDialog::GetHooks().showHelp, CExtendedDialog::Hooks{}.showHelp)};
}

struct Program : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log = dir.file("cqww.qx4");
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::takePostedMessages();
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::string iniPath() const { return root + "cfg/qx.ini"; }
    std::string ini() const { return qxtest::readFile(iniPath()); }
    void writeIni(const std::string& text) { qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", text); }
    void writeCqwwLog()
    {
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        std::strcpy(header.szSentExchange, "14");
        header.nContestId = QX_CONTEST_CQWW_DX;
        header.nModeCategoryId = 0; // CW
        LOG_saveHeader(&header, log.c_str());
    }
    // Starts the program on the log named on its command line, as a user does.
    void startOnLog()
    {
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); }))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void type(const char* text) { QTest::keyClicks(entry(), QString::fromLatin1(text)); }
    void enter(const char* text)
    {
        type(text);
        QTest::keyClick(entry(), Qt::Key_Return);
        settle(30);
    }
    bool boxSaid(const std::string& part) const
    {
        for (const auto& b : boxes.boxes)
            if (contains(b.text, part))
                return true;
        return false;
    }
};

} // namespace

// The settings named by id work from the first start on: the log id counter, the choice of
// country file and the station profiles of the contest configuration dialog.
TEST_F(Program, SettingsByIdWorkInTheRealProgram)
{
    writeIni("[Log]\nCounter=41\n[DataFiles]\nCtyFile=0\n");
    std::string offered;
    bool dialogShown = false;
    // The dialog comes once the program has started, however long a loaded machine takes.
    qxtest::onModalWithin<CContestSettingsDlg>(60000, [&](CContestSettingsDlg* d) {
        dialogShown = true;
        qobject_cast<QLineEdit*>(d->Control(IDC_CS_CALLSIGN))->setText("F5XYZ");
        auto* contests = qobject_cast<QComboBox*>(d->Control(IDC_CS_CONTEST));
        contests->setCurrentIndex(contests->findData(QX_CONTEST_CQWW_DX));
        emit contests->activated(contests->currentIndex());
        qobject_cast<QLineEdit*>(d->Control(IDC_CS_EXCHANGE))->setText("14");
        auto* save1 = qobject_cast<QPushButton*>(d->Control(1104));
        answerLine("Home");
        QTest::mouseClick(save1, Qt::LeftButton);
        answerLine("Portable", &offered);
        QTest::mouseClick(save1, Qt::LeftButton, Qt::ShiftModifier);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // A new log named on the command line: the dialog sets it up.
    log = dir.file("new.qx4");
    startOnLog();
    ASSERT_TRUE(dialogShown);

    EXPECT_EQ(LOG_getLogId(), 42);
    EXPECT_TRUE(contains(ini(), "Counter=42")) << ini();
    EXPECT_FALSE(boxSaid("not found")) << "CtyFile=0 asks for CTY.DAT, which is there";

    EXPECT_EQ(offered, "Home");
    EXPECT_FALSE(boxSaid("You need to create a station"));
    EXPECT_EQ(APP_readSetting("StationInfo1", "StationInfoName", ""), "Portable");
    EXPECT_EQ(APP_readSetting("StationInfo1", "Callsign", ""), "F5XYZ");
    EXPECT_EQ(APP_readSetting("StationInfo", "Callsign", ""), "F5XYZ");
    EXPECT_FALSE(contains(ini(), "\n=F5XYZ")) << "every profile line has its key name";
}

// A first start on a system with hamradio-files: an empty data root, and the log opens
// without a single box, resolving calls with the installed cty.dat and offering calls of the
// installed MASTER.SCP, neither copied. The sound library is not loaded with the program.
TEST_F(Program, FirstStartReadsTheInstalledDataFilesInPlaceWithoutABox)
{
    EXPECT_FALSE(g_soundLibraryMappedAtStart);
    root = dir.path() + "fresh/";
    writeCqwwLog();
    startOnLog();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    tagCTY_ENTITY e;
    ASSERT_EQ(CTY_lookupCallsign("DL1ABC", &e), 1);
    EXPECT_EQ(e.nCqZone, 14);
    // The master file is read once the entry line has been drawn.
    ASSERT_TRUE(waitFor([] { return SCP_isLoading() == 0; }));
    EXPECT_TRUE(SCP_isInMasterFile("K1AR"));
    EXPECT_EQ(SCP_getMasterFile(-1, -1)->path, "/usr/share/hamradio-files/MASTER.SCP");
    EXPECT_FALSE(std::filesystem::exists(root + "countryFiles/CTY.DAT"));
    EXPECT_FALSE(std::filesystem::exists(root + "databases/MASTER.SCP"));
}

// The program's windows show the icon its desktop entry shows.
TEST_F(Program, TheWindowsShowTheIconOfTheDesktopMenu)
{
    frame = qxtest::startQx(root);
    ASSERT_TRUE(frame);
    qxtest::expectThemeIcon(frame->windowIcon(), "qx");
}

// With no radio a typed band moves the entry line to it, through the radio's band memory.
TEST_F(Program, ATypedBandSelectsTheBandWithoutARadio)
{
    writeCqwwLog();
    startOnLog();
    struct Case {
        const char* text;
        const char* band;
    };
    for (const Case& c : {Case{"40M", "40"}, Case{"20", "20"}, Case{"40", "40"}, Case{"15M", "15"}}) {
        enter(c.text);
        EXPECT_TRUE(waitFor([&c] { return LOG_getEntryQso(-1)->nBandID == TOOLS_getBandFromName(c.band); }, 1000))
            << c.text << " left band " << LOG_getEntryQso(-1)->nBandID;
        EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "") << c.text;
    }
    // The band memory of radio 1 keeps the frequency it went to.
    const int band40 = TOOLS_getBandFromName("40");
    const std::string memory = APP_readSetting("RADIO1", ("B" + std::to_string(band40) + "M0").c_str(), "");
    EXPECT_FALSE(memory.empty());
    EXPECT_EQ(TOOLS_getBandFromFrequency(uint32_t(std::stoul(memory))), band40) << memory;
}

// Keys that other parts of the program route (message 0x801E) reach the key road: the
// CW auto-send of the callsign presses Insert, and a key posted from another thread types.
TEST_F(Program, KeysRoutedByMessageTakeTheKeyRoad)
{
    writeCqwwLog();
    writeIni("[Options]\nCwAutoSendingEnabled=1\nCwAutoSending=0\n");
    startOnLog();
    type("DL1ABC");
    settle(50);
    const auto& actions = frame->HotKeyActions();
    EXPECT_NE(std::find(actions.begin(), actions.end(), "CKeyer::PlayMessage Insert"), actions.end());

    std::thread([] { platform::postMessage(QXM_ROUTE_KEY, 'K', 0); }).join();
    EXPECT_TRUE(waitFor([] { return std::strchr(LOG_getEntryQso(-1)->szLoggedCall, 'K') != nullptr; }, 1000))
        << LOG_getEntryQso(-1)->szLoggedCall;
}

// A SELFSPOT: frame from any station on the LAN warns on the status line; it neither
// blocks on a message box nor closes the program.
TEST_F(Program, ASelfSpotFromTheLanWarnsWithoutBlockingOrClosing)
{
    const int port = qxtest::freeUdpPort();
    ASSERT_NE(port, 0);
    writeIni("[Interfaces]\nETHERNET=1 127.255.255.255 " + std::to_string(port) + "\n");
    writeCqwwLog();
    startOnLog();
    settle(100);
    NETWORK_resetDropCounts();
    CEtherNetwork far;
    ASSERT_EQ(far.Open("127.255.255.255", port), 1);
    std::string text = "SELFSPOT: \"FAR\" \"\"";
    PROTOCOL_seal(text);
    ASSERT_EQ(far.SendFrame(text.c_str(), text.size() + 1), 1);
    ASSERT_TRUE(waitFor([] { return NETWORK_getDropCounts().accepted > 0; }));
    EXPECT_TRUE(waitFor([this] { return contains(frame->StatusText(2), "Self-spotting is strongly discouraged"); }))
        << frame->StatusText(2);
    settle(200);
    EXPECT_FALSE(boxSaid("Self-spotting"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->IsLogOpen());
}

// The operator logged in at this computer shows in the title, is the operator whose name
// the OPNAME command edits, and is logged out when the log closes.
TEST_F(Program, TheLoggedInOperatorIsInTheTitleAndLoggedOutOnClose)
{
    writeCqwwLog();
    const std::string ops = dir.file("cqww.ops");
    qxtest::writeFile(ops, "#\n# VERSION 100\n#\nF6ABC    JOE            \"\" \"\"\n");
    startOnLog();
    EXPECT_EQ(frame->windowTitle().toStdString(), "QX - cqww.qx4 [STN1]");
    enter("JOE"); // a nickname logs its operator in
    EXPECT_TRUE(waitFor([this] { return frame->windowTitle().toStdString() == "QX - cqww.qx4 [STN1 op: F6ABC]"; }))
        << frame->windowTitle().toStdString();
    EXPECT_TRUE(contains(qxtest::readFile(ops), "\"STN1\" \"STN1\"")) << qxtest::readFile(ops);

    std::string offered;
    answerLine("JEAN", &offered);
    platform::postMessage(QX_WM_COMMAND, 33373); // "Edit current op. name..."
    settle(300);
    EXPECT_EQ(offered, "JOE");
    EXPECT_TRUE(contains(qxtest::readFile(ops), "F6ABC    JEAN ")) << qxtest::readFile(ops);

    ASSERT_TRUE(frame->CloseLog());
    EXPECT_TRUE(contains(qxtest::readFile(ops), "\"STN1\" \"\"")) << "logged out: " << qxtest::readFile(ops);
}

// Loading a long log shows the progress window (it keeps its place in the settings); a
// load done within the pump interval makes none.
TEST_F(Program, LoadingALongLogShowsItsProgress)
{
    // Only the log's load: the installed master file would show its own progress.
    const std::string installed = REFDATA_installedFolder();
    REFDATA_setInstalledFolder("");
    writeCqwwLog();
    startOnLog();
    for (int i = 0; i < 60; ++i) {
        char call[16];
        std::snprintf(call, sizeof call, "DL%d%c%c%c", i % 10, 'A' + i / 26 % 26, 'A' + i % 26, 'Q');
        type(call);
        QTest::keyClick(entry(), Qt::Key_Space);
        enter("14");
    }
    ASSERT_EQ(LOG_getQsoCount(), 60);
    ASSERT_TRUE(frame->CloseLog());
    EXPECT_FALSE(contains(ini(), "[Progress]"));
    frame->SetLastLog(log);
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
    EXPECT_EQ(LOG_getQsoCount(), 60);
    // A machine that stalled the load for the whole interval may rightly have shown it.
    if (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(90)) {
        EXPECT_FALSE(contains(ini(), "[Progress]")) << "a window for a short load";
    }
    // A load that lasts: the window comes with the first pump.
    CProgressCallback* progress = LOG_getProgressCallback();
    ASSERT_NE(progress, nullptr);
    progress->Begin("Loading QSO (cqww.qx4)", "In progress...", 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(progress->Step());
    bool shown = false;
    for (QWidget* w : QApplication::allWidgets())
        shown |= dynamic_cast<CProgressWnd*>(w) && w->isVisible();
    EXPECT_TRUE(shown);
    progress->End();
    EXPECT_TRUE(contains(ini(), "[Progress]")) << ini();
    REFDATA_setInstalledFolder(installed);
}

// The load's progress window runs the event loop a few times a second, the first time only
// once the load has lasted that long: a short load is never interrupted by other work.
TEST_F(Program, TheLoadProgressPumpsOnlyOnceTheLoadHasLastedAWhile)
{
    frame = qxtest::startQx(root);
    ASSERT_TRUE(frame);
    CProgressCallback* progress = LOG_getProgressCallback();
    ASSERT_NE(progress, nullptr);
    bool ran = false;
    const auto began = std::chrono::steady_clock::now();
    progress->Begin("Loading QSO (cqww.qx4)", "In progress...", 10);
    QTimer::singleShot(0, [&ran] { ran = true; });
    EXPECT_TRUE(progress->Step());
    // A machine that stalled this thread for the whole interval may rightly have pumped.
    if (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(90)) {
        EXPECT_FALSE(ran) << "pumped at the load's first step";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(progress->Step());
    EXPECT_TRUE(ran) << "no pump after 150 ms of loading";
    progress->End();
}

// The main window is handed to the rest of the program by the start-up wiring alone, and
// taken back when it goes: a window built by itself reaches nobody.
TEST_F(Program, OnlyTheStartUpWiringHandsOutTheMainWindowAndItIsTakenBackWhenTheWindowGoes)
{
    const std::vector<bool> all(8, true), none(8, false);
    frame = qxtest::startQx(root);
    ASSERT_TRUE(frame);
    EXPECT_EQ(mainWindowHandedOut(), all);
    EXPECT_EQ(CChildWnd::Context().mainWindow, entry());
    frame.reset();
    EXPECT_EQ(mainWindowHandedOut(), none);

    frame = std::make_unique<qxui::CQxFrame>();
    EXPECT_EQ(mainWindowHandedOut(), none);
    qxui::installFrameWiring(*frame);
    EXPECT_EQ(mainWindowHandedOut(), all);
}
