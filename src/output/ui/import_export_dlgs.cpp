/*
 * Collects file paths for importing logs and exporting them to other formats, then runs the
 * matching conversion. Each path dialog copies its path members into edit fields when it opens and
 * back on OK, so callers set the members before and read them after. The Browse buttons go through
 * one replaceable hook, which returns an empty string when nothing was chosen. The import dialog
 * also accepts dropped files and derives a target name from the source. A Cabrillo import can open
 * the contest chooser midway, through a callback installed just for that run.
 */
#include "output/ui/import_export_dlgs.h"

#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "output/import/cabrillo_import.h"
#include "output/import/editest_files.h"
#include "output/import/import_files.h"
#include "output/import/older_version_export.h"
#include "output/output_text.h"
#include "rules/contest_kinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <strings.h>

using qxui::fromLocal8;
using qxui::localPathsOf;
using qxui::toLocal8;

namespace {

// The order matters: the first pattern supplies the extension for a name typed without one, here
// qx4.
constexpr char kLogFilter[] = "QX version 4 (*.qx4);;QX previous versions (*.qxb)";

// The system's file dialog: a name typed without an extension takes the filter's first
// one; a file that need not exist is not asked about (the caller asks before it writes).
QString chooseFileWithDialog(QWidget* parent, const QString& folder, const QString& filter, bool mustExist)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Reads the letters and digits after the first "*.". For the log filter that gives "qx4",
    // ending at the closing bracket; a filter without "*." sets no suffix.
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    if (star >= 0) {
        qsizetype end = star + 2;
        while (end < filter.size() && filter[end].isLetterOrNumber())
            ++end;
        dialog.setDefaultSuffix(filter.mid(star + 2, end - star - 2));
    }
    // An empty string is the one sign of a cancelled choice, and callers test for it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Asks for a file starting where the field points and puts the choice into it; true
// when a file was chosen.
bool browseInto(QWidget* parent, QLineEdit* field, const QString& filter, bool mustExist)
{
    // Only a real choice touches the field; after a cancel the typed text stays as it was.
    const std::string folder = IMPORTUI_initialFolder(toLocal8(field->text()));
    const QString chosen = IMPORTUI_chooseFileHook()(parent, fromLocal8(folder), filter, mustExist);
    if (chosen.isEmpty())
        return false;
    field->setText(chosen);
    return true;
}

// One path row of a dialog: a label, the edit and its Browse button.
QLineEdit* addPathRow(QDialog* dialog, QGridLayout* grid, int row, QLabel* label, int editId, int browseId,
                      std::function<void()> browse)
{
    // Uses two grid rows, the label above the edit and button, so a second call must start two
    // rows further down. The dialog owns the edit and button, while the caller creates the label.
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QString::number(editId));
    edit->setMinimumWidth(360);
    auto* button = new QPushButton(QStringLiteral("Browse..."), dialog);
    button->setObjectName(QString::number(browseId));
    button->setAutoDefault(false);
    // The dialog is the context object, so the connection ends with it and the callback cannot run
    // on a destroyed dialog.
    QObject::connect(button, &QPushButton::clicked, dialog, std::move(browse));
    grid->addWidget(label, row, 0, 1, 2);
    grid->addWidget(edit, row + 1, 0);
    grid->addWidget(button, row + 1, 1);
    return edit;
}

// Connects only Cancel. Each caller connects OK itself, because the import dialog has to ask a
// question before it may close.
QDialogButtonBox* addButtons(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

// The extension is kept without its dot, since it is both compared with the end of a dropped name
// and placed into a "*." filter.
struct ImportKind {
    unsigned captionId;
    const char* caption;
    const char* format;
    const char* extension;
};

const ImportKind* importKindOf(int kind)
{
    static const ImportKind kKinds[] = {
        {58649, "Import an Editest file...", "Editest", "bin"},
        {58648, "Import a Cabrillo file...", "Cabrillo", "log"},
    };
    // The index works only while the Editest kind is 1 and the Cabrillo kind is 2, in table order.
    // Other values give null, which callers must check.
    return kind == CImportFileDlg::KIND_EDITEST || kind == CImportFileDlg::KIND_CABRILLO ? &kKinds[kind - 1] : nullptr;
}

// Gives an empty string when the file name has no extension. "/logs/test.bin" gives "/logs/test",
// while in "/logs.old/test" the last dot lies before the last slash, belongs to the folder and
// does not count.
std::string withoutExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(0, dot);
}

} // namespace

