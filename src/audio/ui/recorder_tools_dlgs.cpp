/*
 * Holds the recorder's tool dialogs: converting old MP3 files, codec help, exporting timestamps,
 * listing and deleting recordings, and saving one QSO's audio. Each constructor builds its widgets
 * in code, fills them from settings, the log or the recorder library, and connects the slots last.
 * The OK button reaches each dialog's own accept(), which checks or stores the input before it
 * closes. The conversion and the export run inside accept(), whereas the QSO extraction is done by
 * RECORDERTOOLS_extractAndSaveQso from the values its dialog leaves behind. Program strings are
 * local 8-bit and are converted at the widget boundary by toolText and fromTool.
 */
#include "audio/ui/recorder_tools_dlgs.h"

#include "app/qx_app.h"
#include "audio/recorder_engine.h"
#include "audio/recorder_tools.h"
#include "foundation/file_utils.h"
#include "foundation/last_error.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/ui/dir_tree_ctrl.h"
#include "foundation/ui/edit_controls.h"
#include "foundation/ui/progress_wnd.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "rules/contest_kinds.h"
#include "station/entry_state.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

// Reads up to the first NUL, so a string with one inside is shown cut.
QString toolText(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string fromTool(const QString& s) { return s.toLocal8Bit().toStdString(); }

template <typename W>
W* named(W* widget, int id)
{
    // The decimal id becomes the object name, so a control can be looked up by its id, for
    // instance with findChild. Handing back the widget in its own type lets creation, naming and
    // assignment stay in one expression.
    widget->setObjectName(QString::number(id));
    return widget;
}

QDialogButtonBox* okCancel(QDialog* dialog, const char* okText = nullptr)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    if (okText)
        buttons->button(QDialogButtonBox::Ok)->setText(QString::fromLatin1(okText));
    // accept and reject are virtual, so a dialog that overrides accept() gets its own version
    // called from here, although the connection names QDialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QHBoxLayout* iconRow(QDialog* dialog, QStyle::StandardPixmap pixmap, QLayout* content)
{
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(dialog);
    icon->setPixmap(dialog->style()->standardIcon(pixmap).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    // The row takes over the content layout and gives it all the spare width. The row itself has
    // no parent yet, so the caller must add it to the dialog's layout.
    row->addLayout(content, 1);
    return row;
}

void errorBox(unsigned id, const char* fallback)
{
    platform::messageBox(APP_string(id, fallback), "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
}

// The UTC year of the log's first QSO, or of now when it has none.
int logYear()
{
    // The first QSO is asked for only when the log has one. A time of zero or less counts as
    // missing too, and the current time is used instead.
    const tagQSO_v4* first = LOG_getQsoCount() > 0 ? LOG_getQso(0) : nullptr;
    const time_t t = time_t(first && first->lgmtTime > 0 ? first->lgmtTime : std::time(nullptr));
    struct tm utc {};
    gmtime_r(&t, &utc);
    return utc.tm_year + 1900;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    // Adds a slash only when the folder doesn't end in one: "/a" and "/a/" both give "/a/x" for
    // the name x. An empty folder leaves the name relative.
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "Details for: <file name>".
QString detailsForText(const std::string& name)
{
    const std::string pattern = APP_string(58735, "Details for: %s");
    char text[1024];
    // The looked-up text serves as the printf format, so every translation of it must keep exactly
    // one %s. A result over 1023 characters is cut.
    std::snprintf(text, sizeof text, pattern.c_str(), name.c_str());
    return toolText(text);
}

} // namespace

// ---------------------------------------------------------------------------------------

CConvertMp3V3ToV4Dlg::CConvertMp3V3ToV4Dlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Convert MP3 files recorded with QX3 to QX4");
    SetHelpTopic("Recorder#CONVERTMP3");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("MP3 Source FileName (recorded with QX v3-beta):"), this));
    m_source = named(new QLineEdit(this), IDC_SOURCE);
    layout->addWidget(m_source);
    layout->addWidget(new QLabel(QStringLiteral("MP3 Target FileName (to be played with QX v4):"), this));
    m_target = named(new QLineEdit(this), IDC_TARGET);
    layout->addWidget(m_target);
    auto* note = new QVBoxLayout;
    note->addWidget(new QLabel(QStringLiteral("Conversion may take a long time!"), this));
    layout->addLayout(iconRow(this, QStyle::SP_MessageBoxInformation, note));
    layout->addWidget(okCancel(this));
}

