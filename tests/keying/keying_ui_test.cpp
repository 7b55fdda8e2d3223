// The keyer on the real main window with a CQ WW CW log: the CW line of an "Other
// interface" port on a pseudo-terminal, the message edit box, the keys that play, stop and
// speed up, and the entry line's callsign reaching the keyer.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/ui/morse_message_dlg.h"
#include "keying_fixture.h"
#include "log/entry/entry_keys.h"
#include "log/log_file.h"
#include "log/log_header.h"
#include "log/qso_record.h"
#include "network/network_transport.h"
#include "test_support.h"
#include "ui_start.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace qxtest;

namespace {

template <typename F>
bool uiWaitFor(F done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct KeyingFrame : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    TimedLineRecorder lines;
    PtyPair pty{dir};
    std::string log;
    std::unique_ptr<qxui::CQxFrame> frame;
    CSerialLineDriver* previous = nullptr;
    int fd = -1;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        previous = SERIAL_setLineDriver(&lines);
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "cfg/") + "qx.ini",
                  "[Interfaces]\nCOM2=10 9600 3 0 0 0 0 2 1 0 0 0 \"-empty-\" 7000\nPTTOnDelay=0\n"
                  "[SerialDevices]\nCOM2=" + pty.a + "\n");
        log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        header.nContestId = 200;
        header.nModeCategoryId = 0;
        header.nCwSpeed = 24;
        LOG_saveHeader(&header, log.c_str());
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        ASSERT_TRUE(frame->IsLogOpen());
        ASSERT_NE(PORTS_getPortObject(1), nullptr);
        fd = PORTS_getPortObject(1)->GetHandle();
        ASSERT_EQ(MORSE_isRunning(), 1);
        lines.take();
    }
    void TearDown() override
    {
        frame.reset();
        NETWORK_closePorts(0);
        SERIAL_setLineDriver(previous);
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    std::string sent(int ms = 8000)
    {
        uiWaitFor([&] { return lineEdges(lines.peek(), fd, false).size() >= 2; }, ms);
        return decodeMorse(lineEdges(lines.take(), fd, true), 50); // 24 WPM
    }
};

} // namespace

TEST_F(KeyingFrame, TheEditBoxStoresAnUpperCaseMessageOfAtMost120CharactersInTheLog)
{
    std::string title, shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CMorseMessageDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        box->Edit()->selectAll();
        QTest::keyClicks(box->Edit(), "cq test f5xyz " + QString(130, 'x'));
        shown = box->Edit()->text().toStdString();
        box->ValidateButton()->click();
    });
    QTest::keyClick(entry(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(title, "Message associated with the key F3");
    ASSERT_EQ(shown.size(), 120u);
    EXPECT_EQ(shown.substr(0, 14), "CQ TEST F5XYZ ");
    EXPECT_EQ(MORSEMSG_getText(2, MORSEMSG_SET_RUN), shown);
    // Written to the log file at once, so the message travels with the log.
    const std::string file = readFile(log);
    EXPECT_NE(file.find(shown), std::string::npos);

    // Escape leaves the stored text as it was.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CMorseMessageDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box->Edit(), "junk");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::keyClick(entry(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(MORSEMSG_getText(2, MORSEMSG_SET_RUN), shown);
}

TEST_F(KeyingFrame, TextSentThroughTheKeyerIsKeyedAndEscapeStopsIt)
{
    ASSERT_NE(frame->Keyer(), nullptr);
    frame->Keyer()->PlayMessage(KEYER_KEY_CUSTOM, 0, "CQ TEST");
    EXPECT_EQ(frame->Keyer()->GetBackEndKind(), KEYER_BACKEND_CW);
    EXPECT_EQ(frame->Keyer()->GetTxRadio(), 0);
    EXPECT_EQ(sent(), "CQ TEST");

    frame->Keyer()->SendText("TEST TEST TEST TEST", 0);
    ASSERT_TRUE(uiWaitFor([&] { return lineEdges(lines.peek(), fd, true).size() >= 4; }));
    QTest::keyClick(entry(), Qt::Key_Escape);
    ASSERT_TRUE(uiWaitFor([&] { return lineEdges(lines.peek(), fd, false).size() >= 2; }, 1000));
    const std::string keyed = decodeMorse(lineEdges(lines.take(), fd, true), 50);
    EXPECT_LE(keyed.size(), 3u) << keyed;
}

TEST_F(KeyingFrame, TheTypedCallsignIsTheKeyersLiveCallsign)
{
    QTest::keyClicks(entry(), "dl1abc");
    frame->Keyer()->SetMode(0);
    frame->Keyer()->SendText(std::string(1, char(MORSE_CTL_LIVE_CALL)) + " 5NN", 0);
    EXPECT_EQ(sent(), "DL1ABC 5NN");
}

TEST_F(KeyingFrame, SpeedKeysChangeTheLogsSpeedWithinItsLimits)
{
    QTest::keyClick(entry(), Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(LOG_getHeader()->nCwSpeed, 26);
    QTest::keyClick(entry(), Qt::Key_F9, Qt::AltModifier);
    QTest::keyClick(entry(), Qt::Key_F9, Qt::AltModifier);
    EXPECT_EQ(LOG_getHeader()->nCwSpeed, 22);
    EXPECT_EQ(MORSE_getSpeed(), 22);
}

TEST_F(KeyingFrame, APostedScriptCallRunsAndReleasesTheKeyer)
{
    frame->Keyer()->SetMode(0);
    std::string text = "E";
    text += char(MORSE_CTL_SCRIPT);
    text += "noSuchScript(1)";
    text += char(MORSE_CTL_SCRIPT_END);
    text += "T";
    frame->Keyer()->SendText(text, 0);
    // The main window drains the keyer's message, runs the (missing) script and lets go;
    // how long that took shows only as the length of the pause.
    std::string keyed = sent();
    keyed.erase(std::remove(keyed.begin(), keyed.end(), ' '), keyed.end());
    EXPECT_EQ(keyed, "ET");
    EXPECT_EQ(MORSE_isWaitingForScript(), 0);
}

TEST_F(KeyingFrame, APhoneQsoHasNoBackEndAndCustomTextsWaitTogether)
{
    frame->Keyer()->SetMode(0);
    tagQSO_v4* entry = LOG_getEntryQso(0);
    ASSERT_NE(entry, nullptr);
    entry->nModeID = 1; // SSB: the voice back-end is not built
    frame->Keyer()->PlayMessage(KEYER_KEY_CUSTOM, 0, "CQ ");
    frame->Keyer()->PlayMessage(KEYER_KEY_CUSTOM, 0, "TEST");
    EXPECT_EQ(frame->Keyer()->GetBackEndKind(), KEYER_BACKEND_NONE);
    EXPECT_EQ(frame->Keyer()->GetMode(), 1);
    std::string pending;
    frame->Keyer()->TakePendingText(pending);
    EXPECT_EQ(pending, "CQ TEST");
    uiWaitFor([] { return false; }, 300);
    EXPECT_TRUE(lines.take().empty()); // nothing keyed
}
