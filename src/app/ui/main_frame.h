// The main window, which is also the QSO entry window: it owns the information windows
// and refreshes them by the WM_APP protocol, drains the messages other threads post,
// runs the frame timers, opens and closes logs (one program per log file) and keeps its
// placement, colours and options in the settings.
#pragma once
#include "app/frame_ticks.h"
#include "app/log_instance_lock.h"
#include "app/recent_file_list.h"
#include "foundation/windows/child_wnd.h"
#include "platform/post_queue.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QTimer;

namespace qxui {

class CEntryWnd;

class CQxFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CQxFrame(QWidget* parent = nullptr);
    ~CQxFrame() override;

    // Handles every message posted so far (tests call it directly).
    void DrainPostedMessages();
    // Messages the frame does not handle itself go here (tests watch them).
    std::function<void(const platform::PostedMessage&)> onPostedMessage;
    void OnMessage(const platform::PostedMessage& m);

    // Information windows.
    CChildWnd* GetChildWindow(int index) const;
    void OnApp(uintptr_t wParam, intptr_t lParam);
    void RefreshAllWindows(bool frequentOnly);
    void ShowChildWindow(int index, int command, bool toggle);
    bool ToggleChildWindow(int index);
    bool ShowWindowByIndex(int index);
    bool HideWindowByIndex(int index);
    bool WizzWindow(int index);
    bool SetWindowColor(int index, int r, int g, int b, int slot);
    int MessageToChildWindow(int index, bool post, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void CreateInformationWindows();
    void CloseInformationWindows();
    void SaveWindowLayout(CChildWnd* window);
    bool FindSnapEdges(int index, childwnd::SnapEdges& edges) const;

    // Logs.
    int OpenAndStartLog(int openFlag, int stationFlags);
    bool CloseLog();
    int SwitchToLog(const std::string& fileName, const std::string& fullPath, bool confirm, bool checkExists);
    void SaveLogAndNotifyClose();
    int AcquireLogMutex();
    void ReleaseLogMutex();
    void UpdateTitle();
    void OnClearLogNow();
    bool IsLogOpen() const { return m_logOpen; }
    void SetLastLog(const std::string& path);
    const std::string& GetLastLogPath() const { return m_lastLogPath; }
    CRecentFileListIni& RecentFiles() { return m_recent; }
    void OnOpenRecentFile(int index);

    // Entry window: colours and status lines.
    void SetEntryColor(int r, int g, int b, int index);
    const std::vector<uint32_t>& EntryColors() const { return m_entryColors; }
    void SetStatusText(int slot, const std::string& text, int colorKind);
    void ClearStatusTexts(bool entryWindow);
    const std::string& StatusText(int line) const { return m_status[size_t(line)]; }
    CEntryWnd* EntryWindow() const { return m_entry; }
    int EntryPaintCount() const;

    // Timers.
    CFrameTicks& Ticks() { return m_ticks; }
    bool IsTimerRunning(int id) const;

    // Placement.
    void SaveMainPlacement();
    void SetAlwaysOnTop(bool on, bool noSave);

    // Hook for the reboot asked by the text commands: runs the system's ordinary reboot
    // and returns false when it is not permitted (tests replace it).
    std::function<bool()> requestReboot;

    QMenu* WindowsMenu() const { return m_windowsMenu; }
    void UpdateWindowsMenu();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void preCreateWindow();
    void onCreate();
    void firstActivation();
    void readOptions();
    void saveOptions();
    void initColors();
    void buildMenus();
    void buildFileMenu(QMenu* menu);
    void rebuildRecentMenu();
    void startLogTimers();
    void killLogTimers();
    void onFileOpen();
    QTimer* timer(int id);

    CEntryWnd* m_entry = nullptr;
    std::array<std::unique_ptr<CChildWnd>, 31> m_windows;
    CLogInstanceLock m_lock;
    CRecentFileListIni m_recent;
    CFrameTicks m_ticks;
    std::map<int, QTimer*> m_timers;

    // Defaults are in place before the window is built, so what creation reads stays.
    bool m_logOpen = false;
    bool m_firstActivation = true;
    bool m_creating = true;
    std::string m_lastLogPath, m_lastFileName;
    int m_backupMinutes = 0;
    bool m_haltWithEsc = false;
    bool m_privateFeatures = false;
    int m_fontSize = 10;
    bool m_fontBold = true;
    bool m_blockCaret = false;
    std::string m_version = "unknown";
    std::vector<uint32_t> m_entryColors, m_entryDefaultColors;
    std::array<std::string, 3> m_status;
    std::array<int, 3> m_statusKind{};
    bool m_alwaysOnTop = false;
    // Options read at first activation and written back when the window goes.
    bool m_showSpotActivated = true, m_showSpotThisBandOnly = false, m_showSpotMultOnly = true, m_showSpotHideDupes = false;
    int m_imSpotted = 1;
    bool m_hideHeaders = false, m_headersLeftAlign = false, m_alignExchanges = false, m_hideQsoNumbers = false;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_windowsMenu = nullptr;
};

// The client area: the entry line, the last log lines and three status lines are painted
// here; the information windows are its children.
class CEntryWnd : public QWidget {
    Q_OBJECT
public:
    explicit CEntryWnd(CQxFrame* frame);
    int PaintCount() const { return m_paintCount; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CQxFrame* m_frame;
    int m_paintCount = 0;
};

} // namespace qxui
