// Keyboard mode in RTTY on the real main window with a CQ WW RTTY log and a scripted modem
// behind radio 1's RTTY window: the layout without a typing box, the transmitter kept on,
// typed text and carriage returns reaching the modem, Escape emptying the buffers first,
// the RTTY window's Alt+K button, and the RTTY variant of the standard messages.
#include "keying/keyer.h"
#include "keying/rtty/rtty_keyer.h"
#include "keying/rtty/ui/rtty_wnd.h"
#include "keying/ui/keyboard_mode_dlg.h"
#include "keying/ui/set_cw_messages_dlg.h"
#include "scripted_modem.h"

#include "foundation/frame_messages.h"
#include "keying/cw_message_store.h"
#include "output/output_log_fixture.h"
#include "platform/post_queue.h"
#include "refdata/scp/scp_files.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using namespace qxtest;

namespace {

struct KeyboardModeRtty : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    ScriptedModem* modem = nullptr; // owned by the window

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "cfg/") + "qx.ini", "[RADIO1]\nInit=5 5\n[RADIO2]\nInit=5 5\n[RTTY]\nRun MMTTY=1\n");
        outtest::Station station;
        station.modeCategory = 3; // CQ WW RTTY
        const std::string log = dir.file("rtty.qx4");
        writeFile(log, outtest::logBytes(station, {}));
        CRttyWnd::SetLinkFactory([this](int radio, const tagRTTY_MODEM_SETTINGS&, const std::string&) {
            auto link = std::make_unique<ScriptedModem>();
            if (radio == 0)
                modem = link.get();
            return link;
        });
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        auto* window = static_cast<CRttyWnd*>(frame->GetChildWindow(QX_WND_RTTY1));
        ASSERT_NE(window, nullptr);
        window->StartModem();
        ASSERT_TRUE(waitFor([&] { return window->IsModemReady(); }));
        ASSERT_NE(modem, nullptr);
        ASSERT_EQ(LOG_getEntryQso(0)->nModeID, 2);
    }
    void TearDown() override
    {
        frame.reset();
        CRttyWnd::SetLinkFactory(nullptr);
        SCP_close();
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Runs the body in the keyboard mode window that the action opens.
    void inKeyboardMode(const std::function<void()>& open, const std::function<void(CKeyboardModeDlg*)>& body)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CKeyboardModeDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no keyboard mode window";
                return;
            }
            body(dialog);
            ran = true;
            if (dialog->isVisible())
                dialog->reject();
        });
        open();
        EXPECT_TRUE(ran);
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
};

} // namespace

TEST_F(KeyboardModeRtty, TypedTextGoesToTheModemWhileTheTransmitterStaysOn)
{
    inKeyboardMode([&] { QTest::keyClick(entry(), Qt::Key_K, Qt::AltModifier); }, [&](CKeyboardModeDlg* d) {
        EXPECT_FALSE(d->TypingBox()->isVisible());
        EXPECT_EQ(d->Hint()->text().toStdString(),
                  "[Esc] to empty the TX buffer\n[Ctrl-Enter] or [Ctrl-M] to send linefeed");
        ASSERT_TRUE(waitFor([&] { return modem->transmitting; }));
        // "=" goes to the keyer, which does not transmit it; Ctrl+Enter and Ctrl+M are returns.
        QTest::keyClicks(d, "cq de f5xyz=");
        QTest::keyClick(d, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(d, Qt::Key_M, Qt::ControlModifier);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(waitFor([&] { return modem->Sent() == "CQ DE F5XYZ\r\r"; })) << modem->Sent();
        // The keyer sends nothing more and the transmitter stays on.
        settle(300);
        const std::vector<std::string> calls = modem->Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "rx"), 0);
        EXPECT_TRUE(modem->transmitting);

        // Escape while characters are still outstanding empties the buffers and stays.
        QTest::keyClicks(d, "test test");
        // The echoes are counted on this thread: it sleeps, so the count stays up.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (frame->Keyer()->GetRttyKeyer()->GetOutstandingCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(frame->Keyer()->IsRttyBufferEmpty());
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(modem->Calls().back(), "flush");
        EXPECT_TRUE(frame->Keyer()->IsRttyBufferEmpty());
        // Nothing outstanding: Escape closes.
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(frame->Keyer()->GetKeyboardMode(), 0);
    EXPECT_EQ(modem->Calls().back(), "rx");
}

TEST_F(KeyboardModeRtty, TheRttyWindowsAltKButtonOpensItAndMessagesKeysPlay)
{
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "599 14");
    auto* window = static_cast<CRttyWnd*>(frame->GetChildWindow(QX_WND_RTTY1));
    inKeyboardMode([&] { frame->OnMessage(platform::PostedMessage {QXM_MESSAGE_KEY, 331, 0}); },
                   [&](CKeyboardModeDlg* d) {
                       EXPECT_EQ(d->m_radio, 0);
                       EXPECT_TRUE(window->IsTransmitRequested());
                       QTest::keyClick(d, Qt::Key_F2);
                       EXPECT_TRUE(waitFor([&] { return modem->Sent().find("599 14") != std::string::npos; }))
                           << modem->Sent();
                       QTest::keyClick(d, Qt::Key_K, Qt::AltModifier);
                       EXPECT_FALSE(d->isVisible());
                   });
    EXPECT_FALSE(window->IsTransmitRequested());
}

TEST_F(KeyboardModeRtty, TheStandardMessagesDialogIsTheRttyOne)
{
    // MSGS posts the RTTY menu's command: the dialog opens once the main window drains it.
    std::string caption;
    QTest::keyClicks(entry(), "msgs");
    QTest::keyClick(entry(), Qt::Key_Return);
    onModal<CSetCwMessagesDlg>([&](CSetCwMessagesDlg* d) {
        caption = d->windowTitle().toStdString();
        d->reject();
    });
    ASSERT_TRUE(waitFor([&] { return !caption.empty(); }));
    EXPECT_EQ(caption, "Standard RTTY messages configuration... [Alt+H for help]");
}
