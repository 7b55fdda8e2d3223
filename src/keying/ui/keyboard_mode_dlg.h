// CKeyboardModeDlg: the small modal "Keyboard mode" window (dialog 200). What the operator
// types is sent at once, character by character, in CW or RTTY on one radio, while the
// keyer facade is in keyboard mode (in RTTY the transmitter stays on). The message keys,
// Escape and a few Alt and Ctrl keys keep working; the typing box shows what was sent and
// what the CW keyer still has to send. The keys go through keying/keyboard_mode.h.
#pragma once
#include "foundation/key_codes.h"
#include "foundation/ui/extended_dialog.h"

#include <cstdint>
#include <functional>
#include <string>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The key messages a dialog of the program reads from a Qt key press, through the one
// Qt-key table: the key-down (a system key-down with Alt) and, when the key types a
// character, the character message after it. False when the key types none.
bool KEYINGUI_keyMessages(const QKeyEvent& event, tagKEY_MESSAGE& down, tagKEY_MESSAGE& character);

class CKeyboardModeDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 200, IDC_HINT = 1540, IDC_TYPING = 1607 };

    explicit CKeyboardModeDlg(QWidget* parent = nullptr);
    ~CKeyboardModeDlg() override;

    // Set by the opener before the window is shown; the mode defaults to that of the
    // radio's entry QSO.
    int m_radio = -1;
    int m_mode = -1;

    // The keyer's progress (frame message 0x802A): lParam the character just sent, or 0.
    void OnKeyerProgress(uintptr_t wParam, intptr_t lParam);
    // The program's key code and modifiers, after the window read them from a message;
    // true when the key was taken.
    bool HandleKey(int code, int modifiers);

    QPlainTextEdit* TypingBox() const { return m_box; }
    QLabel* Hint() const { return m_hint; }
    QPushButton* CloseButton() const { return m_close; }
    const std::string& History() const { return m_history; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initDialog();
    bool onKeyPress(QKeyEvent* key);
    bool handleMessage(const tagKEY_MESSAGE& message);

    bool m_initDone = false;
    bool m_keyboardModeOn = false;
    std::string m_history;
    QLabel* m_hint = nullptr;
    QPlainTextEdit* m_box = nullptr;
    QPushButton* m_close = nullptr;
};

// Runs the keyboard mode window for a radio (mode -1: that of the radio's entry QSO),
// registered as the main window's running modal dialog while it runs.
void KEYINGUI_runKeyboardMode(QWidget* parent, int radio, int mode = -1);
// The RTTY window's Alt+K button: the same with that radio's RTTY transmitter switched on
// before the window opens and off after it closed.
void KEYINGUI_runRttyKeyboardMode(QWidget* parent, int radio);

// The main window's running modal dialog, to which it passes the keyer's progress messages
// (0x802A: wParam, lParam). Without one (the default; installing an empty receiver puts it
// back) the messages go nowhere.
using ModalDialogReceiver = std::function<void(uintptr_t wParam, intptr_t lParam)>;
void KEYINGUI_noModalDialog(uintptr_t wParam, intptr_t lParam);
void KEYINGUI_setModalDialog(ModalDialogReceiver receiver);
const ModalDialogReceiver& KEYINGUI_getModalDialog();
void KEYINGUI_passToModalDialog(uintptr_t wParam, intptr_t lParam);
