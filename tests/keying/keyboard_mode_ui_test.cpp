// Keyboard mode in CW on the real main window: Alt+K from the entry line opens it, typed
// keys are keyed at once (read back from the CW line as Morse), the message keys, the
// speed keys, Escape and the remapped keys, and the typing box fed by the keyer's progress.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/ui/keyboard_mode_dlg.h"
#include "keying/ui/memory_keyer_dlg.h"
#include "keying_frame.h"
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "control/transmit/transmit_lines.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace qxtest;

namespace {

struct KeyboardModeCw : KeyingFrame {
    KeyboardModeCw()
    {
        wpm = 20;
        // j types k, "/" types 5 (which keyboard mode must not take), and the remapping
        // in keyboard mode is on.
        extraIni = "[Options]\nCwRemapKeysInKbdMode=1\n[RedefinedKeys]\nKey0=106 0 107 0\nKey1=47 0 53 0\n";
    }
    // Opens keyboard mode with Alt+K in the entry line and runs the body in it; the window
    // is closed afterwards if the body left it open.
    void inKeyboardMode(const std::function<void(CKeyboardModeDlg*)>& body)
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
        QTest::keyClick(entry(), Qt::Key_K, Qt::AltModifier);
        EXPECT_TRUE(ran);
        EXPECT_EQ(frame->Keyer()->GetKeyboardMode(), 0);
    }
};

} // namespace

TEST_F(KeyboardModeCw, TypedKeysAreKeyedAtOnceAndTheMessageAndSpeedKeysWork)
{
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "5NN");
    MORSEMSG_setText(8, MORSEMSG_SET_RUN, "TU");
    inKeyboardMode([&](CKeyboardModeDlg* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Keyboard mode [Alt+H for help]");
        EXPECT_EQ(frame->Keyer()->GetKeyboardMode(), 1);
        EXPECT_TRUE(d->TypingBox()->isVisible());
        EXPECT_EQ(d->Hint()->text().toStdString(), "[Esc] to stop transmission");
        // Lower case goes out in upper case; the redefinition of j applies, that of "/" not.
        QTest::keyClicks(d, "cq j/");
        EXPECT_EQ(sent(), "CQ K/");
        // The box shows what went out, selected.
        ASSERT_TRUE(qxtest::waitFor([&] { return d->TypingBox()->toPlainText() == "CQ K/"; }));
        EXPECT_EQ(d->TypingBox()->textCursor().selectedText().toStdString(), "CQ K/");
        QTest::keyClick(d, Qt::Key_Backspace);
        EXPECT_EQ(sent(), "I I");
        QTest::keyClick(d, Qt::Key_F2);
        EXPECT_EQ(sent(), "5NN");
        QTest::keyClicks(d, "=");
        EXPECT_EQ(sent(), "TU");
        QTest::keyClick(d, Qt::Key_F10, Qt::AltModifier);
        EXPECT_EQ(LOG_getHeader()->nCwSpeed, 22);
        QTest::keyClick(d, Qt::Key_F9, Qt::AltModifier);
        QTest::keyClick(d, Qt::Key_F9, Qt::AltModifier);
        EXPECT_EQ(LOG_getHeader()->nCwSpeed, 18);
        // F1 plays its message rather than opening help.
        MORSEMSG_setText(0, MORSEMSG_SET_RUN, "CQ");
        wpm = 18;
        QTest::keyClick(d, Qt::Key_F1);
        EXPECT_EQ(sent(), "CQ");
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_K, Qt::AltModifier);
        EXPECT_FALSE(d->isVisible());
    });
}

TEST_F(KeyboardModeCw, EscapeStopsTheSendingFirstAndClosesTheWindowAfterwards)
{
    inKeyboardMode([&](CKeyboardModeDlg* d) {
        QTest::keyClicks(d, "testtesttest");
        ASSERT_TRUE(qxtest::waitFor([] { return PORTS_isTransmitting() != 0; }));
        ASSERT_TRUE(qxtest::waitFor([&] { return lineEdges(lines.peek(), fd, true).size() >= 4; }));
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        ASSERT_TRUE(qxtest::waitFor([] { return PORTS_isTransmitting() == 0; }, 1000));
        EXPECT_LE(decodeMorse(lineEdges(lines.take(), fd, true), 1200 / wpm).size(), 3u);
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    });
}

TEST_F(KeyboardModeCw, TheTypingBoxShowsTheLastFiftyCharactersOfTheKeyersProgress)
{
    inKeyboardMode([&](CKeyboardModeDlg* d) {
        // What the keyer reports reaches the window through the main window.
        for (int i = 0; i < 60; ++i)
            frame->OnMessage(platform::PostedMessage {QXM_TO_MODAL_DIALOG, 0, 'A' + i % 26});
        frame->OnMessage(platform::PostedMessage {QXM_TO_MODAL_DIALOG, 0, 0x88}); // no character
        const QString shown = d->TypingBox()->toPlainText();
        ASSERT_EQ(shown.size(), 50);
        EXPECT_EQ(shown.toStdString().substr(0, 4), "KLMN"); // the first ten went
        EXPECT_EQ(d->TypingBox()->textCursor().selectedText(), shown);
        EXPECT_EQ(d->History().size(), 50u);
    });
    // Closed: the reports go nowhere.
    frame->OnMessage(platform::PostedMessage {QXM_TO_MODAL_DIALOG, 0, 'Z'});
    using Receiver = void (*)(uintptr_t, intptr_t);
    const Receiver* receiver = KEYINGUI_getModalDialog().target<Receiver>();
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(*receiver, &KEYINGUI_noModalDialog);
}

TEST_F(KeyboardModeCw, AltCOpensTheAdditionalMessagesWhichSendWithTheirKeys)
{
    QxSettings().WriteSettingStringByName("MemoryKeyer", "F3", "QRL?");
    inKeyboardMode([&](CKeyboardModeDlg* d) {
        int mode = -1;
        bool sendable = false;
        QTimer::singleShot(0, [&] {
            auto* more = qobject_cast<CMemoryKeyerDlg*>(QApplication::activeModalWidget());
            if (!more) {
                ADD_FAILURE() << "no additional messages";
                return;
            }
            mode = more->GetMode();
            sendable = more->SendButton(3)->isEnabled();
            QTest::keyClick(more->MessageEdit(1), Qt::Key_F3); // auto close: sends and closes
        });
        QTest::keyClick(d, Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(mode, 0);
        EXPECT_TRUE(sendable);
        EXPECT_EQ(sent(), "QRL?");
        EXPECT_TRUE(d->isVisible());
    });
}
