/*
 * Runs two modal dialogs, one to correct a callsign and one to pick a number of lines from ten
 * buttons, and applies the corrected callsign to the QTC store. Each caller sets the public
 * members first, calls DoModal(), and reads them back when it returns 1. The count dialog handles
 * its keys in an event filter, and its buttons and shortcuts all end in choose(), which records
 * the count and closes. QTCUI_changeCallsign wraps the first dialog and changes the caller's
 * string only after the store has been told of the new callsign.
 */
#include "qtc/ui/qtc_small_dlgs.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/key_codes.h"
#include "platform/message_box.h"
#include "qtc/qtc_store.h"
#include "qtc/ui/qtc_controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kChangeCallsignLength = 14;
// Counts 1 and 2 have buttons of their own ids; 3 to 10 follow from 1103.
constexpr int kChooseButtonIds[10] = {1289, 1290, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110};
} // namespace

// CQtcChangeCallsignDlg.

CQtcChangeCallsignDlg::CQtcChangeCallsignDlg(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Modify callsign:"));
    m_edit->setObjectName(QString::number(IDC_CALLSIGN));
    m_edit->setMaxLength(kChangeCallsignLength);
    // textEdited is emitted for the user's typing and not for setText, so writing the upper-case
    // text back does not call this handler again. setText moves the cursor to the end, hence the
    // saved caret, which keeps typing in the middle of a callsign possible.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int caret = m_edit->cursorPosition();
        m_edit->setText(text.toUpper());
        m_edit->setCursorPosition(caret);
    });
    auto* change = new QPushButton(QStringLiteral("Change"), this);
    change->setObjectName(QStringLiteral("1"));
    change->setDefault(true);
    connect(change, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_edit, 1);
    row->addWidget(change);
}

int CQtcChangeCallsignDlg::DoModal()
{
    m_edit->setText(qxui::fromLocal8(m_callsign.substr(0, kChangeCallsignLength)));
    m_edit->selectAll();
    if (exec() != QDialog::Accepted)
        return 2;
    // Upper-cased here too, since a prefilled text that was never typed over has not passed
    // through the textEdited handler. On cancel m_callsign keeps the value the caller gave it.
    m_callsign = qxui::toLocal8(m_edit->text().toUpper()).substr(0, kChangeCallsignLength);
    return 1;
}

// CQtcChooseTxCountDlg.

CQtcChooseTxCountDlg::CQtcChooseTxCountDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("WAEDC#Transmitting_QTCs");
    SetCaption("Choose the desired number of QTC you want to send");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(QString::number(i + 1), this);
        b->setObjectName(QString::number(kChooseButtonIds[i]));
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i + 1); });
        grid->addWidget(b, 0, i);
        m_buttons[size_t(i)] = b;
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("ENTER or CTRL+L: Validate with most available QTC count\n"
                                                "1 to 9: Select the QTC number and validate\n"
                                                "S: Show already sent only\nEsc: Cancel"),
                                 this));
}

int CQtcChooseTxCountDlg::ButtonId(int count) { return count >= 1 && count <= 10 ? kChooseButtonIds[count - 1] : 0; }

QPushButton* CQtcChooseTxCountDlg::Button(int count) const
{
    return count >= 1 && count <= 10 ? m_buttons[size_t(count - 1)] : nullptr;
}

// Enables the buttons up to m_available and focuses the earlier choice, or the largest count when
// there is none: with 4 available and m_chosen -1, buttons 1 to 4 are enabled and 4 has the focus.
// With nothing available Button(0) is null and no button is made the default.
void CQtcChooseTxCountDlg::prepare()
{
    for (int i = 1; i <= 10; ++i)
        Button(i)->setEnabled(i <= m_available);
    const int focus = m_chosen >= 1 && m_chosen <= 10 ? m_chosen : m_available;
    if (QPushButton* b = Button(focus)) {
        b->setDefault(true);
        b->setFocus(Qt::OtherFocusReason);
    }
    if (m_available <= 0)
        SetCaption("No more QTC available...");
}

int CQtcChooseTxCountDlg::DoModal()
{
    prepare();
    return CExtendedDialog::DoModal();
}

// Calls QDialog::accept directly, because this class's own accept() calls choose() and the two
// would recurse without end.
void CQtcChooseTxCountDlg::choose(int count)
{
    m_chosen = count;
    QDialog::accept();
}

void CQtcChooseTxCountDlg::accept() { choose(m_available); }

// The order of the tests matters: Esc, S and Ctrl+L come before the check on m_available, so they
// still work when nothing can be sent, while the other keys are swallowed then.
bool CQtcChooseTxCountDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return CExtendedDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != this && !isAncestorOf(widget))
        return CExtendedDialog::eventFilter(watched, event);
    const tagQTC_KEY key = QTC_translateKey(*static_cast<QKeyEvent*>(event));
    const bool plain = !(key.modifiers & (KEYMOD_ALT | KEYMOD_CTRL));
    if (plain && key.code == int(KEY_VIRTUAL) + VK_ESCAPE) {
        reject();
        return true;
    }
    if (plain && (key.code == 's' || key.code == 'S')) {
        choose(0);
        return true;
    }
    if (key.modifiers == KEYMOD_CTRL && key.code == KEY_VIRTUAL + 'L') {
        choose(m_available);
        return true;
    }
    if (m_available <= 0)
        return true;
    if (plain && key.code >= '1' && key.code <= '9') {
        // A digit above the available count is swallowed and leaves the dialog open: with 4
        // available, 7 does nothing. Ten has no digit of its own.
        if (key.code - '0' <= m_available)
            choose(key.code - '0');
        return true;
    }
    if (plain && (key.code == KEY_RIGHT || key.code == KEY_LEFT)) {
        focusNextPrevChild(key.code == KEY_RIGHT);
        return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

bool QTCUI_changeCallsign(QWidget* parent, std::string& call)
{
    CQtcChangeCallsignDlg dialog(parent);
    dialog.m_callsign = call;
    if (dialog.DoModal() != 1 || dialog.m_callsign.empty() || dialog.m_callsign == call)
        return false;
    // A result of 0 or more means the store already has a block under the new callsign, so the
    // change is refused and both the store and `call` stay as they were.
    if (QTC_findBlock(dialog.m_callsign.c_str()) >= 0) {
        platform::messageBox("The program is not able to modify the callsign with one\n"
                             "of a station with which a QTC were already exchanged.\n\n"
                             "It will be nevertheless possible for you to edit the cabrillo\n"
                             " file to carry out these modifications at the end of the contest.",
                             "Quoxtera", platform::MB_OK);
        return false;
    }
    // `call` must still hold the old callsign here, as the store needs both; it is overwritten
    // afterwards.
    QTC_changeCallsign(call.c_str(), dialog.m_callsign.c_str());
    call = dialog.m_callsign;
    return true;
}
