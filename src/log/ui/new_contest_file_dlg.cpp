/*
 * Turns the naming settings and a log header into a path for a new contest file, with the user
 * able to correct each part. NEWLOG_chooseFile drives the work in a loop: it formats the names,
 * sets them in the public fields of a fresh CNewContestFileDlg, runs it, and joins the accepted
 * folder and name. "Advanced..." closes that dialog, runs the properties dialog through
 * NEWLOG_editNameFormats and starts the loop again. The settings store is what the two dialogs
 * share, so a changed pattern reaches the next proposal through it. Callers must set a dialog's
 * fields before DoModal, because the boxes are filled from them when the dialog is shown.
 */
#include "log/ui/new_contest_file_dlg.h"

#include "foundation/ui/dialog_help_topic.h"
#include "foundation/drive_list.h"
#include "foundation/file_utils.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/ui/dir_tree_ctrl.h"
#include "log/store/log_header.h"
#include "log/log_tools.h"
#include "platform/data_folders.h"
#include "platform/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Serves both as the fallback when no pattern is stored and as the text the "Default" button puts
// back, so the two agree.
const char* const kDefaultFilePattern = "%C-%M_%Y_%S@%L";
const char* const kDefaultFolderPattern = "%C-%M_%Y@%L";
// The floor, in pixels, for the location box; fitLocation widens the box from here but does not go
// below it.
constexpr int kLocationMinWidth = 360;

// The dialogs edit QString while paths and settings are std::string in the local 8-bit encoding,
// so text crosses through this pair. A character that encoding lacks does not survive toLocal.
QString fromLocal(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }
std::string toLocal(const QString& text) { return text.toLocal8Bit().toStdString(); }

// Puts one "/" between the parts: "C:/Logs" and "a" give "C:/Logs/a", and so do "C:/Logs/" and
// "a". An empty name leaves "C:/Logs/", which a later join extends without doubling the slash.
std::string joinFolder(const std::string& folder, const std::string& name)
{
    // Without this an empty folder would give "/name", a path at the root.
    if (folder.empty())
        return name;
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The file a name typed in the dialog gives: a log file has the ".qx4" extension.
std::string logFileName(const std::string& typed)
{
    // The comparison ignores case, so "test.QX4" stays as typed. Other endings are kept and
    // extended: "test.v2" becomes "test.v2.qx4".
    if (QString::fromLocal8Bit(typed.c_str()).right(4).toLower() == QStringLiteral(".qx4"))
        return typed;
    return typed + ".qx4";
}

// Reads one value of the files section, handing the fallback to the store as the default.
std::string setting(unsigned key, const std::string& fallback)
{
    std::string value;
    QxSettings().GetSettingString(SECTION_Files, key, fallback.c_str(), value);
    return value;
}

// Shared by both accept methods, for a typed file name and for a file name pattern that
// TOOLS_checkFileName refuses.
void showInvalidFileName()
{
    platform::messageBox(APP_string(58776, "Invalid file name. You can't use the characters \"*/:<>?\\|\""), "Quoxtera",
                         platform::MB_OK | platform::MB_ICONERROR);
}

// The decimal id becomes the object name, which is how the dialogs' Edit(id) finds the box again.
// A box made without this helper would need the same name set by hand.
QLineEdit* makeEdit(QWidget* parent, int id, const QString& text = {})
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::number(id));
    return e;
}

