/*
 * Collects a callsign and a nickname for an operator log-in and hands them back as plain strings.
 * The constructor fills the callsign list from the operator table, and choosing an entry looks the
 * operator up again to fill in the nickname. Typed keys pass through eventFilter, which drops
 * unwanted characters and raises callsign letters to upper case before the boxes see them. The
 * caller reads the public strings after OK.
 */
#include "log/ui/operator_login_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "log/operators.h"
#include "log/ui/combo_completion.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
constexpr int kCallsignLength = 7;
constexpr int kNicknameLength = 13;

// Callsigns and nicknames hold letters, digits and "/"; other characters never get in.
bool isAccepted(QChar c)
{
    // The limit of 0x100 keeps to Latin-1, so an accented "é" passes but a Cyrillic letter does
    // not.
    return c == u'/' || (c.unicode() < 0x100 && (c.isLetter() || c.isDigit()));
}
} // namespace

COperatorLoginDlg::COperatorLoginDlg(QWidget* parent) : CExtendedDialog(440, parent)
{
    SetCaption("Operator login");
    SetHelpTopic("Menu:Commands#Operator_Login...");
    auto* form = new QFormLayout(this);
    m_callsign = new CComboCompletion(this);
    m_callsign->setObjectName(QString::number(IDC_CALLSIGN));
    m_callsign->lineEdit()->setMaxLength(kCallsignLength);
    m_nickname = new QLineEdit(this);
    m_nickname->setObjectName(QString::number(IDC_NICKNAME));
    m_nickname->setMaxLength(kNicknameLength);
    form->addRow(QStringLiteral("Callsign:"), m_callsign);
    form->addRow(QStringLiteral("Nickname:"), m_nickname);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &COperatorLoginDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The table ends at the first null. Each item carries its table index as data, so the lookup
    // does not depend on its place in the list.
    for (int i = 0; const tagOPERATOR* op = OPERATOR_getAt(i); ++i)
        m_callsign->addItem(qxui::fromLocal8(op->szCallsign), i);
    // Clearing the choice before connecting keeps the handler from running while the dialog is
    // built.
    m_callsign->setCurrentIndex(-1);
    connect(m_callsign, &CComboCompletion::selectionChanged, this, &COperatorLoginDlg::OnSelChangeCallsign);
    m_callsign->setFocus();
}

void COperatorLoginDlg::OnSelChangeCallsign(int index)
{
    // Cleared first, so that a callsign outside the list does not keep the previous operator's
    // nickname.
    m_nickname->clear();
    if (index < 0)
        return;
    if (const tagOPERATOR* op = OPERATOR_getAt(m_callsign->itemData(index).toInt()))
        m_nickname->setText(qxui::fromLocal8(op->szNickname));
}

bool COperatorLoginDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Control keys such as Backspace, and shortcuts with Ctrl or Alt, do not count as typed
        // and go on to the base class.
        const bool typed = text.size() == 1 && text[0].isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed && !isAccepted(text[0]))
            return true;
        // A "k" is swallowed and sent again as "K". The new event may pass this filter too, but
        // its text is already upper case, so it goes through and does not loop.
        if (typed && watched == m_callsign->lineEdit() && text != text.toUpper()) {
            QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), text.toUpper(), key->isAutoRepeat());
            QCoreApplication::sendEvent(watched, &upper);
            return true;
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}

void COperatorLoginDlg::accept()
{
    // Upper case is applied again for text that did not come in by single keys. An empty box is
    // accepted and gives an empty string.
    callsign = qxui::toLocal8(m_callsign->currentText().trimmed().toUpper()).substr(0, kCallsignLength);
    nickname = qxui::toLocal8(m_nickname->text().trimmed()).substr(0, kNicknameLength);
    CExtendedDialog::accept();
}
