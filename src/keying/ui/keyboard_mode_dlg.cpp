/*
 * Runs the keyboard mode window, where what the operator types goes out on the air at once. A key
 * press caught by the event filter becomes a key-down message and, where it types something, a
 * character message; each is encoded and handed to HandleKey, which carries out what
 * KBDMODE_decide chooses. In the other direction the keyer's progress arrives through one shared
 * receiver and redraws the box of sent and pending text. KEYINGUI_runKeyboardMode points that
 * receiver at the dialog while it runs. The keyer's own keyboard mode is switched on at the first
 * show and off in the destructor.
 */
#include "keying/ui/keyboard_mode_dlg.h"

#include "app/redefined_keys.h"
#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/key_encoder.h"
#include "foundation/ui/main_frame_base.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "keying/cw/morse_engine.h"
#include "keying/keyboard_mode.h"
#include "keying/keyer.h"
#include "platform/hook_default.h"
#include "keying/rtty/rtty_keyer.h"
#include "keying/ui/memory_keyer_dlg.h"
#include "keying/ui/message_commands.h"
#include "platform/post_queue.h"
#include "control/transmit/transmit_lines.h"
#include "rules/rules_tables.h"
#include "scripting/script_bindings.h"
#include "station/entry_state.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

constexpr unsigned kKbdRttyHintId = 58673;
constexpr const char* kKbdRttyHint = "[Esc] to empty the TX buffer\n[Ctrl-Enter] or [Ctrl-M] to send linefeed";
constexpr int kKbdBoxWidth = 360, kKbdBoxLines = 3;
constexpr int kKbdVkShift = 0x10, kKbdVkControl = 0x11;
constexpr int kKbdFirstPrintable = 32, kKbdLastPrintable = 127;

// AltGr sets both the Alt and the Ctrl bit, so it fails the tests for Alt alone and for Ctrl alone
// in KEYINGUI_keyMessages and ends up where the layout's own character is taken.
int kbdModifiersOf(Qt::KeyboardModifiers m)
{
    int mask = 0;
    if (m & Qt::ShiftModifier)
        mask |= KEYMOD_SHIFT;
    if (m & Qt::AltModifier)
        mask |= KEYMOD_ALT;
    if (m & Qt::ControlModifier)
        mask |= KEYMOD_CTRL;
    if (m & Qt::GroupSwitchModifier) // AltGr
        mask |= KEYMOD_ALT | KEYMOD_CTRL;
    return mask;
}

} // namespace

// Fills down in every case, but character only when the result is true; on false character is left
// as the caller had it.
bool KEYINGUI_keyMessages(const QKeyEvent& event, tagKEY_MESSAGE& down, tagKEY_MESSAGE& character)
{
    const int mask = kbdModifiersOf(event.modifiers());
    const int key = event.key();
    int vk = qxui::virtualKeyOf(key, event.modifiers().testFlag(Qt::KeypadModifier));
    if (key == Qt::Key_Alt)
        vk = VK_MENU;
    else if (key == Qt::Key_Shift)
        vk = kKbdVkShift;
    else if (key == Qt::Key_Control)
        vk = kKbdVkControl;
    const bool alt = mask & KEYMOD_ALT, ctrl = mask & KEYMOD_CTRL;
    down = {};
    down.message = (alt && !ctrl) || key == Qt::Key_Alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    down.wParam = uintptr_t(vk);
    down.modifiers = mask;
    // Alt alone types no character (the system gets it); Ctrl alone types a letter's
    // control character; AltGr types what the layout puts there.
    int c = 0;
    if (alt && !ctrl)
        return false;
    if (ctrl && !alt) {
        // Ctrl+M gives 'M' - 'A' + 1 = 13, the same code as Enter. Ctrl with anything but a letter
        // leaves c at 0 and so types no character.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            c = key - Qt::Key_A + 1;
    } else {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: c = 13; break;
        case Qt::Key_Backspace: c = 8; break;
        case Qt::Key_Escape: c = 27; break;
        case Qt::Key_Tab: c = 9; break;
        default: {
            const QString text = event.text();
            // Only a single Latin-1 character gets through. Control characters, 0x7F and texts of
            // several units leave c at 0, as do characters from 256 up.
            if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 256 && text[0].unicode() != 0x7F)
                c = text[0].unicode();
            else if (text.isEmpty() && key >= 0x20 && key < 0x7F) // synthetic events without text
                c = (mask & KEYMOD_SHIFT) ? key : QChar(key).toLower().unicode();
        }
        }
    }
    if (c <= 0)
        return false;
    character = {};
    character.message = WM_CHAR;
    character.wParam = uintptr_t(c);
    character.modifiers = mask;
    return true;
}

