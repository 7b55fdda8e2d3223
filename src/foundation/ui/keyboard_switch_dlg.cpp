/*
 * Lists the desktop's keyboard layouts and, when accepted, switches to the chosen one. The
 * constructor fills the list and a parallel vector of abbreviations, then selects the active
 * layout and remembers its row. Accepting compares the current row with that one and asks for a
 * switch only when they differ.
 */
#include "foundation/ui/keyboard_switch_dlg.h"

#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/qt_platform.h"
#include "log/entry/text_commands.h"
#include "platform/keyboard_layouts.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

CKeyboardSwitchDlg::CKeyboardSwitchDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("Switch keyboard..."));
    DIALOG_setHelpTopic(this, "Menu:Tools#Data_entry");
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IDC_LAYOUTS));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_list);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CKeyboardSwitchDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CKeyboardSwitchDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CKeyboardSwitchDlg::accept);

    for (const platform::KeyboardLayout& layout : platform::keyboardLayouts()) {
        m_list->addItem(qxui::fromLocal8(layout.abbreviation + " - " + layout.languageName));
        // Pushed in step with the list lines, so a row number indexes both.
        m_abbreviations.push_back(layout.abbreviation);
    }
    const int active = platform::activeKeyboardLayout();
    if (active >= 0 && active < m_list->count()) {
        m_list->setCurrentRow(active);
        // Stays -1 when no listed layout is active; any row chosen then counts as a change.
        m_opened = active;
    }
}

void CKeyboardSwitchDlg::accept()
{
    // The row is -1 when nothing is selected; the dialog then closes without switching.
    const int row = m_list->currentRow();
    if (row >= 0 && row < int(m_abbreviations.size()) && row != m_opened)
        LOG_activateKeyboardLayout(m_abbreviations[size_t(row)].c_str());
    QDialog::accept();
}
