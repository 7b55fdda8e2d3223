/*
 * Lets the operator edit one line of text in upper case. The caller sets m_text and the title
 * before showing the window, showEvent copies them in, and accept copies the edited text back.
 */
#include "keying/ui/morse_message_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "keying/ui/upper_case_edit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kMorseMessageEditWidth = 520;
}

CMorseMessageDlg::CMorseMessageDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("notitle");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("edit1031");
    m_edit->setMaxLength(MAX_TEXT);
    m_edit->setMinimumWidth(kMorseMessageEditWidth);
    m_validate = new QPushButton("Validate", this);
    m_validate->setDefault(true);
    layout->addWidget(m_edit);
    layout->addWidget(m_validate);
    connect(m_validate, &QPushButton::clicked, this, &CMorseMessageDlg::accept);
    // Messages are keyed as typed: the box holds upper case only.
    KEYINGUI_makeUpperCase(m_edit, MAX_TEXT);
}

void CMorseMessageDlg::showEvent(QShowEvent* event)
{
    // The cut follows the upper-casing because that can lengthen a text, as "ß" becomes "SS".
    m_edit->setText(qxui::fromLocal8(m_text).toUpper().left(MAX_TEXT));
    setWindowTitle(qxui::fromLocal8(m_title));
    QDialog::showEvent(event);
}

void CMorseMessageDlg::accept()
{
    // The only place that changes m_text, so a cancelled dialog leaves the caller's text as it
    // was.
    m_text = qxui::toLocal8(m_edit->text());
    QDialog::accept();
}