QPushButton* makeButton(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    // Qt makes push buttons in a dialog auto-default, so one with the focus would take over Enter.
    // Turning that off leaves Enter to the dialog's default button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The fallback folder is worked out from the documents path and data root on each call, whether or
// not a folder is stored.
std::string NEWLOG_defaultFolder()
{
    return setting(KEY_Files_LogDefaultDirectory,
                   platform::defaultLogFolder(QxSettings().GetDocumentsPath(), QxSettings().GetDataRoot()));
}
std::string NEWLOG_fileNamePattern() { return setting(KEY_Files_LogNameFormat, kDefaultFilePattern); }
std::string NEWLOG_folderNamePattern() { return setting(KEY_Files_SubDirNameFormat, kDefaultFolderPattern); }

// The boxes are made in the initialiser list, which works because the QDialog base is already
// built and can be their parent. They stay empty here; showEvent fills them.
CNewContestFileDlg::CNewContestFileDlg(QWidget* parent)
    : QDialog(parent), m_fileEdit(makeEdit(this, IDC_FILE_NAME)), m_locationEdit(makeEdit(this, IDC_LOCATION))
{
    setWindowTitle(QStringLiteral("New Contest File"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Contest File Name:"), m_fileEdit);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_locationEdit, 1);
    QPushButton* browse = makeButton(this, IDC_BROWSE, "Browse...");
    locationRow->addWidget(browse);
    form->addRow(QStringLiteral("Location:"), locationRow);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("You can change the Default Location and names formats in menu\n"
                                                "Options / Log / New contest files properties... or by using the "
                                                "Advanced... button"),
                                 this));
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* advanced = makeButton(this, IDC_ADVANCED, "Advanced...");
    // With ActionRole the button box emits neither accepted nor rejected for this button, so its
    // own handler below has to close the dialog.
    buttons->addButton(advanced, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewContestFileDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewContestFileDlg::reject);
    connect(browse, &QPushButton::clicked, this, &CNewContestFileDlg::OnBrowse);
    // Ends exec() with the button's id as the result. This skips accept(), so the name and folder
    // are not checked when the user only wants to change the formats.
    connect(advanced, &QPushButton::clicked, this, [this] { done(IDC_ADVANCED); });
    m_locationEdit->setMinimumWidth(kLocationMinWidth);
}

// Finds a child by the object name makeEdit gave it; an unknown id gives null. The ids are per
// dialog: 1631 is "Advanced..." here and a "Default" button in the properties dialog.
QLineEdit* CNewContestFileDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
QPushButton* CNewContestFileDlg::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

// The fields are copied here and not in the constructor, since NEWLOG_chooseFile sets them after
// construction. The location must be in its box before fitLocation measures it.
void CNewContestFileDlg::showEvent(QShowEvent* event)
{
    m_fileEdit->setText(fromLocal(m_fileName));
    m_locationEdit->setText(fromLocal(m_location));
    fitLocation();
    QDialog::showEvent(event);
}

void CNewContestFileDlg::fitLocation()
{
    // The whole folder shows, not the tail of it that fits 360 pixels: the dialog grows
    // with the path, up to most of the screen.
    const QString text = m_locationEdit->text();
    const QFontMetrics metrics(m_locationEdit->font());
    // Four average characters of slack leave room for the frame and margins. A 500 pixel path with
    // 7 pixel characters asks for 528; on a 1920 pixel wide screen the cap is 1440, so 528 stands.
    int width = metrics.horizontalAdvance(text) + 4 * metrics.averageCharWidth();
    if (const QScreen* s = screen())
        width = std::min(width, s->availableGeometry().width() * 3 / 4);
    // The floor is applied after the screen cap, so it wins where three quarters of the screen is
    // less than 360 pixels.
    m_locationEdit->setMinimumWidth(std::max(kLocationMinWidth, width));
    // Moves the cursor to the front so that a path too long for the box shows its beginning; the
    // tool tip holds all of it.
    m_locationEdit->setCursorPosition(0);
    m_locationEdit->setToolTip(text);
}

int CNewContestFileDlg::DoModal()
{
    const int result = exec();
    // Qt's own result for a rejected dialog is 0, which becomes 2 here; the id of "Advanced..."
    // passes through unchanged.
    return result == QDialog::Accepted ? 1 : result == IDC_ADVANCED ? IDC_ADVANCED : 2;
}

// Lets the user pick another parent folder without losing a subfolder name that does not exist
// yet. With "C:/Logs/Test_2024" not on disk, "Test_2024" is kept and the chooser starts at
// "C:/Logs"; picking "D:/Radio" gives "D:/Radio/Test_2024". If the folder does exist, nothing is
// kept and the choice replaces it whole.
void CNewContestFileDlg::OnBrowse()
{
    std::string text = toLocal(m_locationEdit->text());
    // A folder still to be made keeps its name behind the folder chosen for it.
    // The chooser starts at the folder that holds it, so that OK on the first folder shown
    // does not give the name twice.
    std::string kept;
    std::string chosen = text;
    if (!TOOLS_isDirectory(text, 0)) {
        TOOLS_getFileName(text, kept);
        TOOLS_getFolder(text, chosen);
    }
    // The chosen folder comes back in the same variable that gave the starting point. On cancel
    // the box and m_location stay as they were.
    if (DIRTREE_chooseFolder(this, chosen)) {
        m_location = kept.empty() ? chosen : joinFolder(chosen, kept);
        m_locationEdit->setText(fromLocal(m_location));
        fitLocation();
    }
    m_ok->setFocus(Qt::OtherFocusReason);
}

// Runs the checks in order: name, length of the location, network drive, existing file. Each
// failure returns before QDialog::accept, which keeps the dialog open with the typed text. The
// result fields are written after the last check, so they hold a pair that passed.
void CNewContestFileDlg::accept()
{
    const std::string fileName = toLocal(m_fileEdit->text());
    if (TOOLS_checkFileName(fileName.c_str()) != 0) {
        showInvalidFileName();
        return;
    }
    const std::string location = toLocal(m_locationEdit->text());
    // Two characters such as "C:" are not enough for a location, while "C:/" passes. The dialog
    // stays open without a message.
    if (location.size() < 3)
        return;
    // rfind with position 0 is a "starts with" test. It catches network paths written with either
    // kind of slash; the drive lookup below catches a network drive behind a drive letter. The
    // question has No as its default button, so a quick Enter does not agree to it.
    const bool networkPath = location.rfind("//", 0) == 0 || location.rfind("\\\\", 0) == 0;
    if ((networkPath || DRIVES_kindOfPath(location) == DRIVE_REMOTE) &&
        platform::messageBox(APP_string(58859, "You're supposed to use a local drive to store the log file,\neven in a "
                                               "multi-op configuration.\n\nDo you really want to use a network drive ?"),
                             "Quoxtera", platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) !=
            platform::IDYES)
        return;
    // The name as typed, and as the log file gets it: a log of that name would get the new
    // log's header written over its own, and its QSOs read under a contest they were not
    // logged in.
    if (TOOLS_fileExists(joinFolder(location, fileName)) || TOOLS_fileExists(joinFolder(location, logFileName(fileName)))) {
        platform::messageBox(
            APP_string(58810, "A Contest File already exists with that name.\nPlease choose a different name."),
            "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    m_fileName = fileName;
    m_location = location;
    QDialog::accept();
}

// Builds the rows and wires them so that each edit refreshes the samples. The header pointer is
// kept for as long as the dialog lives, so the header must outlive it.
CEditDefaultDirectoryForNewContestFilesDlg::CEditDefaultDirectoryForNewContestFilesDlg(const tagLOG_HEADER* header,
                                                                                       QWidget* parent)
    : QDialog(parent), m_header(header)
{
    setWindowTitle(QStringLiteral("New contest files properties..."));
    DIALOG_setHelpTopic(this, "Menu:Options#New_contest_files_properties");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("You can change here the default directory where QX will propose to "
                                                "create new contest Files in."),
                                 this));
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(makeEdit(this, IDC_LOCATION), 1);
    locationRow->addWidget(makeButton(this, IDC_BROWSE, "Browse..."));
    layout->addLayout(locationRow);
    auto* form = new QFormLayout;
    auto patternRow = [this](int editId, int defaultId) {
        auto* row = new QHBoxLayout;
        row->addWidget(makeEdit(this, editId), 1);
        row->addWidget(makeButton(this, defaultId, "Default"));
        return row;
    };
    auto sample = [this](int id) {
        QLineEdit* e = makeEdit(this, id);
        // The samples are results, not input: they are read-only and the Tab key skips them.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    form->addRow(QStringLiteral("File name:"), patternRow(IDC_FILE_PATTERN, IDC_FILE_DEFAULT));
    form->addRow(QStringLiteral("Sample:"), sample(IDC_FILE_SAMPLE));
    form->addRow(QStringLiteral("Sub-dir. name:"), patternRow(IDC_FOLDER_PATTERN, IDC_FOLDER_DEFAULT));
    form->addRow(QStringLiteral("Sample:"), sample(IDC_FOLDER_SAMPLE));
    layout->addLayout(form);
    for (const char* line : {"%C = Contest name - %M = Mode", "%Y = Year (4 digits) - %y = Year (2 digits)",
                             "%m = Month (2 digits) - %N = Month name (long) - %n = Month name (abbrev)",
                             "%d = Day (2 digits) - %A = Weekday (long) - %a = Weekday (abbrev)", "%S = Station Name",
                             "%L = Log callsign (slash substituted by underscore) - %l Log callsign (slash substituted "
                             "by hyphen)"})
        layout->addWidget(new QLabel(QString::fromLatin1(line), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEditDefaultDirectoryForNewContestFilesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEditDefaultDirectoryForNewContestFilesDlg::reject);
    // textEdited fires for the user's typing but not for setText. That is why the "Default"
    // handlers below call UpdateSamples themselves, and why writing the samples cannot set off
    // another update.
    for (int id : {IDC_LOCATION, IDC_FILE_PATTERN, IDC_FOLDER_PATTERN})
        connect(Edit(id), &QLineEdit::textEdited, this, [this] { UpdateSamples(); });
    connect(Button(IDC_FILE_DEFAULT), &QPushButton::clicked, this, [this] {
        Edit(IDC_FILE_PATTERN)->setText(QString::fromLatin1(kDefaultFilePattern));
        UpdateSamples();
    });
    connect(Button(IDC_FOLDER_DEFAULT), &QPushButton::clicked, this, [this] {
        Edit(IDC_FOLDER_PATTERN)->setText(QString::fromLatin1(kDefaultFolderPattern));
        UpdateSamples();
    });
    // The samples are made from the patterns alone, so a new folder needs no update; accept reads
    // the box through ReadControls.
    connect(Button(IDC_BROWSE), &QPushButton::clicked, this, [this] {
        std::string folder = toLocal(Edit(IDC_LOCATION)->text());
        if (DIRTREE_chooseFolder(this, folder))
            Edit(IDC_LOCATION)->setText(fromLocal(folder));
    });
}

QLineEdit* CEditDefaultDirectoryForNewContestFilesDlg::Edit(int id) const
{
    return findChild<QLineEdit*>(QString::number(id));
}
QPushButton* CEditDefaultDirectoryForNewContestFilesDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void CEditDefaultDirectoryForNewContestFilesDlg::showEvent(QShowEvent* event)
{
    // The fields go into the boxes on the first show only, so showing the dialog again keeps what
    // was typed. The three boxes must be filled before UpdateSamples, which reads them back into
    // the fields and would otherwise replace a field with the text of an empty box.
    if (!m_initialised) {
        m_initialised = true;
        Edit(IDC_LOCATION)->setText(fromLocal(m_defaultFolder));
        Edit(IDC_FILE_PATTERN)->setText(fromLocal(m_filePattern));
        Edit(IDC_FOLDER_PATTERN)->setText(fromLocal(m_folderPattern));
        UpdateSamples();
    }
    QDialog::showEvent(event);
}

int CEditDefaultDirectoryForNewContestFilesDlg::DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

// Makes the fields match the boxes. Both UpdateSamples and accept start with it, so the fields
// follow the typing even before OK, and a caller should use them only when DoModal gives 1.
void CEditDefaultDirectoryForNewContestFilesDlg::ReadControls()
{
    m_defaultFolder = toLocal(Edit(IDC_LOCATION)->text());
    m_filePattern = toLocal(Edit(IDC_FILE_PATTERN)->text());
    m_folderPattern = toLocal(Edit(IDC_FOLDER_PATTERN)->text());
}

// Formats both names with the patterns as they stand, through the same function NEWLOG_chooseFile
// uses, so a sample shows what would be proposed for this header.
void CEditDefaultDirectoryForNewContestFilesDlg::UpdateSamples()
{
    ReadControls();
    std::string fileName, folderName;
    TOOLS_formatFileName(m_header, fileName, folderName, m_filePattern, m_folderPattern);
    Edit(IDC_FILE_SAMPLE)->setText(fromLocal(fileName));
    Edit(IDC_FOLDER_SAMPLE)->setText(fromLocal(folderName));
}

// A refused file name pattern keeps the dialog open and puts the focus back in its box for
// correction.
void CEditDefaultDirectoryForNewContestFilesDlg::accept()
{
    ReadControls();
    if (TOOLS_checkFileName(m_filePattern.c_str()) != 0) {
        showInvalidFileName();
        QLineEdit* pattern = Edit(IDC_FILE_PATTERN);
        pattern->setFocus(Qt::OtherFocusReason);
        pattern->selectAll();
        pattern->home(true);
        pattern->end(true);
        return;
    }
    QDialog::accept();
}

// Loads the current settings into the dialog and writes all three back after OK. Cancel returns 0
// and leaves the store untouched, although the dialog's fields may have changed.
int NEWLOG_editNameFormats(QWidget* parent, const tagLOG_HEADER* header)
{
    CEditDefaultDirectoryForNewContestFilesDlg dialog(header, parent);
    dialog.m_defaultFolder = NEWLOG_defaultFolder();
    dialog.m_filePattern = NEWLOG_fileNamePattern();
    dialog.m_folderPattern = NEWLOG_folderNamePattern();
    if (dialog.DoModal() != 1)
        return 0;
    QxSettings().WriteSettingString(SECTION_Files, KEY_Files_LogDefaultDirectory, dialog.m_defaultFolder.c_str());
    QxSettings().WriteSettingString(SECTION_Files, KEY_Files_LogNameFormat, dialog.m_filePattern.c_str());
    QxSettings().WriteSettingString(SECTION_Files, KEY_Files_SubDirNameFormat, dialog.m_folderPattern.c_str());
    return 1;
}

// Only composes the path; no file or folder is created here. On cancel the caller's path is left
// as it was.
bool NEWLOG_chooseFile(QWidget* parent, const tagLOG_HEADER& header, std::string& path)
{
    for (;;) {
        std::string fileName, folderName;
        // The patterns are read again on each pass, so formats changed under "Advanced..." show in
        // the next proposal.
        TOOLS_formatFileName(&header, fileName, folderName, NEWLOG_fileNamePattern(), NEWLOG_folderNamePattern());
        CNewContestFileDlg dialog(parent);
        dialog.m_fileName = fileName;
        dialog.m_location = joinFolder(NEWLOG_defaultFolder(), folderName);
        const int result = dialog.DoModal();
        if (result == CNewContestFileDlg::IDC_ADVANCED) {
            // The result is not needed: after OK or Cancel the loop proposes names from whatever
            // the settings now hold.
            NEWLOG_editNameFormats(parent, &header);
            continue;
        }
        if (result != 1)
            return false;
        // The dialog hands back the name as typed, so the extension is added here; accept has
        // already tested this same path for an existing file.
        path = joinFolder(dialog.m_location, logFileName(dialog.m_fileName));
        return true;
    }
}
