// The path dialogs in front of the importers and the exports to other files: the import
// dialog (a Cabrillo or Editest file and the log to create, and whether to open it), the
// Editest export dialog, the older-version export dialog, and the contest chooser the
// Cabrillo import asks when the file's CONTEST names no DXpedition kind. With them, the
// commands the main window runs: an import with the chooser in place, and both exports.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The file dialog behind every Browse button (owner, starting folder, filter, whether the
// file must exist): the chosen path, empty when cancelled. Tests put their own choice here.
using ImportChooseFile = std::function<QString(QWidget*, const QString&, const QString&, bool)>;
ImportChooseFile& IMPORTUI_chooseFileHook();

// The folder a Browse button starts in: the text up to its last '/' when it names a
// file (has a dot), else the whole text.
std::string IMPORTUI_initialFolder(const std::string& text);

class CImportFileDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 199,
        IDC_TARGET = 1056,
        IDC_SOURCE_LABEL = 1057,
        IDC_SOURCE = 1058,
        IDC_TARGET_LABEL = 1059,
        IDC_BROWSE_SOURCE = 1060,
        IDC_BROWSE_TARGET = 1061,
        IDC_LOAD = 1039,
    };
    enum : int { KIND_EDITEST = 1, KIND_CABRILLO = 2 };
    explicit CImportFileDlg(QWidget* parent = nullptr);

    // Set by the caller before the dialog runs, read after OK.
    std::string m_source, m_target;
    int m_loadAfterImport = 0;
    int m_kind = -1;

    void OnBrowseSource();
    void OnBrowseTarget();
    void OnDropFiles(const std::vector<std::string>& paths);
    void OnOK();

    QLineEdit* SourceEdit() const { return m_sourceEdit; }
    QLineEdit* TargetEdit() const { return m_targetEdit; }
    QCheckBox* LoadCheck() const { return m_loadCheck; }
    QLabel* SourceLabel() const { return m_sourceLabel; }

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;

private:
    // A new source: the target follows it while the user has not edited the target.
    void takeSource(const std::string& path);

    QLineEdit* m_sourceEdit = nullptr;
    QLineEdit* m_targetEdit = nullptr;
    QLabel* m_sourceLabel = nullptr;
    QCheckBox* m_loadCheck = nullptr;
    std::string m_followedTarget; // the target the dialog itself put in last
    bool m_filled = false;
};

class CQxToEditestDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 162, IDC_EDITEST = 1010, IDC_LOG = 1011, IDC_BROWSE_EDITEST = 1012, IDC_BROWSE_LOG = 1013 };
    explicit CQxToEditestDlg(QWidget* parent = nullptr);
    int DoModal();

    std::string m_editestPath, m_logPath;

    void OnBrowseEditest();
    void OnBrowseLog();
    QLineEdit* EditestEdit() const { return m_editestEdit; }
    QLineEdit* LogEdit() const { return m_logEdit; }

private:
    QLineEdit* m_editestEdit = nullptr;
    QLineEdit* m_logEdit = nullptr;
};

class CExportFileDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 392, IDC_SOURCE = 1056, IDC_BROWSE_SOURCE = 1061, IDC_BROWSE_TARGET = 1396, IDC_TARGET = 1397 };
    enum : int { KIND_V2 = 1, KIND_V3 = 2 };
    explicit CExportFileDlg(QWidget* parent = nullptr);
    int DoModal();

    int m_kind = KIND_V3;
    std::string m_target, m_source;

    void OnBrowseSource();
    void OnBrowseTarget();
    QLineEdit* SourceEdit() const { return m_sourceEdit; }
    QLineEdit* TargetEdit() const { return m_targetEdit; }

private:
    QLineEdit* m_sourceEdit = nullptr;
    QLineEdit* m_targetEdit = nullptr;
};

class CImportContestChooserDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 527, IDC_CONTEST = 1795 };
    CImportContestChooserDlg(const std::string& value, QWidget* parent = nullptr);
    // The contest id chosen; 0 on Abort.
    int DoModal();
    QComboBox* Combo() const { return m_combo; }
    QLabel* Label() const { return m_label; }

private:
    QComboBox* m_combo = nullptr;
    QLabel* m_label = nullptr;
};

// Runs the importer of the kind (CImportFileDlg's kinds) with the contest chooser in
// place; 1 when the log was created.
int IMPORTUI_runImport(QWidget* parent, int kind, const std::string& source, const std::string& target);
// File > Export > QX version 2 / 3: the export dialog with both paths at the log folder,
// then the export of that version.
void IMPORTUI_exportOlderVersion(QWidget* parent, int kind, const std::string& logFolder);
// The export to an Editest file: its dialog with both paths at the log folder, then the export.
void IMPORTUI_exportEditest(QWidget* parent, const std::string& logFolder);
