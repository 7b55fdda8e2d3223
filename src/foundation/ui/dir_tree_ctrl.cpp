/*
 * Shows drives and folders as a tree that reads a folder from disk only when its item expands, and
 * wraps that tree in a modal chooser. Item data roles hold the state: the kind, whether the
 * children were read, and a drive's root path. Expanding an item, by the user or from code, emits
 * the signal that leads to OnItemExpanded, which swaps the placeholder child for real entries.
 * Resetting an item puts the placeholder back, so the next expansion reads the disk again. The
 * chosen path is kept apart from the tree's current item and is handed out by the dialog on OK.
 */
#include "foundation/ui/dir_tree_ctrl.h"

#include "foundation/drive_list.h"
#include "foundation/string_table.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

// Stored under kKindRole. The code tells items apart by this number and not by their text, so a
// real folder named like the placeholder is still a folder.
enum : int { ITEM_ROOT = 0, ITEM_DRIVE = 1, ITEM_FOLDER = 2, ITEM_FILE = 3, ITEM_PLACEHOLDER = 4 };
constexpr int kKindRole = Qt::UserRole;
constexpr int kOpenedRole = Qt::UserRole + 1;  // read at least once
constexpr int kDriveRootRole = Qt::UserRole + 2;
constexpr int kDriveKindRole = Qt::UserRole + 3;
constexpr int kOpenIconRole = Qt::UserRole + 4; // shown with the open-folder icon
const char* const kPlaceholder = "AAAAA";

// Restores the cursor on each way out of a scope, early returns included. Qt stacks override
// cursors, so nested use is fine.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

int kindOf(const QTreeWidgetItem* item) { return item ? item->data(0, kKindRole).toInt() : -1; }

QString fromLocal(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }
std::string toLocal(const QString& text) { return text.toLocal8Bit().toStdString(); }

// Orders without regard to case and breaks ties by the raw bytes, so "Docs" and "docs" still get a
// fixed order ("Docs" first).
bool lessName(const std::string& a, const std::string& b)
{
    const int folded = QString::compare(fromLocal(a), fromLocal(b), Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

// A root such as "/" already ends in a slash: "/" and "home" give "/home", not "//home".
std::string joinPath(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

QIcon styleIcon(const QWidget* w, QStyle::StandardPixmap which) { return w->style()->standardIcon(which); }

QIcon driveIcon(const QWidget* w, int kind)
{
    switch (kind) {
    case DRIVE_REMOVABLE: return styleIcon(w, QStyle::SP_DriveFDIcon);
    case DRIVE_REMOTE: return styleIcon(w, QStyle::SP_DriveNetIcon);
    case DRIVE_CDROM: return styleIcon(w, QStyle::SP_DriveCDIcon);
    default: return styleIcon(w, QStyle::SP_DriveHDIcon);
    }
}

void addPlaceholder(QTreeWidgetItem* item)
{
    // An item needs a child to get an expand arrow, so one stands in until the folder is read.
    auto* placeholder = new QTreeWidgetItem(item, QStringList(QString::fromLatin1(kPlaceholder)));
    placeholder->setData(0, kKindRole, ITEM_PLACEHOLDER);
}

void clearChildren(QTreeWidgetItem* item)
{
    // takeChildren hands ownership to the caller, so the detached items must be deleted here.
    for (QTreeWidgetItem* child : item->takeChildren())
        delete child;
}

} // namespace

CDirTreeCtrl::CDirTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // expandItem called from code also arrives here; DisplayTree relies on that to have each level
    // read before it searches it.
    connect(this, &QTreeWidget::itemExpanded, this, &CDirTreeCtrl::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CDirTreeCtrl::OnItemCollapsed);
}

void CDirTreeCtrl::Initialize(const std::string& initialFolder)
{
    setIconSize(QSize(16, 16));
    DisplayTree(initialFolder);
}

// Collects names upwards to the drive, then joins them in reverse: below drive "/", the item
// "docs" in "home" collects docs, home and yields "/home/docs". The computer item, or an item with
// no drive above it, yields an empty string.
std::string CDirTreeCtrl::PathOf(const QTreeWidgetItem* item) const
{
    std::vector<std::string> parts;
    for (; item && kindOf(item) != ITEM_DRIVE && kindOf(item) != ITEM_ROOT; item = item->parent())
        parts.push_back(toLocal(item->text(0)));
    if (!item || kindOf(item) != ITEM_DRIVE)
        return {};
    std::string path = toLocal(item->data(0, kDriveRootRole).toString());
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path = joinPath(path, *it);
    return path;
}

void CDirTreeCtrl::DisplayTree(const std::string& initialFolder)
{
    clear();
    auto* root = new QTreeWidgetItem(this, QStringList(fromLocal(APP_string(57753, "My computer"))));
    root->setData(0, kKindRole, ITEM_ROOT);
    root->setIcon(0, styleIcon(this, QStyle::SP_ComputerIcon));
    for (const tagDRIVE& drive : DRIVES_list())
        InsertDrive(drive.root, drive.kind);
    expandItem(root);

    const std::string folder = initialFolder.empty() ? "/" : initialFolder;
    // Set before the walk, so the requested folder stays selected even if the tree can only be
    // opened part of the way to it.
    m_selectedPath = folder;
    QTreeWidgetItem* item = FindDriveItem(folder);
    if (!item)
        return;
    // Expanding reads the folders right away through OnItemExpanded, so the loop below finds them
    // as children.
    expandItem(item);
    setCurrentItem(item);
    const std::string root_ = toLocal(item->data(0, kDriveRootRole).toString());
    // The min keeps substr from throwing when the folder text is shorter than the drive's root.
    std::string rest = folder.substr(std::min(folder.size(), root_.size()));
    size_t start = 0;
    // For "home/docs" the parts are "home" and "docs"; at the last one find gives npos, min turns
    // it into the length, and start moves past the end, which stops the loop.
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find('/', start), rest.size());
        const std::string part = rest.substr(start, end - start);
        start = end + 1;
        // Leading, doubled or trailing slashes give empty parts.
        if (part.empty())
            continue;
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (kindOf(item->child(i)) == ITEM_FOLDER && toLocal(item->child(i)->text(0)) == part)
                next = item->child(i);
        // A missing folder, or one that could not be read, ends the walk at the deepest item
        // reached.
        if (!next)
            break;
        item = next;
        expandItem(item);
        setCurrentItem(item);
        scrollToItem(item);
    }
}

