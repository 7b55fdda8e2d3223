/*
 * Builds and runs three dialogs: a script error report, a property sheet for one script's binding,
 * and a manager that lists the script files of one folder. The manager fills its tree by joining a
 * folder scan with the bindings store, and keeps a vector of store indexes parallel to the rows.
 * Its handlers take the selected row, change the file or the store, then repair or rebuild both
 * structures so that they still match. The property sheet edits only its own members; the manager
 * copies them to the store after OK. The entry function loads the store first and saves or reloads
 * it at the end.
 */
#include "scripting/ui/script_manager_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/ui/select_key_dlg.h"
#include "foundation/file_utils.h"
#include "foundation/key_codes.h"
#include "foundation/last_error.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/ui/static_controls.h"
#include "platform/atomic_file.h"
#include "platform/data_folders.h"
#include "platform/message_box.h"
#include "scripting/editor_link.h"
#include "scripting/lua_engine.h"
#include "scripting/script_bindings.h"
#include "scripting/script_constants.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <strings.h>

using qxui::fromLocal8;
using qxui::toLocal8;

namespace {

// These ids are the lookup keys of Button(), which returns the first match, so each must stay
// unique.
enum : int {
    ID_EDIT = 1355, ID_NEW = 1641, ID_DELETE = 1642, ID_RENAME = 1643, ID_PROPERTIES = 1644, ID_RUN = 1645,
    ID_REFRESH = 1792
};

// Code 0 means no key is bound and gives an empty string, which leaves the Key column blank.
std::string keyName(int code, int modifiers)
{
    std::string name;
    if (code != 0)
        TOOLS_getKeyName(code, modifiers, name, 0);
    return name;
}

// The pattern comes from the string table, with the fallback text passed along, and takes one %s
// for the value.
std::string formatted(unsigned id, const char* fallback, const std::string& value)
{
    const std::string pattern = APP_string(id, fallback);
    // The pattern's length plus the value's covers the result, because the %s itself is replaced;
    // the 16 spare bytes include room for the final zero.
    std::vector<char> buffer(pattern.size() + value.size() + 16);
    std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), value.c_str());
    return buffer.data();
}

std::string codeTip(int code, int modifiers)
{
    // The fixed text takes 22 characters and two ints at most 11 each, so 44 plus the final zero
    // fits in 64.
    char tip[64];
    std::snprintf(tip, sizeof tip, "Code : %d - Modifiers : %d", code, modifiers);
    return tip;
}

} // namespace

// --- Script Error ------------------------------------------------------------------------

