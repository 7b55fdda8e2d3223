// The port-open failure window as the openers meet it: through CComPortErrorDlg::DoModal
// with the window installed, each button gives the result the opener acts on.
#include "ports/com_port_error_dlg.h"
#include "ports/ui/com_port_error_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action on the modal window once it is up.
void onModal(std::function<void(CComPortErrorDialog*)> action)
{
    // DoModal does not return until the window closes, so the action is queued before the call and
    // runs from the window's own event loop, 50 ms later.
    QTimer::singleShot(50, [action] {
        auto* dialog = qobject_cast<CComPortErrorDialog*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal window is up and when the one on top is of
        // another class.
        if (!dialog) {
            ADD_FAILURE() << "no port error window";
            return;
        }
        action(dialog);
    });
}

// Installs the real window for each test and takes it out again afterwards; the recorder stands by
// for the message box that would be used without it.
struct ComPortErrorWindow : ::testing::Test {
    qxtest::MessageBoxRecorder boxes; // the fallback must not be asked
    void SetUp() override
    {
        CComPortErrorDialog::Install();
    }
    void TearDown() override
    {
        // The handler is static and would otherwise stay installed for later tests in the same
        // process.
        CComPortErrorDlg::SetHandler(nullptr);
        EXPECT_TRUE(boxes.boxes.empty());
    }
};

} // namespace

TEST_F(ComPortErrorWindow, EachButtonGivesItsResult)
{
    struct Case {
        // Holds the RESULT_ value that also names the button; Escape has no button, so 0 selects
        // the key event instead.
        int button; // 0: Escape
        int result;
    } cases[] = {
        {CComPortErrorDlg::RESULT_RETRY, CComPortErrorDlg::RESULT_RETRY},
        {CComPortErrorDlg::RESULT_DISABLE_SESSION, CComPortErrorDlg::RESULT_DISABLE_SESSION},
        {CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY, CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY},
        // Escape keeps the port configured, like the default button.
        {0, CComPortErrorDlg::RESULT_DISABLE_SESSION},
    };
    for (const Case& c : cases) {
        CComPortErrorDlg dlg;
        dlg.m_port = 3;
        onModal([c](CComPortErrorDialog* d) {
            if (c.button) {
                d->Button(c.button)->click();
                return;
            }
            // The event is sent straight to the window, so the test does not depend on the desktop
            // giving it the keyboard focus.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d, &escape);
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.button;
    }
    // Return presses the default button: this session only.
    CComPortErrorDlg dlg;
    dlg.m_port = 3;
    onModal([](CComPortErrorDialog* d) {
        EXPECT_TRUE(d->Button(CComPortErrorDlg::RESULT_DISABLE_SESSION)->isDefault());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // A real key press goes to the focused widget first and climbs to the window if it is not
        // used there; with no focus the window gets it directly.
        QApplication::sendEvent(d->focusWidget() ? d->focusWidget() : d, &enter);
    });
    EXPECT_EQ(dlg.DoModal(), CComPortErrorDlg::RESULT_DISABLE_SESSION);
}

TEST_F(ComPortErrorWindow, NamesTheLocalOrNetworkPort)
{
    struct Case {
        unsigned message;
        // Ports 1 to 32 are named COM and higher ones NET with 32 taken off, so 33 is NET1 and 42
        // is NET10. The extra number is the radio named in the amplifier message and stays 0 in
        // the plain one.
        int port, extra;
        const char* text;
        const char* picture;
    } cases[] = {
        {CComPortErrorDlg::MSG_UNABLE_TO_OPEN, 7, 0, "Unable to open COM7!", "com_port_error_com.png"},
        {CComPortErrorDlg::MSG_UNABLE_TO_OPEN, 32, 0, "Unable to open COM32!", nullptr},
        {CComPortErrorDlg::MSG_UNABLE_TO_OPEN, 33, 0, "Unable to open NET1!", nullptr},
        {CComPortErrorDlg::MSG_UNABLE_TO_OPEN_AMP, 42, 2, "Unable to open NET10 - Alpha amplifier - radio2!",
         "com_port_error_net.png"},
        {CComPortErrorDlg::MSG_UNABLE_TO_OPEN_AMP, 1, 1, "Unable to open COM1 - Alpha amplifier - radio1!", nullptr},
    };
    for (const Case& c : cases) {
        CComPortErrorDlg dlg;
        dlg.m_messageId = c.message;
        dlg.m_port = c.port;
        dlg.m_extra = c.extra;
        onModal([c](CComPortErrorDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("COM port opening error"));
            EXPECT_EQ(d->Message()->text(), QString::fromLatin1(c.text));
            EXPECT_EQ(d->Advice()->text(),
                      QStringLiteral("It may be used by another application, or not yet initialized by a "
                                     "third-party application. If so, act accordingly and retry opening this "
                                     "port."));
            EXPECT_EQ(d->Button(CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY)->text(),
                      QStringLiteral("Disable this port\npermanently"));
            if (c.picture) {
                // The file name is relative, so the picture lands in the working directory, and a
                // failed save fails the test. Cases with a null picture skip this.
                EXPECT_TRUE(d->grab().save(QString::fromLatin1(c.picture)));
            }
            // The checks above are EXPECTs, which carry on after a failure, so this click is still
            // reached and DoModal can return.
            d->Button(CComPortErrorDlg::RESULT_RETRY)->click();
        });
        EXPECT_EQ(dlg.DoModal(), CComPortErrorDlg::RESULT_RETRY) << c.text;
    }
}