// Keeps the drives sorted by root path. The computer item must exist already, since the root is
// used without a check.
QTreeWidgetItem* CDirTreeCtrl::InsertDrive(const std::string& rootPath, int kind)
{
    QTreeWidgetItem* root = RootItem();
    int at = 0;
    while (at < root->childCount() && toLocal(root->child(at)->data(0, kDriveRootRole).toString()) < rootPath)
        ++at;
    auto* item = new QTreeWidgetItem(QStringList(fromLocal(rootPath)));
    item->setData(0, kKindRole, ITEM_DRIVE);
    item->setData(0, kDriveRootRole, fromLocal(rootPath));
    item->setData(0, kDriveKindRole, kind);
    item->setIcon(0, driveIcon(this, kind));
    root->insertChild(at, item);
    addPlaceholder(item);
    return item;
}

// The list is built in child order, so the index that DRIVES_findDrive returns is also the child's
// index.
QTreeWidgetItem* CDirTreeCtrl::FindDriveItem(const std::string& path) const
{
    QTreeWidgetItem* root = RootItem();
    if (!root)
        return nullptr;
    std::vector<tagDRIVE> drives;
    for (int i = 0; i < root->childCount(); ++i)
        drives.push_back({toLocal(root->child(i)->data(0, kDriveRootRole).toString()), 0});
    const int index = DRIVES_findDrive(drives, path);
    return index < 0 ? nullptr : root->child(index);
}

