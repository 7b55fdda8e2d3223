// CQxRotatorsDlg: the rotator program's main window. It holds the configured controllers
// (made from [General] Active Controllers), drives them with its two timers, shows their
// texts in the log pane, builds the menu bar that adds, edits and deletes controllers,
// hides into the notification area when minimised (where there is one), runs the LAN link
// to the logger and listens on the local socket through which the logger finds and stops
// the program.
#pragma once
#include "rotators/controller_generic.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

class QMenuBar;
class QSocketNotifier;
class QSystemTrayIcon;
class QMenu;

namespace qxrot {

class CDisplay;
class CRotatorDlg;

// Menu commands of the program.
enum : int {
    ID_ROT_INITIALIZE = 32774,
    ID_ROT_TRAY_OPEN = 32775,
    ID_ROT_NETWORK = 32778,
    ID_ROT_GROUPS = 32813,
    ID_ROT_ADD_RCI_SE = 32814,
    ID_ROT_ADD_YAESU = 32815,
    ID_ROT_ADD_PROSISTEL = 32816,
    ID_ROT_ADD_ALPHASPID = 32817,
    ID_ROT_ADD_DCU1 = 32818,
    ID_ROT_ADD_RC2800PX = 32821,
    ID_ROT_ADD_RC2800PA = 32823,
    ID_ROT_ADD_K3NG = 32824,
    ID_ROT_EDIT_FIRST = 10000,
    ID_ROT_DELETE_FIRST = 11000,
    ID_ROT_ABOUT = 16,
    ID_ROT_EXIT = 57665,
};

class CQxRotatorsDlg : public QDialog, public IRotatorHost {
    Q_OBJECT
public:
    CQxRotatorsDlg();
    ~CQxRotatorsDlg() override;

    // Runs a menu command as its item does.
    void OnCommand(int id);

    void CreateControllers();
    void DestroyControllers();
    void BuildMenu();
    void InitNetwork();
    // A text received from the logger.
    void OnNetworkMessage(const char* text);
    // One status line: sent to the logger as a READAZIMUTH: report.
    void OnControllerStatus(const std::string& line);
    void ShowControllerWindows(QWidget* after);
    // Escape, the close box, Exit and a quit request: the program ends.
    void OnCancel();
    // Everything the window does when it goes: controllers destroyed (each saves its
    // readout's place), the list and the dialog's place saved. Runs once.
    void Shutdown();

    // IRotatorHost
    void LogText(int colour, const std::string& text) override;
    void StatusLine(const std::string& line) override;
    std::unique_ptr<IRotatorReadout> MakeReadout(int controller, const std::string& rotatorName,
                                                 CControllersMngGeneric& owner, int x, int y) override;
    void MaxTrackSize(int& width, int& height) override;

    const std::vector<int>& ActiveList() const { return m_active; }
    int NextNumber() const { return m_nextNumber; }
    const std::vector<std::unique_ptr<CControllersMngGeneric>>& Controllers() const { return m_controllers; }
    std::vector<CRotatorDlg*> Readouts() const;
    CDisplay* Display() const { return m_display; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QSystemTrayIcon* TrayIcon() const { return m_tray; }
    QMenu* TrayMenu() const { return m_trayMenu; }
    bool QuitRequested() const { return m_quitRequested; }
    bool HiddenInTray() const { return m_hiddenInTray; }
    // The timers that poll and read the controllers (1000 ms and 200 ms).
    QTimer& PositionTimer() { return m_timer1; }
    QTimer& ReplyTimer() { return m_timer2; }

    void reject() override { OnCancel(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LoadPlace();
    void MakeTray();
    void HideIntoTray();
    void RestoreFromTray();
    void OnDelete(int index);
    void OnAdd(int model);
    void OnEdit(int index);
    void OnNetworkProperties();
    // The configuration dialog of a model for controller n; true when it was accepted.
    bool RunConfigDialog(int model, int n);
    void StartCompanionSocket();

    std::string m_appId;
    CDisplay* m_display = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    std::vector<int> m_active;
    int m_nextNumber = 1;
    std::vector<std::unique_ptr<CControllersMngGeneric>> m_controllers;
    std::vector<QPointer<CRotatorDlg>> m_readouts;
    QTimer m_timer1;
    QTimer m_timer2;
    QSocketNotifier* m_lanNotifier = nullptr;
    int m_companionFd = -1;
    QSocketNotifier* m_companionNotifier = nullptr;
    bool m_quitRequested = false;
    bool m_hiddenInTray = false;
    bool m_shutDown = false;
};

} // namespace qxrot
