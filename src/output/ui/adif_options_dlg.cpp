/*
 * Edits a set of ADIF options held in the dialog object itself. The caller fills options and
 * nQsoCount before the dialog is shown, showEvent copies them into the widgets, and accept copies
 * the widgets back. The range edits follow the restrict box, and their numbers are checked only
 * when that box is ticked.
 */
#include "output/ui/adif_options_dlg.h"

#include "foundation/string_table.h"
#include "output/output_text.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

// Empty or non-numeric text converts to 0, which fails the lower bound like any other number below
// 1. The first edit is tested before the last, so only one is reported: with 100 QSOs, "20" and
// "10" blame the last edit because 10 is below 20. Both outputs are written even when the result
// is false.
bool OUTPUT_checkQsoRange(QLineEdit* first, QLineEdit* last, int qsoCount, int& nFirst, int& nLast)
{
    nFirst = first->text().trimmed().toInt();
    nLast = last->text().trimmed().toInt();
    QLineEdit* wrong = nullptr;
    if (nFirst < 1 || nFirst > qsoCount)
        wrong = first;
    else if (nLast < nFirst || nLast > qsoCount)
        wrong = last;
    if (wrong == nullptr)
        return true;
    const std::string format = APP_string(58611, "The QSO range must be between 1 and %d.");
    platform::messageBox(OUTPUT_format(format.c_str(), qsoCount), "Quoxtera", platform::MB_ICONERROR);
    wrong->setFocus();
    wrong->selectAll();
    return false;
}

CAdifOptionsDlg::CAdifOptionsDlg(QWidget* parent) : CExtendedDialog(396, parent)
{
    SetCaption("ADIF options");
    auto* layout = new QVBoxLayout(this);
    m_notes = new QCheckBox(QStringLiteral("Include the contest name in the <NOTES> field of every QSO record"), this);
    m_notes->setObjectName(QString::number(IDC_NOTES));
    m_swap = new QCheckBox(QStringLiteral("When split, swap the frequencies"), this);
    m_swap->setObjectName(QString::number(IDC_SWAP));
    layout->addWidget(m_notes);
    layout->addWidget(m_swap);
    auto* selection = new QGroupBox(QStringLiteral("Selection"), this);
    auto* form = new QFormLayout(selection);
    m_restrict = new QCheckBox(QStringLiteral("Restrict to a selection of QSO"), selection);
    m_restrict->setObjectName(QString::number(IDC_RESTRICT));
    m_first = new QLineEdit(selection);
    m_first->setObjectName(QString::number(IDC_FIRST));
    m_last = new QLineEdit(selection);
    m_last->setObjectName(QString::number(IDC_LAST));
    form->addRow(m_restrict);
    form->addRow(QStringLiteral("First QSO:"), m_first);
    form->addRow(QStringLiteral("Last QSO:"), m_last);
    layout->addWidget(selection);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CAdifOptionsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    connect(m_restrict, &QCheckBox::toggled, this, &CAdifOptionsDlg::enableRange);
}

void CAdifOptionsDlg::showEvent(QShowEvent* event)
{
    m_notes->setChecked(options.bContestNameInNotes);
    m_swap->setChecked(options.bSwapFreq);
    m_restrict->setChecked(options.bRestrict);
    m_first->setText(QString::number(options.nFirst));
    m_last->setText(QString::number(options.nLast));
    // Needed although toggled is connected: setChecked emits nothing when the state does not
    // change, and the edits would then keep their earlier enabled state.
    enableRange();
    m_restrict->setEnabled(nQsoCount > 0);
    CExtendedDialog::showEvent(event);
}

void CAdifOptionsDlg::enableRange()
{
    const bool on = nQsoCount > 0 && m_restrict->isChecked();
    m_first->setEnabled(on);
    m_last->setEnabled(on);
}

void CAdifOptionsDlg::accept()
{
    options.bContestNameInNotes = m_notes->isChecked();
    options.bSwapFreq = m_swap->isChecked();
    options.bRestrict = m_restrict->isChecked();
    // A bad range keeps the dialog open. By then options already holds the new flags and the
    // parsed numbers, so its content is settled only once the dialog ends accepted. Without the
    // restriction nFirst and nLast keep their former values.
    if (options.bRestrict && !OUTPUT_checkQsoRange(m_first, m_last, nQsoCount, options.nFirst, options.nLast))
        return;
    CExtendedDialog::accept();
}
