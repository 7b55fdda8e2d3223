/*
 * Lets the user pick one of three country files, shows the installed release of each, and
 * downloads a newer copy on request. The selection dialog keeps the pending pick in its radio
 * buttons and moves it into m_choice on OK, when the choice is also written to the settings. A
 * download runs on a worker thread behind a progress window and marks the dialog as having new
 * data. With a log open, a new choice or a download leads to the reload question, and its answer
 * travels through m_reloadNow to the function that ran the dialog, which posts the reload after
 * the dialog has closed.
 */
#include "refdata/ui/country_files_dialogs.h"

#include "app/qx_app.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "refdata/country_file.h"
#include "refdata/data_file_path.h"
#include "refdata/download/download_http_file.h"
#include "refdata/scp/scp_release.h"
#include "refdata/data_file_servers.h"
#include "foundation/ui/progress_wnd.h"
#include "refdata/country_file_choice.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <thread>

// Cancel returns false and leaves reloadNow as the caller set it; the box is copied out after OK
// alone.
std::function<bool(QWidget* parent, int& reloadNow)> g_askReloadLog = [](QWidget* parent, int& reloadNow) {
    CCountryFilesReloadLogWarningDlg dialog(parent);
    if (dialog.DoModal() != platform::IDOK)
        return false;
    reloadNow = dialog.m_reloadNow;
    return true;
};

CCountryFilesReloadLogWarningDlg::CCountryFilesReloadLogWarningDlg(QWidget* parent) : CExtendedDialog(394, parent)
{
    SetCaption("Log reloading...");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("It is mandatory to reload your log in order\nfor the changes to take effect."), this));
    m_check = new QCheckBox(QStringLiteral("Reload log now."), this);
    m_check->setObjectName(QStringLiteral("1144"));
    layout->addWidget(m_check);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CCountryFilesReloadLogWarningDlg::accept()
{
    // The box is read before the base class closes the dialog, because the caller looks at
    // m_reloadNow once DoModal has returned.
    m_reloadNow = m_check->isChecked() ? 1 : 0;
    CExtendedDialog::accept();
}

bool COUNTRYUI_askReloadNow(QWidget* parent)
{
    int reloadNow = 0;
    // False both for a cancelled question and for OK with the box unchecked, since reloadNow
    // starts at 0.
    return g_askReloadLog(parent, reloadNow) && reloadNow;
}

void COUNTRYUI_postLogReload()
{
    QCoreApplication::processEvents();
    platform::postMessage(QXM_RELOAD_LOG, 1, 1);
}

// Builds the line in pieces: a release R that was taken from the file's date, in an installed file
// at P, gives "Installed release: R (file date), read from P". A path whose release cannot be
// read, such as that of a missing file, gives the "File not found" line instead.
std::string COUNTRYUI_releaseLine(const std::string& path)
{
    tagDATA_FILE_RELEASE release{};
    if (!CTY_readFileRelease(path, release))
        return "Installed release: File not found";
    std::string line = std::string("Installed release: ") + release.release;
    if (release.dated)
        line += " (file date)";
    if (REFDATA_isInstalledFile(path))
        line += ", read from " + path;
    return line;
}

