/*
 * Runs a modal dialog that chooses the script editor, its command lines and where script output is
 * shown. The constructor loads the settings into members and fills the controls from them;
 * readControls brings the controls back into the members before browsing and on OK. Only accept
 * passes the members on to the editor settings, so Cancel drops the changes. Which controls can be
 * used follows from the SciTE choice.
 */
#include "scripting/ui/script_editor_setup_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/ui/edit_controls.h"
#include "scripting/editor_link.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using qxui::fromLocal8;
using qxui::toLocal8;

CScriptEditorSetupDlg::CScriptEditorSetupDlg(QWidget* parent) : CExtendedDialog(490, parent)
{
    // Must come before the getters, which are then read into the members.
    SCRIPTEDITOR_loadSettings();
    m_kind = SCRIPTEDITOR_getEditorKind();
    m_editorPath = SCRIPTEDITOR_getEditorPath();
    m_openCommand = SCRIPTEDITOR_getOpenCommand();
    m_openWithLineCommand = SCRIPTEDITOR_getOpenWithLineCommand();
    m_alert = SCRIPTEDITOR_isOutputAlertBox();

    SetCaption("Script Editor Configuration");
    SetHelpTopic("Menu:Options#Script_Editor_Configuration");
    auto* layout = new QVBoxLayout(this);

    auto* editor = new QGroupBox(QStringLiteral("Editor"), this);
    auto* eg = new QGridLayout(editor);
    m_scite = new QRadioButton(QStringLiteral("Use SciTE"), editor);
    m_other = new QRadioButton(QStringLiteral("Use another text editor"), editor);
    // Each pair of radio buttons has a group of its own, so choosing an editor does not clear the
    // output choice.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_scite, 0);
    kinds->addButton(m_other, 1);
    m_path = new CFilenameEdit(editor);
    m_browse = new QPushButton(QStringLiteral("Browse..."), editor);
    eg->addWidget(m_scite, 0, 0, 1, 3);
    eg->addWidget(m_other, 1, 0, 1, 3);
    eg->addWidget(new QLabel(QStringLiteral("Path:"), editor), 2, 0);
    eg->addWidget(m_path, 2, 1);
    eg->addWidget(m_browse, 2, 2);
    layout->addWidget(editor);

    auto* commands = new QGroupBox(QStringLiteral("Command lines"), this);
    auto* cg = new QGridLayout(commands);
    auto* open = new QLineEdit(commands);
    auto* openWithLine = new QLineEdit(commands);
    cg->addWidget(new QLabel(QStringLiteral("File Open:"), commands), 0, 0);
    cg->addWidget(open, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("File Open with Line Positioning:"), commands), 1, 0);
    cg->addWidget(openWithLine, 1, 1);
    // Spans both rows, beside the two command lines it explains.
    cg->addWidget(new QLabel(QStringLiteral("Key:\n\n%F: File name\n%L: Line"), commands), 0, 2, 2, 1);
    layout->addWidget(commands);

    auto* output = new QGroupBox(QStringLiteral("Output"), this);
    auto* og = new QVBoxLayout(output);
    m_sciteOutput = new QRadioButton(QStringLiteral("Use SciTE output"), output);
    m_alertBox = new QRadioButton(QStringLiteral("Always show the output in a message box"), output);
    auto* outputs = new QButtonGroup(this);
    outputs->addButton(m_sciteOutput, 0);
    outputs->addButton(m_alertBox, 1);
    og->addWidget(m_sciteOutput);
    og->addWidget(m_alertBox);
    layout->addWidget(output);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScriptEditorSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScriptEditorSetupDlg::reject);

    // The members hold the dialog's data; the controls show them.
    m_open = open;
    m_openWithLine = openWithLine;
    (m_kind == SCRIPTEDITOR_SCITE ? m_scite : m_other)->setChecked(true);
    m_path->SetPath(m_editorPath);
    // The members hold text in the local 8-bit encoding, so it is converted on the way into a
    // control and back again in readControls.
    open->setText(fromLocal8(m_openCommand));
    openWithLine->setText(fromLocal8(m_openWithLineCommand));
    (m_alert ? m_alertBox : m_sciteOutput)->setChecked(true);
    // setChecked does not emit clicked, so the first state has to be applied by hand. It comes
    // after the output choice is set, because another editor overrides that choice with the
    // message box.
    UpdateOutputChoice(m_kind == SCRIPTEDITOR_SCITE);

    connect(m_scite, &QRadioButton::clicked, this, [this] { UpdateOutputChoice(true); });
    connect(m_other, &QRadioButton::clicked, this, [this] { UpdateOutputChoice(false); });
    connect(m_browse, &QPushButton::clicked, this, &CScriptEditorSetupDlg::onBrowse);
}

// Brings the other controls in line with the editor choice: the SciTE output needs SciTE, while
// browsing and the command lines are for another editor.
void CScriptEditorSetupDlg::UpdateOutputChoice(bool scite)
{
    m_sciteOutput->setEnabled(scite);
    // Going back to SciTE enables its output button again but leaves the message box selected.
    if (!scite)
        m_alertBox->setChecked(true);
    m_browse->setEnabled(!scite);
    m_open->setEnabled(!scite);
    m_openWithLine->setEnabled(!scite);
}

// Copies the controls into the members without checking them; nothing is saved yet.
void CScriptEditorSetupDlg::readControls()
{
    m_kind = m_other->isChecked() ? SCRIPTEDITOR_OTHER : SCRIPTEDITOR_SCITE;
    m_editorPath = m_path->GetPath();
    m_alert = m_alertBox->isChecked();
    m_openCommand = toLocal8(m_open->text());
    m_openWithLineCommand = toLocal8(m_openWithLine->text());
}

void CScriptEditorSetupDlg::onBrowse()
{
    // Takes over what was typed in the path field, so that browsing starts from it and not from
    // the path last loaded.
    readControls();
    // Programs here have no ".exe": the dialog offers every file, starting at the current
    // path (its folder when it names one).
    const QString current = fromLocal8(m_editorPath);
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), current);
    // Cancelling gives an empty name. In that case, or when the name is not an existing file, the
    // path stays as it was.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    m_editorPath = toLocal8(chosen);
    m_path->SetPath(m_editorPath);
}

// The controls are read first, then the settings get the new values, and the base class closes the
// dialog last.
void CScriptEditorSetupDlg::accept()
{
    readControls();
    SCRIPTEDITOR_setEditorKind(m_kind);
    SCRIPTEDITOR_setOutputAlertBox(m_alert);
    SCRIPTEDITOR_setEditorPaths(m_editorPath, m_openCommand, m_openWithLineCommand);
    CExtendedDialog::accept();
}

// DoModal returns only once the dialog is closed, so it can live on the stack. Its result is not
// needed, since accept has already passed the values on.
void SCRIPTEDITOR_runSetupDialog(QWidget* parent)
{
    CScriptEditorSetupDlg dialog(parent);
    dialog.DoModal();
}
