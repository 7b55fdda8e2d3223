/*
 * Gathers log files of one contest in a list and merges them into the one in the first row. Files
 * from the Add dialog and from a drop both go through takeFile, which checks the header, compares
 * the contest with m_contestId and may undo the whole operation. The list's order is the only
 * record of which file is the master, so OnMaster works by moving a row. OnOK passes the paths to
 * m_merge under a progress window and fills the result members only when the merge succeeded.
 */
#include "log/ui/merge_dlg.h"

#include "foundation/settings_by_name.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/file_utils.h"
#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "foundation/ui/list_controls.h"
#include "foundation/ui/progress_wnd.h"
#include "log/housekeeping/log_file_check.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace {

QStringList mergeDlgOpenFiles(QWidget* parent, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, QString(), folder, filter);
}

} // namespace

// Returns a reference to the one static hook, so assigning to the result replaces the chooser for
// later calls by all dialogs.
CMergeDlg::ChooseFiles& CMergeDlg::ChooseFilesHook()
{
    static ChooseFiles hook = mergeDlgOpenFiles;
    return hook;
}

CMergeDlg::CMergeDlg(QWidget* parent) : CExtendedDialog(202, parent)
{
    SetCaption("Merge logs");
    SetHelpTopic("Menu:File_new#Merge_Logs");
    m_addFolder = APP_readSetting("Files", "Path", "");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_list = new CCompactPathListBox(this);
    m_list->setObjectName(QString::number(IDC_FILES));
    m_list->setMinimumWidth(360);
    row->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    auto button = [this, side](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        // Push buttons in a QDialog are auto-default, and Enter could otherwise press one of these
        // instead of OK.
        b->setAutoDefault(false);
        side->addWidget(b);
        return b;
    };
    connect(button(IDC_ADD, "Add..."), &QPushButton::clicked, this, &CMergeDlg::OnAdd);
    connect(button(IDC_REMOVE, "Remove"), &QPushButton::clicked, this, &CMergeDlg::OnRemove);
    connect(button(IDC_MASTER, "Master"), &QPushButton::clicked, this, &CMergeDlg::OnMaster);
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row);
    m_loadCheck = new QCheckBox(QStringLiteral("Load the master log once merging is completed"), this);
    m_loadCheck->setObjectName(QString::number(IDC_LOAD_MASTER));
    layout->addWidget(m_loadCheck);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMergeDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Both buttons act on a selected row and the list starts empty; the selection signal connected
    // below enables them.
    Button(IDC_REMOVE)->setEnabled(false);
    Button(IDC_MASTER)->setEnabled(false);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CMergeDlg::onSelectionChanged);
    setAcceptDrops(true);
}

QPushButton* CMergeDlg::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