CKeyboardModeDlg::CKeyboardModeDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Keyboard mode");
    SetHelpTopic("Menu:Commands#Keyboard_mode");
    // F1 is a message key here, never help: Alt+H opens the page.
    DIALOG_setPassesF1(this);
    auto* layout = new QVBoxLayout(this);
    m_hint = new QLabel(QStringLiteral("[Esc] to stop transmission"), this);
    m_hint->setObjectName(QString::number(IDC_HINT));
    m_hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_hint);
    m_box = new QPlainTextEdit(this);
    m_box->setObjectName(QString::number(IDC_TYPING));
    // Read-only and without focus, the box never takes typing itself; its text comes from
    // OnKeyerProgress.
    m_box->setReadOnly(true);
    m_box->setFocusPolicy(Qt::NoFocus);
    m_box->setMinimumWidth(kKbdBoxWidth);
    m_box->setFixedHeight(m_box->fontMetrics().lineSpacing() * kKbdBoxLines + 2 * m_box->frameWidth() + 8);
    // The sent part stays selected while the keys go to the window.
    QPalette palette = m_box->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_box->setPalette(palette);
    layout->addWidget(m_box);
    m_close = new QPushButton(QStringLiteral("Close [Alt+K] or [Enter]"), this);
    m_close->setObjectName(QStringLiteral("1"));
    m_close->setDefault(true);
    layout->addWidget(m_close, 0, Qt::AlignCenter);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

CKeyboardModeDlg::~CKeyboardModeDlg()
{
    // Undone only if initDialog switched it on. The keyer is looked up afresh because it may no
    // longer be there when the dialog ends.
    if (m_keyboardModeOn)
        if (CKeyer* keyer = KEYER_getLive())
            keyer->SetKeyboardMode(m_radio, 0);
}

void CKeyboardModeDlg::showEvent(QShowEvent* event)
{
    // The setup waits for the first show because m_radio and m_mode are set by the caller after
    // construction. The flag keeps a later show from repeating it.
    if (!m_initDone)
        initDialog();
    CExtendedDialog::showEvent(event);
}

void CKeyboardModeDlg::initDialog()
{
    m_initDone = true;
    // A mode of -1 stands for the mode of the radio's entry. Without an entry it stays -1, and
    // SetMode is skipped below.
    if (m_mode == -1)
        if (const tagQSO_v4* entry = LOG_getEntryQso(m_radio))
            m_mode = entry->nModeID;
    CKeyer* keyer = KEYER_getLive();
    if (keyer && m_mode >= 0) {
        // Typed characters go to the back-end of the mode at once, also before the first
        // message of the session made one.
        keyer->SetMode(m_mode);
    }
    if (keyer) {
        keyer->SetKeyboardMode(m_radio, 1);
        m_keyboardModeOn = true;
    }
    if (m_mode == QX_MODE_RTTY) {
        // RTTY shows no typing box: the RTTY window shows what goes out.
        m_hint->setText(qxui::fromLocal8(APP_string(kKbdRttyHintId, kKbdRttyHint)));
        m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_box->hide();
        adjustSize();
    }
}

// Returns true when the key is used up; false lets onKeyPress go on with the character message or
// leave the key to the dialog. The script sees the key as pressed, while KBDMODE_decide sees it
// after the remapping.
bool CKeyboardModeDlg::HandleKey(int code, int modifiers)
{
    // A script bound to the key takes it first.
    if (SCRIPTS_runForKey(code, modifiers) < 0)
        return true;
    CKeyer* keyer = KEYER_getLive();
    if (keyer && KBDMODE_isRemappable(code) && keyer->GetRemapKeysInKbdMode(m_mode)) {
        uint32_t c = uint32_t(code), m = uint32_t(modifiers);
        REDEFKEYS_translate(&c, &m);
        code = int(c);
        modifiers = int(m);
    }
    tagKBDMODE_STATE state;
    state.transmitting = PORTS_isTransmitting() != 0;
    // With no keyer the buffer counts as empty.
    state.rttyBufferEmpty = !keyer || keyer->IsRttyBufferEmpty();
    const tagKBDMODE_ACTION action = KBDMODE_decide(code, modifiers, m_mode, state);
    switch (action.action) {
    case KBDMODE_SEND_TEXT:
        if (keyer)
            keyer->SendText(action.text, m_radio);
        return true;
    case KBDMODE_PLAY_MESSAGE:
        // The main window's message key: the CQ-repeat hook, then the message.
        if (qxui::CQxFrameBase* frame = KEYINGUI_mainFrame())
            frame->OnMessage(platform::PostedMessage {QXM_MESSAGE_KEY, uintptr_t(action.key), m_radio});
        return true;
    case KBDMODE_OPEN_MORE_MESSAGES: {
        CMemoryKeyerDlg dialog(m_mode, this, 1);
        dialog.DoModal();
        return true;
    }
    case KBDMODE_CLOSE:
        accept();
        return true;
    case KBDMODE_SPEED_DOWN:
    case KBDMODE_SPEED_UP:
        action.action == KBDMODE_SPEED_UP ? MORSE_speedUp() : MORSE_speedDown();
        platform::postMessage(platform::WM_APP, QX_WND_RATE, 0);
        // Unlike the other actions, a speed change does not use the key up, so its processing goes
        // on.
        return false;
    case KBDMODE_STOP_CW:
    case KBDMODE_FLUSH_RTTY:
        if (keyer)
            action.action == KBDMODE_STOP_CW ? keyer->Stop() : keyer->SyncRttyThread();
        // Posted even when there is no keyer to stop.
        platform::postMessage(QXM_TX_ABORTED, 0, 0);
        return true;
    default:
        return false;
    }
}

