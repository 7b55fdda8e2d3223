// The WinKey on the real main window with a CQ WW CW log: a fake chip on a pseudo-terminal
// as the station's WinKey port, the F1 message keyed through it, Escape stopping it, and
// the "WinKey configuration..." dialog reading and writing every setting.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "fake_winkeyer.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/keyer.h"
#include "keying/ui/winkey_properties_dlg.h"
#include "keying/winkey/winkey_port.h"
#include "keying/winkey/winkey_protocol.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/network_transport.h"
#include "ports/ports_config.h"
#include "test_support.h"
#include "ui_start.h"
#include "../ports/serial_peers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace qxtest;

namespace {

// Runs the Qt event loop in slices of up to 5 ms until done() holds or ms milliseconds have
// passed. The condition is asked once more at the end, so one that comes true in the last slice
// still counts. It must therefore stay true once it has been true, even if asking it takes bytes
// from the chip.
template <typename F>
bool uiWaitFor(F done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The settings give the program pty.a while the fake chip sits on pty.b, so what the program
// writes to its COM2 reaches the chip. A failed ASSERT in SetUp() skips the test body but not
// TearDown(), where chip and frame may then still be null.
struct WinkeyFrame : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    PtyPair pty{dir};
    std::unique_ptr<FakeWinkeyer> chip;
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        chip = std::make_unique<FakeWinkeyer>(pty.b, 23);
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        // Must be on disk before startQx(). The WinKey values are the ones the dialog test expects
        // to read first, and all but SyncSpeedMode differ from those it saves later, so a setting
        // left unwritten shows up.
        writeFile(dataFolder(root, "cfg/") + "qx.ini",
                  "[Interfaces]\nCOM2=11 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000\nPTTOnDelay=0\n"
                  "[SerialDevices]\nCOM2=" + pty.a + "\n"
                  "[WinKey]\nKeyingMode=2\n2ndOutput=1\nSidetoneFrequency=5\nPaddleWatchdog=0\nAutospace=1\n"
                  "SwapPaddles=1\nWk2Features=1\nWk2PttTailControl=3\nIndependantSpeed=1\nSyncSpeedMode=2\n"
                  "[Options]\nCwCtSpace=1\n");
        const std::string log = dir.file("cqww.qx4");
        // The log is made as a file with a header and no contacts, then opened by the window like
        // any other log.
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        header.nContestId = 200;
        header.nModeCategoryId = 0;
        header.nCwSpeed = 24;
        LOG_saveHeader(&header, log.c_str());
        frame = startQx(root);
        ASSERT_TRUE(frame);
        // OpenAndStartLog() is given no path, so the log has to be named first.
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        ASSERT_TRUE(frame->IsLogOpen());
        // Both tests rest on this: the port is running and Morse goes to the WinKey, not to
        // another kind of keyer.
        ASSERT_EQ(WINKEYPORT_getState(), WINKEYPORT_RUNNING);
        ASSERT_EQ(MORSE_getKeyerKind(), MORSE_KEYER_WINKEY);
    }
    // The chip goes last of the three, so the other end of the line is still there while the
    // window and the ports shut down.
    void TearDown() override
    {
        frame.reset();
        NETWORK_closePorts(0);
        chip.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    // The cast is unchecked: it holds only as long as the entry window is a QWidget at that very
    // address.
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
};

} // namespace