void CConvertMp3V3ToV4Dlg::accept()
{
    // The conversion runs while the dialog is still open, and only a true result closes it.
    // Otherwise both file names stay in place for another try.
    if (LIBMP3_convert3to4(fromTool(m_source->text()), fromTool(m_target->text())))
        CExtendedDialog::accept();
}

// ---------------------------------------------------------------------------------------

CMp3CodecFixDlg::CMp3CodecFixDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("MP3 Codec Help");
    auto* layout = new QGridLayout(this);
    auto* step1 =
        new QLabel(QStringLiteral("Step 1 : Enable the MP3 Fraunhofer codec. It requires the administrator rights."), this);
    step1->setWordWrap(true);
    layout->addWidget(step1, 0, 0);
    // The system has no codec to register: the encoder is part of the program.
    auto* enable = named(new QPushButton(QStringLiteral("Enable Codec"), this), IDC_ENABLE_CODEC);
    enable->setEnabled(false);
    layout->addWidget(enable, 0, 1);
    auto* step2 =
        new QLabel(QStringLiteral("Step 2 : Press Return in the command line window that will open after execution."), this);
    step2->setWordWrap(true);
    layout->addWidget(step2, 1, 0);
    auto* step3 = new QLabel(QStringLiteral("Step 3 : Restart Quoxtera.\n\nAfter restarting, the Fraunhofer MP3 codec "
                                            "should now be displayed in the MP3 configuration dialog."),
                             this);
    step3->setWordWrap(true);
    layout->addWidget(step3, 2, 0);
    auto* restart = named(new QPushButton(QStringLiteral("Restart Quoxtera"), this), IDC_RESTART);
    connect(restart, &QPushButton::clicked, this, &CMp3CodecFixDlg::OnRestart);
    layout->addWidget(restart, 2, 1);
}

bool CMp3CodecFixDlg::RepairScriptExists()
{
    // No repair script is shipped: the program's own encoder needs no registration.
    return false;
}

void CMp3CodecFixDlg::OnRestart()
{
    // Climbs to the topmost parent, which is the window whose closing ends the program. A dialog
    // without a parent ends up with itself here.
    QWidget* main = this;
    while (main->parentWidget())
        main = main->parentWidget();
    // The request is made before anything closes, so that it already stands when the main window
    // goes. It is withdrawn below if that window refuses to close.
    QxApp().RequestRestart();
    reject();
    // With no window above there is nothing to close, so the restart request simply stays in
    // place.
    if (main == this)
        return;
    // The close comes once the dialogs above it have returned, as a posted close would.
    QTimer::singleShot(0, main, [main] {
        // A modal dialog still open on top of the main window is rejected first, so that it
        // doesn't stay in front of the closing window.
        if (QWidget* modal = QApplication::activeModalWidget())
            if (modal != main)
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
        // close() returns false when the window ignores the close event, for instance because the
        // user chose to stay. The restart must then not happen at some later exit.
        if (!main->close())
            QxApp().CancelRestart();
    });
}

// ---------------------------------------------------------------------------------------

