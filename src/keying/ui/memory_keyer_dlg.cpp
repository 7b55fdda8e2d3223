/*
 * Edits twelve extra message texts and plays them through the live keyer on the current radio. The
 * settings fill m_texts, showTexts copies it to the boxes and takeEdits copies the boxes back, so
 * sending, exporting, importing and accepting all call takeEdits first to work on what is typed
 * now. Key presses are looked at in the event filter before the focused box gets them. Only accept
 * writes the settings, and a send with auto close on goes through it too.
 */
#include "keying/ui/memory_keyer_dlg.h"

#include "app/redefined_keys.h"
#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/last_error.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_keyer.h"
#include "keying/keyer.h"
#include "keying/ui/keyboard_mode_dlg.h"
#include "keying/ui/message_commands.h"
#include "keying/ui/upper_case_edit.h"
#include "platform/atomic_file.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_manager.h"
#include "rules/rules_tables.h"
#include "station/operator_state.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The Send buttons of MSG1 to MSG12.
constexpr int kMemSendButtonIds[MSGFILES_ADDITIONAL] = {1186, 1187, 1188, 1103, 1104, 1105,
                                                        1106, 1107, 1108, 1109, 1112, 1111};
constexpr int kMemEditWidth = 420;
constexpr const char* kMemFilter = "QX additional messages (*.amsg)";

// Changes only the ASCII letters a to z; other bytes, such as accented letters in the local code
// page, stay as they are.
std::string memUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

CMemoryKeyerDlg::CMemoryKeyerDlg(int mode, QWidget* parent, int send) : CExtendedDialog(IDD, parent), m_send(send)
{
    // Any other mode leaves m_mode at its default 0, which is CW.
    if (mode == QX_MODE_CW || mode == QX_MODE_RTTY)
        m_mode = mode;
    SetHelpTopic("Menu:Commands#Other_CW_messages");
    // F1 is a message key here, never help: Alt+H opens the page.
    DIALOG_setPassesF1(this);
    const char* modeName = RULES_getModeText(RULES_findModeRow(m_mode), -1);
    char caption[96];
    std::snprintf(caption, sizeof caption, "Other %s messages...",
                  modeName && modeName[0] ? modeName : (m_mode == QX_MODE_RTTY ? "RTTY" : "CW"));
    SetCaption(caption);

    // The setting ids of the twelve texts must be consecutive: MSG12 is read from
    // KEY_MemoryKeyer_F1 + 11 and held in m_texts[11].
    for (int n = 1; n <= MSGFILES_ADDITIONAL; ++n)
        QxSettings().GetSettingString(SECTION_MemoryKeyer, KEY_MemoryKeyer_F1 + unsigned(n - 1), "", m_texts[size_t(n - 1)]);
    int autoClose = 1;
    QxSettings().GetSettingBool(SECTION_MemoryKeyer, KEY_MemoryKeyer_AutoClose, 1, autoClose);
    m_autoClose = autoClose != 0;

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int n = 1; n <= MSGFILES_ADDITIONAL; ++n) {
        const size_t i = size_t(n - 1);
        grid->addWidget(new QLabel(QStringLiteral("MSG%1:").arg(n), this), n - 1, 0);
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QString::number(IDC_FIRST_EDIT + n - 1));
        m_edits[i]->setMinimumWidth(kMemEditWidth);
        KEYINGUI_makeUpperCase(m_edits[i], 0);
        grid->addWidget(m_edits[i], n - 1, 1);
        m_sendButtons[i] = new QPushButton(QStringLiteral("F%1 ... Send   ").arg(n), this);
        m_sendButtons[i]->setObjectName(QString::number(kMemSendButtonIds[i]));
        // An auto-default button would become the default one when focused, and Enter would then
        // send a message instead of pressing OK.
        m_sendButtons[i]->setAutoDefault(false);
        m_sendButtons[i]->setEnabled(m_send != 0);
        connect(m_sendButtons[i], &QPushButton::clicked, this, [this, n] { SendMessage(n); });
        grid->addWidget(m_sendButtons[i], n - 1, 2);
    }
    layout->addLayout(grid);
    m_autoCloseBox = new QCheckBox(QStringLiteral("Close this dialog automatically after sending a message"), this);
    m_autoCloseBox->setObjectName(QString::number(IDC_AUTO_CLOSE));
    m_autoCloseBox->setChecked(m_autoClose);
    // The change counts at once for SendMessage and Alt+K, but reaches the settings only through
    // accept.
    connect(m_autoCloseBox, &QCheckBox::toggled, this, [this](bool on) { m_autoClose = on; });
    layout->addWidget(m_autoCloseBox);

    const tagMSGDLG_FILE_BUTTONS buttons = KEYINGUI_addFileButtonRow(this, IDC_LOAD, IDC_SAVE_AS);
    m_load = buttons.load;
    m_saveAs = buttons.saveAs;
    connect(m_load, &QPushButton::clicked, this, &CMemoryKeyerDlg::onLoad);
    connect(m_saveAs, &QPushButton::clicked, this, &CMemoryKeyerDlg::onSaveAs);
    layout->addLayout(buttons.row);
    // Must come after the loop above, since showTexts writes to all twelve boxes.
    showTexts();
}

void CMemoryKeyerDlg::takeEdits()
{
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i] = qxui::toLocal8(m_edits[i]->text());
}

