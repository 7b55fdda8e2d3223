// The dialogs of the whole-log operations: the four choices of a log cleaning, the typed
// confirmation before every QSO of the open log is deleted, and the cleaning command that
// runs the first, cleans the file (log/housekeeping/log_cleaning.h) and asks whether to
// load the result.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class QCheckBox;
class QLineEdit;

class CCleanLogSettingsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_DUPES = 1085, IDC_MYSELF = 1084, IDC_QRP = 1144, IDC_ZERO_POINTS = 1687 };
    explicit CCleanLogSettingsDlg(QWidget* parent = nullptr);

    // Out on OK.
    int m_deleteDupes = 0;
    int m_deleteQsoWithMyself = 0;
    int m_removeQrp = 0;
    int m_deleteZeroPoints = 0;

    QCheckBox* Check(int id) const;

public slots:
    void accept() override;
};

class CClearLogDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_CONFIRMATION = 1102 };
    explicit CClearLogDlg(QWidget* parent = nullptr);

    std::string m_confirmation;

    QLineEdit* Edit() const;

public slots:
    // Closes with OK only when the confirmation reads exactly "OK".
    void accept() override;
};

// "Clean log...": the choices, the cleaning of the file, the report. True when the
// cleaning ran to its end and the user wants the cleaned file loaded.
bool CLEANLOG_run(const std::string& path, QWidget* parent = nullptr);

// "Delete all QSO...": 1 when the user confirmed.
int LOG_confirmClearLog(QWidget* parent);