CContestRecorderExportTimestampsDlg::CContestRecorderExportTimestampsDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Export Timestamps...");
    int format = 0;
    QxSettings().GetSettingInt(SECTION_MP3, KEY_MP3_ExportFormatType, 0, format);
    std::string table;
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_ExportSqlTableName, "db_qx_mp3", table);
    const tagLOG_HEADER* header = LOG_getHeader();
    // Without a log header, or when the rules give no text, contest is null and the name is just a
    // blank and the year, such as " 2024".
    const char* contest = header ? RULES_getDxpeditionText(RULES_findDxpeditionKind(header->nContestId), 0) : nullptr;
    char contestName[300];
    std::snprintf(contestName, sizeof contestName, "%s %d", contest ? contest : "", logYear());
    std::string fileName = QxSettings().GetLogFileName();
    TOOLS_truncateExtension(fileName);
    fileName += format == 1 ? "ts.sql" : "ts.txt";

    auto* layout = new QVBoxLayout(this);
    auto* formatGroup = new QGroupBox(QStringLiteral("File Format"), this);
    auto* formatGrid = new QGridLayout(formatGroup);
    // Both radio buttons have the group box as parent, which makes Qt treat them as exclusive:
    // checking one clears the other.
    m_txt = named(new QRadioButton(QStringLiteral("Raw Formatted File (TXT)"), formatGroup), IDC_TXT);
    m_sql = named(new QRadioButton(QStringLiteral("SQL Formatted File (SQL)"), formatGroup), IDC_SQL);
    (format == 1 ? m_sql : m_txt)->setChecked(true);
    formatGrid->addWidget(m_txt, 0, 0, 1, 2);
    formatGrid->addWidget(m_sql, 1, 0, 1, 2);
    formatGrid->addWidget(new QLabel(QStringLiteral("SQL Database Name to Export into: "), formatGroup), 2, 0);
    m_table = named(new QLineEdit(toolText(table), formatGroup), IDC_TABLE);
    formatGrid->addWidget(m_table, 2, 1);
    formatGrid->addWidget(new QLabel(QStringLiteral("Contest Name:"), formatGroup), 3, 0);
    m_contest = named(new QLineEdit(toolText(contestName), formatGroup), IDC_CONTEST);
    formatGrid->addWidget(m_contest, 3, 1);
    layout->addWidget(formatGroup);

    auto* fileGroup = new QGroupBox(QStringLiteral("File Name and Location"), this);
    auto* fileGrid = new QGridLayout(fileGroup);
    fileGrid->addWidget(new QLabel(QStringLiteral("File name (with extension):"), fileGroup), 0, 0);
    m_fileName = named(new QLineEdit(toolText(fileName), fileGroup), IDC_FILE_NAME);
    fileGrid->addWidget(m_fileName, 0, 1, 1, 2);
    m_location = named(new CFilenameEdit(fileGroup), IDC_LOCATION);
    // The location can't be typed, only picked through Browse, so accept() checks the file name
    // alone.
    m_location->setReadOnly(true);
    m_location->SetPath(QxSettings().GetLogPath());
    fileGrid->addWidget(m_location, 1, 0, 1, 2);
    auto* browse = named(new QPushButton(QStringLiteral("Browse..."), fileGroup), IDC_BROWSE);
    // Push buttons in a dialog are auto-default unless told otherwise. Switching it off keeps the
    // Return key for OK.
    browse->setAutoDefault(false);
    fileGrid->addWidget(browse, 1, 2);
    layout->addWidget(fileGroup);
    layout->addWidget(okCancel(this));

    // clicked is sent for user actions only, not for the setChecked call above. That is why
    // OnFormatChanged is called once by hand at the end, to set the enabled state of the SQL
    // fields.
    connect(m_txt, &QRadioButton::clicked, this, &CContestRecorderExportTimestampsDlg::OnFormatChanged);
    connect(m_sql, &QRadioButton::clicked, this, &CContestRecorderExportTimestampsDlg::OnFormatChanged);
    connect(browse, &QPushButton::clicked, this, &CContestRecorderExportTimestampsDlg::OnBrowse);
    OnFormatChanged();
}