// Returns a reference, so assigning to the result replaces the file dialog for all Browse buttons
// here. The static is created on first use, which avoids depending on initialization order between
// source files.
ImportChooseFile& IMPORTUI_chooseFileHook()
{
    static ImportChooseFile hook = chooseFileWithDialog;
    return hook;
}

// Text without a dot is taken for a folder and returned whole. Otherwise the part after the last
// slash is cut: "/logs/a.qx4" gives "/logs", and "a.qx4" gives an empty string.
std::string IMPORTUI_initialFolder(const std::string& text)
{
    if (text.find('.') == std::string::npos)
        return text;
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

// ---- Import dialog ------------------------------------------------------------------------

CImportFileDlg::CImportFileDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:File_new#Import");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_sourceLabel = new QLabel(this);
    m_sourceLabel->setObjectName(QString::number(IDC_SOURCE_LABEL));
    m_sourceEdit = addPathRow(this, grid, 0, m_sourceLabel, IDC_SOURCE, IDC_BROWSE_SOURCE, [this] { OnBrowseSource(); });
    auto* targetLabel = new QLabel(QStringLiteral("QX file to create:"), this);
    targetLabel->setObjectName(QString::number(IDC_TARGET_LABEL));
    m_targetEdit = addPathRow(this, grid, 2, targetLabel, IDC_TARGET, IDC_BROWSE_TARGET, [this] { OnBrowseTarget(); });
    layout->addLayout(grid);
    m_loadCheck = new QCheckBox(QStringLiteral("Load the log file after import"), this);
    m_loadCheck->setObjectName(QString::number(IDC_LOAD));
    layout->addWidget(m_loadCheck);
    // OK leads to OnOK rather than straight to accept, so the overwrite question can keep the
    // dialog open.
    connect(addButtons(this, layout), &QDialogButtonBox::accepted, this, &CImportFileDlg::OnOK);
    setAcceptDrops(true);
}

void CImportFileDlg::showEvent(QShowEvent* event)
{
    // The members are loaded on the first show only; hiding and showing the dialog again must not
    // overwrite what the user has typed since.
    if (!m_filled) {
        m_filled = true;
        if (const ImportKind* kind = importKindOf(m_kind)) {
            SetCaption(APP_string(kind->captionId, kind->caption));
            // The format name replaces %s, giving for example "Editest file to import:".
            const std::string label = APP_string(58650, "%s file to import:");
            m_sourceLabel->setText(fromLocal8(OUTPUT_format(label.c_str(), kind->format)));
        }
        m_sourceEdit->setText(fromLocal8(m_source));
        m_targetEdit->setText(fromLocal8(m_target));
        m_loadCheck->setChecked(m_loadAfterImport != 0);
    }
    CExtendedDialog::showEvent(event);
}

// Sets the source and lets the target follow it until the user edits the target. With "/logs" in
// both fields, choosing "/in/a.bin" sets the target to "/in/a.qx4". Choosing "/in/b.bin" next
// moves it to "/in/b.qx4", because it still equals m_followedTarget. A target typed by hand
// matches neither test and stays.
void CImportFileDlg::takeSource(const std::string& path)
{
    // The old source must be read before the field is overwritten, as the test for an untouched
    // target compares against its folder.
    const std::string previous = toLocal8(m_sourceEdit->text());
    const std::string target = toLocal8(m_targetEdit->text());
    m_sourceEdit->setText(fromLocal8(path));
    const bool untouched = target == IMPORTUI_initialFolder(previous) || (!m_followedTarget.empty() && target == m_followedTarget);
    const std::string stem = withoutExtension(path);
    // A source without an extension is still entered, but no target name is derived from it.
    if (!untouched || stem.empty())
        return;
    m_followedTarget = stem + ".qx4";
    m_targetEdit->setText(fromLocal8(m_followedTarget));
}

void CImportFileDlg::OnBrowseSource()
{
    const ImportKind* kind = importKindOf(m_kind);
    if (!kind)
        return;
    // Builds a filter such as "Editest (*.bin)". The hook is called directly rather than through
    // browseInto, so that the choice passes through takeSource and can update the target.
    const QString filter = QStringLiteral("%1 (*.%2)").arg(QString::fromLatin1(kind->format), QString::fromLatin1(kind->extension));
    const std::string folder = IMPORTUI_initialFolder(toLocal8(m_sourceEdit->text()));
    const QString chosen = IMPORTUI_chooseFileHook()(this, fromLocal8(folder), filter, true);
    if (!chosen.isEmpty())
        takeSource(toLocal8(chosen));
}

