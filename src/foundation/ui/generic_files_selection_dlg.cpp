/*
 * Rebuilds a check list of files each time the dialog is shown and, on OK, stores the ticked names
 * in the settings. The show event reads the caption, extension, section and last index, so a
 * caller sets them before DoModal. Loading and saving share one layout of numbered keys, filled
 * from File0 without gaps; cancelling writes nothing.
 */
#include "foundation/ui/generic_files_selection_dlg.h"

#include "foundation/settings_by_name.h"
#include "foundation/ui/extended_dialog.h"
#include "foundation/ui/qt_platform.h"
#include "platform/message_box.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
std::string fileKey(int index)
{
    return "File" + std::to_string(index);
}
} // namespace

CGenericFilesSelectionDlg::CGenericFilesSelectionDlg(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGenericFilesSelectionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CGenericFilesSelectionDlg::showEvent(QShowEvent* event)
{
    setWindowTitle(qxui::fromLocal8(m_caption));
    m_list->clear();
    const QDir extras(qxui::fromLocal8(QxSettings().GetExtraPath()));
    for (const QString& name : extras.entryList({QStringLiteral("*.") + qxui::fromLocal8(m_extension)}, QDir::Files, QDir::Unsorted)) {
        auto* item = new QListWidgetItem(name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Ticks come from the saved names, up to the first empty one. A saved name whose file is no
    // longer listed ticks nothing, so the next OK drops it.
    for (int i = 0; i <= m_last; ++i) {
        const std::string value = APP_readSetting(m_section.c_str(), fileKey(i).c_str(), "");
        if (value.empty())
            break;
        for (int row = 0; row < m_list->count(); ++row)
            if (qxui::toLocal8(m_list->item(row)->text()) == value)
                m_list->item(row)->setCheckState(Qt::Checked);
    }
    // Centred over its parent first, then widened to its caption around that centre.
    QDialog::showEvent(event);
    DIALOG_fitCaption(this);
}

void CGenericFilesSelectionDlg::accept()
{
    std::vector<std::string> checked;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->checkState() == Qt::Checked)
            checked.push_back(qxui::toLocal8(m_list->item(row)->text()));
    // m_last is an index, so m_last + 1 names fit: with m_last 4 and seven ticks, the question
    // names 5 and Yes keeps the first five in list order. Any other answer leaves the dialog open
    // with its ticks.
    if (int(checked.size()) > m_last + 1) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Too many files are selected.\nOnly the %d first will be saved. \n\nDo you want to continue ?", m_last + 1);
        if (platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) != platform::IDYES)
            return;
        checked.resize(size_t(m_last + 1));
    }
    // Every slot is reset before the ticked names go in from File0 up, so a shorter selection does
    // not leave names of a longer one behind it.
    for (int i = m_last; i >= 0; --i)
        APP_writeSetting(m_section.c_str(), fileKey(i).c_str(), nullptr);
    for (size_t i = 0; i < checked.size(); ++i)
        APP_writeSetting(m_section.c_str(), fileKey(int(i)).c_str(), checked[i].c_str());
    QDialog::accept();
}

// Gives 1 after a completed accept and 2 for every other way of closing.
int CGenericFilesSelectionDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}
