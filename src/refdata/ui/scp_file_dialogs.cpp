/*
 * Shows which callsign files are in use in modal dialogs, and fetches a new copy of the general
 * master file. The files-in-use dialog can open the band/mode grid or the update dialog, and the
 * constructors fill all three from the SCP_ getters. No dialog reloads the log itself: the wish
 * travels outwards in m_reload, through the files dialog if that one opened the update, and the
 * two SCPUI_run functions act on it once DoModal() has returned. Labels and buttons made by the
 * helpers carry their numeric id as object name, which is how the accessors find them.
 */
#include "refdata/ui/scp_file_dialogs.h"

#include "app/qx_app.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/settings_ids.h"
#include "foundation/ui/generic_string_dlg.h"
#include "platform/message_box.h"
#include "refdata/data_file_path.h"
#include "refdata/download/download_http_file.h"
#include "refdata/scp/scp_files.h"
#include "refdata/ui/country_files_dialogs.h"
#include "refdata/data_file_servers.h"
#include "rules/rules_access.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

// The id becomes the object name, so that Text() can find the label with findChild. The parent
// owns the widget, so callers do not delete it.
QLabel* label(QWidget* parent, int id, const std::string& text)
{
    auto* l = new QLabel(qxui::fromLocal8(text), parent);
    l->setObjectName(QString::number(id));
    return l;
}

// Button() searches for the id set here as object name. The text is read as Latin-1, whereas
// label() converts from the local 8-bit encoding.
QPushButton* button(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    return b;
}

// An entry counts as loaded when it exists and its layout is not negative. The text functions
// below test this before reading any other field, so they accept a null entry.
bool loaded(const tagSCP_FILE_ENTRY* e)
{
    return e && e->layout >= 0;
}

// For an entry A.SCP with 120 callsigns and 300 records the text is "A.SCP:" and, on a second
// line, "120 relevant callsigns on 300".
std::string filenameText(const tagSCP_FILE_ENTRY* e)
{
    if (!loaded(e))
        return "File not found";
    return e->name + ":\n" + std::to_string(e->callsigns) + " relevant callsigns on " + std::to_string(e->records);
}

// The marker drawn in each grid cell whose file was loaded.
QPixmap marker()
{
    QPixmap image(8, 8);
    // A new QPixmap has undefined content, so it must be filled before painting; NoPen further
    // down keeps an outline off the dot.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setBrush(QColor(255, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, 8, 8);
    return image;
}

} // namespace

// Empty when no file is loaded. Otherwise the parts follow in a fixed order: release 7, dated and
// accepted by REFDATA_isInstalledFile(), gives "Installed release: 7 (file date), read from " and
// the path.
std::string SCPUI_releaseLine(const tagSCP_FILE_ENTRY* entry)
{
    if (!loaded(entry))
        return {};
    std::string line = std::string("Installed release: ") + entry->release.release;
    if (entry->release.dated)
        line += " (file date)";
    if (REFDATA_isInstalledFile(entry->path))
        line += ", read from " + entry->path;
    return line;
}

// ---- Files in use ----------------------------------------------------------------------

