/*
 * Runs the one-line editor for spots and private messages. Callers put the line in m_text, run the
 * dialog and read m_text back after OK; showEvent moves it into the field and accept() fetches it.
 * In locator contests the arrow and page keys, caught in eventFilter, change m_mode, and ApplyMode
 * rewrites the text between the brackets. The two functions at the end wrap this for the spot
 * command and the talk reply.
 */
#include "cluster/ui/spot_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "cluster/spot_command.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "rules/rules_access.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The index is the number saved in the settings, so reordering entries would change the meaning of
// a stored mode. Entry 0 empties the brackets.
const char* const kSpotPropagationModes[CSpotDlg::PROPAGATION_MODE_COUNT] = {"",   "TR", "ES",  "RS",
                                                                             "AU", "FAI", "MS", "ACS"};
} // namespace

CSpotDlg::CSpotDlg(int kind, QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:Commands#Spot");
    SetCaption(kind == KIND_PRIVATE_MESSAGE ? APP_string(57989, "Send a private gab") : APP_string(57988, "Spot a DX"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(IDC_LINE));
    m_edit->setMinimumWidth(420);
    // The line is the operator's own text: nothing is proposed while typing.
    m_edit->setCompleter(nullptr);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* send = buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("1"));
    send->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSpotDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    int mode = 0;
    QxSettings().GetSettingInt(SECTION_DxCluster, KEY_DxCluster_DefaultPropagationMode, 0, mode);
    // A stored number outside the table is pulled to its nearest end: -1 becomes 0 and 12 becomes
    // 7.
    m_mode = mode < 0 ? 0 : mode > PROPAGATION_MODE_COUNT - 1 ? PROPAGATION_MODE_COUNT - 1 : mode;
}

const char* CSpotDlg::PropagationModeText(int n)
{
    return n >= 0 && n < PROPAGATION_MODE_COUNT ? kSpotPropagationModes[n] : "";
}

std::string CSpotDlg::ApplyPropagationMode(const std::string& text, int mode)
{
    const size_t open = text.find('<');
    if (open == std::string::npos || open == 0)
        return text;
    const size_t close = text.find('>', open);
    if (close == std::string::npos)
        return text;
    // Both brackets stay and only the text between them is replaced: "AB<ES>CD" becomes "AB<TR>CD"
    // with mode 1 and "AB<>CD" with mode 0.
    return text.substr(0, open + 1) + PropagationModeText(mode) + text.substr(close);
}

void CSpotDlg::ApplyMode()
{
    const std::string text = qxui::toLocal8(m_edit->text());
    const std::string applied = ApplyPropagationMode(text, m_mode);
    // The field is set only on a real change, since setText also discards the undo history.
    if (applied != text)
        m_edit->setText(qxui::fromLocal8(applied));
    m_edit->end(false);
}

void CSpotDlg::showEvent(QShowEvent* event)
{
    CExtendedDialog::showEvent(event);
    // A dialog can be shown more than once; filling the field again would overwrite what the
    // operator has typed.
    if (m_initialised)
        return;
    m_initialised = true;
    m_edit->setText(qxui::fromLocal8(m_text));
    m_edit->home(false);
    // Showing a dialog tabs into its field, which selects the whole line: the caret goes to
    // the end once the dialog is up, so typing adds to the line.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_edit->deselect();
            m_edit->end(false);
            // Brings the brackets in line with the saved mode before the first key is pressed.
            if (RULES_isLocatorContest())
                ApplyMode();
        },
        Qt::QueuedConnection);
}

bool CSpotDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (CExtendedDialog::eventFilter(watched, event))
        return true;
    // Outside locator contests the keys keep their usual meaning.
    if (event->type() != QEvent::KeyPress || (watched != m_edit && watched != this) || !RULES_isLocatorContest())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // The modes form a ring: Up from 0 goes to 7, and Down from 7 goes to 0.
        m_mode = m_mode <= 0 ? PROPAGATION_MODE_COUNT - 1 : m_mode - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        m_mode = m_mode >= PROPAGATION_MODE_COUNT - 1 ? 0 : m_mode + 1;
        break;
    default:
        return false;
    }
    ApplyMode();
    // True consumes the key, so the field does not act on it as well.
    return true;
}

void CSpotDlg::accept()
{
    // The text must be fetched before the base class closes the dialog, because the caller reads
    // m_text as soon as DoModal returns. The mode is saved here only, so Cancel keeps the previous
    // default.
    m_text = qxui::toLocal8(m_edit->text());
    QxSettings().WriteSettingInt(SECTION_DxCluster, KEY_DxCluster_DefaultPropagationMode, m_mode);
    CExtendedDialog::accept();
}

int SPOTDLG_runSpotCommand(QWidget* parent)
{
    const tagQSO_v4* qso = SPOTCMD_findQso();
    // Without a QSO to spot no dialog opens, and 0 tells the caller that the entry line was not
    // cleared.
    if (!qso)
        return 0;
    CSpotDlg dialog(CSpotDlg::KIND_SPOT, parent);
    dialog.m_text = SPOTCMD_buildText(qso);
    // The QSO pointer is not used past this point: the log may grow while the dialog runs.
    if (dialog.DoModal() != 1)
        return 0;
    SPOTCMD_sendLine(dialog.m_text);
    return SPOTCMD_clearEntryAfterSpot();
}

bool SPOTDLG_editTalkLine(QWidget* parent, std::string& line)
{
    CSpotDlg dialog(CSpotDlg::KIND_PRIVATE_MESSAGE, parent);
    dialog.m_text = line;
    if (dialog.DoModal() != 1)
        return false;
    const std::string& text = dialog.m_text;
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    // Blanks and tabs are trimmed at both ends. A line of blanks alone becomes empty and returns
    // false, though line has then been overwritten; Cancel leaves it untouched.
    line = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    return !line.empty();
}
