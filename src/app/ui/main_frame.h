// The main window, which is also the QSO entry window: it owns the information windows
// and refreshes them by the WM_APP protocol, drains the messages other threads post,
// runs the frame timers, opens and closes logs (one program per log file) and keeps its
// placement, colours and options in the settings.
#pragma once
#include "app/entry_display.h"
#include "app/frame_ticks.h"
#include "app/key_router.h"
#include "app/log_instance_lock.h"
#include "app/recent_file_list.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/main_frame_base.h"
#include "foundation/ui/toolbar_ex.h"
#include "platform/post_queue.h"

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct tagLOG_HEADER;
struct tagQSO_v4;
struct tagBANDMAP_SPOT;
struct tagSKED;
class CEtherNetwork;
class CExtendedDialog;
class CKeyer;
class CPacketDlg;
class CQtcCommands;
class CMenuTipper;
class QAction;
class QMenu;
class QSocketNotifier;
class QPainter;
class QTimer;

namespace qxui {

class CEntryWnd;

// One thing the entry window draws, in one of its bands (the captions, a log line, a status
// line, the caret, the background): a repaint compares them to find what changed.
struct tagENTRY_DRAWN {
    enum Kind : int { Text, Outline, Fill };
    int band;
    QRect box;
    QColor colour;
    Kind kind;
    int align;
    QString text;
    bool operator==(const tagENTRY_DRAWN&) const = default;
};

// What the entry window's painting keeps between paints: the repaints its refreshes asked
// for and are still to come, and how far the entry font's ink reaches around a cell (from
// the cell's left edge), measured once a font.
struct tagENTRY_PAINTING {
    QRegion asked;
    QString fontKey;
    int inkLeft = 0, inkRight = 0;
};

class CQxFrame : public CQxFrameBase, public CToolBarExParent {
    Q_OBJECT
    // The start-up wiring hands the rest of the program its calls into this window.
    friend void installFrameWiring(CQxFrame& frame);

public:
    explicit CQxFrame(QWidget* parent = nullptr);
    ~CQxFrame() override;

    // Handles every message posted so far (tests call it directly).
    void DrainPostedMessages() override;
    // Messages the frame does not handle itself go here (tests watch them); by default nowhere.
    std::function<void(const platform::PostedMessage&)> onPostedMessage = [](const platform::PostedMessage&) {};
    void OnMessage(const platform::PostedMessage& m) override;
    // Message 32777: a spot (or a record holding only a frequency) taken onto a radio.
    void OnGrabSpot(uintptr_t bits, tagBANDMAP_SPOT* spot);