TEST_F(WinkeyFrame, TheKeyersTextGoesToTheChipAndEscapeClearsIt)
{
    frame->Keyer()->PlayMessage(KEYER_KEY_CUSTOM, 0, "CQ TEST");
    EXPECT_TRUE(uiWaitFor([&] { return chip->keyed() == "CQ TEST" && !WINKEYPORT_isSending(); }));
    // The text is fed to the chip one character at a time, which leaves little to undo when a
    // message is stopped.
    EXPECT_EQ(chip->mostWaiting(), 1);

    // With the echoes held back the message can't finish by itself, so Escape finds it still being
    // sent. Taking the bytes so far keeps the T of "CQ TEST" from being mistaken for one of the
    // new text.
    chip->holdEchoes(true);
    chip->take();
    frame->Keyer()->SendText("TEST TEST", 0);
    std::vector<uint8_t> got;
    // Adds the new bytes to got and tells whether b stands at or after the first T. The search
    // starts on that T itself, so gotAfterT('T') holds as soon as one T has arrived, while
    // gotAfterT(0x0A) needs the clear byte later than it; an earlier 0x0A doesn't count.
    auto gotAfterT = [&](uint8_t b) {
        const auto more = chip->take();
        got.insert(got.end(), more.begin(), more.end());
        const auto t = std::find(got.begin(), got.end(), uint8_t('T'));
        return t != got.end() && std::find(t, got.end(), b) != got.end();
    };
    ASSERT_TRUE(uiWaitFor([&] { return gotAfterT('T'); }));
    QTest::keyClick(entry(), Qt::Key_Escape);
    EXPECT_TRUE(uiWaitFor([&] { return WINKEYPORT_isSending() == 0; }));
    // The chip's buffer is cleared after the character it was keying.
    EXPECT_TRUE(uiWaitFor([&] { return gotAfterT(0x0A); }));
    // The stopped message must leave no text behind for the display either.
    std::string shown;
    WINKEYPORT_getDisplayText(shown);
    EXPECT_EQ(shown, "");
}

