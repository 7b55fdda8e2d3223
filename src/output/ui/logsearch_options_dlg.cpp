/*
 * Lets the operator restrict a LogSearch export to a range of QSO numbers and ask for a zipped
 * file. The caller sets options, nQsoCount and nPreviousLast before the dialog is shown; showEvent
 * copies options into the widgets. On OK the widgets are copied back, but only once the range has
 * passed its check, so Cancel or a refused range leaves options as they were.
 */
#include "output/ui/logsearch_options_dlg.h"

#include "output/ui/adif_options_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CLogSearchOptionsDlg::CLogSearchOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("LogSearch options"));
    auto* grid = new QGridLayout(this);
    auto make = [](auto* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    m_range = make(new QCheckBox(QStringLiteral("Export a QSO range:"), this), IDC_RANGE);
    m_first = make(new QLineEdit(this), IDC_FIRST);
    m_last = make(new QLineEdit(this), IDC_LAST);
    m_previous = make(new QPushButton(QStringLiteral("Previous last + 1"), this), IDC_PREVIOUS);
    m_lastQso = make(new QPushButton(QStringLiteral("Last"), this), IDC_LAST_QSO);
    m_zip = make(new QCheckBox(QStringLiteral("Zip the output file"), this), IDC_ZIP);
    // A push button in a QDialog is auto-default, so without this Enter in an edit could press it
    // instead of OK.
    m_previous->setAutoDefault(false);
    m_lastQso->setAutoDefault(false);
    grid->addWidget(m_range, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("First QSO:"), this), 1, 0);
    grid->addWidget(m_first, 1, 1);
    grid->addWidget(m_previous, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Last QSO:"), this), 2, 0);
    grid->addWidget(m_last, 2, 1);
    grid->addWidget(m_lastQso, 2, 2);
    grid->addWidget(m_zip, 3, 0, 1, 3);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CLogSearchOptionsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 4, 0, 1, 3);
    connect(m_range, &QCheckBox::toggled, this, &CLogSearchOptionsDlg::enableRange);
    // Both shortcut buttons read the counts when clicked, so the caller can set them after
    // construction. With nPreviousLast at 120 this one puts 121 in the first field.
    connect(m_previous, &QPushButton::clicked, this, [this] {
        m_first->setText(QString::number(nPreviousLast + 1));
        m_first->setFocus();
        m_first->selectAll();
    });
    connect(m_lastQso, &QPushButton::clicked, this, [this] {
        m_last->setText(QString::number(nQsoCount));
        m_last->setFocus();
        m_last->selectAll();
    });
}

void CLogSearchOptionsDlg::showEvent(QShowEvent* event)
{
    m_range->setChecked(options.bRange);
    m_first->setText(QString::number(options.nFirst));
    m_last->setText(QString::number(options.nLast));
    m_zip->setChecked(options.bZip);
    // setChecked emits toggled only when the state changes. A box that stays unchecked would leave
    // the edits enabled without this direct call.
    enableRange();
    QDialog::showEvent(event);
}

void CLogSearchOptionsDlg::enableRange()
{
    const bool on = m_range->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_last),
                       static_cast<QWidget*>(m_lastQso)})
        w->setEnabled(on);
    // With 0 there is no earlier export to continue from, so the button stays off even when the
    // range is on.
    m_previous->setEnabled(on && nPreviousLast != 0);
}

// The range is checked whether it is used or not.
void CLogSearchOptionsDlg::accept()
{
    int first = 0, last = 0;
    if (!OUTPUT_checkQsoRange(m_first, m_last, nQsoCount, first, last))
        return;
    options.bRange = m_range->isChecked();
    options.nFirst = first;
    options.nLast = last;
    options.bZip = m_zip->isChecked();
    QDialog::accept();
}
