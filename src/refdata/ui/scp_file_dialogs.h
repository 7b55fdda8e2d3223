// The check-partial file dialogs: the files in use for the current band and mode (master
// and contest-specific), the band/mode grid of the loaded files, and the update of the
// general master file from its server or a typed URL.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <functional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
struct tagSCP_FILE_ENTRY;

// "Installed release: %s", with " (file date)" when the release is the file's date.
std::string SCPUI_releaseLine(const tagSCP_FILE_ENTRY* entry);

class CNp1FilesListDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CNp1FilesListDlg(QWidget* parent = nullptr);
    int m_reload = 0;

    void OnBandModeList(int kind);
    void OnUpdate();
    QPushButton* Button(int id) const;
    std::string Text(int id) const;
    bool IsContestGroupShown() const;

private:
    QGroupBox* m_contestGroup = nullptr;
};

class CNp1FileDetailsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    CNp1FileDetailsDlg(int kind, QWidget* parent = nullptr);

    // Text of a grid cell (row 0 header, row 1 "All", then the bands; column 0 row
    // headers, column 1 "All", then modes 0..7); "" for a marker or an empty cell.
    std::string CellText(int row, int column) const;
    // The tooltip of a marker cell; "" when the cell has no marker.
    std::string MarkerTip(int row, int column) const;
    int MarkerCount() const { return m_markers; }

private:
    struct Cell {
        int row, column;
        std::string text, tip;
    };
    std::vector<Cell> m_cells;
    int m_markers = 0;
};

class CMasterFileUpdateDlg : public CExtendedDialog {
    Q_OBJECT
public:
    struct Known {
        const char* name;
        bool scpServer; // the outside check-partial server, else the maker's server
        const char* path;
    };
    static const Known kKnown[5];

    explicit CMasterFileUpdateDlg(QWidget* parent = nullptr);

    std::string m_fileText, m_releaseText, m_name;
    int m_selected = -1;
    int m_custom = 0;
    int m_reload = 0;

    void OnDownload(bool ctrlHeld);
    std::string InfoText() const;
    bool IsDownloadEnabled() const;

    // The custom-URL question: false when cancelled. Tests replace it.
    static std::function<bool(QWidget* parent, std::string& url)> askCustomUrl;

private:
    QLabel* m_info = nullptr;
    QPushButton* m_download = nullptr;
};

// The files dialog as the check-partial and N+1 windows run it: afterwards, when the
// user asked for it, the log is reloaded.
void SCPUI_runUsedFilesDialog(QWidget* parent);
// The master-file update as the main window's command runs it.
void SCPUI_runMasterFileUpdate(QWidget* parent);