// The dialog is modal, so trigger() doesn't return until it closes. The work inside it is queued
// beforehand and noted in seen, and the checks follow once the dialog has gone.
TEST_F(WinkeyFrame, TheConfigurationDialogReadsAndWritesEverySetting)
{
    auto* command = frame->findChild<QAction*>("cmd33108");
    ASSERT_NE(command, nullptr);
    // Each starting value is the opposite of, or different from, what is expected below, so a
    // dialog that never came up fails the checks instead of passing them.
    struct Seen {
        int keying = -1, output = -1, sidetone = -1, hang = -1;
        bool ct = false, watchdog = true, autospace = false, swap = false, wk2 = false;
        bool independent = false, syncEnabledFirst = true, syncEnabledAfter = false, both = false;
        std::string lead, tail;
        bool stayedOpen = false;
    } seen;
    // A zero timer started here fires only when events are next processed, which is in the
    // dialog's own loop. Capturing by reference is sound because trigger() is still on the stack
    // then.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<CWinkeyPropertiesDlg*>(QApplication::activeModalWidget());
        // This leaves the lambda only; the test itself goes on to the checks on seen.
        ASSERT_NE(d, nullptr);
        seen.keying = d->KeyingModeBox()->currentIndex();
        seen.output = d->SecondOutputBox()->currentIndex();
        seen.sidetone = d->SidetoneBox()->currentIndex();
        seen.hang = d->HangTimeBox()->currentIndex();
        seen.ct = d->CtSpaceBox()->isChecked();
        seen.watchdog = d->WatchdogBox()->isChecked();
        seen.autospace = d->AutospaceBox()->isChecked();
        seen.swap = d->SwapPaddlesBox()->isChecked();
        seen.wk2 = d->Wk2FeaturesBox()->isChecked();
        seen.independent = d->IndependentButton()->isChecked();
        seen.syncEnabledFirst = d->SyncModeButton(0)->isEnabled();
        // The stored mode 2 is shown as checked even though independent speed keeps the mode
        // buttons disabled.
        seen.both = d->SyncModeButton(2)->isChecked();
        seen.lead = d->LeadBox()->text().toStdString();
        seen.tail = d->TailBox()->text().toStdString();
        // Synchronized by both; every other control changed too.
        d->SynchronizedButton()->click();
        // Choosing synchronized speed is what enables the mode buttons, so it has to come before
        // the click on one of them.
        seen.syncEnabledAfter = d->SyncModeButton(0)->isEnabled();
        d->SyncModeButton(2)->click();
        d->KeyingModeBox()->setCurrentIndex(1);
        d->SecondOutputBox()->setCurrentIndex(2);
        d->SidetoneBox()->setCurrentIndex(9);
        d->HangTimeBox()->setCurrentIndex(4);
        d->CtSpaceBox()->setChecked(false);
        d->WatchdogBox()->setChecked(true);
        d->AutospaceBox()->setChecked(false);
        d->SwapPaddlesBox()->setChecked(false);
        d->Wk2FeaturesBox()->setChecked(false);
        d->TailBox()->setText("70");
        d->LeadBox()->setText("1200");
        d->OkButton()->click(); // refused: the lead is out of range
        // The refusal's message box is caught by the recorder, so the lambda runs on and can see
        // that the dialog is still open, then correct the lead and press OK again.
        seen.stayedOpen = d->isVisible();
        d->LeadBox()->setText("40");
        d->OkButton()->click();
    });
    // Empties what the chip received at start-up, so the set-up bytes looked for below come from
    // pressing OK.
    chip->take();
    command->trigger();
    EXPECT_EQ(seen.keying, 2);
    EXPECT_EQ(seen.output, 1);
    EXPECT_EQ(seen.sidetone, 5);
    EXPECT_EQ(seen.hang, 3);
    EXPECT_TRUE(seen.ct && !seen.watchdog && seen.autospace && seen.swap && seen.wk2);
    EXPECT_TRUE(seen.independent);
    EXPECT_FALSE(seen.syncEnabledFirst);
    EXPECT_TRUE(seen.syncEnabledAfter);
    EXPECT_TRUE(seen.both);
    EXPECT_EQ(seen.lead, "0");
    EXPECT_EQ(seen.tail, "50");
    EXPECT_TRUE(seen.stayedOpen);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "Enter an integer between 0 and 1000.");

    // The "?" default can't equal any expected value, so a key that was never written fails.
    auto text = [](unsigned section, unsigned key) {
        std::string v;
        QxSettings().GetSettingString(section, key, "?", v);
        return v;
    };
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_KeyingMode), "1");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_2ndOutput), "2");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_SidetoneFrequency), "9");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_Wk2PttTailControl), "4");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_IndependantSpeed), "0");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_SyncSpeedMode), "2");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_PaddleWatchdog), "1");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_Autospace), "0");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_SwapPaddles), "0");
    EXPECT_EQ(text(SECTION_WinKey, KEY_WinKey_Wk2Features), "0");
    EXPECT_EQ(text(SECTION_Options, KEY_Options_CwCtSpace), "0");
    // The dialog's lead and tail are the ports' PTT on and off delays: 40 and 70 are in force at
    // once, without a restart.
    EXPECT_EQ(PORTS_getPttOnDelay(), 40);
    EXPECT_EQ(PORTS_getPttOffDelay(), 70);

    // OK wrote the set-up to the chip: Iambic B with the watchdog, pin byte of radio 1 in
    // radio-2 output mode with the 2.00 letter-space hang.
    ASSERT_TRUE(uiWaitFor([&] {
        const auto b = chip->bytes();
        const uint8_t mode[2] = {0x0E, 0x84};
        return std::search(b.begin(), b.end(), mode, mode + 2) != b.end();
    }));
    // This block is not waited for: it must have reached the chip by the time the mode bytes have.
    // std::search wants all nine bytes in a row and in this order.
    const auto b = chip->bytes();
    const uint8_t setup[] = {0x01, 1, 0x17, 50, 0x04, 4, 8, 0x09, 0x35};
    EXPECT_NE(std::search(b.begin(), b.end(), setup, setup + sizeof setup), b.end());
    // The values in use must follow the stored ones, not just the settings file.
    EXPECT_EQ(WINKEY_getIndependentSpeed(), 0);
    EXPECT_EQ(WINKEY_getSyncSpeedMode(), 2);
}
