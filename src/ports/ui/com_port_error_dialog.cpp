/*
 * Shows a serial port error as a modal window and returns the user's choice as a result code.
 * Install registers a handler with CComPortErrorDlg that builds a dialog from the model and runs
 * it. Each button closes the window with its own code, while Escape and the close box pass through
 * reject, which gives the session-only code.
 */
#include "ports/ui/com_port_error_dialog.h"

#include "foundation/ui/qt_platform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
struct ButtonRow {
    int result;
    const char* text;
};
// In the order they stand, left to right.
constexpr ButtonRow kButtons[] = {
    {CComPortErrorDlg::RESULT_RETRY, "Retry opening this port"},
    {CComPortErrorDlg::RESULT_DISABLE_SESSION, "Disable this port only\nfor this logging session"},
    {CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY, "Disable this port\npermanently"},
};
} // namespace

CComPortErrorDialog::CComPortErrorDialog(const CComPortErrorDlg& model, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(qxui::fromLocal8(CComPortErrorDlg::CAPTION));
    setObjectName(QString::number(CComPortErrorDlg::IDD));
    auto* grid = new QGridLayout(this);

    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    grid->addWidget(icon, 0, 0, 2, 1);

    m_message = new QLabel(qxui::fromLocal8(model.FormatMessage()), this);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    grid->addWidget(m_message, 0, 1);

    m_advice = new QLabel(qxui::fromLocal8(model.Advice()), this);
    m_advice->setWordWrap(true);
    m_advice->setMinimumWidth(360);
    grid->addWidget(m_advice, 1, 1);

    auto* row = new QHBoxLayout;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kButtons[i].text), this);
        // Copied into the lambda by value, because the click comes long after the loop has ended.
        const int result = kButtons[i].result;
        button->setObjectName(QString::number(result));
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(button);
        m_buttons[i] = button;
    }
    // Enter therefore has the same effect as Escape: the port is off for this session and its
    // configuration stays.
    Button(CComPortErrorDlg::RESULT_DISABLE_SESSION)->setDefault(true);
    grid->addLayout(row, 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// kButtons and m_buttons share their index, so a new row in the table needs a larger m_buttons
// too. An unknown result gives null.
QPushButton* CComPortErrorDialog::Button(int result) const
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].result == result)
            return m_buttons[i];
    return nullptr;
}

int CComPortErrorDialog::DoModal()
{
    // A focused auto-default button takes Enter, so the focus must start on the default one.
    Button(CComPortErrorDlg::RESULT_DISABLE_SESSION)->setFocus();
    return exec();
}

void CComPortErrorDialog::reject()
{
    // The base version would finish with QDialog::Rejected instead of a code taken from kButtons.
    done(CComPortErrorDlg::RESULT_DISABLE_SESSION);
}

void CComPortErrorDialog::Install()
{
    CComPortErrorDlg::SetHandler([](const CComPortErrorDlg& model) {
        CComPortErrorDialog dialog(model, qxui::dialogParent());
        return dialog.DoModal();
    });
}