bool CDirTreeCtrl::AddSubfolders(QTreeWidgetItem* item)
{
    namespace fs = std::filesystem;
    const std::string folder = PathOf(item);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // Failing here, before any child is added, tells OnItemExpanded to close the item again.
    if (ec) {
        platform::messageBox(APP_string(57752, "Drive not ready or network connection failed!"),
                             APP_string(57344, "Quoxtera") + ":-Error in Reading Drive",
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    std::vector<std::string> names;
    // An error while advancing turns the iterator into the end iterator, so the names read so far
    // are still shown.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        // is_directory follows links, so a link to a folder is listed as a folder. An entry whose
        // type cannot be read counts as no directory.
        if (name == "RECYCLED" || !it->is_directory(typeError))
            continue;
        names.push_back(name);
    }
    // The directory iterator promises no order.
    std::sort(names.begin(), names.end(), lessName);
    for (const std::string& name : names) {
        auto* child = new QTreeWidgetItem(item, QStringList(fromLocal(name)));
        child->setData(0, kKindRole, ITEM_FOLDER);
        child->setIcon(0, styleIcon(this, QStyle::SP_DirClosedIcon));
        addPlaceholder(child);
    }
    // Files come after the sorted folders, in the order the directory yields them.
    if (m_showFiles)
        AddFiles(item);
    return true;
}

void CDirTreeCtrl::AddFiles(QTreeWidgetItem* item)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder that cannot be opened adds nothing and shows no message, unlike AddSubfolders.
    for (fs::directory_iterator it(PathOf(item), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        auto* child = new QTreeWidgetItem(item, QStringList(fromLocal(it->path().filename().string())));
        child->setData(0, kKindRole, ITEM_FILE);
        child->setIcon(0, styleIcon(this, QStyle::SP_FileIcon));
    }
}

void CDirTreeCtrl::RemoveFiles(QTreeWidgetItem* item)
{
    // Runs backwards because taking a child shifts the ones after it.
    for (int i = item->childCount() - 1; i >= 0; --i)
        if (kindOf(item->child(i)) == ITEM_FILE)
            delete item->takeChild(i);
}

// Returns an item to its unread state: closed, a single placeholder child, and the opened mark
// cleared so that the next expansion reads the disk.
void CDirTreeCtrl::ResetToPlaceholder(QTreeWidgetItem* item)
{
    // With signals blocked OnItemCollapsed does not run, so a folder's icon and its mark are set
    // by hand below.
    const QSignalBlocker quiet(this);
    collapseItem(item);
    clearChildren(item);
    addPlaceholder(item);
    item->setData(0, kOpenedRole, false);
    if (kindOf(item) == ITEM_FOLDER) {
        item->setData(0, kOpenIconRole, false);
        item->setIcon(0, styleIcon(this, QStyle::SP_DirClosedIcon));
    }
}

void CDirTreeCtrl::OnItemExpanded(QTreeWidgetItem* item)
{
    const int kind = kindOf(item);
    // The computer item's children are drives, which are not read from a folder. An item already
    // read keeps its children when it is opened again.
    if (kind != ITEM_ROOT && !item->data(0, kOpenedRole).toBool()) {
        WaitCursor wait;
        // Remembered before reading, because AddSubfolders appends the new children beside it.
        QTreeWidgetItem* placeholder = item->childCount() ? item->child(0) : nullptr;
        if (!AddSubfolders(item)) {
            // The item stays closed with its placeholder; the next opening reads it again.
            for (int i = item->childCount() - 1; i >= 0; --i)
                if (item->child(i) != placeholder)
                    delete item->takeChild(i);
            const QSignalBlocker quiet(this);
            collapseItem(item);
            return;
        }
        // An empty folder ends up with no children at all, and so loses its expand arrow.
        if (placeholder && kindOf(placeholder) == ITEM_PLACEHOLDER)
            delete item->takeChild(item->indexOfChild(placeholder));
        item->setData(0, kOpenedRole, true);
    }
    if (kind == ITEM_FOLDER) {
        item->setData(0, kOpenIconRole, true);
        item->setIcon(0, styleIcon(this, QStyle::SP_DirOpenIcon));
    }
}

void CDirTreeCtrl::OnItemCollapsed(QTreeWidgetItem* item)
{
    if (kindOf(item) == ITEM_FOLDER) {
        item->setData(0, kOpenIconRole, false);
        item->setIcon(0, styleIcon(this, QStyle::SP_DirClosedIcon));
    }
}

// Only a left press on an item changes the chosen path; a press on empty space or with another
// button keeps the old one.
void CDirTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
            m_selectedPath = PathOf(item);
    QTreeWidget::mousePressEvent(event);
}

void CDirTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
        m_selectedPath = PathOf(item);
        // The path is updated first, so the callback and GetSelectedPath agree. The callback runs
        // before the base class handles the double click.
        if (m_notify)
            m_notify(m_selectedPath);
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CDirTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Refresh();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CDirTreeCtrl::RefreshDrives()
{
    QTreeWidgetItem* root = RootItem();
    if (!root)
        return;
    const std::vector<tagDRIVE> drives = DRIVES_list();
    // Drives that are gone are taken out from the end, so the remaining indexes stay valid; the
    // second loop then adds those not yet shown.
    for (int i = root->childCount() - 1; i >= 0; --i) {
        const std::string shown = toLocal(root->child(i)->data(0, kDriveRootRole).toString());
        if (std::none_of(drives.begin(), drives.end(), [&](const tagDRIVE& d) { return d.root == shown; }))
            delete root->takeChild(i);
    }
    for (const tagDRIVE& drive : drives) {
        bool shown = false;
        for (int i = 0; i < root->childCount() && !shown; ++i)
            shown = toLocal(root->child(i)->data(0, kDriveRootRole).toString()) == drive.root;
        if (!shown)
            InsertDrive(drive.root, drive.kind);
    }
}

// A null keep resets all drives, which is what happens when the selected path belongs to none of
// them.
void CDirTreeCtrl::CollapseOtherDrives(QTreeWidgetItem* keep)
{
    QTreeWidgetItem* root = RootItem();
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i) != keep)
            ResetToPlaceholder(root->child(i));
}

// Works down through the open folders. An open one keeps its folder items and only has its files
// read again; one that was read and then closed goes back to a placeholder; one never opened has
// nothing stale to drop.
void CDirTreeCtrl::RefreshFolders(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (kindOf(child) != ITEM_FOLDER)
            continue;
        if (child->data(0, kOpenIconRole).toBool()) {
            RemoveFiles(child);
            if (m_showFiles)
                AddFiles(child);
            RefreshFolders(child);
        } else if (child->data(0, kOpenedRole).toBool()) {
            ResetToPlaceholder(child);
        }
    }
}

void CDirTreeCtrl::Refresh()
{
    WaitCursor wait;
    // Must come before the search, so that the selected path is matched against the drives present
    // now.
    RefreshDrives();
    QTreeWidgetItem* drive = FindDriveItem(m_selectedPath);
    CollapseOtherDrives(drive);
    if (!drive)
        return;
    const std::string root = toLocal(drive->data(0, kDriveRootRole).toString());
    std::error_code ec;
    std::filesystem::directory_iterator probe(root, ec);
    // A drive that cannot be opened, or a remote one, is closed and left for the next expansion to
    // read instead of being walked now.
    if (!ec && drive->data(0, kDriveKindRole).toInt() != DRIVE_REMOTE) {
        // A drive that was never read has only its placeholder.
        if (!drive->data(0, kOpenedRole).toBool())
            return;
        RemoveFiles(drive);
        if (m_showFiles)
            AddFiles(drive);
        RefreshFolders(drive);
    } else {
        ResetToPlaceholder(drive);
    }
}

CDirTreeDlg::CDirTreeDlg(QWidget* parent) : QDialog(parent), m_tree(new CDirTreeCtrl(this))
{
    setWindowTitle(QStringLiteral("Select a location..."));
    m_tree->setObjectName(QStringLiteral("1123"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDirTreeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDirTreeDlg::reject);
    layout->addWidget(buttons);
    resize(360, 420);
}

void CDirTreeDlg::showEvent(QShowEvent* event)
{
    // Filling the tree waits for the first show, so the caller can set m_folderPath after
    // construction. Later shows keep the tree as the user left it.
    if (!m_initialised) {
        m_initialised = true;
        // Set before Initialize, which already reads folders and would add files if this were on.
        m_tree->SetShowFiles(false);
        m_tree->Initialize(m_folderPath);
        m_tree->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void CDirTreeDlg::accept()
{
    // Taken only on OK, so after a cancel m_folderPath still holds the initial folder.
    m_folderPath = m_tree->GetSelectedPath();
    QDialog::accept();
}

// Returns 1 for OK and 2 for any other ending; DIRTREE_chooseFolder tests for the 1.
int CDirTreeDlg::DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

// The caller's folder serves as the starting point and is overwritten only on OK.
bool DIRTREE_chooseFolder(QWidget* parent, std::string& folder)
{
    CDirTreeDlg dialog(parent);
    dialog.m_folderPath = folder;
    if (dialog.DoModal() != 1)
        return false;
    folder = dialog.m_folderPath;
    return true;
}