// The target is a file to be created, so it need not exist.
void CImportFileDlg::OnBrowseTarget() { browseInto(this, m_targetEdit, QString::fromLatin1(kLogFilter), false); }

void CImportFileDlg::OnDropFiles(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    const std::string& path = paths.front(); // only the first file counts
    // A path without any dot is ignored, as it has no extension to compare.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return;
    // The comparison ignores case, so "LOG1.BIN" passes for an Editest import. A file with another
    // extension is dropped silently and both fields stay unchanged. With an unknown kind there is
    // nothing to compare and the path is taken.
    if (const ImportKind* kind = importKindOf(m_kind))
        if (strcasecmp(path.c_str() + dot + 1, kind->extension) != 0)
            return;
    // The drop may come from another program's window, so this dialog is brought to the front.
    raise();
    activateWindow();
    takeSource(path);
}

void CImportFileDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the drop only if the drag was accepted on entry; drags without file or link
    // addresses are left unaccepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CImportFileDlg::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    OnDropFiles(localPathsOf(event->mimeData()));
}

void CImportFileDlg::OnOK()
{
    // The members are stored before the question. If the user declines, the dialog stays open and
    // the next OK stores them again.
    m_source = toLocal8(m_sourceEdit->text());
    m_target = toLocal8(m_targetEdit->text());
    m_loadAfterImport = m_loadCheck->isChecked() ? 1 : 0;
    // The question is about the file the import will write, which may carry ".qx4" the
    // field does not show.
    if (!IMPORT_confirmOverwrite(IMPORT_logPathOf(m_target)))
        return;
    accept();
}

// ---- Editest export dialog ----------------------------------------------------------------

