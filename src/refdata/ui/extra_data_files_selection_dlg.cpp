/*
 * Lets the user edit a list of file paths and writes it back to a list file on OK.
 * EXTRAINFO_selectFiles gathers the loaded files that came from that list file and runs the dialog
 * on them. Add and Remove change just the list widget, which is the sole store of the paths, and
 * set m_changed. Accepting reads the widget back through Paths and writes the file if that flag is
 * set. The flag is also the result handed to the caller when the dialog closed with OK.
 */
#include "refdata/ui/extra_data_files_selection_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/file_utils.h"
#include "foundation/last_error.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/ui/list_controls.h"
#include "platform/message_box.h"
#include "refdata/extra_data.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

CExtraDataFilesSelectionDlg::CExtraDataFilesSelectionDlg(const std::string& listFilePath,
                                                         const std::vector<std::string>& listed, QWidget* parent)
    : CExtendedDialog(399, parent), m_lastFolder(QxSettings().GetExtraPath()), m_listFilePath(listFilePath)
{
    SetCaption("Extra data files... (.xdt extension)");
    SetHelpTopic("Menu:Windows#XDT_Files");
    auto* layout = new QGridLayout(this);
    m_list = new CHScrollListBox(this);
    m_list->setObjectName(QStringLiteral("1409"));
    layout->addWidget(m_list, 0, 0, 3, 1);
    auto* add = new QPushButton(QStringLiteral("Add..."), this);
    add->setObjectName(QStringLiteral("1410"));
    connect(add, &QPushButton::clicked, this, [this] { OnBnClickedAdd(); });
    layout->addWidget(add, 0, 1);
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("1411"));
    connect(m_remove, &QPushButton::clicked, this, [this] { OnBnClickedRemove(); });
    layout->addWidget(m_remove, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK arrives in this class's accept override, where the list
    // file is written before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 3, 0, 1, 2);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { EnableRemove(!m_list->selectedItems().isEmpty()); });

    // The initial paths go straight into the widget and not through AddFile, which would set
    // m_changed and move m_lastFolder.
    for (const std::string& path : listed)
        m_list->AddString(path);
    EnableRemove(false);
}

std::vector<std::string> CExtraDataFilesSelectionDlg::Paths() const
{
    std::vector<std::string> paths;
    for (int i = 0; i < m_list->count(); ++i)
        paths.push_back(qxui::toLocal8(m_list->item(i)->text()));
    return paths;
}

void CExtraDataFilesSelectionDlg::EnableRemove(bool on)
{
    m_remove->setEnabled(on);
}

void CExtraDataFilesSelectionDlg::OnBnClickedAdd()
{
    std::string filter = APP_string(58494, "Extra data files (*.xdt)|*.xdt|");
    // Qt wants just the part before the first bar: "Extra data files (*.xdt)|*.xdt|" becomes
    // "Extra data files (*.xdt)". A string without a bar is kept whole, because find then returns
    // npos.
    filter = filter.substr(0, filter.find('|'));
    QFileDialog chooser(this, QString(), qxui::fromLocal8(m_lastFolder), qxui::fromLocal8(filter));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setDefaultSuffix(QStringLiteral("xdt"));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    AddFile(qxui::toLocal8(chooser.selectedFiles().first()));
}

void CExtraDataFilesSelectionDlg::AddFile(const std::string& path)
{
    // Done before the duplicate check, so choosing a file that is already listed still changes the
    // folder the next chooser starts in.
    TOOLS_getFolder(path, m_lastFolder);
    const QString text = qxui::fromLocal8(path);
    // Paths differing just in letter case count as the same file: with "/data/A.xdt" listed,
    // "/data/a.xdt" is dropped and m_changed stays as it was.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return;
    m_list->AddString(path);
    m_changed = 1;
}

void CExtraDataFilesSelectionDlg::OnBnClickedRemove()
{
    // A QListWidget can have a current row with nothing selected, so both are checked before a row
    // is deleted.
    const int row = m_list->currentRow();
    if (row < 0 || m_list->selectedItems().isEmpty())
        return;
    m_list->DeleteString(row);
    // Comes after the deletion, so it overrides what the selection signal may have done to the
    // button meanwhile.
    EnableRemove(false);
    m_changed = 1;
}

void CExtraDataFilesSelectionDlg::accept()
{
    // An unchanged list skips the write. When writing fails, the error box names the file and the
    // early return keeps the dialog open with the edited list.
    if (m_changed && !EXTRAINFO_writeListFile(m_listFilePath, Paths())) {
        CLastError error;
        error.Show("[EXTRAINFO_extraDataFilesSelect]\nProblem opening file, cause:", m_listFilePath.c_str());
        m_changed = 0;
        return;
    }
    CExtendedDialog::accept();
}

int EXTRAINFO_selectFiles(QWidget* parent)
{
    std::vector<std::string> listed;
    // Loaded files from elsewhere are left out; otherwise OK after a change would write them into
    // the list file too.
    for (int i = 0; i < EXTRAINFO_getFileCount(); ++i)
        if (EXTRAINFO_isFromListFile(i))
            listed.push_back(EXTRAINFO_getPath(i));
    CExtraDataFilesSelectionDlg dialog(EXTRAINFO_getListFilePath(), listed, parent);
    return dialog.DoModal() == platform::IDOK ? dialog.m_changed : 0;
}