    // Information windows. GetChildWindow creates, while a log is open, a window whose
    // creation waits for its first use; ExistingChildWindow never creates one (a window not
    // created yet has nothing to repaint).
    CChildWnd* GetChildWindow(int index) override;
    CChildWnd* ExistingChildWindow(int index) const;
    void OnApp(uintptr_t wParam, intptr_t lParam);
    void RefreshAllWindows(bool frequentOnly);
    void ShowChildWindow(int index, int command, bool toggle);
    bool ToggleChildWindow(int index) override;
    // Windows > Search for worked multipliers (Shift+F10): the check-partial window lists,
    // band by band, the log's calls whose multiplier is the entry's locator or callsign.
    void SearchWorkedMultipliers();
    bool ShowWindowByIndex(int index) override;
    bool HideWindowByIndex(int index) override;
    bool WizzWindow(int index) override;
    bool SetWindowColor(int index, int r, int g, int b, int slot) override;
    int MessageToChildWindow(int index, bool post, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void CreateInformationWindows();
    void CloseInformationWindows();
    void SaveWindowLayout(CChildWnd* window);
    // A window was moved, sized, shown or hidden: the open log's header takes the layout
    // shortly after (once per burst of changes), so a restart after a crash finds it.
    void ScheduleLayoutSave();
    bool FindSnapEdges(int index, childwnd::SnapEdges& edges) const;
    // Entries that fit in the check-partial and N+1 windows; 0 without the window.
    int GetCheckPartialCapacity() const;
    // The solar window shown with the WWV or the WCY reports.
    void ShowWwv();
    void ShowWcy();
    int GetNp1Capacity() const;

    // Logs.
    int OpenAndStartLog(int openFlag, int stationFlags);
    bool CloseLog();
    int SwitchToLog(const std::string& fileName, const std::string& fullPath, bool confirm, bool checkExists);
    void SaveLogAndNotifyClose();
    int AcquireLogMutex();
    void ReleaseLogMutex();
    void UpdateTitle();
    // Empties the log file but for its header and opens it again with the entry's station
    // flags kept.
    void OnClearLogNow();
    // "Delete all QSO...": the typed confirmation, then the clearing.
    void OnDeleteAllQso();
    // QSO notes: write one on the entry cursor's QSO (Alt+N), open the log's notes or
    // another notes file.
    void OnWriteNote();
    void OnOpenNotes();
    void OnOpenOtherNotes();
    // File > New: the contest set-up of a new header, its file name and folder, then the
    // new log is created and opened.
    void OnFileNew();
    // The default folder and naming patterns of new contest files, shown for the header.
    void EditLogNameFormats(const tagLOG_HEADER* header);
    // "Automatic backup...": the settings dialog, then the backup timer restarted or stopped.
    void OnAutomaticBackupSettings();
    // Import of another program's log (kind 1 Editest, 2 Cabrillo) into a new log, the open
    // log closed first; a dropped file is the source. The new log opens when asked.
    void ImportLog(int kind, const std::string& droppedPath = std::string());
    // Files dropped on the window: the first one, a log to open or a Cabrillo file to import.
    void OnDropFiles(const std::vector<std::string>& paths);

    // The one road of every command id: menus, "command NNNNN" hot keys and posted
    // WM_COMMAND ids. False when no command of that id is built.
    bool OnCommand(int id) override;
    void RegisterCommand(int id, std::function<void()> handler) override;
    bool HasCommand(int id) const;
    // Station type of the entry QSO (Commands > Station type) and its sticky flag.
    void SetStationType(int flags);
    void SetStationTypeSticky(bool on);
    // Commands > "Swap the frequency on both radios"; false when a radio stayed busy.
    bool SwapFrequencyOnBothRadios();
    // Edit > "Delete QSO": Ctrl held deletes without asking.
    void DeleteCurrentQso(bool ctrlHeld);
    // The countdown to the end of an off time (Tools > "Countdown timer...", TIMER).
    int ShowCountdownTimer(int hours, int minutes, bool autoStart, int64_t baseTime);
    bool IsLogOpen() const override { return m_logOpen; }
    void SetLastLog(const std::string& path);
    const std::string& GetLastLogPath() const { return m_lastLogPath; }
    CRecentFileListIni& RecentFiles() { return m_recent; }
    void OnOpenRecentFile(int index);

    // Entry window: colours, font, caret and status lines.
    void InitColors();
    void AddColor(int index, uint32_t factory, int nameId);
    void SetEntryColor(int r, int g, int b, int index) override;
    const std::vector<uint32_t>& EntryColors() const { return m_colors.current; }
    const tagENTRY_COLORS& EntryColorTable() const { return m_colors; }
    void CreateEntryFont();
    const QFont& EntryFont() const { return m_entryFont; }
    const tagENTRY_METRICS& EntryMetrics() const { return m_metrics; }
    void UpdateCaretPos();
    // Puts the caret where the entry line's cursor stands now; false without an entry QSO.
    bool PlaceCaret();
    void OnEntryFocus(bool on); // the caret lives while the entry window has the focus
    bool IsCaretShown() const { return m_caretShown; }
    QRect CaretRect() const;
    int GetEntryLineEnd() const { return m_entryLineEnd; }
    void SetStatusText(int slot, const std::string& text, int colorKind) override;
    void ClearStatusTexts(bool entryWindow);
    // Line 0..2 of the entry window (secondary false) or of the secondary-radio window.
    const std::string& StatusText(int line, bool secondary = false) const
    {
        return (secondary ? m_secondaryStatus : m_status)[size_t(line)];
    }
    int StatusKind(int line) const { return m_statusKind[size_t(line)]; }
    // The due sked: unless minimised, the Skeds window shown and scrolled to it.
    void ShowSked(const tagSKED* sked) override;
    // The sked reminder (frequency in 100 Hz units, UTC time) and the spot announcement.
    void ShowSkedReminder(uint32_t frequency, const std::string& callsign, int64_t time) override;
    void ShowSpotInStatus(const tagSPOT_NOTICE& spot);
    CEntryWnd* EntryWindow() const { return m_entry; }
    // What the entry window draws now (the caret placed anew), and its painting.
    std::vector<tagENTRY_DRAWN> EntryPicture(const QRect& client);
    void PaintEntryWindow(QPainter& dc, const std::vector<tagENTRY_DRAWN>& picture);
    // Repaints what changed in the entry window since it was last painted or refreshed: a
    // key repaints its line, the caret and the status line it changed, not the window.
    void RefreshEntry();
    // The entry window has painted itself (the first time: a log the start names is read).
    void EntryWindowPainted() { startPendingLog(); }
    QColor EntryColor(int index) const;

    // The antenna command: Ctrl+F12 by press (a second press within 250 ms asks for the
    // long path), Alt+F12 at once with the long path.
    void PointAntennaByPress();
    void PointAntenna(bool longPath);
    void OnAntennaTimer();

    // Keys: every key, whatever its source, takes this road.
    int RouteKey(int code, int modifiers) override;
    CKeyRouter& KeyRouter() override { return m_router; }
    // The keyer facade: every message the station sends goes through it.
    CKeyer* Keyer() { return m_keyer.get(); }
    // The QTC commands; GetQtcReceiveDialogState: 0 no modeless QTC receive window, 1 one
    // without its window, 2 its window open.
    CQtcCommands* QtcCommands() const { return m_qtc.get(); }
    int GetQtcReceiveDialogState() const;
    // The hot-key actions run so far, by name (the ones whose subsystems are not built
    // reach only this list).
    const std::vector<std::string>& HotKeyActions() const { return m_hotKeyActions; }
    int EntryPaintCount() const;

    // Language code in use (Options/Language).
    int GetLanguage() const { return m_language; }
    void SetLanguage(int code) { m_language = code; }
    const std::string& GetVersionText() const { return m_version; }

    // Options read at first activation.
    bool IsSearchAndPounceEnabled() const override { return m_searchAndPounce; }
    bool IsInterlockEnabled() const { return m_interlockFeature; }
    bool ArePrivateFeaturesEnabled() const { return m_privateFeatures; }
    bool IsHeadphoneLatch() const override { return m_headphoneLatch; }
    bool IsHeadphoneSplit() const override { return m_headphoneSplit; }
    bool IsHeadphoneToggle() const override { return m_headphoneToggle; }
    bool IsManualHeadphoneControl() const { return m_manualHeadphone; }
    // operating_menu.cpp: the technique and headphone commands of the Operating menu.
    void SetOperatingTechnique(int technique);
    void OnListenToPrimary();
    void OnHeadphoneLatch();
    void OnHeadphoneSplit();
    void OnHeadphoneToggle();
    void EditSo2rScenarios();
    // Shift or Caps Lock bound to the secondary radio and held: the secondary-radio window
    // hears of a change.
    void UpdateSecondaryKeyBinding();
    int GetVisibleLogLines() const { return m_visibleLogLines; }
    bool IsStayInField() const { return m_stayInField; }
    bool IsScrollInMyLog() const { return m_scrollInMyLog; }
    bool IsTextCommandTips() const { return m_textCommandTips; }
    void SetTextCommandTips(bool on) { m_textCommandTips = on; }
    bool IsCwCutNumbersTranslationDisabled() const { return m_noCutNumbers; }
    bool IsStationTypeSticky() const { return m_stationTypeSticky; }
    bool IsHaltWithEsc() const { return m_haltWithEsc; }
    // Tools > "Automatic CQ repeat..." (RPTDELAY: the pause box selected).
    void ShowRepeatSettings(bool focusInterval);
    // The modal dialog running that hears the keyer's progress (message 0x802A); null: none.
    void SetModalDialog(CExtendedDialog* dialog);
    bool AreHeadersHidden() const { return m_hideHeaders; }

    // Actions the text commands ask of the main window (CQ repeat, headers, Esc halt).
    void DoTextCommandAction(int kind);
    // Switches the text commands (and later the Tools menu) set; each is saved at once.
    void SetScrollInMyLog(bool on);
    void SetCwCutNumbersTranslationDisabled(bool disabled);
    void SetSearchAndPounceEnabled(bool on);
    bool IsBlockCaret() const override { return m_blockCaret; }
    // Alt+Y, Ctrl+F3: the entry's Run 2 / Mult station flag in multi-operator categories;
    // 1 when the flag changed.
    int ToggleStationFlag();
    // frame_hot_keys.cpp. Ctrl+F1/F2: the entry's previous or next mode of a mixed-mode
    // contest; Alt+/ and '*' (carry 0), Alt+\ (carry 1): the other radio takes the
    // keyboard. 1 when done.
    int ChangeEntryMode(tagQSO_v4* qso, int next);
    int SwapRadios(int carryCall);
    // The keyer starts a message: Esc while it is sent gives the headphones these back.
    void SaveHeadphoneState();
    // frame_menus.cpp: the menu adapted to the open log's contest, or to no log.
    void AdaptMenusToLog();

    // The wheel goes to the window activated last; true when it was passed on.
    bool OnMouseWheel(class QWheelEvent* event);

    // Packet-stream watchdog: the cluster gives its time-out in seconds (0 = off).
    bool IsPacketStreamTimedOut() const { return m_packetTimedOut; }
    void OnPacketWatchdogTick();
    // The stream time-out alarm period, in seconds (whole minutes are kept).
    void SetPacketTimeout(int seconds);
    CPacketDlg* PacketTerminal() const override { return m_packetDlg; }

    // The title-bar flash for a new gab message.
    void StartFlashing() override;
    void StopFlashing() override;

    // Options > Windows > Default layout...
    void OnDefaultLayout();

    // Timers.
    CFrameTicks& Ticks() override { return m_ticks; }
    bool IsTimerRunning(int id) const;
    // Follows the LAN's UDP socket (opened and closed with the log and by the network's
    // own error handling) with a read notifier that runs the receive pump at once.
    void SyncNetworkNotifier();
    bool IsNetworkNotifierActive() const { return m_udpNotifier != nullptr; }

    // Placement.
    void SaveMainPlacement();
    void SetAlwaysOnTop(bool on, bool noSave);

    // Hook for the reboot asked by the text commands: runs the system's ordinary reboot
    // and returns false when it is not permitted (tests replace it).
    std::function<bool()> requestReboot;

    // The toolbar (resource 195 without a log, 140 with one) and the menus' text-command tips.
    void CreateToolBar(int resourceId);
    CToolBarEx* ToolBar() const { return m_toolBar; }
    CMenuTipper* MenuTipper() const { return m_menuTipper; }
    QAction* MenuCommand(unsigned id) const; // the menu item running the command id, or null

    // Closes every port user and opens them again from the port table (after the
    // interface and SO2R device dialogs).
    void RestartPorts();
    // Starts the radio poll when a radio has a line to read, stops it when none has.
    void SyncRadioPoll();
    // Timer 4 at the period its work asks for now (100 ms, or one slow step when idle).
    void SyncTickPeriod();
    // Dupe working of a mode (negative: the current one), CW and RTTY only; 1 when set.
    int SetWorkDupes(int value, int mode);
    int GetFontSize() const { return m_fontSize; }
    bool IsFontBold() const { return m_fontBold; }
    // The entry window's right-click menu: the Options items, then "Help".
    QMenu* EntryContextMenu();

    QMenu* WindowsMenu() const { return m_windowsMenu; }
    // A window's name as its Windows menu item gives it (the contest's name for its zone
    // and country windows), without the accelerator.
    std::string WindowMenuText(int index) const;
    QMenu* OptionsMenu() const { return m_optionsMenu; }
    void UpdateWindowsMenu();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showSolar(int command);
    void preCreateWindow();
    void onCreate();
    void firstActivation();
    // The log the start opens is read once the window has painted itself (without it): the
    // window never stands mapped and black while the log is read. A window that is never
    // painted (started minimised) opens it after a moment all the same.
    void startLogAfterFirstPaint();
    void startPendingLog();
    void readOptions();
    void saveOptions();
    void selectLanguage();
    void showCaret(bool on);
    void buildMenus();
    void buildFileMenu(QMenu* menu);
    // options_menu.cpp: the Options menu for both menus, its update rules and commands.
    void buildOptionsMenu(QMenu* keyingOptions);
    QAction* addMenuItem(QMenu* menu, int id, const char* text, std::function<void(QAction*)> rule = {});
    void repaintRadioWindows();
    void buildCommandsMenu(QMenu* menu);
    void buildEditMenu(QMenu* menu);
    void placeGabCommandItems();
    void buildToolsMenu(QMenu* menu);
    void updateOptionsMenu(QMenu* menu);
    void buildOperatingMenu();
    void refreshHeadphoneWindows();
    void setEntryFontSize(int size);
    void setPlacementMode(bool floating);
    void onEntryColors();
    void onBlockCaret();
    void setUpToolBarAndTips();
    void updateToolBar();
    void rebuildRecentMenu();
    void startLogTimers();
    void killLogTimers();
    // File > Close in two halves: the log closed (false when an edited QSO is refused),
    // then the menus and toolbar of a frame without a log.
    bool closeLogKeepingMenus();
    void showMenusWithoutLog();
    void onFileOpen();
    QTimer* timer(int id);
    void runHotKeyAction(const std::string& action, int code, int modifiers);
    bool runEntryHotKey(const std::string& action, int code, int modifiers);
    void restoreHeadphoneState();
    void OnRecorderAction(const std::string& action);
    // After a log opened with the auto-start byte set: the countdown, then the recording.
    void OfferRecorderAutoStart();
    void setUpEntryLine();
    // A message key for a radio: the CQ repeat is armed for a CQ key, then the key plays.
    void OnMessageKey(int key, int radio);
    // The keyer reached a script call: run it, then let the keyer go on.
    void OnKeyerEvent();
    // An SO2R action (QXM_SO2R_ACTION) and the headphone settings handed to the SO2R devices.
    void OnSo2rAction(int action);
    void syncSo2rOptions();
    // The entry of a radio that a message may fill: the new-QSO line of the current
    // radio, or the secondary entry of the other; null when there is none.
    tagQSO_v4* entryOfRadio(int radio) const;
    void fillCallsign(int radio, const char* text);
    // A grabbed word into the received exchange (after the report), misc-info or second
    // misc-info field of that radio's entry QSO.
    void fillEntryField(int radio, int type, const char* text);

    void CreateChildWindow(int index);
    // The default windows of a first log, placed together once shown: those the user never
    // placed first, the tallest first, then any that lie over another or past the area.
    void placeDefaultWindows(const std::vector<int>& defaults, const std::vector<int>& unplaced);
    void placeGroup(const std::vector<int>& defaults, const std::vector<int>& unplaced);
    // The first log's windows placed together, once one has grown over another.
    void regroup();
    // When the first log's windows cannot all stand whole and clear of each other inside
    // the area, one closes and the rest are placed again, until they stand so: first a
    // window larger than the area, then the least useful (the last of the default list).
    // The last one left stays, whatever its room.
    void fitGroup(const std::vector<int>& unplaced);
    bool groupCrowded() const;
    // A shown window among the others: where it is when that is clear of them inside the
    // area, else the free spot nearest to it, else smaller down to its least size, else where
    // it covers the least.
    void placeWindow(int index);
    // A window the program placed that changes its size by itself (fitting its content once
    // painted) is placed again; one the user moved or sized stays where the user put it.
    void windowSizedItself(int index);
    void windowPlacedByUser(int index) { m_autoPlaced[size_t(index)] = m_groupPlaced[size_t(index)] = false; }

    CEntryWnd* m_entry = nullptr;
    std::vector<tagENTRY_DRAWN> m_entryShown;
    tagENTRY_PAINTING m_entryPainting;
    std::array<std::unique_ptr<CChildWnd>, QX_WND_COUNT> m_windows;
    // Windows of the open log whose creation waits for their first use.
    std::array<bool, QX_WND_COUNT> m_windowPending {};
    // Windows placed by the program since the log opened, not moved or sized by the user.
    std::array<bool, QX_WND_COUNT> m_autoPlaced {};
    std::array<bool, QX_WND_COUNT> m_replacePending {};
    // The first log's windows placed together and not touched by the user since, the most
    // useful first; and those cut to the area, larger than it.
    std::array<bool, QX_WND_COUNT> m_groupPlaced {};
    std::vector<int> m_groupOrder;
    std::array<bool, QX_WND_COUNT> m_cutToArea {};
    bool m_regroupPending = false;
    // Set while windows are being shown or placed together: no window is placed alone.
    bool m_placing = false;
    CLogInstanceLock m_lock;
    CRecentFileListIni m_recent;
    CFrameTicks m_ticks;
    std::map<int, QTimer*> m_timers;
    QSocketNotifier* m_udpNotifier = nullptr;
    CEtherNetwork* m_udpTransport = nullptr;
    int m_udpSocket = -1;

    // Defaults are in place before the window is built, so what creation reads stays.
    bool m_logOpen = false;
    bool m_firstActivation = true;
    bool m_startLogPending = false;
    bool m_creating = true;
    std::string m_lastLogPath, m_lastFileName;
    int m_backupMinutes = 0;
    bool m_haltWithEsc = false;
    bool m_privateFeatures = false;
    int m_fontSize = 10;
    bool m_fontBold = true;
    bool m_blockCaret = false;
    std::string m_version = "unknown";
    int m_language = 1;
    int m_visibleLogLines = 10;
    tagENTRY_COLORS m_colors;
    QFont m_entryFont;
    tagENTRY_METRICS m_metrics;
    int m_entryLineEnd = 0;
    bool m_caretShown = false;
    QPoint m_caretPos;
    std::array<std::string, 3> m_status, m_secondaryStatus;
    std::array<int, 3> m_statusKind{}, m_secondaryKind{};
    bool m_packetTimedOut = false;
    bool m_alwaysOnTop = false;
    // Options read at first activation and written back when the window goes.
    bool m_showSpotActivated = true, m_showSpotThisBandOnly = false, m_showSpotMultOnly = true, m_showSpotHideDupes = false;
    int m_imSpotted = 1;
    bool m_hideHeaders = false, m_headersLeftAlign = false, m_alignExchanges = false, m_hideQsoNumbers = false;
    bool m_experimentalFeatures = false, m_interlockFeature = false, m_stayInField = false;
    bool m_searchAndPounce = false, m_noCutNumbers = true, m_scrollInMyLog = false, m_stationTypeSticky = false;
    bool m_textCommandTips = true, m_headphoneLatch = false, m_headphoneToggle = false, m_headphoneSplit = false;
    bool m_savedHeadphoneLatch = false, m_savedHeadphoneToggle = false, m_savedHeadphoneSplit = false;
    bool m_manualHeadphone = false; // a headphone command is in force over the devices' actions
    int m_secondaryKeyBinding = 0;

    CKeyRouter m_router;
    std::unique_ptr<CKeyer> m_keyer;
    std::unique_ptr<CQtcCommands> m_qtc;
    QMenu* m_commandsMenu = nullptr;
    CPacketDlg* m_packetDlg = nullptr; // the DX-cluster terminal, owned as a child
    std::vector<std::string> m_hotKeyActions;
    // Commands whose items are not always in their menu: the rule says whether they can
    // run now, for the menu and the toolbar alike.
    std::map<unsigned, std::function<bool()>> m_enableRules;
    int m_antennaPresses = 0;
    std::map<int, std::function<void()>> m_commands; // command id -> what it does
    QMenu* m_fileMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_windowsMenu = nullptr;
    QMenu* m_optionsMenu = nullptr;
    std::vector<QAction*> m_logOnlyActions; // shown only while a log is open
    std::vector<std::pair<QMenu*, std::function<void()>>> m_optionRules; // run as their menu opens
    bool m_optionsContext = false; // the entry window's menu is open
    QMenu* m_entryContextMenu = nullptr;
    CToolBarEx* m_toolBar = nullptr;
    CMenuTipper* m_menuTipper = nullptr;
};

// The client area: the entry line, the last log lines and three status lines are painted
// here; the information windows are its children.
class CEntryWnd : public QWidget {
    Q_OBJECT
public:
    explicit CEntryWnd(CQxFrame* frame);
    int PaintCount() const { return m_paintCount; }
    void DetachFrame() { m_frame = nullptr; } // the frame is being destroyed

protected:
    bool event(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool focusNextPrevChild(bool) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    CQxFrame* m_frame;
    int m_paintCount = 0;
};

} // namespace qxui