CQxToEditestDlg::CQxToEditestDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Export an Editest file"));
    DIALOG_setHelpTopic(this, "Menu:File_new#Export");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_editestEdit = addPathRow(this, grid, 0, new QLabel(QStringLiteral("Editest file:"), this), IDC_EDITEST,
                               IDC_BROWSE_EDITEST, [this] { OnBrowseEditest(); });
    m_logEdit = addPathRow(this, grid, 2, new QLabel(QStringLiteral("QX file:"), this), IDC_LOG, IDC_BROWSE_LOG,
                           [this] { OnBrowseLog(); });
    layout->addLayout(grid);
    connect(addButtons(this, layout), &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// Returns 1 after OK and 2 otherwise. The path members change only after OK, so a cancelled dialog
// leaves the caller's values intact.
int CQxToEditestDlg::DoModal()
{
    m_editestEdit->setText(fromLocal8(m_editestPath));
    m_logEdit->setText(fromLocal8(m_logPath));
    if (exec() != QDialog::Accepted)
        return 2;
    m_editestPath = toLocal8(m_editestEdit->text());
    m_logPath = toLocal8(m_logEdit->text());
    return 1;
}

void CQxToEditestDlg::OnBrowseEditest()
{
    browseInto(this, m_editestEdit, QString::fromStdString(APP_string(57629, "Editest files (*.bin)")), false);
}

// Here the log is the input, so an existing file is required, unlike in the import dialog.
void CQxToEditestDlg::OnBrowseLog() { browseInto(this, m_logEdit, QString::fromLatin1(kLogFilter), true); }

// ---- Older-version export dialog ----------------------------------------------------------

CExportFileDlg::CExportFileDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Export file to..."));
    DIALOG_setHelpTopic(this, "Menu:File_new#Export");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_sourceEdit = addPathRow(this, grid, 0, new QLabel(QStringLiteral("QX file:"), this), IDC_SOURCE,
                              IDC_BROWSE_SOURCE, [this] { OnBrowseSource(); });
    m_targetEdit = addPathRow(this, grid, 2, new QLabel(QStringLiteral("File to export:"), this), IDC_TARGET,
                              IDC_BROWSE_TARGET, [this] { OnBrowseTarget(); });
    layout->addLayout(grid);
    connect(addButtons(this, layout), &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// Same contract as the Editest dialog: 1 after OK with both paths updated, 2 otherwise with both
// unchanged.
int CExportFileDlg::DoModal()
{
    m_sourceEdit->setText(fromLocal8(m_source));
    m_targetEdit->setText(fromLocal8(m_target));
    if (exec() != QDialog::Accepted)
        return 2;
    m_source = toLocal8(m_sourceEdit->text());
    m_target = toLocal8(m_targetEdit->text());
    return 1;
}

void CExportFileDlg::OnBrowseSource() { browseInto(this, m_sourceEdit, QString::fromLatin1(kLogFilter), true); }

// The filter makes "qxb" the extension added to a name typed without one, whichever older version
// is being exported.
void CExportFileDlg::OnBrowseTarget() { browseInto(this, m_targetEdit, QStringLiteral("Qxb (*.qxb)"), false); }

// ---- Contest chooser ----------------------------------------------------------------------

CImportContestChooserDlg::CImportContestChooserDlg(const std::string& value, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Import Cabrillo"));
    auto* layout = new QVBoxLayout(this);
    const std::string format = "\"%s\" is not a standard Cabrillo contest identifier.\nPlease choose a contest below "
                               "or abort import.";
    m_label = new QLabel(fromLocal8(OUTPUT_format(format.c_str(), value.c_str())), this);
    layout->addWidget(m_label);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(IDC_CONTEST));
    // Offers only contests whose Cabrillo import setting differs from the default. Skipped rows
    // make combo positions differ from table rows, so each entry carries its contest key as data:
    // if row 0 is skipped, entry 0 stands for row 1.
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int key = RULES_getDxpeditionKey(row);
        if (RULES_getLogFacts(key).cabrilloImport != qxf::cabrilloImport::DEFAULT)
            m_combo->addItem(fromLocal8(RULES_getDxpeditionText(row, -1)), key);
    }
    m_combo->setCurrentIndex(0);
    layout->addWidget(m_combo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Abort, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons->button(QDialogButtonBox::Abort), &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Returns the chosen contest key, or 0 when the user aborts. An empty list also gives 0, because
// there is no current data to convert.
int CImportContestChooserDlg::DoModal()
{
    if (exec() != QDialog::Accepted)
        return 0;
    return m_combo->currentData().toInt();
}

// ---- Commands -----------------------------------------------------------------------------

int IMPORTUI_runImport(QWidget* parent, int kind, const std::string& source, const std::string& target)
{
    if (kind == CImportFileDlg::KIND_EDITEST)
        return IMPORT_editest2Qx(source, target);
    // An unknown kind ends here with 0, before any chooser is installed.
    if (kind != CImportFileDlg::KIND_CABRILLO)
        return 0;
    // The chooser is shared state outside this function, so the previous one is kept and put back
    // after the import. The callback holds the parent pointer, which should not stay installed
    // beyond this call.
    ImportContestChooser previous = IMPORT_setContestChooser([parent](const std::string& value) {
        CImportContestChooserDlg chooser(value, parent);
        return chooser.DoModal();
    });
    // The result is held in a variable so that the previous chooser is restored before returning,
    // whether or not the import succeeded.
    const int result = IMPORT_cabrillo2Qx(source, target);
    IMPORT_setContestChooser(std::move(previous));
    return result;
}

void IMPORTUI_exportOlderVersion(QWidget* parent, int kind, const std::string& logFolder)
{
    CExportFileDlg dialog(parent);
    dialog.m_kind = kind;
    // Both fields start with the log folder, so Browse opens there as long as the text has no dot.
    dialog.m_source = logFolder;
    dialog.m_target = logFolder;
    if (dialog.DoModal() != 1)
        return;
    // Any kind other than KIND_V2 is exported as version 3.
    if (kind == CExportFileDlg::KIND_V2)
        EXPORT_Qx4toQx2(dialog.m_source, dialog.m_target);
    else
        EXPORT_Qx4toQx3(dialog.m_source, dialog.m_target);
}

void IMPORTUI_exportEditest(QWidget* parent, const std::string& logFolder)
{
    CQxToEditestDlg dialog(parent);
    dialog.m_editestPath = logFolder;
    dialog.m_logPath = logFolder;
    // The log path goes first in this call, although the dialog shows the Editest file first. Both
    // are plain strings, so the compiler would not notice a swap.
    if (dialog.DoModal() == 1)
        IMPORT_Qx2Editest(dialog.m_logPath, dialog.m_editestPath);
}
