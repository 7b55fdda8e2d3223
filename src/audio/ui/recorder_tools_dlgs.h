// The dialogs of the recording tools: converting a previous version's recording (the
// CONVERTMP3 command), the MP3 codec help, the timestamps export, the log's recordings
// files by station with their deletion behind a typed confirmation, and the margins and
// name of a QSO's audio extract. The work itself is the recorder's (audio/recorder_tools.h).
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>
#include <vector>

class CFilenameEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;
struct tagLIBMP3_RECORDING_FILE;
struct tagLIBMP3_RECORDING_STATION;

class CConvertMp3V3ToV4Dlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 486, IDC_SOURCE = 1624, IDC_TARGET = 1625 };
    explicit CConvertMp3V3ToV4Dlg(QWidget* parent);
    QLineEdit* SourceEdit() const { return m_source; }
    QLineEdit* TargetEdit() const { return m_target; }
    // Converts; the dialog stays open after a failure.
    void accept() override;

private:
    QLineEdit* m_source = nullptr;
    QLineEdit* m_target = nullptr;
};

class CMp3CodecFixDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 530, IDC_ENABLE_CODEC = 1806, IDC_RESTART = 1807 };
    explicit CMp3CodecFixDlg(QWidget* parent);
    // Whether the codec repair script lies in the program's folder (never here: the MP3
    // encoder is built in, so no script is shipped).
    static bool RepairScriptExists();
    void OnRestart();
};

class CContestRecorderExportTimestampsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 495,
        IDC_TXT = 1650,
        IDC_SQL = 1651,
        IDC_TABLE = 1652,
        IDC_CONTEST = 1653,
        IDC_LOCATION = 1040,
        IDC_FILE_NAME = 1039,
        IDC_BROWSE = 3,
    };
    explicit CContestRecorderExportTimestampsDlg(QWidget* parent);
    QRadioButton* TxtButton() const { return m_txt; }
    QRadioButton* SqlButton() const { return m_sql; }
    QLineEdit* TableEdit() const { return m_table; }
    QLineEdit* ContestEdit() const { return m_contest; }
    QLineEdit* FileNameEdit() const { return m_fileName; }
    CFilenameEdit* LocationEdit() const { return m_location; }
    void OnFormatChanged();
    void OnBrowse();
    void accept() override;

private:
    QRadioButton* m_txt = nullptr;
    QRadioButton* m_sql = nullptr;
    QLineEdit* m_table = nullptr;
    QLineEdit* m_contest = nullptr;
    QLineEdit* m_fileName = nullptr;
    CFilenameEdit* m_location = nullptr;
};

class CContestRecorderConfirmDeleteDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 472, IDC_CONFIRM = 1102 };
    explicit CContestRecorderConfirmDeleteDlg(QWidget* parent);
    QLineEdit* ConfirmEdit() const { return m_edit; }
    std::string Text() const;

private:
    QLineEdit* m_edit = nullptr;
};

class CContestRecorderFilesInformationsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 471,
        IDC_FILES = 1601,
        IDC_DETAILS = 1602,
        IDC_DETAILS_FOR = 1604,
        IDC_DELETE = 1606,
        IDC_STATIONS = 1608,
        IDC_FOLDER = 1778,
    };
    explicit CContestRecorderFilesInformationsDlg(QWidget* parent);
    ~CContestRecorderFilesInformationsDlg() override;
    QComboBox* Stations() const { return m_stations; }
    QTreeWidget* Files() const { return m_files; }
    QTreeWidget* Details() const { return m_details; }
    QLabel* DetailsFor() const { return m_detailsFor; }
    QLabel* Folder() const { return m_folder; }
    QPushButton* DeleteButton() const { return m_delete; }
    void OnStationChanged();
    void OnFileSelected();
    void OnDelete();

private:
    std::vector<tagLIBMP3_RECORDING_STATION> m_stationList;
    std::vector<tagLIBMP3_RECORDING_FILE> m_slots;
    QComboBox* m_stations = nullptr;
    QTreeWidget* m_files = nullptr;
    QTreeWidget* m_details = nullptr;
    QLabel* m_detailsFor = nullptr;
    QLabel* m_folder = nullptr;
    QPushButton* m_delete = nullptr;
};

class CContestRecorderExtractAndSaveQsoDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 500,
        IDC_BEFORE = 1661,
        IDC_AFTER = 1662,
        IDC_BEFORE_LABEL = 1663,
        IDC_AFTER_LABEL = 1664,
        IDC_FILE_NAME = 1039,
        IDC_LOCATION = 1040,
        IDC_BROWSE = 3,
    };
    CContestRecorderExtractAndSaveQsoDlg(const std::string& fileName, const std::string& folder, QWidget* parent);
    QSlider* BeforeSlider() const { return m_before; }
    QSlider* AfterSlider() const { return m_after; }
    QLabel* BeforeLabel() const { return m_beforeLabel; }
    QLabel* AfterLabel() const { return m_afterLabel; }
    QLineEdit* FileNameEdit() const { return m_fileNameEdit; }
    CFilenameEdit* LocationEdit() const { return m_location; }
    void OnBrowse();
    void accept() override;

    std::string m_fileName, m_folder;
    int m_secondsBefore = 0, m_secondsAfter = 10;

private:
    QSlider* m_before = nullptr;
    QSlider* m_after = nullptr;
    QLabel* m_beforeLabel = nullptr;
    QLabel* m_afterLabel = nullptr;
    QLineEdit* m_fileNameEdit = nullptr;
    CFilenameEdit* m_location = nullptr;
};

// The extract of the QSO under the entry cursor (the recorder window's command and AltGr+E).
void RECORDERTOOLS_extractAndSaveQso(QWidget* parent);
