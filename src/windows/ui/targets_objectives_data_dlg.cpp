/*
 * Asks for the title, the time range and the kinds of data of a targets file, and provides the
 * file pickers for loading and exporting one. The constructor fills the list from the kinds given
 * and ticks those already chosen, and SetRange fills in the times. The entries are copied to the
 * members only when accept finds them valid, so a cancelled dialog leaves the members as they
 * were. The load picker also loads the chosen file, while the export picker only returns a path.
 */
#include "windows/ui/targets_objectives_data_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "platform/message_box.h"
#include "windows/summary/targets_file.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

CObjectivesDataDlg::CObjectivesDataDlg(int slotCount, const std::vector<int>& kinds, const std::vector<int>& checked,
                                       QWidget* parent)
    : CExtendedDialog(360, parent), m_slotCount(slotCount), m_kinds(kinds), m_checked(checked)
{
    SetCaption("Targets file data");
    SetHelpTopic("Menu:Tools#Export_an_objective_file");
    auto* grid = new QGridLayout;
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setMaxLength(80);
    m_startEdit = new QLineEdit(this);
    m_endEdit = new QLineEdit(this);
    // The end may be one higher than the start: with 48 slots the last possible range is 47 to 48.
    // Validators let unfinished input such as an empty field stand, so accept checks the values
    // again.
    m_startEdit->setValidator(new QIntValidator(0, slotCount - 1, m_startEdit));
    m_endEdit->setValidator(new QIntValidator(0, slotCount, m_endEdit));
    char startLabel[64] = "Starting time (0-47):", endLabel[64] = "Ending time (1-48):";
    // The ready-made labels fit 48 slots only; 24 slots would give "0-23" and "1-24". A
    // translation longer than the buffer is cut by snprintf.
    if (slotCount != 48) {
        std::snprintf(startLabel, sizeof startLabel, APP_string(58761, "Starting time (0-%d):").c_str(), slotCount - 1);
        std::snprintf(endLabel, sizeof endLabel, APP_string(58762, "Ending time (1-%d):").c_str(), slotCount);
    }
    grid->addWidget(new QLabel(QStringLiteral("Title:"), this), 0, 0);
    grid->addWidget(m_titleEdit, 0, 1);
    grid->addWidget(new QLabel(QString::fromLatin1(startLabel), this), 1, 0);
    grid->addWidget(m_startEdit, 1, 1);
    grid->addWidget(new QLabel(QString::fromLatin1(endLabel), this), 2, 0);
    grid->addWidget(m_endEdit, 2, 1);
    m_list = new QListWidget(this);
    for (int kind : m_kinds) {
        // Passing the list as parent adds the item and gives the list its ownership.
        auto* item = new QListWidgetItem(QString::fromStdString(APP_string(unsigned(TARGETS_kindTextId(kind)),
                                                                           TARGETS_kindText(kind))),
                                         m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The kind travels with its item, so accept does not depend on the translated text or the
        // row number.
        item->setData(Qt::UserRole, kind);
        const bool on = std::find(m_checked.begin(), m_checked.end(), kind) != m_checked.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CObjectivesDataDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CObjectivesDataDlg::reject);
    auto* checks = new QHBoxLayout;
    auto addButton = [&](const char* text, int mode) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        checks->addWidget(b);
        // Mode and buttons are captured by value because the click comes after the constructor has
        // returned, when references to its locals would no longer be valid.
        connect(b, &QPushButton::clicked, this, [this, mode, buttons] {
            for (int i = 0; i < m_list->count(); ++i) {
                QListWidgetItem* item = m_list->item(i);
                // Mode 0 ticks everything, mode 1 clears everything and mode 2 turns each item's
                // present state round.
                const bool on = mode == 0 || (mode == 2 && item->checkState() != Qt::Checked);
                item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            }
            // Moves the focus to OK so that the choice can be confirmed from the keyboard.
            buttons->button(QDialogButtonBox::Ok)->setFocus();
        });
    };
    addButton("All", 0);
    addButton("None", 1);
    addButton("Invert", 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_list);
    layout->addLayout(checks);
    layout->addWidget(buttons);
}

void CObjectivesDataDlg::SetRange(int start, int end)
{
    m_startEdit->setText(QString::number(start));
    m_endEdit->setText(QString::number(end));
}

void CObjectivesDataDlg::accept()
{
    bool startOk = false, endOk = false;
    const int start = m_startEdit->text().toInt(&startOk), end = m_endEdit->text().toInt(&endOk);
    // Start must be strictly below end, so an empty range such as 5 to 5 is refused, and so is an
    // end of 0, which the validator lets through. On failure the dialog stays open with its
    // entries.
    if (!startOk || !endOk || start < 0 || end > m_slotCount || start >= end) {
        platform::messageBox(APP_string(58086, "The starting time must be lower than the ending time."), "Quoxtera",
                             platform::MB_ICONERROR);
        return;
    }
    std::vector<int> chosen;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            chosen.push_back(m_list->item(i)->data(Qt::UserRole).toInt());
    if (chosen.empty()) {
        platform::messageBox(APP_string(58087, "Please select one data type at least."), "Quoxtera",
                             platform::MB_ICONERROR);
        return;
    }
    // The members are set only after both checks have passed, and before the base class closes the
    // dialog.
    m_title = m_titleEdit->text().toStdString();
    m_start = start;
    m_end = end;
    m_checked = chosen;
    CExtendedDialog::accept();
}

namespace {

QString targetsFilter()
{
    std::string filter = APP_string(58084, "Targets files (*.obf)|*.obf|");
    // Keeps the part before the first bar, "Targets files (*.obf)", which is the form Qt expects.
    // Without a bar, find gives npos and the whole text is kept.
    return qxui::fromLocal8(filter.substr(0, filter.find('|')));
}

} // namespace

// Starts in the folder of the current targets file, if there is one. False means that nothing was
// chosen; true means that a file was handed to TARGETS_loadFile, not that its content was
// accepted.
bool TARGETS_loadDialog(QWidget* parent)
{
    QString folder;
    if (!TARGETS_getPath().empty())
        folder = QFileInfo(qxui::fromLocal8(TARGETS_getPath())).absolutePath();
    QFileDialog dialog(parent, QString(), folder, targetsFilter());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("obf"));
    dialog.selectFile(QStringLiteral("*.obf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    TARGETS_loadFile(qxui::toLocal8(dialog.selectedFiles().first()));
    return true;
}

// An empty string means that the user cancelled; writing the file is left to the caller. The
// default suffix turns a typed "july" into "july.obf".
std::string TARGETS_exportPathDialog(QWidget* parent)
{
    QFileDialog dialog(parent, QString(), QString(), targetsFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("obf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return qxui::toLocal8(dialog.selectedFiles().first());
}