void CContestRecorderExportTimestampsDlg::OnFormatChanged()
{
    const bool sql = m_sql->isChecked();
    m_table->setEnabled(sql);
    m_contest->setEnabled(sql);
    QString name = m_fileName->text();
    const QString ending = name.right(4).toLower();
    // Only a known ending is swapped, in any letter case: "log.TXT" becomes "log.sql" when SQL is
    // chosen. A name with another ending, or none, stays as the user typed it.
    if (name.size() >= 4 && (ending == QLatin1String(".txt") || ending == QLatin1String(".sql"))) {
        name.chop(4);
        m_fileName->setText(name + (sql ? QStringLiteral(".sql") : QStringLiteral(".txt")));
    }
}

void CContestRecorderExportTimestampsDlg::OnBrowse()
{
    std::string folder = m_location->GetPath();
    // The folder goes in as the starting point and comes back as the choice, so the field is
    // changed only when the chooser returns true.
    if (DIRTREE_chooseFolder(this, folder))
        m_location->SetPath(folder);
}

void CContestRecorderExportTimestampsDlg::accept()
{
    // Every check that fails returns before the base accept(), which keeps the dialog open with
    // its input. Settings are written after the last check, so a refused attempt stores nothing.
    const std::string fileName = fromTool(m_fileName->text());
    if (fileName.empty()) {
        errorBox(58813, "Please specify a File Name");
        return;
    }
    if (TOOLS_checkFileName(fileName.c_str()) != 0) {
        errorBox(58776, "Invalid file name. You can't use the characters \"*/:<>?\\|");
        return;
    }
    const std::string path = joinPath(m_location->GetPath(), fileName);
    if (TOOLS_fileExists(path)) {
        const std::string format = APP_string(57630, "The target file already exists:\n%s\nWould you like to continue "
                                                     "anyway?\nIf you click on YES, the data of the old file will be lost.");
        char text[2048];
        // The looked-up text is the format here as well and needs its one %s. The message shows
        // the bare file name, while the existence test used the full path.
        std::snprintf(text, sizeof text, format.c_str(), fileName.c_str());
        // Anything but a clear Yes, including closing the box, goes back to the dialog so that
        // another name can be chosen.
        if (platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
            return;
    }
    const bool sql = m_sql->isChecked();
    // Both fields are read whichever format is set, but they are required only for SQL, where the
    // fields are enabled.
    const std::string table = fromTool(m_table->text()), contest = fromTool(m_contest->text());
    if (sql) {
        if (table.empty()) {
            errorBox(58814, "Please specify a Name for the Table");
            return;
        }
        if (contest.empty()) {
            errorBox(58815, "Please specify a Name for the Contest");
            return;
        }
        // The table name is stored for SQL exports only, so a text export leaves the remembered
        // name alone. The contest name isn't stored; the constructor derives it from the log each
        // time.
        QxSettings().WriteSettingString(SECTION_MP3, KEY_MP3_ExportSqlTableName, table.c_str());
    }
    QxSettings().WriteSettingInt(SECTION_MP3, KEY_MP3_ExportFormatType, sql ? 1 : 0);
    // The dialog is closed before the export starts. The work below therefore uses the local
    // copies of the input, and the progress window gets the dialog's parent as its own.
    CExtendedDialog::accept();

    CProgressWnd progress;
    progress.Create(parentWidget(), APP_string(58816, "Exporting Timestamps..."), false, false);
    progress.SetText(APP_string(57628, "In progress..."));
    progress.Show();
    LIBMP3_dumpRecordings(LIBMP3_logQsos(), sql ? LIBMP3_EXPORT_SQL : LIBMP3_EXPORT_TEXT, path, contest, table,
                          [&progress](int n) {
                              if (n >= 0)
                                  progress.SetRange(0, n, 1);
                              else
                                  progress.Step();
                          });
    progress.DestroyWindow();
}

// ---------------------------------------------------------------------------------------

CContestRecorderConfirmDeleteDlg::CContestRecorderConfirmDeleteDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Confirm Files Deletion");
    auto* layout = new QVBoxLayout(this);
    auto* content = new QVBoxLayout;
    content->addWidget(
        new QLabel(QStringLiteral("You are about to delete the checked file(s).\nAttention, this is not reversible!"), this));
    content->addWidget(new QLabel(QStringLiteral("To confirm, enter OK in the edit box, then validate."), this));
    m_edit = named(new QLineEdit(this), IDC_CONFIRM);
    content->addWidget(m_edit);
    layout->addLayout(iconRow(this, QStyle::SP_MessageBoxWarning, content));
    // Validate accepts whatever was typed. Whether the text confirms the deletion is decided by
    // the caller through Text().
    layout->addWidget(okCancel(this, "Validate"));
}

