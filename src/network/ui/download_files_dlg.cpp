/*
 * Lets the operator choose stations, kinds of file and a folder, then fetches the files and
 * reports the outcome. The dialog copies its widgets into plain result fields when OK passes the
 * folder check, and XFERUI_downloadFilesThruNetwork hands those fields to XFERUI_runDownload. That
 * function requests the files of other stations through one transfer dialog each, while this
 * station's own files are copied on disk. Both paths add to the same asked and received counts,
 * from which XFERUI_downloadSummary makes the closing message.
 */
#include "network/ui/download_files_dlg.h"

#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/main_frame_base.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/file_utils.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/log_tools.h"
#include "network/protocol.h"
#include "network/ui/xfer_dlgs.h"
#include "platform/message_box.h"
#include "station/status_list_state.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

CDownloadFilesThruNetwork::CDownloadFilesThruNetwork(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDownloadFilesThruNetwork"));
    setWindowTitle(QStringLiteral("Download Files through the Network..."));
    DIALOG_setHelpTopic(this, "Lan#Files");
    auto* layout = new QVBoxLayout(this);

    auto* stations = new QGroupBox(QStringLiteral("Station to download the Files from"), this);
    auto* stationsLayout = new QVBoxLayout(stations);
    m_list = new QListWidget(stations);
    m_list->setObjectName(QStringLiteral("list1197"));
    // Rows are sorted by their text, so a row number here is not an index into the status list;
    // accept() therefore takes the station names from the item texts.
    m_list->setSortingEnabled(true);
    const tagNETSTATION_STATUS* own = STATUS_getOwnRecord();
    for (int i = 0; i < STATUS_getCount(); ++i) {
        const tagNETSTATION_STATUS* s = STATUS_getByIndex(i);
        // This station is left out by comparing record pointers: its files need no transfer and
        // have a check box of their own below.
        if (!s || s == own)
            continue;
        // The length is bounded by the field size, so a name that fills szName without a
        // terminating NUL is not read past its end.
        auto* item = new QListWidgetItem(qxui::fromLocal8(std::string(s->szName, strnlen(s->szName, sizeof s->szName))),
                                         m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("All"), stations);
    auto* none = new QPushButton(QStringLiteral("None"), stations);
    all->setObjectName(QStringLiteral("button1199"));
    none->setObjectName(QStringLiteral("button1200"));
    // Each click handler keeps its own copy of this lambda, which holds nothing but the dialog
    // pointer, so it stays usable after the constructor's local is gone.
    const auto checkAll = [this](Qt::CheckState state) {
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(state);
    };
    connect(all, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
    buttons->addWidget(all);
    buttons->addWidget(none);
    stationsLayout->addWidget(m_list);
    stationsLayout->addLayout(buttons);
    layout->addWidget(stations);

    m_own = new QCheckBox(QStringLiteral("Include the Files of my Own Station"), this);
    m_own->setObjectName(QStringLiteral("check1146"));
    layout->addWidget(m_own);

    auto* files = new QGroupBox(QStringLiteral("Select the Files to Download"), this);
    auto* filesLayout = new QVBoxLayout(files);
    m_log = new QCheckBox(QStringLiteral("Contest Binary Files (%1)").arg(QStringLiteral(".qx4")), files);
    m_log->setObjectName(QStringLiteral("check1144"));
    m_log->setChecked(true);
    m_notes = new QCheckBox(QStringLiteral("Contest Notes (.not)"), files);
    m_notes->setObjectName(QStringLiteral("check1150"));
    filesLayout->addWidget(m_log);
    filesLayout->addWidget(m_notes);
    layout->addWidget(files);

    auto* folder = new QGroupBox(QStringLiteral("Folder where to download the Files into"), this);
    auto* folderLayout = new QHBoxLayout(folder);
    m_folder = new QLineEdit(qxui::fromLocal8(QxSettings().GetLogPath()), folder);
    m_folder->setObjectName(QStringLiteral("edit1616"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), folder);
    browse->setObjectName(QStringLiteral("button1615"));
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    folderLayout->addWidget(m_folder);
    folderLayout->addWidget(browse);
    layout->addWidget(folder);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK arrives in this class's accept() with its folder check,
    // although the base method is named here.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// A cancelled folder dialog returns an empty string, and the path typed so far is then kept.
void CDownloadFilesThruNetwork::Browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, qxui::fromLocal8(APP_string(58769, "Select the folder where to download the Files into...")),
        m_folder->text());
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}

// Closes the dialog only when the folder exists. On a bad folder it returns before touching the
// result fields, and the dialog stays open for another try. The fields are filled before
// QDialog::accept() because the caller reads them as soon as exec() returns.
void CDownloadFilesThruNetwork::accept()
{
    // Trailing slashes go, but a lone "/" survives through the size test: "/data/logs//" becomes
    // "/data/logs" while "/" stays the root folder.
    std::string folder = qxui::toLocal8(m_folder->text().trimmed());
    // The proposed folder (the log's) ends in "/", as a browsed one may not: the files go
    // under it either way.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || !TOOLS_isDirectory(folder, 0)) {
        platform::messageBox(APP_string(58770, "Folder does not exist!"), "Quoxtera",
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    destinationFolder = folder;
    includeOwnFiles = m_own->isChecked() ? 1 : 0;
    wantLogFiles = m_log->isChecked() ? 1 : 0;
    wantNotes = m_notes->isChecked() ? 1 : 0;
    selectedStations.clear();
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            selectedStations.push_back(qxui::toLocal8(m_list->item(i)->text()));
    QDialog::accept();
}

// Runs the whole download and returns its counts and target folder. The destination comes without
// a trailing slash, as accept() leaves it, because the separators are added here.
tagXFER_DOWNLOAD_RESULT XFERUI_runDownload(QWidget* parent, const std::vector<std::string>& stations, bool logFiles,
                                           bool notes, bool ownFiles, const std::string& destination)
{
    tagXFER_DOWNLOAD_RESULT result;
    std::string title;
    TOOLS_getLogTitle(title);
    // A slash in the title would split it into nested folders: "A/B" becomes the single folder
    // name "A_B".
    std::replace(title.begin(), title.end(), '/', '_');
    result.folder = destination + "/" + title + "/";
    // One after the other; a failed file does not stop the next one.
    const std::pair<bool, const char*> items[] = {{logFiles, "qx4"}, {notes, "NOT"}};
    for (const std::string& station : stations)
        for (const auto& [wanted, item] : items)
            if (wanted) {
                // Counted before the transfer, so a failed one still shows in the total: two
                // stations with both kinds wanted make 4 asked, and received grows only when the
                // dialog returns 1.
                ++result.asked;
                result.received += CXferReqFileDlg(station, item, destination, parent).DoModal() == 1 ? 1 : 0;
            }
    // With neither kind of file wanted there is nothing to copy, and leaving here avoids creating
    // an empty folder for this station.
    if (!ownFiles || (!logFiles && !notes))
        return result;
    // This station's copies get a subfolder with its name, which keeps them apart from files of
    // the same name from other stations.
    const std::string folder = result.folder + PROTOCOL_getOwnStationName();
    if (!TOOLS_makePath(folder, false))
        return result;
    std::vector<std::string> own;
    if (logFiles)
        own.push_back(QxSettings().GetLogPathWithExtension("qx4"));
    if (notes)
        own.push_back(QxSettings().GetLogPathWithExtension("not"));
    for (const std::string& path : own) {
        const std::filesystem::path source(path);
        // Passing an error_code makes the filesystem calls report through it instead of throwing,
        // so one bad path cannot end the loop.
        std::error_code error;
        if (!std::filesystem::exists(source, error))
            continue; // no notes written yet
        // Reached only for a file that exists, so absent notes do not lower the success rate in
        // the summary.
        ++result.asked;
        // Overwriting lets a repeated download replace the earlier copy; without that option an
        // existing target would be an error.
        std::filesystem::copy_file(source, std::filesystem::path(folder) / source.filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            platform::messageBox("Could not copy " + path + ":\n" + error.message(), "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONWARNING);
        else
            ++result.received;
    }
    return result;
}

// The test for nothing asked must come first, since received is 0 in that case too and the second
// message would hide the reason.
std::string XFERUI_downloadSummary(const tagXFER_DOWNLOAD_RESULT& result)
{
    if (result.asked == 0)
        return "Nothing was downloaded: no station and no file of this station were chosen.";
    if (result.received == 0)
        return "No file was downloaded.";
    // The buffer takes just the two counts; the folder is appended as a std::string, so a long
    // path is not cut at 160 bytes.
    char text[160];
    std::snprintf(text, sizeof text, "%d of %d files downloaded into\n", result.received, result.asked);
    return text + result.folder + "\n(one folder per station).";
}

void XFERUI_downloadFilesThruNetwork(qxui::CQxFrameBase& frame)
{
    // The dialog lives on the stack until the end of this function, so its result fields can still
    // be read after exec() has closed the window.
    CDownloadFilesThruNetwork dialog(&frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const tagXFER_DOWNLOAD_RESULT result = XFERUI_runDownload(&frame, dialog.selectedStations, dialog.wantLogFiles,
                                                              dialog.wantNotes, dialog.includeOwnFiles,
                                                              dialog.destinationFolder);
    // The transfers close by themselves: the operator is told what came and where it went.
    platform::messageBox(XFERUI_downloadSummary(result), "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
}