void CMemoryKeyerDlg::showTexts()
{
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_edits[i]->setText(qxui::fromLocal8(m_texts[i]));
}

// Plays the text as it stands in the box, saved or not. Without a live keyer nothing is played,
// yet auto close still ends the dialog and saves the texts.
void CMemoryKeyerDlg::SendMessage(int n)
{
    if (n < 1 || n > MSGFILES_ADDITIONAL)
        return;
    takeEdits();
    if (CKeyer* keyer = KEYER_getLive())
        keyer->PlayMessage(KEYER_KEY_CUSTOM, RADIO_getCurrentRadio(), m_texts[size_t(n - 1)]);
    if (m_autoClose)
        accept();
}

// Runs for OK and for a send with auto close. The settings are written before the base class ends
// the dialog; Cancel does not come here, so it keeps the stored texts.
void CMemoryKeyerDlg::accept()
{
    takeEdits();
    for (int n = 1; n <= MSGFILES_ADDITIONAL; ++n)
        QxSettings().WriteSettingString(SECTION_MemoryKeyer, KEY_MemoryKeyer_F1 + unsigned(n - 1),
                                        m_texts[size_t(n - 1)].c_str());
    QxSettings().WriteSettingBool(SECTION_MemoryKeyer, KEY_MemoryKeyer_AutoClose, m_autoClose ? 1 : 0);
    CExtendedDialog::accept();
}

// Returns true when the key is used up. Without the send flag only plain F1 is taken, and all
// other keys go on to the dialog.
bool CMemoryKeyerDlg::onKeyPress(QKeyEvent* key)
{
    tagKEY_MESSAGE down, character;
    KEYINGUI_keyMessages(*key, down, character);
    const int vk = int(down.wParam), modifiers = down.modifiers;
    if (m_send) {
        if (vk >= VK_F1 && vk <= VK_F12 && modifiers == 0) {
            // The key goes through the operator's redefined keys first, and the result picks the
            // message: if F1 is redefined as F3, code - KEY_F1 + 1 gives 3 and MSG3 is sent. A
            // result outside F1 to F12 sends nothing, but the key is still used up.
            uint32_t code = uint32_t(KEY_VIRTUAL + vk), mask = 0;
            REDEFKEYS_translate(&code, &mask);
            if (code >= uint32_t(KEY_F1) && code <= uint32_t(KEY_F12))
                SendMessage(int(code) - KEY_F1 + 1);
            return true;
        }
        // Escape is taken only while something is being transmitted. Otherwise, or in RTTY once
        // the buffer is empty, it falls through to the dialog's normal handling.
        if (vk == VK_ESCAPE && (modifiers == 0 || modifiers == KEYMOD_SHIFT) && PORTS_isTransmitting()) {
            CKeyer* keyer = KEYER_getLive();
            if (keyer && m_mode == QX_MODE_CW) {
                keyer->Stop();
                return true;
            }
            if (keyer && m_mode == QX_MODE_RTTY && !keyer->IsRttyBufferEmpty()) {
                keyer->SyncRttyThread();
                return true;
            }
        }
        // Works only with auto close off. The keyboard mode gets this dialog's mode, not that of
        // the radio's entry QSO.
        if (vk == 'K' && modifiers == KEYMOD_ALT && !m_autoClose) {
            KEYINGUI_runKeyboardMode(this, RADIO_getCurrentRadio(), m_mode);
            return true;
        }
    }
    // F1 never opens help here.
    return key->key() == Qt::Key_F1 && modifiers == 0;
}

bool CMemoryKeyerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // isAncestorOf is true only for widgets in the same window, so keys typed in a window
        // opened from here, such as the keyboard mode, are not taken as message keys.
        if ((widget == this || isAncestorOf(widget)) && isVisible() && onKeyPress(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

bool CMemoryKeyerDlg::ExportTo(const std::string& path)
{
    takeEdits();
    if (!platform::writeFileAtomically(path, MSGFILES_formatAdditional(m_texts))) {
        // The error is fetched right after the failed write, before another call can replace it.
        CLastError error;
        error.FormatText();
        error.Show("[AdditionalMsgsExport]\nProblem opening file, cause:", path.c_str());
        return false;
    }
    return true;
}

// Loads the texts into the boxes only; the settings still change on OK, so Cancel drops an import.
bool CMemoryKeyerDlg::ImportFrom(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        CLastError error;
        error.FormatText();
        error.Show("[AdditionalMsgsImport]\nProblem opening file, cause:", path.c_str());
        return false;
    }
    // Entries the file does not set keep what is typed now. Without this call, showTexts below
    // would put older texts back over unsaved edits.
    takeEdits();
    MSGFILES_readAdditional(f, [this](int n, const std::string& text) {
        // n counts from 1, so MSG1 goes to m_texts[0].
        m_texts[size_t(n - 1)] = memUpper(text);
        showTexts();
    });
    std::fclose(f);
    return true;
}

void CMemoryKeyerDlg::onLoad()
{
    std::string path;
    if (KEYINGUI_chooseMessageFile(this, false, OPERATOR_getCurrentOpPath(), kMemFilter, "amsg", path))
        ImportFrom(path);
}

void CMemoryKeyerDlg::onSaveAs()
{
    std::string path;
    if (KEYINGUI_chooseMessageFile(this, true, OPERATOR_getCurrentOpPath(), kMemFilter, "amsg", path))
        ExportTo(path);
}
