// The folder tree and chooser on real folders in the test's temporary folder, with drives
// given by a provider so that they can come and go.
#include "foundation/drive_list.h"
#include "foundation/ui/dir_tree_ctrl.h"
#include "test_support.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Gives each test two temporary folders that act as drives. The members c and d are built from
// dir, so dir has to be declared before them.
struct DirTree : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::vector<tagDRIVE> drives;
    DriveProvider previous;
    std::string c = dir.path() + "c", d = dir.path() + "d";

    void SetUp() override
    {
        // RECYCLED and recycled differ only in case and need a file system that tells them apart.
        // The tree is expected to hide the first and show the second.
        for (const char* folder : {"c/logs/2025", "c/logs/2026", "c/RECYCLED", "c/recycled", "d/x"})
            fs::create_directories(dir.path() + folder);
        qxtest::writeFile(c + "/file.txt", "x");
        drives = {{c, DRIVE_FIXED}, {d, DRIVE_REMOVABLE}};
        // The provider reads the member at each call, so a test changes the drives by assigning to
        // it.
        previous = DRIVES_setProvider([this] { return drives; });
    }
    // The provider holds a pointer to this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { DRIVES_setProvider(previous); }

    // A null item gives an empty list, so a missing folder shows as a failed comparison instead of
    // a crash.
    static QStringList childTexts(const QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }
    // Finds a direct child by its exact text. A null parent gives null, so lookups can be nested
    // without a check at each level.
    static QTreeWidgetItem* child(QTreeWidgetItem* item, const char* text)
    {
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == QLatin1String(text))
                return item->child(i);
        return nullptr;
    }
    // Drive items carry the whole path of the drive as their text.
    QTreeWidgetItem* driveC(CDirTreeCtrl* tree) { return child(tree->RootItem(), c.c_str()); }
    void click(CDirTreeCtrl* tree, QTreeWidgetItem* item)
    {
        // The item has to be scrolled into view first, as the click goes to the centre of its
        // rectangle in viewport coordinates.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
};

} // namespace

TEST_F(DirTree, ChooserOpensOnTheInitialFolderAndReturnsTheOneLastClicked)
{
    CDirTreeDlg dialog;
    dialog.m_folderPath = c + "/logs/2026";
    dialog.show();
    CDirTreeCtrl* tree = dialog.Tree();
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), "2026");
    EXPECT_EQ(tree->PathOf(tree->currentItem()), c + "/logs/2026");
    EXPECT_EQ(childTexts(driveC(tree)), QStringList({"logs", "recycled"})) << "no files, no RECYCLED, sorted";
    EXPECT_TRUE(child(driveC(tree), "logs")->isExpanded());

    // Moves the current item from 2026 to 2025 without a click, so accepting must still return the
    // initial folder.
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(tree->currentItem()->text(0), "2025");
    dialog.accept();
    EXPECT_EQ(dialog.m_folderPath, c + "/logs/2026") << "the arrow keys do not choose";

    CDirTreeDlg again;
    again.m_folderPath = c + "/logs";
    again.show();
    click(again.Tree(), child(child(driveC(again.Tree()), "logs"), "2025"));
    // Moves the current item on to 2026 after the click on 2025; the clicked folder is the one
    // returned.
    QTest::keyClick(again.Tree(), Qt::Key_Down);
    again.accept();
    EXPECT_EQ(again.m_folderPath, c + "/logs/2025");

    CDirTreeDlg cancelled;
    cancelled.m_folderPath = c;
    cancelled.show();
    click(cancelled.Tree(), child(driveC(cancelled.Tree()), "logs"));
    // The click on logs would have changed the path had the dialog been accepted.
    cancelled.reject();
    EXPECT_EQ(cancelled.m_folderPath, c);
}

TEST_F(DirTree, AnEmptyInitialFolderOpensTheRoot)
{
    // Added last but expected first: "/" is a prefix of the other drives' paths and so sorts
    // before them.
    drives.push_back({"/", DRIVE_FIXED});
    CDirTreeCtrl tree;
    tree.Initialize("");
    EXPECT_EQ(tree.GetSelectedPath(), "/");
    ASSERT_TRUE(tree.currentItem());
    EXPECT_EQ(tree.currentItem()->text(0), "/");
    EXPECT_EQ(childTexts(tree.RootItem()).front(), "/") << "drives sorted";
}

TEST_F(DirTree, F5FollowsTheDrivesAndRereadsOnlyClosedFolders)
{
    CDirTreeCtrl tree;
    tree.Initialize(c + "/logs");
    const std::string b = dir.path() + "b";
    fs::create_directories(b);
    // Drops d and adds b in one step, so the refresh has to remove one drive item and insert
    // another before c.
    drives = {{c, DRIVE_FIXED}, {b, DRIVE_REMOTE}};
    fs::create_directories(c + "/logs/2027");
    tree.Refresh();
    EXPECT_EQ(childTexts(tree.RootItem()), QStringList({QString::fromStdString(b), QString::fromStdString(c)}));
    QTreeWidgetItem* logs = child(driveC(&tree), "logs");
    ASSERT_TRUE(logs);
    EXPECT_EQ(childTexts(logs), QStringList({"2025", "2026"})) << "an open folder keeps what it showed";

    // Closing the folder lets the next refresh discard its children. A single "AAAAA" item then
    // stands in for them, and the disk is read again on expanding, which brings in 2027.
    tree.collapseItem(logs);
    tree.Refresh();
    // The logs pointer is still used after the refresh, which relies on the items of a remaining
    // drive being kept.
    EXPECT_EQ(childTexts(logs), QStringList({"AAAAA"}));
    tree.expandItem(logs);
    EXPECT_EQ(childTexts(logs), QStringList({"2025", "2026", "2027"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DirTree, AFolderThatCannotBeReadStaysClosedAndIsTriedAgain)
{
    CDirTreeCtrl tree;
    tree.Initialize(c);
    QTreeWidgetItem* logs = child(driveC(&tree), "logs");
    ASSERT_TRUE(logs);
    // Removed after the tree has listed it, so the item exists but reading it on expanding fails.
    fs::remove_all(c + "/logs");
    tree.expandItem(logs);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Drive not ready or network connection failed!");
    EXPECT_EQ(boxes.boxes[0].caption, "Quoxtera:-Error in Reading Drive");
    EXPECT_FALSE(logs->isExpanded());
    // The placeholder child stays, which keeps the item expandable for another try.
    EXPECT_EQ(childTexts(logs), QStringList({"AAAAA"}));

    fs::create_directories(c + "/logs/again");
    tree.expandItem(logs);
    EXPECT_TRUE(logs->isExpanded());
    EXPECT_EQ(childTexts(logs), QStringList({"again"}));
    // Still the one box from the first try: the successful read adds none.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(DirTree, FilesAreListedWhenAsked)
{
    CDirTreeCtrl tree;
    // Set before Initialize, so that the first reading of the folders already includes files.
    tree.SetShowFiles(true);
    tree.Initialize(c);
    // Files come after all folders; by name alone file.txt would stand first.
    EXPECT_EQ(childTexts(driveC(&tree)), QStringList({"logs", "recycled", "file.txt"}));
    std::string notified;
    tree.SetDoubleClickNotification([&](const std::string& path) { notified = path; });
    QTreeWidgetItem* file = child(driveC(&tree), "file.txt");
    tree.scrollToItem(file);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(file).center());
    // The callback gets the full path, not just the item's text.
    EXPECT_EQ(notified, c + "/file.txt");
}