// A negative read is a file that could not be read and stops the operation, 0 is a file reported
// as not current and is skipped, and only a positive read goes on to the contest check. Stop after
// a read error keeps the files already added; answering No to the contest question takes them out.
CMergeDlg::Take CMergeDlg::takeFile(const std::string& path, const char* caller, bool stopWithoutAsking,
                                    std::vector<std::string>& added, int contestBefore)
{
    tagLOG_HEADER header;
    const int read = HOUSEKEEPING_readLogHeader(path, header);
    if (read < 0) {
        const CLastError error;
        error.Show((std::string("[CMergeDlg::") + caller + "]\nProblem opening file, cause:").c_str(), path.c_str(),
                   platform::MB_OK | platform::MB_ICONERROR);
        return Take::Stop;
    }
    if (read == 0) {
        HOUSEKEEPING_reportNotCurrentLog(path);
        return Take::Next;
    }
    // The first file of an empty list sets the contest that later files must match, replacing what
    // an emptied list left behind.
    if (m_list->count() == 0) {
        m_contestId = header.nContestId;
    } else if (header.nContestId != m_contestId) {
        if (stopWithoutAsking) {
            platform::messageBox(APP_string(57686, "Unable to merge files for which rules are different"), "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONERROR);
            return Take::Stop;
        }
        const std::string question = HOUSEKEEPING_formatText(
            58715,
            "Unable to merge %s because the rules are different from the other files.\n\n Do you want to skip this file?",
            path);
        if (platform::messageBox(question, "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) == platform::IDYES)
            return Take::Next;
        // No: the whole operation is undone.
        for (const std::string& taken : added) {
            // Rows are looked up by path, since each deletion moves the ones below it. Only files
            // of this operation are in added, so earlier entries stay.
            const int index = m_list->FindPath(-1, taken);
            if (index >= 0)
                m_list->DeleteItem(index);
        }
        // The contest goes back as well. Starting from an empty list with id 0, a file of contest
        // 5 followed by one of contest 7 and the answer No leaves an empty list and id 0 again.
        added.clear();
        m_contestId = contestBefore;
        return Take::Stop;
    }
    // A path already listed is passed over without a message. It is not put into added either, so
    // an undo cannot remove the earlier entry.
    if (m_list->FindPath(-1, path) < 0) {
        m_list->AddPath(path);
        added.push_back(path);
        TOOLS_getFolder(path, m_addFolder);
    }
    return Take::Next;
}

void CMergeDlg::OnAdd()
{
    const QString filter = QStringLiteral("QX version 4 (*.qx4);;QX previous versions (*.qxb)");
    const QStringList chosen = ChooseFilesHook()(this, qxui::fromLocal8(m_addFolder), filter);
    // Shared by all the files of this one choice, so that takeFile can undo them together. A
    // cancelled chooser gives an empty list and the loop does nothing.
    std::vector<std::string> added;
    const int contestBefore = m_contestId;
    for (const QString& file : chosen)
        if (takeFile(qxui::toLocal8(file), "OnAdd", chosen.size() == 1, added, contestBefore) == Take::Stop)
            return;
}

void CMergeDlg::OnDropFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> added;
    const int contestBefore = m_contestId;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (!TOOLS_checkLogFileExtension(path, false, true))
            continue; // not a log: passed over
        const size_t before = added.size();
        tagLOG_HEADER header;
        // The header is read here before takeFile reads it again: a file that cannot be read is
        // reported and skipped, where takeFile would end the whole drop.
        if (HOUSEKEEPING_readLogHeader(path, header) < 0) {
            const CLastError error;
            error.Show("[CMergeDlg::OnDropFiles]\nProblem opening file, cause:", path.c_str(),
                       platform::MB_OK | platform::MB_ICONERROR);
            continue;
        }
        if (takeFile(path, "OnDropFiles", i == 0, added, contestBefore) == Take::Stop)
            return;
        // The dialog comes to the front only when the file really joined the list; a skipped or
        // already listed one leaves the size unchanged.
        if (added.size() > before) {
            raise();
            activateWindow();
        }
    }
}

void CMergeDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMergeDlg::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    OnDropFiles(qxui::localPathsOf(event->mimeData()));
}

void CMergeDlg::onSelectionChanged()
{
    if (m_list->selectedItems().isEmpty())
        OnSelCancel();
    else
        OnSelChange();
}

void CMergeDlg::OnSelChange()
{
    Button(IDC_REMOVE)->setEnabled(true);
    Button(IDC_MASTER)->setEnabled(true);
}

void CMergeDlg::OnSelCancel()
{
    Button(IDC_REMOVE)->setEnabled(false);
    Button(IDC_MASTER)->setEnabled(false);
}

void CMergeDlg::OnRemove()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = m_list->row(selected.front());
    {
        // The list would select a neighbour: nothing is selected after a removal.
        const QSignalBlocker quiet(m_list);
        m_list->DeleteItem(index);
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
    }
    Button(IDC_REMOVE)->setEnabled(false);
}

// Moves the selected file to the first row, the master's place, and the others keep their order:
// with c selected, a, b, c becomes c, a, b. A single file is the master already, so fewer than two
// rows need no move.
void CMergeDlg::OnMaster()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty() || m_list->count() < 2)
        return;
    const int index = m_list->row(selected.front());
    // The path must be taken before the row is deleted.
    const std::string path = m_list->GetPath(index);
    m_list->DeleteItem(index);
    m_list->InsertPath(0, path);
    m_list->setCurrentRow(0);
}

void CMergeDlg::OnOK()
{
    const int count = m_list->count();
    if (count == 0)
        return;
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i)
        files.push_back(m_list->GetPath(i));
    std::string masterName;
    TOOLS_getFileName(files.front(), masterName);
    CProgressWnd progress;
    progress.Create(this, HOUSEKEEPING_formatText(58874, "Merging logs (%s)", masterName), false, false);
    progress.SetRange(0, count + 2, 1);
    progress.SetText(APP_string(57628, "In progress..."));
    // Called back during the merge: each call advances the bar and pumps messages, so the window
    // is repainted while Run keeps this thread busy.
    const bool merged = m_merge.Run(files, [&progress] {
        progress.Step();
        progress.PumpMessages(false);
    });
    progress.DestroyWindow();
    if (!merged)
        return; // told why; the list stays for another try
    // Set only after a successful merge and before the dialog ends, because the caller reads these
    // members once it sees OK.
    m_loadMaster = m_loadCheck->isChecked() ? 1 : 0;
    m_masterPath = files.front();
    m_conflictsPath = m_merge.ConflictsFilePath();
    done(platform::IDOK);
}