// The text is returned as typed, without trimming or changing its case.
std::string CContestRecorderConfirmDeleteDlg::Text() const { return fromTool(m_edit->text()); }

// ---------------------------------------------------------------------------------------

CContestRecorderFilesInformationsDlg::CContestRecorderFilesInformationsDlg(QWidget* parent)
    : CExtendedDialog(IDD, parent)
{
    SetCaption("Audio Files Information...");
    auto* layout = new QVBoxLayout(this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Files are located in:"), this));
    m_folder = named(new QLabel(this), IDC_FOLDER);
    m_folder->setMinimumWidth(300);
    m_folder->setMaximumWidth(300);
    folderRow->addWidget(m_folder, 1);
    layout->addLayout(folderRow);
    auto* stationRow = new QHBoxLayout;
    stationRow->addWidget(new QLabel(QStringLiteral("Audio Records for Station:"), this));
    m_stations = named(new QComboBox(this), IDC_STATIONS);
    stationRow->addWidget(m_stations, 1);
    layout->addLayout(stationRow);

    m_files = named(new QTreeWidget(this), IDC_FILES);
    m_files->setRootIsDecorated(false);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The first column has a blank title because it carries just the check box of each row.
    m_files->setHeaderLabels({QStringLiteral(" "), toolText(APP_string(58737, "File Name")),
                              toolText(APP_string(58738, "Encoding")), toolText(APP_string(58743, "Size"))});
    const int fileWidths[] = {25, 120, 160, 60};
    for (int c = 0; c < 4; ++c)
        m_files->setColumnWidth(c, fileWidths[c]);
    layout->addWidget(m_files);
    m_delete = named(new QPushButton(QStringLiteral("Delete Checked Files"), this), IDC_DELETE);
    m_delete->setAutoDefault(false);
    layout->addWidget(m_delete, 0, Qt::AlignLeft);
    m_detailsFor = named(new QLabel(QStringLiteral("Details for:"), this), IDC_DETAILS_FOR);
    layout->addWidget(m_detailsFor);
    m_details = named(new QTreeWidget(this), IDC_DETAILS);
    m_details->setRootIsDecorated(false);
    m_details->setHeaderLabels({QStringLiteral(" "), toolText(APP_string(58739, "Date")),
                                toolText(APP_string(58740, "Start")), toolText(APP_string(58755, "Stop")),
                                toolText(APP_string(58741, "Duration"))});
    const int detailWidths[] = {0, 80, 60, 60, 70};
    for (int c = 0; c < 5; ++c)
        m_details->setColumnWidth(c, detailWidths[c]);
    // The details have nothing to check, so column 0 is hidden and the texts start at column 1, as
    // in the file list.
    m_details->setColumnHidden(0, true);
    m_details->headerItem()->setTextAlignment(4, Qt::AlignRight);
    layout->addWidget(m_details);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box emits rejected for it. Connecting that to
    // accept makes the Close button end the dialog as accepted.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(close);

    // The folder of the recordings, shortened in its middle; the whole path in the tooltip.
    std::string first;
    // The name for number 0 is built only to learn the folder; the file name part is thrown away.
    LIBMP3_makeFileName(0, nullptr, first);
    std::string folder, unused;
    TOOLS_splitPath(first, folder, unused);
    // The 300 pixels match the fixed width of the label, so both must be changed together.
    m_folder->setText(QFontMetrics(m_folder->font()).elidedText(toolText(folder), Qt::ElideMiddle, 300));
    m_folder->setToolTip(toolText(folder));

    m_stationList = LIBMP3_listRecordingStations(logYear());
    const tagLOG_HEADER* header = LOG_getHeader();
    // The station name is a fixed-size array that may be filled to its last byte without a
    // terminator, so strnlen limits the read to its size.
    const std::string own = header ? std::string(header->szStationName, strnlen(header->szStationName,
                                                                                sizeof header->szStationName))
                                   : std::string();
    // When no station in the list matches the log's own, the first one stays selected.
    int selected = 0;
    for (size_t i = 0; i < m_stationList.size(); ++i) {
        // Each entry carries its index in m_stationList, so that list must not be reordered or
        // shortened while the combo box is in use.
        m_stations->addItem(toolText(m_stationList[i].name), int(i));
        if (m_stationList[i].name == own)
            selected = int(i);
    }
    m_stations->setEnabled(!m_stationList.empty());
    m_stations->setCurrentIndex(m_stationList.empty() ? -1 : selected);

    // Connected only after the combo box is filled, because adding the first item already changes
    // the current index. The single call at the end then loads the files for the final choice.
    connect(m_stations, &QComboBox::currentIndexChanged, this, &CContestRecorderFilesInformationsDlg::OnStationChanged);
    connect(m_files, &QTreeWidget::itemSelectionChanged, this, &CContestRecorderFilesInformationsDlg::OnFileSelected);
    connect(m_delete, &QPushButton::clicked, this, &CContestRecorderFilesInformationsDlg::OnDelete);
    OnStationChanged();
}

CContestRecorderFilesInformationsDlg::~CContestRecorderFilesInformationsDlg() = default;

void CContestRecorderFilesInformationsDlg::OnStationChanged()
{
    // m_slots and the rows are always cleared and rebuilt together, because each row refers to its
    // slot by index.
    m_slots.clear();
    m_files->clear();
    m_details->clear();
    m_detailsFor->setText(detailsForText(""));
    // With no current item the data is invalid and the index becomes -1, which leaves both lists
    // empty and the delete button disabled.
    const int index = m_stations->currentData().isValid() ? m_stations->currentData().toInt() : -1;
    if (index >= 0 && size_t(index) < m_stationList.size())
        m_slots = LIBMP3_listRecordingFiles(m_stationList[size_t(index)].logName);
    for (size_t k = 0; k < m_slots.size(); ++k) {
        auto* row = new QTreeWidgetItem(m_files);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        row->setText(1, toolText(m_slots[k].fileName));
        row->setText(2, toolText(m_slots[k].encoding));
        row->setText(3, toolText(m_slots[k].sizeText));
        // The slot index is kept in the row itself, so OnFileSelected and OnDelete find the slot
        // without relying on the row's position.
        row->setData(0, Qt::UserRole, int(k));
    }
    m_delete->setEnabled(m_files->topLevelItemCount() > 0);
}

void CContestRecorderFilesInformationsDlg::OnFileSelected()
{
    m_details->clear();
    const QList<QTreeWidgetItem*> selected = m_files->selectedItems();
    std::string name;
    if (!selected.isEmpty()) {
        const size_t k = size_t(selected.front()->data(0, Qt::UserRole).toInt());
        // A row whose index is outside m_slots shows no runs, and the heading then has no file
        // name, as with an empty selection.
        if (k < m_slots.size()) {
            name = m_slots[k].fileName;
            for (const tagLIBMP3_RECORDING_RUN& run : m_slots[k].runs) {
                char date[32], start[16], stop[16];
                // The stop time is the start plus the duration, both shown in UTC. The date is
                // that of the start alone: a run from 23:59:50 lasting 20 seconds shows 00:00:10
                // as its stop beside the earlier date.
                const time_t from = time_t(run.start), to = time_t(run.start + run.duration);
                struct tm a {}, b {};
                gmtime_r(&from, &a);
                gmtime_r(&to, &b);
                std::snprintf(date, sizeof date, "%04d/%02d/%02d", a.tm_year + 1900, a.tm_mon + 1, a.tm_mday);
                std::snprintf(start, sizeof start, "%02d:%02d:%02d", a.tm_hour, a.tm_min, a.tm_sec);
                std::snprintf(stop, sizeof stop, "%02d:%02d:%02d", b.tm_hour, b.tm_min, b.tm_sec);
                auto* row = new QTreeWidgetItem(m_details);
                row->setText(1, QString::fromLatin1(date));
                row->setText(2, QString::fromLatin1(start));
                row->setText(3, QString::fromLatin1(stop));
                row->setText(4, toolText(LIBMP3_durationText(run.duration)));
                row->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
    m_detailsFor->setText(detailsForText(name));
}

void CContestRecorderFilesInformationsDlg::OnDelete()
{
    CContestRecorderConfirmDeleteDlg confirm(this);
    // The typed text must be exactly "OK" in capitals. Anything else ends here without a message
    // and deletes nothing.
    if (confirm.DoModal() != platform::IDOK || confirm.Text() != "OK")
        return;
    int deleted = 0;
    for (int i = 0; i < m_files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_files->topLevelItem(i);
        const size_t k = size_t(row->data(0, Qt::UserRole).toInt());
        // Rows stay in the tree during the loop, even after their file is gone, so the row count
        // and the stored indices hold until the end.
        if (row->checkState(0) != Qt::Checked || k >= m_slots.size())
            continue;
        const std::string path = joinPath(m_slots[k].folder, m_slots[k].fileName);
        std::error_code error;
        // remove returns false both for a failure and for a file that wasn't there. A failed file
        // is reported and the loop goes on with the next one.
        if (std::filesystem::remove(path, error)) {
            ++deleted;
        } else {
            // The cause arrives in the error code and not in errno, so it is copied there before
            // CLastError is constructed. No error with a false result means a missing file, hence
            // ENOENT.
            errno = error ? error.value() : ENOENT;
            CLastError e;
            e.Show("Could not delete the file, cause:", path.c_str(), platform::MB_ICONERROR);
        }
    }
    // After a deletion the rows and m_slots still name files that are gone, so the dialog closes
    // instead of showing them. If nothing was deleted it stays open with its check marks.
    if (deleted > 0)
        done(platform::IDOK);
}

// ---------------------------------------------------------------------------------------

namespace {

QString marginText(int seconds)
{
    char text[32];
    // The seconds keep two digits so the text changes little in width: 90 gives "1min 30s" and 600
    // gives "10min 00s".
    std::snprintf(text, sizeof text, "%dmin %02ds", seconds / 60, seconds % 60);
    return QString::fromLatin1(text);
}

} // namespace

CContestRecorderExtractAndSaveQsoDlg::CContestRecorderExtractAndSaveQsoDlg(const std::string& fileName,
                                                                           const std::string& folder, QWidget* parent)
    : CExtendedDialog(IDD, parent), m_fileName(fileName), m_folder(folder)
{
    SetCaption("Extract and Save QSO...");
    auto* layout = new QGridLayout(this);
    // Builds one slider row and hands back the slider, while its label goes out through the
    // reference parameter into a member. Row, ids and minimum differ; the maximum of 600 seconds
    // is common to both.
    auto slider = [this, layout](int row, const char* text, int id, int labelId, int minimum, QLabel*& label) {
        layout->addWidget(new QLabel(QString::fromLatin1(text), this), row, 0);
        auto* s = named(new QSlider(Qt::Horizontal, this), id);
        s->setRange(minimum, 600);
        s->setValue(minimum);
        layout->addWidget(s, row, 1);
        label = named(new QLabel(marginText(minimum), this), labelId);
        layout->addWidget(label, row, 2);
        // The label pointer is captured by value, and the label is also the context object, so the
        // connection ends with it. The starting value is set before connecting, which is why the
        // label is created with its text already in place.
        connect(s, &QSlider::valueChanged, label, [label](int v) { label->setText(marginText(v)); });
        return s;
    };
    m_before = slider(0, "Time before the QSO started:", IDC_BEFORE, IDC_BEFORE_LABEL, 0, m_beforeLabel);
    // This slider starts at 10, so at least 10 seconds after the logged time are asked for, while
    // the time before may be zero.
    m_after = slider(1, "Time after the QSO was logged:", IDC_AFTER, IDC_AFTER_LABEL, 10, m_afterLabel);
    layout->addWidget(new QLabel(QStringLiteral("File name (with no extension):"), this), 2, 0);
    m_fileNameEdit = named(new QLineEdit(toolText(fileName), this), IDC_FILE_NAME);
    layout->addWidget(m_fileNameEdit, 2, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Location:"), this), 3, 0);
    m_location = named(new CFilenameEdit(this), IDC_LOCATION);
    m_location->setReadOnly(true);
    m_location->SetPath(folder);
    layout->addWidget(m_location, 3, 1);
    auto* browse = named(new QPushButton(QStringLiteral("Browse..."), this), IDC_BROWSE);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CContestRecorderExtractAndSaveQsoDlg::OnBrowse);
    layout->addWidget(browse, 3, 2);
    layout->addWidget(okCancel(this), 4, 0, 1, 3);
}

void CContestRecorderExtractAndSaveQsoDlg::OnBrowse()
{
    std::string folder = m_location->GetPath();
    if (DIRTREE_chooseFolder(this, folder))
        m_location->SetPath(folder);
}

void CContestRecorderExtractAndSaveQsoDlg::accept()
{
    // The caller reads these members once DoModal has returned, so they are filled before closing.
    // After a cancel the name and folder are still those given to the constructor.
    m_fileName = fromTool(m_fileNameEdit->text());
    m_folder = m_location->GetPath();
    m_secondsBefore = m_before->value();
    m_secondsAfter = m_after->value();
    CExtendedDialog::accept();
}

void RECORDERTOOLS_extractAndSaveQso(QWidget* parent)
{
    const int count = LOG_getQsoCount();
    const int index = LIBMP3_extractQsoIndex(LOG_getEntryQso(-1), LOG_getCursorIndex(), count);
    // A negative index means there is no QSO to extract, and the command ends without a dialog.
    if (index < 0)
        return;
    LIBMP3_QSO_LIST qsos = LIBMP3_logQsos();
    // The logged QSOs have indices 0 to count - 1, so the entry record appended here lands exactly
    // at index count, and one index serves both cases.
    if (index == count) // a QSO being typed: the entry record itself
        qsos.push_back(LOG_getQso(count));
    // The list holds pointers, not copies, and is used again after the dialog, so the records must
    // outlive this call. An index beyond the list gives null and ends the command.
    const tagQSO_v4* qso = size_t(index) < qsos.size() ? qsos[size_t(index)] : nullptr;
    if (!qso)
        return;
    std::string folder;
    // The log file's own folder is the suggested location.
    TOOLS_getFolder(LOG_getFilePath(), folder);
    CContestRecorderExtractAndSaveQsoDlg dialog(LIBMP3_extractFileName(*qso), folder, parent);
    if (dialog.DoModal() != platform::IDOK)
        return;
    // The dialog asks for a name without extension, so ".mp3" is added here. The whole list goes
    // along with the index, and the two margins are in seconds, as read from the sliders.
    LIBMP3_extractQso(qsos, index, dialog.m_secondsBefore, dialog.m_secondsAfter,
                      joinPath(dialog.m_folder, dialog.m_fileName + ".mp3"));
}