CScriptErrorDlg::CScriptErrorDlg(const std::string& message, bool noFile, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Script Error"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* text = new QLabel(fromLocal8(message), this);
    text->setObjectName(QStringLiteral("message"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapping lets a long line follow the width of the scroll area instead of forcing a wide
    // label.
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A script may raise any text: a long one scrolls inside a dialog that stays on the
    // screen rather than widening it past the screen's edges.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("messageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The label takes the width of the viewport, so wrapped text grows downwards and only the
    // height needs scrolling. Without this the label would keep its own size inside the area.
    scroll->setWidgetResizable(true);
    scroll->setWidget(text);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(scroll, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    m_edit = buttons->addButton(QStringLiteral("Edit"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abort"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Without a file there is nothing to open, so Edit is neither enabled nor the default and
    // Abort is the choice left.
    m_edit->setEnabled(!noFile);
    m_edit->setDefault(!noFile);
    // Uses the parent's screen, or the primary one without a parent, and caps the dialog at four
    // fifths of the usable area: 1920 x 1080 gives 1536 x 864.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setMaximumSize(screen->availableGeometry().size() * 4 / 5);
}

// Runs the report modally. With noFile the result is false however the dialog ends, so a caller is
// not told to edit a file that does not exist.
bool SCRIPTMGR_showScriptError(const std::string& message, bool noFile, QWidget* parent)
{
    CScriptErrorDlg dialog(message, noFile, parent);
    return dialog.exec() == QDialog::Accepted && !noFile;
}

// --- Script properties ---------------------------------------------------------------------

CScriptPropertiesDlg::CScriptPropertiesDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Script properties"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setReadOnly(true);
    m_key = new QLineEdit(this);
    // The key is not typed here: onDefine captures it and onDelete removes it, which keeps the
    // text in step with the code and modifiers.
    m_key->setReadOnly(true);
    m_argumentEdit = new QLineEdit(this);
    m_textCommandEdit = new QLineEdit(this);
    // Letters show in upper case as they are typed.
    connect(m_textCommandEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its place is kept and put back. Typing b between
        // A and C gives AbC with the cursor at 2; it becomes ABC, still at 2 and not at 3. setText
        // does not emit textEdited, so this handler does not call itself.
        const int at = m_textCommandEdit->cursorPosition();
        m_textCommandEdit->setText(text.toUpper());
        m_textCommandEdit->setCursorPosition(at);
    });
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_define = new QPushButton(QStringLiteral("Define..."), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    grid->addWidget(new QLabel(QStringLiteral("Script:"), this), 0, 0);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(m_edit, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Key:"), this), 1, 0);
    grid->addWidget(m_key, 1, 1);
    grid->addWidget(m_define, 1, 2);
    grid->addWidget(m_delete, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Argument:"), this), 2, 0);
    grid->addWidget(m_argumentEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Text Command:"), this), 3, 0);
    grid->addWidget(m_textCommandEdit, 3, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Notes"), this));
    layout->addWidget(new QLabel(QStringLiteral("- String arguments must be enclosed by double quotes (e.g. \"foo\")\n"
                                                "- Text commands only accepts letters and numbers"),
                                 this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept as a member because Edit, Define and Delete hand the focus back to OK when they finish.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    // Goes through this class's own accept, which reads the fields and may refuse to close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CScriptPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_define, &QPushButton::clicked, this, &CScriptPropertiesDlg::onDefine);
    connect(m_delete, &QPushButton::clicked, this, &CScriptPropertiesDlg::onDelete);
    connect(m_edit, &QPushButton::clicked, this, [this] {
        SCRIPTEDITOR_openFile(QxSettings().GetScriptPath() + m_name + ".qxs", 0);
        m_ok->setFocus();
    });
}

// Copies the members into the fields. The key text and tooltip are shown as they stand, so the
// caller must build them from the key code beforehand, as OnProperties does.
void CScriptPropertiesDlg::Load()
{
    m_nameEdit->setText(fromLocal8(m_name));
    m_argumentEdit->setText(fromLocal8(m_argument));
    m_textCommandEdit->setText(fromLocal8(m_textCommand).toUpper());
    showKey();
}

void CScriptPropertiesDlg::showKey()
{
    m_key->setText(fromLocal8(m_keyText));
    m_key->setToolTip(fromLocal8(m_toolTip));
}

// Captures a key in a nested dialog and stores it in the members only; the bindings store changes
// later, in OnProperties, if this dialog ends with OK.
void CScriptPropertiesDlg::onDefine()
{
    CSelectKeyToRedefineDlg capture(APP_string(58805, "Hit the key to use for this script"), this);
    // Cancelling, or a capture without a positive code, leaves the previous key as it was.
    if (capture.exec() == QDialog::Accepted && capture.Code() > 0) {
        m_keyCode = capture.Code();
        m_modifiers = capture.Mask();
        m_keyText = keyName(m_keyCode, m_modifiers);
        m_toolTip = codeTip(m_keyCode, m_modifiers);
        showKey();
    }
    m_ok->setFocus();
}

// Key code 0 is the mark for no key, which accept tests and keyName turns into empty text. The
// text and tooltip are cleared with it so that all four members agree.
void CScriptPropertiesDlg::onDelete()
{
    m_keyCode = 0;
    m_modifiers = 0;
    m_keyText.clear();
    m_toolTip.clear();
    showKey();
    m_ok->setFocus();
}

void CScriptPropertiesDlg::accept()
{
    // The members are refilled from the fields at each attempt, so text changed after a refused OK
    // is picked up. The key needs no reading, as its members are already current.
    m_argument = toLocal8(m_argumentEdit->text());
    m_textCommand = toLocal8(m_textCommandEdit->text().toUpper());
    // An argument is of use only with a key or a text command to start the script. Argument 5 with
    // neither brings up the warning; with a text command alone it is kept without asking.
    if (m_keyCode == 0 && m_textCommand.empty() && !m_argument.empty()) {
        const int answer = platform::messageBox(
            APP_string(58917, "As no key or text command is defined for this script,\nits argument will be cleared."),
            "Quoxtera", platform::MB_OKCANCEL | platform::MB_ICONWARNING);
        // Returning without calling the base keeps the dialog open, so a key or command can still
        // be added.
        if (answer != platform::IDOK)
            return;
        m_argument.clear();
        m_argumentEdit->clear();
    }
    QDialog::accept();
}

// --- Scripts manager -----------------------------------------------------------------------

CScriptManagerDlg::CScriptManagerDlg(QWidget* parent) : CExtendedDialog(493, parent)
{
    SetCaption("Scripts manager");
    SetHelpTopic("Menu:Tools#Scripts_Manager");
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows must stay in the order in which RefreshList adds them, because m_bindings is looked up
    // by row number. Sorting in the tree would pair scripts with the wrong bindings.
    m_list->setSortingEnabled(false);
    m_list->header()->setSectionsClickable(false);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({fromLocal8(APP_string(58794, "Script Name")), fromLocal8(APP_string(58795, "Key")),
                             fromLocal8(APP_string(58796, "Argument")), fromLocal8(APP_string(58852, "Text Cmd"))});
    // Each column at least as wide as its heading in the header's font.
    const int widths[] = {115, 100, 65, 70};
    // Header text has a margin on both sides, hence twice the style's value, with 4 more pixels to
    // spare.
    const int margin = 2 * m_list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_list->header()) + 4;
    for (int c = 0; c < 4; ++c)
        m_list->header()->resizeSection(
            c, std::max(widths[c], m_list->header()->fontMetrics().horizontalAdvance(m_list->headerItem()->text(c)) + margin));
    // The list is never narrower than its columns and frame. The base widths alone add up to 350
    // pixels, and a longer translated heading raises that.
    m_list->setMinimumWidth(m_list->header()->length() + 2 * m_list->frameWidth());
    m_list->installEventFilter(this);
    left->addWidget(m_list);
    m_version = new QLabel(this);
    char version[64];
    std::snprintf(version, sizeof version, "Lua API v%s", LUA_getApiVersion());
    m_version->setText(QString::fromLatin1(version));
    left->addWidget(m_version);
    m_reference = new CMyHyperLink(this);
    m_reference->setText(QStringLiteral("Lua API reference"));
    m_constants = new CMyHyperLink(this);
    m_constants->setText(QStringLiteral("Lua API constants"));
    left->addWidget(m_reference);
    left->addWidget(m_constants);
    layout->addLayout(left, 1);

    // The two documents ship with the program: the reference with its manual, the
    // constants script written from the engine's own table so it always matches this version.
    const std::string reference = platform::shippedFilesFolder(QxSettings().GetAppPath()) + "LuaApiDoc.txt";
    m_reference->SetUrl(QUrl::fromLocalFile(fromLocal8(reference)).toString().toStdString());
    m_reference->setEnabled(TOOLS_fileExists(reference) != 0);
    const std::string constants = QxSettings().GetExtraPath() + "constants.qxs";
    // Without an extra folder the write is skipped, and if it is skipped or fails the link stays
    // disabled. The script is written afresh each time the manager opens.
    const bool written = !QxSettings().GetExtraPath().empty() && platform::writeFileAtomically(constants, SCRIPTCONST_buildText());
    m_constants->SetUrl(QUrl::fromLocalFile(fromLocal8(constants)).toString().toStdString());
    m_constants->setEnabled(written);

    auto* right = new QVBoxLayout;
    // The order here is the order on screen, from top to bottom.
    const std::pair<int, const char*> buttons[] = {
        {ID_NEW, "New..."},   {ID_EDIT, "Edit"},           {ID_DELETE, "Delete"},          {ID_RENAME, "Rename..."},
        {ID_PROPERTIES, "Properties..."}, {ID_RUN, "Run"}, {ID_REFRESH, "Refresh [F5]"}};
    for (const auto& [id, text] : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        // Otherwise Qt could make one of these the default button, and Enter in the list would
        // press it.
        b->setAutoDefault(false);
        right->addWidget(b);
        m_buttons.emplace_back(id, b);
    }
    right->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    right->addWidget(box);
    layout->addLayout(right);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Button() finds these in m_buttons, so the connections must come after the loop that fills
    // it.
    connect(Button(ID_NEW), &QPushButton::clicked, this, &CScriptManagerDlg::OnNew);
    connect(Button(ID_EDIT), &QPushButton::clicked, this, &CScriptManagerDlg::OnEdit);
    connect(Button(ID_DELETE), &QPushButton::clicked, this, &CScriptManagerDlg::OnDelete);
    connect(Button(ID_RENAME), &QPushButton::clicked, this, &CScriptManagerDlg::OnRename);
    connect(Button(ID_PROPERTIES), &QPushButton::clicked, this, &CScriptManagerDlg::OnProperties);
    connect(Button(ID_RUN), &QPushButton::clicked, this, &CScriptManagerDlg::OnRun);
    connect(Button(ID_REFRESH), &QPushButton::clicked, this, &CScriptManagerDlg::OnRefresh);
    // Connected only once the buttons exist, because UpdateButtons dereferences them.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CScriptManagerDlg::UpdateButtons);
    // A double click edits the script; with Ctrl held it opens the properties instead.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (QApplication::keyboardModifiers() & Qt::ControlModifier)
            OnProperties();
        else
            OnEdit();
        m_list->setFocus();
    });
    // Mouse presses in the rows area reach the viewport and not the tree widget, so eventFilter
    // has to watch it separately.
    m_list->viewport()->installEventFilter(this);

    RefreshList();
    UpdateButtons();
    m_list->setFocus();
}

// Returns null for an unknown id. The callers here dereference the result at once, so they must
// pass one of the ids put in the button table.
QPushButton* CScriptManagerDlg::Button(int id) const
{
    for (const auto& [buttonId, button] : m_buttons)
        if (buttonId == id)
            return button;
    return nullptr;
}

// The first column is the only record of a row's script name. A row out of range, such as -1,
// gives an empty string.
std::string CScriptManagerDlg::nameOf(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? toLocal8(item->text(0)) : std::string();
}

std::string CScriptManagerDlg::fileOf(int row) const { return QxSettings().GetScriptPath() + nameOf(row) + ".qxs"; }

// Compares without regard to case, as the sort in RefreshList does, and gives -1 when no row has
// the name.
int CScriptManagerDlg::findRow(const std::string& name) const
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (strcasecmp(nameOf(row).c_str(), name.c_str()) == 0)
            return row;
    return -1;
}

// Reads the selection and not the current item, since a row can be current without being selected.
// No selection gives -1, which the handlers test first.
int CScriptManagerDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

// A row of -1 has no item and is ignored, so the result of findRow can be passed in directly.
void CScriptManagerDlg::SelectRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

// Rebuilds the rows and m_bindings together, one entry for each row in the same order. Row numbers
// and the selection are lost, so callers that want the same script selected look it up again by
// name.
void CScriptManagerDlg::RefreshList()
{
    m_list->clear();
    m_bindings.clear();
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty list and not an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(QxSettings().GetScriptPath(), error)) {
        const std::string file = entry.path().filename().string();
        // The size test comes first so that the suffix can be taken, and it also drops a file
        // called just .qxs. Demo.qxs has 8 characters, so the first 4 give the name Demo.
        if (file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".qxs") == 0 && entry.is_regular_file(error))
            names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    for (const std::string& name : names) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, fromLocal8(name));
        const int index = SCRIPTS_findByName(name);
        if (index >= 0) {
            std::string argument, textCommand;
            int key = 0, modifiers = 0;
            SCRIPTS_getBinding(index, argument, key, modifiers, textCommand);
            item->setText(1, fromLocal8(keyName(key, modifiers)));
            item->setText(2, fromLocal8(argument));
            item->setText(3, fromLocal8(textCommand));
        }
        // Added for unbound scripts too, as a negative index; skipping them would shift the
        // entries of the rows below.
        m_bindings.push_back(index);
    }
}

// Edit, Delete and Rename need only a selected row. Properties and Run also need LUA_findScript to
// return 0 for the name, the same test their handlers repeat.
void CScriptManagerDlg::UpdateButtons()
{
    const int row = SelectedRow();
    const bool selected = row >= 0;
    const bool runnable = selected && LUA_findScript(nameOf(row)) == 0;
    Button(ID_EDIT)->setEnabled(selected);
    Button(ID_DELETE)->setEnabled(selected);
    Button(ID_RENAME)->setEnabled(selected);
    Button(ID_PROPERTIES)->setEnabled(runnable);
    Button(ID_RUN)->setEnabled(runnable);
}

// On Cancel value is left untouched; otherwise it receives the text, which may be empty, so the
// callers check for that themselves.
bool CScriptManagerDlg::askName(const std::string& title, const std::string& prompt, std::string& value)
{
    CGenericStringDlg dialog(title, value, prompt, 0, this);
    if (dialog.DoModal() != 1)
        return false;
    value = dialog.GetText();
    return true;
}

void CScriptManagerDlg::OnNew()
{
    std::string name;
    // Repeats until a name passes both checks. Cancel or an empty name leaves without creating
    // anything, and a refused name is handed back to the next prompt.
    for (;;) {
        if (!askName(APP_string(58799, "New Script"), APP_string(58800, "Script name (no quotes, no extension):"), name) ||
            name.empty()) {
            m_list->setFocus();
            return;
        }
        if (TOOLS_checkFileName(name.c_str()) != 0) {
            platform::messageBox(APP_string(58776, "Invalid file name. You can't use the characters \"*/:<>?\\|"),
                                 "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
            continue;
        }
        if (TOOLS_fileExists(QxSettings().GetScriptPath() + name + ".qxs")) {
            platform::messageBox(APP_string(58801, "This file already exists!"), "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONERROR);
            continue;
        }
        break;
    }
    // The file must exist before the refresh, since the list is read from the folder. If it could
    // not be created, findRow gives -1 and the editor is not opened.
    TOOLS_createFileIfMissing(QxSettings().GetScriptPath() + name + ".qxs");
    RefreshList();
    const int row = findRow(name);
    if (row >= 0) {
        SelectRow(row);
        OnEdit();
    }
    UpdateButtons();
    m_list->setFocus();
}

void CScriptManagerDlg::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // A result other than 0 means the editor did not start; the advice shown depends on which kind
    // is configured.
    if (SCRIPTEDITOR_openFile(fileOf(row), 0) != 0) {
        const std::string text =
            SCRIPTEDITOR_getEditorKind() == SCRIPTEDITOR_SCITE
                ? APP_string(58893, "Unable to start SciTE.\nEnsure the SciTE for Quoxtera package is correctly installed.")
                : APP_string(58894, "Unable to start the text editor.\nEnsure the Script Editor configuration is correct.");
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    }
    m_list->setFocus();
}

void CScriptManagerDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const std::string name = nameOf(row);
    if (platform::messageBox(formatted(58797, "Do you really want to delete the script %s?", name),
                             APP_string(58798, "Script Deletion"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        m_list->setFocus();
        return;
    }
    // The file goes first: if that fails, the row and its binding are still intact and the handler
    // stops here.
    if (std::remove(fileOf(row).c_str()) != 0) {
        CLastError error;
        error.FormatText();
        char first[128];
        std::snprintf(first, sizeof first, "[CScriptManagerDlg::OnBnClickedDelete]\nProblem deleting file, Error: %u",
                      error.GetCode());
        error.Show(first, name.c_str(), platform::MB_ICONERROR);
        return;
    }
    const int removed = m_bindings[size_t(row)];
    if (removed >= 0)
        SCRIPTS_deleteBinding(removed);
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeTopLevelItem(row);
    // Erased at the same position as the row to keep the two parallel. With indexes 2, 0, -1, 1,
    // deleting the second row leaves 2, -1, 1; as binding 0 is gone, the loop below turns them
    // into 1, -1, 0.
    m_bindings.erase(m_bindings.begin() + row);
    // The store closed the gap: each row keeps naming its own binding.
    if (removed >= 0)
        for (int& index : m_bindings)
            if (index > removed)
                --index;
    UpdateButtons();
    m_list->setFocus();
}

void CScriptManagerDlg::OnRename()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const std::string oldName = nameOf(row);
    const std::string oldFile = fileOf(row);
    std::string name = oldName;
    std::string newFile;
    for (;;) {
        if (!askName(APP_string(58803, "Rename script"),
                     formatted(58802, "Enter new name for %s (no quotes, no extension):", oldName), name) ||
            name.empty()) {
            m_list->setFocus();
            return;
        }
        if (TOOLS_checkFileName(name.c_str()) != 0) {
            platform::messageBox(APP_string(58776, "Invalid file name. You can't use the characters \"*/:<>?\\|"),
                                 "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
            continue;
        }
        // Names that differ only in case count as the same script, so demo for Demo brings the
        // prompt back.
        if (strcasecmp(name.c_str(), oldName.c_str()) == 0)
            continue;
        newFile = QxSettings().GetScriptPath() + name + ".qxs";
        // An existing target is replaced only after Yes; any other answer asks for another name.
        if (TOOLS_fileExists(newFile) &&
            platform::messageBox(APP_string(58804, "This file exists already.\nDo you want to replace it?"), "Quoxtera",
                                 platform::MB_YESNO | platform::MB_ICONERROR) != platform::IDYES)
            continue;
        break;
    }
    // Must be tested before the rename, because afterwards the new file exists in either case.
    const bool replacing = TOOLS_fileExists(newFile) != 0;
    if (std::rename(oldFile.c_str(), newFile.c_str()) != 0) {
        CLastError error;
        error.FormatText();
        char first[128];
        std::snprintf(first, sizeof first, "[CScriptManagerDlg::OnBnClickedRename]\nProblem renaming file, Error: %u",
                      error.GetCode());
        error.Show(first, oldName.c_str(), platform::MB_ICONERROR);
        return;
    }
    // Taken before the list is rebuilt, while row still refers to the script being renamed.
    int index = m_bindings[size_t(row)];
    // The replaced script's own binding would otherwise name the renamed file too.
    const int replaced = replacing ? SCRIPTS_findByName(name) : -1;
    // Deleting a binding moves the later ones down by one. If the renamed script has index 3 and
    // the replaced one 1, its binding is at 2 afterwards. A replaced index after its own changes
    // nothing.
    if (replaced >= 0 && replaced != index) {
        SCRIPTS_deleteBinding(replaced);
        if (index > replaced)
            --index;
    }
    // A script without a binding has a negative index, and there is nothing in the store to
    // rename.
    if (index >= 0)
        SCRIPTS_renameBinding(index, name);
    // The new name may sort elsewhere and a replaced file's row must go, so the list is read again
    // and the script found by name.
    RefreshList();
    SelectRow(findRow(name));
    UpdateButtons();
    m_list->setFocus();
}

void CScriptManagerDlg::OnProperties()
{
    const int row = SelectedRow();
    // Tested here as well as in UpdateButtons, because the P key and a double click with Ctrl get
    // here without the button.
    if (row < 0 || LUA_findScript(nameOf(row)) != 0)
        return;
    const std::string name = nameOf(row);
    CScriptPropertiesDlg dialog(this);
    dialog.m_name = name;
    const int index = m_bindings[size_t(row)];
    // For an unbound script the dialog keeps its initial members: no key, no argument and no text
    // command.
    if (index >= 0) {
        SCRIPTS_getBinding(index, dialog.m_argument, dialog.m_keyCode, dialog.m_modifiers, dialog.m_textCommand);
        dialog.m_keyText = keyName(dialog.m_keyCode, dialog.m_modifiers);
        dialog.m_toolTip = codeTip(dialog.m_keyCode, dialog.m_modifiers);
    }
    // Has to follow the filling of the members, as Load copies them into the fields.
    dialog.Load();
    if (dialog.exec() == QDialog::Accepted) {
        // Taken before the store changes, to detect bindings that disappear during the update.
        // With 5 before and 4 after updating one, the indexes held in m_bindings are out of date.
        const int before = SCRIPTS_getCount();
        bool changedOthers = false;
        // A negative index means the script had no binding, so one is added; otherwise its own is
        // updated in place. Both calls report whether other scripts' bindings changed.
        if (index < 0)
            changedOthers = SCRIPTS_addBinding(name, dialog.m_keyCode, dialog.m_modifiers, dialog.m_argument,
                                               dialog.m_textCommand);
        else
            changedOthers = SCRIPTS_updateBinding(index, dialog.m_keyCode, dialog.m_modifiers, dialog.m_argument,
                                                  dialog.m_textCommand, 0);
        if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
            item->setText(1, fromLocal8(keyName(dialog.m_keyCode, dialog.m_modifiers)));
            item->setText(2, fromLocal8(dialog.m_argument));
            item->setText(3, fromLocal8(dialog.m_textCommand));
        }
        // A new binding, a key or command taken from another script, or bindings
        // compacted away: the indexes moved, so the rows are read again.
        if (index < 0 || changedOthers || SCRIPTS_getCount() != before + (index < 0 ? 1 : 0)) {
            RefreshList();
            SelectRow(findRow(name));
        }
    }
    SelectRow(findRow(name));
    UpdateButtons();
    m_list->setFocus();
}

void CScriptManagerDlg::OnRun()
{
    const int row = SelectedRow();
    if (row < 0 || LUA_findScript(nameOf(row)) != 0)
        return;
    // Copied before the run, since the refresh afterwards deletes the items and may move the rows.
    const std::string name = nameOf(row);
    std::string argument, textCommand;
    int key = 0, modifiers = 0;
    // Without a binding the script runs with key 0, no modifiers and no argument.
    if (m_bindings[size_t(row)] >= 0)
        SCRIPTS_getBinding(m_bindings[size_t(row)], argument, key, modifiers, textCommand);
    // An empty argument is passed as a null pointer and not as an empty string.
    LUA_runScriptFile(fileOf(row), argument.empty() ? nullptr : argument.c_str(), nullptr, nullptr, 0, 1, key, modifiers);
    // The folder and the store are read again after the run, so the rows and indexes match
    // whatever it left behind.
    RefreshList();
    SelectRow(findRow(name));
    UpdateButtons();
}

// Picks up files changed outside the dialog. The rebuilt list has no selection, so the buttons are
// set explicitly.
void CScriptManagerDlg::OnRefresh()
{
    RefreshList();
    UpdateButtons();
}

bool CScriptManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The base filters the whole application, from before this dialog's controls exist.
    if (!m_list)
        return CExtendedDialog::eventFilter(watched, event);
    // Single letters act as commands, so they are taken only while this dialog is the active modal
    // one. In a name prompt or the properties dialog on top of it, E, P and R remain plain typing.
    if (event->type() == QEvent::KeyPress && isActiveWindow() && QApplication::activeModalWidget() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl or Alt are left to the base; Shift alone does not stop a
        // shortcut.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return CExtendedDialog::eventFilter(watched, event);
        switch (key->key()) {
        // Returning true swallows the key, so the list does not also use the letter to search for
        // a row.
        case Qt::Key_Delete: OnDelete(); return true;
        case Qt::Key_E: OnEdit(); return true;
        case Qt::Key_P: OnProperties(); return true;
        case Qt::Key_R:
        case Qt::Key_F5: OnRefresh(); return true;
        default: break;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A click beside every row clears the selection.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Both the selection and the current item are cleared, so no row stays marked for the
        // keyboard. The press itself still goes on to the base filter below.
        if (!m_list->itemAt(mouse->position().toPoint())) {
            m_list->clearSelection();
            m_list->setCurrentItem(nullptr);
            UpdateButtons();
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// The dialog works directly on the store and not on a copy, so dropping its changes means loading
// the saved bindings again. Files already deleted or renamed are not brought back by that.
void SCRIPTMGR_runManager(QWidget* parent)
{
    SCRIPTS_load();
    CScriptManagerDlg dialog(parent);
    if (dialog.DoModal() == 1)
        SCRIPTS_save();
    else
        SCRIPTS_load();
}