CCountryFilesSelectionDlg::CCountryFilesSelectionDlg(QWidget* parent) : CExtendedDialog(393, parent)
{
    SetHelpTopic("Menu:Options#Country_Files");
    SetCaption("Select which country file you want to use...");
    static const char* const kLabels[3] = {"CTY.DAT", "CTY_QX.DAT", "CTY_QX_MOD.DAT [[ RECOMMENDED ]]"};
    static const char* const kTexts[3] = {
        "The basic DXCC countries file.",
        "Derived from CTY.DAT, with various improvements such as more accurate lookups for Russians callsigns.",
        "Derived from CTY_QX.DAT, with US call areas and various geographical coordinates added."};
    auto* layout = new QGridLayout(this);
    const std::string folder = QxApp().GetCountryFilesPath();
    // Each file takes two grid rows: the button and its description on row i * 2, the release
    // below it on i * 2 + 1. The third file (i = 2) thus ends on row 5, and the note starts on row
    // 6.
    for (int i = 0; i < 3; ++i) {
        m_radio[i] = new QRadioButton(QString::fromLatin1(kLabels[i]), this);
        m_radio[i]->setObjectName(QString::number(1398 + i));
        layout->addWidget(m_radio[i], i * 2, 0);
        auto* text = new QLabel(QString::fromLatin1(kTexts[i]), this);
        text->setWordWrap(true);
        layout->addWidget(text, i * 2, 1);
        m_release[i] = COUNTRYUI_releaseLine(REFDATA_findReadableFile(folder, kFiles[i]));
        m_releaseLabel[i] = new QLabel(qxui::fromLocal8(m_release[i]), this);
        m_releaseLabel[i]->setObjectName(QString::number(1401 + i));
        layout->addWidget(m_releaseLabel[i], i * 2 + 1, 1);
    }
    auto* note = new QGroupBox(QStringLiteral("Note"), this);
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->addWidget(new QLabel(
        QStringLiteral("The country files are maintained by the authors of the public CTY.DAT files (country-files.com)."), note));
    layout->addWidget(note, 6, 0, 1, 2);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("1804"));
    layout->addWidget(m_info, 7, 0, 1, 2);
    auto* download = new QPushButton(QStringLiteral("Download"), this);
    download->setObjectName(QStringLiteral("3"));
    connect(download, &QPushButton::clicked, this, [this] { OnBnClickedDownload(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With the action role the button neither accepts nor rejects the dialog, which therefore
    // stays open during and after a download.
    buttons->addButton(download, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 8, 0, 1, 2);

    // The file the program reads, which is the chosen one only when it is there.
    m_choice = CTY_getFileChoiceInUse();
    // From here on m_choice is the baseline that OnOK compares with; clicking a radio button does
    // not change it.
    SetChoice(m_choice);
    SetInfoText("");
}

void CCountryFilesSelectionDlg::SetChoice(int choice)
{
    // A choice outside 0 to 2 falls back to the third file, so SetChoice(5) checks button 2.
    m_radio[choice >= 0 && choice <= 2 ? choice : 2]->setChecked(true);
}

void CCountryFilesSelectionDlg::SetInfoText(const std::string& text)
{
    m_info->setText(qxui::fromLocal8(text));
}

std::string CCountryFilesSelectionDlg::InfoText() const
{
    return qxui::toLocal8(m_info->text());
}

namespace {
enum class DownloadOutcome { Done, NoUpdate, Cancelled, Failed };

// The question to the server and the transfer run on a worker thread; this thread shows
// the progress window at once and keeps the program answering, and its Cancel ends
// either step, also against a server that never answers.
DownloadOutcome downloadInBackground(const std::string& url, const std::string& target, const std::string& name,
                                     const std::string& host)
{
    CDownloadHttpFile::LoadLibrary();
    // The two flags are the only data both threads touch while the worker runs: cancel goes to the
    // worker, done comes back. The worker alone writes outcome and error, and they are read here
    // after the join, so they need no lock.
    std::atomic<bool> cancel {false}, done {false};
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::string error;
    std::thread worker([&] {
        CDownloadHttpFile downloader;
        downloader.SetCancelFlag(&cancel);
        // A false answer can also come from a question that was cut short, so the cancel flag
        // decides between Cancelled and NoUpdate.
        if (!downloader.IsUpdateNeeded(url.c_str(), target.c_str(), 1))
            outcome = cancel ? DownloadOutcome::Cancelled : DownloadOutcome::NoUpdate;
        else if (downloader.Download(url.c_str(), target.c_str(), 0, 1, 1))
            outcome = DownloadOutcome::Done;
        else
            outcome = cancel ? DownloadOutcome::Cancelled : DownloadOutcome::Failed;
        // Copied out because the downloader is destroyed when the worker function ends.
        error = downloader.LastError();
        // Set last, when outcome and error are final, since it ends the waiting loop.
        done = true;
    });
    {
        // The inner block destroys the progress window before the join and before an error message
        // can appear.
        CProgressWnd window;
        window.BeginModal("Downloading");
        window.SetRange(0, 0, 1);
        window.SetText("Downloading " + name + " from " + host + "...");
        window.Layout(2, 390);
        // Cancel does not leave the loop; it sets the flag and the window goes on pumping until
        // the worker has noticed it and finished. The 20 ms sleep keeps the wait from using a
        // whole processor core.
        while (!done) {
            window.PumpMessages(true);
            if (window.Cancelled())
                cancel = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The worker refers to local variables of this function, so it must have ended before they go;
    // destroying a std::thread that was not joined would also terminate the program.
    worker.join();
    // Failure is reported here, where the error text is known; the other outcomes are left to the
    // caller.
    if (outcome == DownloadOutcome::Failed)
        platform::messageBox(error.empty() ? "Downloading error!" : "Downloading error!\n" + error, "Quoxtera",
                             platform::MB_OK | platform::MB_ICONWARNING);
    return outcome;
}
} // namespace

// Works on the button checked at the moment, which may differ from m_choice, and leaves m_choice
// alone so that OnOK can still see a change. With server S and the second button checked, the URL
// is S/files/country/CTY_QX.DAT.
void CCountryFilesSelectionDlg::OnBnClickedDownload()
{
    int choice = m_choice;
    for (int i = 0; i < 3; ++i)
        if (m_radio[i]->isChecked())
            choice = i;
    const std::string server = DATAFILES_makerServer();
    if (server.empty()) {
        SetInfoText(DATAFILES_notConfiguredText(DATAFILES_MAKER));
        return;
    }
    const std::string name = kFiles[choice];
    const std::string url = server + "/files/country/" + name;
    const std::string target = REFDATA_findFile(QxApp().GetCountryFilesPath(), name);
    std::string host;
    if (!CDownloadHttpFile().GetServerName(url.c_str(), host))
        return;
    // Asked before the server is: the question never waits on the network.
    if (platform::messageBox("Download latest " + name + " from " + host + "?", "Quoxtera",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    switch (downloadInBackground(url, target, name, host)) {
    case DownloadOutcome::Done:
        SetInfoText("Download completed");
        // Makes OnOK ask for a reload even if the choice stays the same, as the contents of the
        // file may have changed.
        m_downloaded = 1;
        // Read again from the file just written, so that the label shows the new release.
        m_release[choice] = COUNTRYUI_releaseLine(target);
        m_releaseLabel[choice]->setText(qxui::fromLocal8(m_release[choice]));
        break;
    case DownloadOutcome::NoUpdate:
        platform::messageBox("No update available.", "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
        break;
    case DownloadOutcome::Cancelled:
        SetInfoText("Download cancelled");
        break;
    case DownloadOutcome::Failed:
        SetInfoText("");
        break;
    }
}

bool CCountryFilesSelectionDlg::OnOK()
{
    const int previous = m_choice;
    for (int i = 0; i < 3; ++i)
        if (m_radio[i]->isChecked())
            m_choice = i;
    QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, m_choice);
    // Without an open log there is nothing to reload. With one, going from choice 2 to 1 asks the
    // question, and so does keeping 2 after a download; keeping 2 with no download closes the
    // dialog without asking.
    if (m_logOpen && (m_choice != previous || m_downloaded)) {
        int reloadNow = 0;
        if (!g_askReloadLog(this, reloadNow))
            return false;
        m_reloadNow = reloadNow;
    }
    return true;
}

void CCountryFilesSelectionDlg::accept()
{
    // The dialog closes only if OnOK agrees; a cancelled reload question brings the user back to
    // it.
    if (OnOK())
        CExtendedDialog::accept();
}

void COUNTRYUI_runCountryFilesDialog(QWidget* parent, bool logOpen)
{
    CCountryFilesSelectionDlg dialog(parent);
    // Must be set before DoModal, because OnOK reads it while the dialog runs.
    dialog.m_logOpen = logOpen ? 1 : 0;
    dialog.DoModal();
    // Stays 0 unless OnOK got a yes to the reload question, so the result of DoModal need not be
    // looked at.
    if (dialog.m_reloadNow) {
        COUNTRYUI_postLogReload();
    }
}
