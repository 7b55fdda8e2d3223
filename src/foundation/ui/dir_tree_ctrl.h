// The folder tree: "My computer", its drives and their folders, read lazily as the user
// opens them (an unopened item has one placeholder child), optionally with the files of
// each folder; and the modal folder chooser built on it. The chosen folder is the one
// last clicked, not the one the arrow keys highlight.
#pragma once
#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

class CDirTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CDirTreeCtrl(QWidget* parent = nullptr);

    void Initialize(const std::string& initialFolder);
    void SetShowFiles(bool on) { m_showFiles = on; }
    std::string GetSelectedPath() const { return m_selectedPath; }
    // Drives gone are removed, new ones added; the other drives are closed and read again
    // when next opened; the folders of the selected path's drive are read again where
    // closed.
    void Refresh();
    // Called with the selected path on a double click (the parent's notification).
    void SetDoubleClickNotification(std::function<void(const std::string&)> notify) { m_notify = std::move(notify); }

    // The path an item stands for: its drive's root and the folder texts below it.
    std::string PathOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* RootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DisplayTree(const std::string& initialFolder);
    QTreeWidgetItem* InsertDrive(const std::string& root, int kind);
    QTreeWidgetItem* FindDriveItem(const std::string& path) const;
    bool AddSubfolders(QTreeWidgetItem* item);
    void AddFiles(QTreeWidgetItem* item);
    void RemoveFiles(QTreeWidgetItem* item);
    void RefreshDrives();
    void CollapseOtherDrives(QTreeWidgetItem* keep);
    void RefreshFolders(QTreeWidgetItem* item);
    void ResetToPlaceholder(QTreeWidgetItem* item);
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);

    std::string m_selectedPath;
    std::string m_filter = "*";
    bool m_showFiles = false;
    std::function<void(const std::string&)> m_notify;
};

class CDirTreeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDirTreeDlg(QWidget* parent = nullptr);

    // In: the initial folder; out, after OK: the chosen one.
    std::string m_folderPath;
    CDirTreeCtrl* Tree() const { return m_tree; }

    int DoModal();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CDirTreeCtrl* m_tree;
    bool m_initialised = false;
};

// Runs the chooser started at a folder; true and the chosen folder on OK.
bool DIRTREE_chooseFolder(QWidget* parent, std::string& folder);
