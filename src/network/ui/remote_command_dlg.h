// "Remote command": one text command of the entry line sent to the stations ticked in a
// list, optionally run here too, with the choice of when the stations report back; and
// the main window's command that runs it and sends the result station by station.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class CRemoteDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 275, IDC_STATIONS = 1197, IDC_COMMAND = 1198, IDC_ALL = 1199, IDC_NONE = 1200,
                 IDC_LOCALLY = 1144, IDC_NOTIFICATION = 1665, MAX_COMMAND = 64 };

    explicit CRemoteDlg(QWidget* parent);

    // Read after DoModal. notification is the REMOTE reply mode: 0 always, 1 never,
    // 2 when carried out, 3 when not.
    std::vector<std::string> selectedStations;
    std::string command;
    bool applyLocally = false;
    int notification = 0;

    QListWidget* Stations() const { return m_stations; }
    QLineEdit* Command() const { return m_command; }
    QCheckBox* Locally() const { return m_locally; }
    QComboBox* Notification() const { return m_notification; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkAll(bool on);

    QListWidget* m_stations;
    QLineEdit* m_command;
    QCheckBox* m_locally;
    QComboBox* m_notification;
};

// The main window's "Remote command...": nothing with fewer than two stations on the
// network; 1 when the dialog ran.
int REMOTEUI_sendRemoteCommand(QWidget* parent);