bool CKeyboardModeDlg::handleMessage(const tagKEY_MESSAGE& message)
{
    int code = 0, modifiers = 0;
    // Three outcomes: a consumed key ends here without any action, a code goes on to HandleKey,
    // and anything else is reported as not handled.
    const int kind = KBDMODE_encodeKey(message, &code, &modifiers);
    return kind == KBDMODE_KEY_CONSUME || (kind == KBDMODE_KEY_CODE && HandleKey(code, modifiers));
}

bool CKeyboardModeDlg::onKeyPress(QKeyEvent* key)
{
    tagKEY_MESSAGE down, character;
    const bool typesCharacter = KEYINGUI_keyMessages(*key, down, character);
    // As on the keyboard of the system the program was made for: the key-down first, and
    // the character only when the key-down was left to the dialog.
    if (handleMessage(down) || (typesCharacter && handleMessage(character)))
        return true;
    // F1 never opens help here.
    return key->key() == Qt::Key_F1;
}

bool CKeyboardModeDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The widget test makes the cast below valid, since a filter can also see key events of
    // objects that are not widgets.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // isAncestorOf accepts only widgets within the same window, so keys typed in a dialog
        // opened on top of this one, such as the further messages, are not taken here.
        if ((widget == this || isAncestorOf(widget)) && isVisible() && onKeyPress(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// A printable code in lParam is a character to add to the sent history; any other value only
// refreshes the pending text. Without a keyer nothing happens, and the character is not added
// either.
void CKeyboardModeDlg::OnKeyerProgress(uintptr_t, intptr_t lParam)
{
    CKeyer* keyer = KEYER_getLive();
    if (!keyer)
        return;
    std::string pending;
    keyer->GetSendDisplayText(pending);
    const std::string visible = KBDMODE_visibleText(pending);
    if (lParam >= kKbdFirstPrintable && lParam <= kKbdLastPrintable)
        m_history += char(lParam);
    const std::string shown = KBDMODE_composeBox(m_history, visible);
    m_box->setPlainText(qxui::fromLocal8(shown));
    QTextCursor cursor = m_box->textCursor();
    cursor.setPosition(0);
    // Selects the sent part: with "CQ" in the history the selection runs from position 0 to 2.
    // This relies on the box text beginning with the history and on one byte per character, which
    // holds for the codes added above.
    cursor.setPosition(int(m_history.size()), QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
    m_box->ensureCursorVisible();
    // Paints at once instead of waiting for the event loop to get round to it.
    m_box->repaint();
}

namespace {
// Starts out as the do-nothing receiver, so progress can be passed on before any dialog has
// registered.
ModalDialogReceiver& kbdModalDialog()
{
    static ModalDialogReceiver receiver = KEYINGUI_noModalDialog;
    return receiver;
}
} // namespace

void KEYINGUI_noModalDialog(uintptr_t, intptr_t) {}

void KEYINGUI_setModalDialog(ModalDialogReceiver receiver)
{
    HOOK_install(kbdModalDialog(), std::move(receiver), KEYINGUI_noModalDialog);
}
// Returns the slot itself, not a snapshot. Whoever wants to put the receiver back later must copy
// it before installing another.
const ModalDialogReceiver& KEYINGUI_getModalDialog() { return kbdModalDialog(); }

void KEYINGUI_passToModalDialog(uintptr_t wParam, intptr_t lParam)
{
    // A copy: the receiver may run a dialog that registers another one.
    const ModalDialogReceiver receiver = kbdModalDialog();
    receiver(wParam, lParam);
}

void KEYINGUI_runKeyboardMode(QWidget* parent, int radio, int mode)
{
    CKeyboardModeDlg dialog(parent ? parent : KEYINGUI_mainFrame());
    dialog.m_radio = radio;
    dialog.m_mode = mode;
    // The keyer's progress goes to this window while it runs, then back to the one before.
    const ModalDialogReceiver previous = KEYINGUI_getModalDialog();
    // The lambda holds the dialog by reference, so the receiver must be replaced before this
    // function returns and the dialog is destroyed. Restoring the previous one also lets such runs
    // nest.
    KEYINGUI_setModalDialog([&dialog](uintptr_t w, intptr_t l) { dialog.OnKeyerProgress(w, l); });
    dialog.DoModal();
    KEYINGUI_setModalDialog(previous);
}

void KEYINGUI_runRttyKeyboardMode(QWidget* parent, int radio)
{
    // The keyer is fetched at each call, so it may come or go while the dialog is open; without an
    // RTTY keyer the switch does nothing.
    const auto transmit = [radio](int on) {
        if (CKeyer* keyer = KEYER_getLive())
            if (CRttyKeyer* rtty = keyer->GetRttyKeyer())
                rtty->SetTransmit(radio & 1, on);
    };
    transmit(1);
    // Returns only when the dialog has closed, so the transmitter stays keyed for the whole typing
    // session.
    KEYINGUI_runKeyboardMode(parent, radio);
    transmit(0);
}
