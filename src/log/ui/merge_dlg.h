// "Merge logs": the list of log files to merge (the first is the master), gathered by the
// Add dialog or dropped on the dialog, all of one contest; OK merges them into the master
// (log/housekeeping/log_merge.h) under a progress window. The caller opens the master
// afterwards when the load box is ticked.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "log/housekeeping/log_merge.h"

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class CCompactPathListBox;
class QCheckBox;
class QPushButton;

class CMergeDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_FILES = 1063, IDC_LOAD_MASTER = 1144, IDC_ADD = 3, IDC_REMOVE = 4, IDC_MASTER = 5 };
    explicit CMergeDlg(QWidget* parent = nullptr);

    // The Add button's multiple-selection file dialog (parent, starting folder, filter):
    // the chosen paths. Tests put their own choice here.
    using ChooseFiles = std::function<QStringList(QWidget*, const QString&, const QString&)>;
    static ChooseFiles& ChooseFilesHook();

    void OnAdd();
    void OnDropFiles(const std::vector<std::string>& paths);
    void OnRemove();
    void OnMaster();
    void OnSelChange();
    void OnSelCancel();
    void OnOK();

    // Read by the caller once the dialog ended with OK.
    int m_loadMaster = 0;
    std::string m_masterPath;
    std::string m_conflictsPath;

    CCompactPathListBox* List() const { return m_list; }
    QCheckBox* LoadMasterCheck() const { return m_loadCheck; }
    QPushButton* Button(int id) const;
    const std::string& AddFolder() const { return m_addFolder; }
    int ContestId() const { return m_contestId; }

protected:
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;

private:
    enum class Take { Next, Stop };
    // Puts one file into the list after its checks; stopWithoutAsking is the lone file of
    // an Add or the first file of a drop, whose other contest ends the operation at once.
    Take takeFile(const std::string& path, const char* caller, bool stopWithoutAsking,
                  std::vector<std::string>& added, int contestBefore);
    void onSelectionChanged();

    CCompactPathListBox* m_list = nullptr;
    QCheckBox* m_loadCheck = nullptr;
    std::string m_addFolder;
    int m_contestId = 0;
    CLogMerge m_merge;
};
