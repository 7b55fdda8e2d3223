/*
 * Asks for a split frequency on one line and passes the text on unparsed. The command runs the
 * dialog modally, and accept() copies the edit's text into m_text before the dialog closes. The
 * command reads that copy only when DoModal() returns 1, so a cancelled dialog changes nothing.
 */
#include "radio/ui/split_frequency_dlg.h"

#include "foundation/ui/edit_controls.h"
#include "radio/split_frequency.h"

#include <QHBoxLayout>
#include <QPushButton>

CSplitFrequencyDlg::CSplitFrequencyDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    setObjectName(QStringLiteral("SplitFrequencyDlg"));
    SetCaption("Split frequency");
    SetHelpTopic("Menu:Commands#Split_frequency");
    m_edit = new CFrequencyAndOffsetEdit(this);
    auto* validate = new QPushButton(QStringLiteral("Validate"), this);
    validate->setDefault(true);
    connect(validate, &QPushButton::clicked, this, &CSplitFrequencyDlg::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addWidget(validate);
}

void CSplitFrequencyDlg::accept()
{
    m_text = m_edit->text().toLatin1().toStdString();
    CExtendedDialog::accept();
}

void RADIOUI_runSplitFrequencyCommand(QWidget* parent)
{
    CSplitFrequencyDlg dialog(parent);
    if (dialog.DoModal() == 1)
        RADIO_applySplitText(dialog.GetText());
}
