// The automatic-backup settings: the period (1 to 120 minutes, or none), the backup folder
// with its chooser, a time-stamped file per backup, the completion notice and the LogSearch
// export beside each backup. The dialog collects; BACKUP_editSettings stores.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CAutomaticBackupDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 163, IDC_PERIOD = 1020, IDC_SPIN = 1022, IDC_DISABLE = 1018, IDC_ENABLE = 1019, IDC_LOCATION = 1192,
        IDC_BROWSE = 1193, IDC_ONE_FILE = 1144, IDC_NOTIFY = 1515, IDC_LOGSEARCH = 1550,
    };
    explicit CAutomaticBackupDlg(QWidget* parent = nullptr);

    int m_period = 0;  // minutes
    int m_choice = 0;  // 0 disabled, 1 every m_period minutes
    std::string m_location;
    int m_oneFilePerBackup = 0;
    int m_notify = 0;
    int m_logSearch = 0;

    QSpinBox* Period() const { return m_spin; }
    QRadioButton* Radio(int id) const;
    QCheckBox* Check(int id) const;
    QLineEdit* Location() const { return m_locationEdit; }
    // Where the location puts the backups: a drive letter reads as the folder beside the log.
    QLabel* Destination() const { return m_destination; }
    QPushButton* Browse() const { return m_browse; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadControls();
    void WriteControls();
    void OnBrowse();
    void OnLogSearch();

    QSpinBox* m_spin;
    QLineEdit* m_locationEdit;
    QLabel* m_destination = nullptr;
    QPushButton* m_browse;
    bool m_initialised = false;
};

// Runs the dialog over the period and the settings; on OK stores the folder and the three
// options and gives the new period (0: none). True on OK.
bool BACKUP_editSettings(QWidget* parent, int& periodMinutes);
