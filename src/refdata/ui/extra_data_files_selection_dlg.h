// The log's own extra data files: the list of .xdt paths kept in the log's list file
// (<log>.xdl), to which files are added with a file chooser and from which they are
// removed; OK writes the list file when something changed.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>
#include <vector>

class CHScrollListBox;
class QPushButton;

class CExtraDataFilesSelectionDlg : public CExtendedDialog {
    Q_OBJECT
public:
    // The list file and the loaded files' paths that came from it.
    CExtraDataFilesSelectionDlg(const std::string& listFilePath, const std::vector<std::string>& listed,
                                QWidget* parent = nullptr);

    CHScrollListBox* List() const { return m_list; }
    QPushButton* RemoveButton() const { return m_remove; }
    std::vector<std::string> Paths() const;

    void OnBnClickedAdd();
    // Adds a chosen file as Add does after its chooser.
    void AddFile(const std::string& path);
    void OnBnClickedRemove();
    void EnableRemove(bool on);

    int m_changed = 0;
    std::string m_lastFolder;

protected:
    void accept() override;

private:
    std::string m_listFilePath;
    CHScrollListBox* m_list = nullptr;
    QPushButton* m_remove = nullptr;
};

// Runs the dialog on the log's list file and the loaded files; the dialog's changed flag
// when it closed with OK, else 0. The caller then reloads the files.
int EXTRAINFO_selectFiles(QWidget* parent);