CNp1FilesListDlg::CNp1FilesListDlg(QWidget* parent) : CExtendedDialog(513, parent)
{
    SetCaption("Check partial and N + 1 files");
    // Renews the selection first, because the SCP_getSelected calls below read it.
    SCP_selectForCurrentQso();
    auto* layout = new QVBoxLayout(this);

    auto* masterGroup = new QGroupBox(QStringLiteral("Current Master File"), this);
    masterGroup->setObjectName(QStringLiteral("1475"));
    auto* m = new QGridLayout(masterGroup);
    const tagSCP_FILE_ENTRY* master = SCP_getSelectedMasterFile();
    m->addWidget(label(masterGroup, 1703, filenameText(master)), 0, 0);
    m->addWidget(label(masterGroup, 1704, SCPUI_releaseLine(master)), 1, 0);
    QPushButton* masterList = button(masterGroup, 1701, "Band/Mode list...");
    QPushButton* update = button(masterGroup, 1702, "Update...");
    m->addWidget(masterList, 0, 1);
    m->addWidget(update, 1, 1);
    layout->addWidget(masterGroup);
    // The update dialog works on the file for all bands and modes, SCP_getMasterFile(-1, -1). When
    // a different master file is selected, an update would not touch the file shown here, so the
    // button is taken away.
    if (master != SCP_getMasterFile(-1, -1)) {
        update->setEnabled(false);
        update->hide();
    }
    if (SCP_getMasterFileCount() <= 1) {
        masterList->setEnabled(false);
        masterList->hide();
    }

    m_contestGroup = new QGroupBox(QStringLiteral("Current Contest-specific File"), this);
    m_contestGroup->setObjectName(QStringLiteral("1476"));
    auto* c = new QGridLayout(m_contestGroup);
    const tagSCP_FILE_ENTRY* contest = SCP_getSelectedContestFile();
    QPushButton* contestList = button(m_contestGroup, 1707, "Band/Mode list...");
    c->addWidget(label(m_contestGroup, 1705, filenameText(contest)), 0, 0);
    c->addWidget(label(m_contestGroup, 1706, SCPUI_releaseLine(contest)), 1, 0);
    c->addWidget(contestList, 0, 1);
    layout->addWidget(m_contestGroup);
    if (SCP_getContestFileCount() > 0) {
        // A single contest file that is in use needs no list. If that one file is not loaded for
        // the current selection, the button stays, since the grid can still show where the file
        // applies.
        if (SCP_getContestFileCount() <= 1 && loaded(contest))
            contestList->hide();
    } else {
        // Nothing contest-specific: the dialog ends above that group.
        contestList->hide();
        m_contestGroup->hide();
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    connect(masterList, &QPushButton::clicked, this, [this] { OnBandModeList(0); });
    connect(contestList, &QPushButton::clicked, this, [this] { OnBandModeList(1); });
    connect(update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    adjustSize();
}

// kind 0 shows the master files, any other value the contest files.
void CNp1FilesListDlg::OnBandModeList(int kind)
{
    CNp1FileDetailsDlg dialog(kind, this);
    dialog.DoModal();
}

void CNp1FilesListDlg::OnUpdate()
{
    CMasterFileUpdateDlg dialog(this);
    // OK in the update dialog closes this one too and passes the reload wish on; after Cancel this
    // dialog stays open and m_reload keeps its value.
    if (dialog.DoModal() == platform::IDOK) {
        m_reload = dialog.m_reload;
        accept();
    }
}

// Null when no push button has the id. findChild searches recursively, so it also reaches the
// buttons inside the group boxes.
QPushButton* CNp1FilesListDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

// An unknown id gives an empty string, the same as a label without text.
std::string CNp1FilesListDlg::Text(int id) const
{
    const QLabel* l = findChild<QLabel*>(QString::number(id));
    return l ? qxui::toLocal8(l->text()) : std::string();
}

bool CNp1FilesListDlg::IsContestGroupShown() const
{
    // isHidden() reports an explicit hide(), whereas isVisible() would also be false as long as
    // the dialog itself is not on screen.
    return !m_contestGroup->isHidden();
}

// ---- Band/mode grid --------------------------------------------------------------------

CNp1FileDetailsDlg::CNp1FileDetailsDlg(int kind, QWidget* parent) : CExtendedDialog(403, parent)
{
    SetCaption(kind == 0 ? "Master database" : "Contest database");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Current file"), this);
    group->setObjectName(QStringLiteral("1475"));
    auto* g = new QVBoxLayout(group);
    const tagSCP_FILE_ENTRY* selected = kind == 0 ? SCP_getSelectedMasterFile() : SCP_getSelectedContestFile();
    g->addWidget(label(group, 1473, filenameText(selected)));
    g->addWidget(label(group, 1474, SCPUI_releaseLine(selected)));
    layout->addWidget(group);

    auto* grid = new QGridLayout;
    const QPixmap image = marker();
    // Records the cell for CellText() and MarkerTip() and adds its widget to the grid. A non-empty
    // tip is what makes a marker; the text is then not displayed, so marker cells are passed an
    // empty one.
    auto put = [&](int row, int column, const std::string& text, const std::string& tip) {
        m_cells.push_back({row, column, text, tip});
        auto* cell = new QLabel(this);
        cell->setAlignment(Qt::AlignCenter);
        if (tip.empty()) {
            cell->setText(qxui::fromLocal8(text));
        } else {
            cell->setPixmap(image);
            cell->setToolTip(qxui::fromLocal8(tip));
            ++m_markers;
        }
        grid->addWidget(cell, row, column);
    };
    // Band -1 means all bands and comes first, so it gets row 1; the bands from the rules follow
    // in their order from row 2.
    std::vector<int> bands = {-1};
    for (int i = 0; i < RULES_getBandCount(); ++i)
        bands.push_back(RULES_getBand(i));
    put(0, 1, "All", "");
    for (int mode = 0; mode < SCP_MODE_COUNT; ++mode)
        put(0, mode + 2, RULES_getModeText(mode, 0), "");
    for (size_t r = 0; r < bands.size(); ++r) {
        const int band = bands[r];
        const int row = int(r) + 1;
        put(row, 0, band < 0 ? "All" : RULES_getBandName(band), "");
        // Mode -1 is the column for all modes. Adding 2 keeps column 0 free for the row headers:
        // mode -1 lands in column 1 and mode 0 in column 2, in line with the header row.
        for (int mode = -1; mode < SCP_MODE_COUNT; ++mode) {
            const int column = mode + 2;
            if (mode >= 0 && !RULES_isContestMode(mode)) {
                put(row, column, "--", "");
                continue;
            }
            const tagSCP_FILE_ENTRY* e = kind == 0 ? SCP_getMasterFile(band, mode) : SCP_getContestFile(band, mode);
            // Without a loaded file nothing is put here, and CellText() and MarkerTip() both find
            // no record and return an empty string.
            if (loaded(e))
                put(row, column, "", "File: " + e->name + "\n" + SCPUI_releaseLine(e) + "\n" + std::to_string(e->callsigns) +
                                         " callsigns");
        }
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    adjustSize();
}

std::string CNp1FileDetailsDlg::CellText(int row, int column) const
{
    for (const Cell& c : m_cells)
        if (c.row == row && c.column == column)
            return c.text;
    return {};
}

std::string CNp1FileDetailsDlg::MarkerTip(int row, int column) const
{
    for (const Cell& c : m_cells)
        if (c.row == row && c.column == column)
            return c.tip;
    return {};
}

// ---- Master file update ----------------------------------------------------------------

const CMasterFileUpdateDlg::Known CMasterFileUpdateDlg::kKnown[5] = {
    {"HF.DTB", false, "/databases/HF.DTB"},
    {"HF.SCP", false, "/files/checkPartial/HF.SCP"},
    {"MASTER.DTA", true, "/downloads/MASTER.DTA"},
    {"MASTER.SCP", true, "/downloads/MASTER.SCP"},
    {"VHF.DTB", false, "/databases/VHF.DTB"},
};

// url carries the proposed text in and the answer out; on Cancel it is left as it was.
std::function<bool(QWidget*, std::string&)> CMasterFileUpdateDlg::askCustomUrl = [](QWidget* parent, std::string& url) {
    CGenericStringDlg dialog(parent);
    dialog.SetTitleText("Custom Download URL");
    dialog.SetPromptText("Enter the full custom download URL");
    dialog.SetValue(url);
    if (dialog.DoModal() != platform::IDOK)
        return false;
    url = dialog.GetText();
    return true;
};

CMasterFileUpdateDlg::CMasterFileUpdateDlg(QWidget* parent) : CExtendedDialog(512, parent)
{
    SetHelpTopic("Menu:Options#Master_file...");
    SetCaption("Master file update...");
    const tagSCP_FILE_ENTRY* general = SCP_getMasterFile(-1, -1);
    if (loaded(general)) {
        m_name = general->name;
        // Only this copy is upper-cased, so "master.scp" matches MASTER.SCP while m_name keeps the
        // file's own spelling. The lambda takes an unsigned char because std::toupper is undefined
        // for negative values other than EOF.
        std::string upper = m_name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        // Starts at 4, the last index of kKnown, so the two must change together. Without a match
        // m_selected stays -1, which disables the Download button and makes OnDownload() return at
        // once.
        for (int i = 4; i >= 0 && m_selected < 0; --i)
            if (upper == kKnown[i].name)
                m_selected = i;
        m_fileText = "Master file: " + m_name + " (" + std::to_string(general->callsigns) + " callsigns)";
        // A non-zero value makes OnDownload() ask for a URL even without Ctrl.
        m_custom = general->release.custom;
        m_releaseText = SCPUI_releaseLine(general);
    } else {
        m_fileText = "File not found";
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("The callsigns in the following file are used by default in the Check Partial and the N + 1 windows:"), this));
    layout->addWidget(label(this, 1697, m_fileText));
    layout->addWidget(label(this, 1698, m_releaseText));
    m_download = button(this, 1699, "Download");
    m_download->setEnabled(m_selected >= 0);
    layout->addWidget(m_download);
    m_info = label(this, 1804, "");
    layout->addWidget(m_info);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_download, &QPushButton::clicked, this, [this] {
        // The key state is read at the click: Ctrl asks for a custom URL where the configured
        // server would otherwise be used.
        OnDownload((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0);
    });
}

std::string CMasterFileUpdateDlg::InfoText() const
{
    return qxui::toLocal8(m_info->text());
}

bool CMasterFileUpdateDlg::IsDownloadEnabled() const
{
    return m_download->isEnabled();
}

// A chain of steps, each of which can end it: settle the URL, see whether an update is needed,
// ask, fetch, offer the reload. Download() is reached only when each question asked on the way was
// answered with Yes.
void CMasterFileUpdateDlg::OnDownload(bool ctrlHeld)
{
    if (m_selected < 0)
        return;
    const Known& known = kKnown[m_selected];
    const std::string name = known.name;
    const std::string folder = QxApp().GetDatabasePath();
    const std::string target = REFDATA_findFile(folder, name);
    std::string url;
    const bool typed = m_custom || ctrlHeld;
    if (!typed) {
        const std::string server = known.scpServer ? DATAFILES_scpServer() : DATAFILES_makerServer();
        // With no server configured there is no URL to build, so the info line says so and nothing
        // is fetched.
        if (server.empty()) {
            m_info->setText(qxui::fromLocal8(DATAFILES_notConfiguredText(known.scpServer ? DATAFILES_SCP : DATAFILES_MAKER)));
            return;
        }
        url = server + known.path;
    } else {
        // Offers the last typed URL again. A new one is stored only after a confirmed, non-empty
        // answer, but before the download, so it is kept even if the user then declines or the
        // transfer fails.
        QxApp().GetSettingString(SECTION_Options, KEY_Options_CustomMasterUrl, "", url);
        if (!askCustomUrl(this, url) || url.empty())
            return;
        QxApp().WriteSettingString(SECTION_Options, KEY_Options_CustomMasterUrl, url.c_str());
    }
    CDownloadHttpFile downloader;
    // Comes before the questions, so the user is not asked to confirm a download that is not
    // needed.
    if (!downloader.IsUpdateNeeded(url.c_str(), target.c_str(), 0))
        return;
    // The download replaces a database that may hold the user's own additions, so this file takes
    // an extra Yes before the general question below.
    if (name == "VHF.DTB" &&
        platform::messageBox("If you have updated the VHF.DTB exchanges database with your own log(s), these updates will be "
                             "lost.\n\nDo you really want to proceed anyway?",
                             "Quoxtera", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    // The host is needed only for the question; a URL that yields no server name ends the run
    // here.
    std::string host;
    if (!downloader.GetServerName(url.c_str(), host))
        return;
    if (platform::messageBox("Download latest " + name + " from " + host + "?", "Quoxtera",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    if (!downloader.Download(url.c_str(), target.c_str(), 0, 0, 0)) {
        // Removes the text of an earlier attempt, so that "Download completed" does not stay on
        // view after a failure.
        m_info->clear();
        return;
    }
    if (typed && name == "MASTER.SCP") {
        // A typed URL for MASTER.SCP also serves modes 0 to 2. If the mode text is CW, a URL
        // ending in /MASTER.SCP becomes one ending in /MASTER_CW.SCP; 10 is the length of the
        // replaced name. These results are not checked, so the completion text rests on the
        // general file alone.
        for (int mode = 0; mode <= 2; ++mode) {
            const std::string modeName = std::string("MASTER_") + RULES_getModeText(mode, 0) + ".SCP";
            const size_t at = url.find("MASTER.SCP");
            // The search is case-sensitive; a URL without exactly this name offers nothing to
            // derive a mode file from.
            if (at == std::string::npos)
                continue;
            std::string modeUrl = url;
            modeUrl.replace(at, 10, modeName);
            downloader.Download(modeUrl.c_str(), REFDATA_findFile(folder, modeName).c_str(), 0, 0, 0);
        }
    }
    m_info->setText(QStringLiteral("Download completed"));
    // Yes closes the dialog with m_reload set and leaves the reload to the caller. After No the
    // dialog stays open.
    if (COUNTRYUI_askReloadNow(this)) {
        m_reload = 1;
        accept();
    }
}

void SCPUI_runUsedFilesDialog(QWidget* parent)
{
    CNp1FilesListDlg dialog(parent);
    dialog.DoModal();
    // Set only through OnUpdate(), so closing the dialog in the ordinary way posts no reload.
    if (dialog.m_reload) {
        COUNTRYUI_postLogReload();
    }
}

void SCPUI_runMasterFileUpdate(QWidget* parent)
{
    CMasterFileUpdateDlg dialog(parent);
    // IDOK alone is not enough: the OK button also returns it when nothing was downloaded, and
    // m_reload is then still 0.
    if (dialog.DoModal() == platform::IDOK && dialog.m_reload) {
        COUNTRYUI_postLogReload();
    }
}
