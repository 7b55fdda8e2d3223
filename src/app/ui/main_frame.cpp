/*
 * The program's main window. Keys typed in the entry widget become key codes and go through the
 * router to a script, a named hot-key action or the entry line, while menu items and posted
 * commands meet in one table of handlers keyed by number. Posted messages are taken from a queue
 * and sorted in OnMessage, and the timers drive the periodic work through the hooks set in the
 * constructor. Opening and closing a log follow a fixed order of lock, log, windows, timers and
 * menus. Much of the code asks m_logOpen before it touches log data.
 */
#include "app/ui/main_frame.h"

#include "foundation/settings_by_name.h"
#include "app/frame_lan_hooks.h"
#include "app/language.h"
#include "app/log_lifecycle_calls.h"
#include "app/qx_app.h"
#include "app/ui/default_opened_child_wnds_dlg.h"
#include "app/ui/choose_language_dlg.h"
#include "app/ui/frame_file_commands.h"
#include "app/ui/help_commands.h"
#include "app/ui/frame_output_commands.h"
#include "foundation/ui/key_encoder.h"
#include "app/ui/menu_bar_keys.h"
#include "app/ui/ui_wiring.h"
#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "audio/recorder_engine.h"
#include "audio/ui/contest_recorder_wnd.h"
#include "audio/ui/recorder_dialogs.h"
#include "keying/voice/voice_tempo.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "cluster/my_spotters.h"
#include "cluster/packet_stream.h"
#include "cluster/skimmer_clients.h"
#include "cluster/spot_store.h"
#include "cluster/ui/packet_dlg.h"
#include "cluster/self_spotting.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/key_codes.h"
#include "foundation/last_error.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/system_services.h"
#include "foundation/version_text_access.h"
#include "foundation/ui/extended_dialog.h"
#include "foundation/ui/qx_mem_dc.h"
#include "foundation/zorder.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/messages/cq_repeat.h"
#include "keying/multikeyer/multikeyer.h"
#include "keying/rtty/rtty_settings.h"
#include "keying/rtty/ui/rtty_setup_dlg.h"
#include "keying/rtty/ui/rtty_wnd.h"
#include "keying/ui/keyboard_mode_dlg.h"
#include "keying/ui/keying_commands.h"
#include "keying/ui/morse_message_dlg.h"
#include "log/entry/entry_caret_access.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_run_frequency.h"
#include "log/entry/entry_store.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "station/entry_state.h"
#include "log/store/log_header.h"
#include "log/log_open.h"
#include "log/housekeeping/archive.h"
#include "log/housekeeping/backup.h"
#include "log/ui/archive_dlg.h"
#include "log/ui/automatic_backup_dlg.h"
#include "log/ui/log_correction_commands.h"
#include "log/ui/log_cleaning_dlgs.h"
#include "log/ui/new_contest_file_dlg.h"
#include "foundation/file_utils.h"
#include "maps/map_data.h"
#include "maps/pileup.h"
#include "maps/rotator_table.h"
#include "maps/ui/grid_map_wnd.h"
#include "maps/sked_list.h"
#include "maps/ui/map_data_install.h"
#include "maps/ui/sked_wnd.h"
#include "network/ether_network.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "network/status_list.h"
#include "network/status_txstate.h"
#include "network/time_distribution.h"
#include "network/ui/gab_frame_commands.h"
#include "network/ui/xfer_dlgs.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "output/import/import_files.h"
#include "output/ui/import_export_dlgs.h"
#include "output/ui/bad_exchanges_report_dlg.h"
#include "output/ui/lcr_report_dlg.h"
#include "output/ui/qsy_rules_report_dlg.h"
#include "output/ui/uniques_report_dlg.h"
#include "control/transmit/amp_output.h"
#include "control/transmit/interlock.h"
#include "ports/ui/interfaces_setup_dlg.h"
#include "ports/ui/interlock_setup_dlg.h"
#include "ports/ports_config.h"
#include "ports/port_status.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/so2r/so2r_operating.h"
#include "control/so2r/ui/secondary_radio_wnd.h"
#include "control/transmit/transmit_lines.h"
#include "qtc/qtc_store.h"
#include "qtc/ui/qtc_frame_commands.h"
#include "radio/band_markers.h"
#include "radio/frequency_offsets.h"
#include "radio/radio_manager.h"
#include "rules/rules_tables.h"
#include "radio/ui/frequency_offsets_dlg.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "refdata/ui/country_files_dialogs.h"
#include "refdata/ui/exchanges_database_info_dlg.h"
#include "refdata/ui/grid_squares_file_info_dlg.h"
#include "refdata/ui/scp_file_dialogs.h"
#include "rules/rules_access.h"
#include "scripting/lua_engine.h"
#include "scripting/script_bindings.h"
#include "windows/summary/summary_broadcast.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <QWheelEvent>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <thread>

namespace qxui {

namespace {
// The message key of the RTTY windows' Alt+K button: the keyboard mode with that radio's
// transmitter on.
constexpr int kFrameKeyboardModeKey = KEY_VIRTUAL + 'K';

// The entry window's paints when the last log was opened: a later one is the opened log's
// first (the program has one main window). The check-partial files' reading waits for it
// (the load's number; 0 when none waits).
int g_entryPaintsAtLogOpen = 0;
// How long a log the start names waits for the window's first paint.
constexpr int kUnpaintedStartMs = 1000;
// Set when a loading step arrives before the opened log has been drawn. The entry window's next
// paint with an open log posts the step again and clears this, and the frame's destructor clears
// it too.
uintptr_t g_scpStepAfterPaint = 0;

int64_t utcNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A path without a slash comes back whole. "/logs/a.qx4" gives "a.qx4", and a path that ends in a
// slash gives an empty name.
std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The system's ordinary reboot: never forced, and refused when the user may not do it.
bool systemReboot()
{
    return QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("reboot")}) == 0;
}

// Any text but "0" counts as true, an unexpected word included. The default is text for the same
// reason: it goes through the same comparison.
bool readBool(const char* section, const char* key, const char* defaultText)
{
    return APP_readSetting(section, key, defaultText) != "0";
}
} // namespace

CEntryWnd::CEntryWnd(CQxFrame* frame) : QWidget(frame), m_frame(frame)
{
    // Qt does not clear the background before a paint, so paintEvent has to cover the asked region
    // itself or old pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

bool CEntryWnd::event(QEvent* e)
{
    // Qt asks with this event before it lets a shortcut have the key. Accepting it makes the key
    // arrive as an ordinary press in keyPressEvent, so the entry line gets it and no menu shortcut
    // fires.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (entryKeepsKey(m_frame->IsLogOpen(), key->key(), key->modifiers())) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

bool CEntryWnd::focusNextPrevChild(bool)
{
    return false; // Tab belongs to the entry line
}

void CEntryWnd::keyPressEvent(QKeyEvent* e)
{
    // With Shift bound to the secondary radio, a Shift-keypad digit types on that radio.
    if (SO2R_isShiftBoundToSecondary()) {
        // A result of 0 means the press was no shifted keypad digit, and the key then takes the
        // ordinary road below.
        if (const int digit = shiftedKeypadDigit(*e)) {
            m_frame->RouteKey(digit, KEY_FOR_SECONDARY_RADIO);
            e->accept();
            return;
        }
    }
    const tagENCODED_KEY key = encodeKey(*e);
    // A negative code means there is nothing to route. The base class gets the event, so it can
    // still pass to the parent widget.
    if (key.code < 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    m_frame->RouteKey(key.code, key.modifiers);
    e->accept();
}

void CEntryWnd::paintEvent(QPaintEvent* event)
{
    // Counted before anything else. firstActivation's start of a log and the check-partial loading
    // both compare this number to learn whether the window has been drawn.
    ++m_paintCount;
    if (g_scpStepAfterPaint && m_frame && m_frame->IsLogOpen()) {
        // The 1 in the last argument tells the message handler that the drawing has happened, so
        // the step is carried out and not put off again.
        platform::postMessage(QXM_SCP_LOAD_STEP, g_scpStepAfterPaint, 1); // drawn: read on
        g_scpStepAfterPaint = 0;
    }
    // Painted (the first time without the log the start names): that log is read now.
    struct Painted {
        // A local object whose destructor reports the paint, so both ways out of this method are
        // covered. It is declared before the painters and therefore destroyed after them: the
        // frame is told once the drawing has ended.
        CQxFrame* frame;
        ~Painted()
        {
            if (frame)
                frame->EntryWindowPainted();
        }
    } painted{m_frame};
    if (m_frame->IsLogOpen()) {
        // Only the cells asked for are drawn, straight into the window's own off-screen
        // picture (the toolkit's), from the picture the last refresh made; only they are sent
        // to the screen.
        QPainter dc(this);
        dc.setClipRegion(event->region());
        dc.setFont(m_frame->EntryFont());
        m_frame->PaintEntryWindow(dc, {});
        return;
    }
    // Without a log the window shows only the background, the three status lines and perhaps the
    // caret. It is drawn off screen first, so the repaint does not flicker.
    CQxMemDC dc(this, event->rect());
    const tagENTRY_COLORS& colors = m_frame->EntryColorTable();
    auto color = [&colors](int index) {
        // An index past the end of the colour table gives 0, which is black, and does not read
        // outside the vector.
        const uint32_t c = index < int(colors.current.size()) ? colors.current[size_t(index)] : 0;
        return QColor(childwnd::red(c), childwnd::green(c), childwnd::blue(c));
    };
    dc->fillRect(rect(), QColor(childwnd::red(colors.background), childwnd::green(colors.background),
                                childwnd::blue(colors.background)));
    dc->setFont(m_frame->EntryFont());
    const int lineHeight = std::max(1, m_frame->EntryMetrics().lineHeight);
    for (int line = 0; line < 3; ++line) {
        // Errors and warnings stand out in the warning colour.
        dc->setPen(color(m_frame->StatusKind(line) ? ENTRY_COLOR_WARNING : ENTRY_COLOR_TEXT));
        dc->drawText(4, height() - (3 - line) * lineHeight - 3, width() - 8, lineHeight, Qt::AlignLeft | Qt::AlignVCenter,
                     fromLocal8(m_frame->StatusText(line)));
    }
    if (m_frame->IsCaretShown())
        dc->fillRect(m_frame->CaretRect(), color(ENTRY_COLOR_TEXT));
}

void CEntryWnd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_frame)
        m_frame->OnEntryFocus(true);
}

void CEntryWnd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_frame) // the focus also leaves while the frame tears its children down
        m_frame->OnEntryFocus(false);
}

void CEntryWnd::wheelEvent(QWheelEvent* event)
{
    // The event stays unaccepted when the frame found no window to hand it to, so Qt can offer it
    // to the parent.
    event->setAccepted(m_frame->OnMouseWheel(event));
}

// Builds the window first and then connects its parts: the hooks of the tick object, the link
// handed to the keyer and the callbacks of the key router. They capture this frame, which is why
// the destructor takes the wiring down before the members go.
CQxFrame::CQxFrame(QWidget* parent)
    : CQxFrameBase(parent), m_ticks({}, utcNow)
{
    requestReboot = systemReboot;
    // A log opened in this window is ready to type in before its check-partial files have
    // been read: the window reads them, piece by piece, after the entry line's first paint.
    SCP_setDeferredLoading(true);
    // Runs before onCreate because onCreate already reads settings, which must be at their new
    // places by then.
    preCreateWindow();
    onCreate();
    InitColors();
    ClearStatusTexts(true);
    char banner[128];
    std::snprintf(banner, sizeof banner, APP_string(57723, "Quoxtera %s").c_str(), m_version.c_str());
    SetStatusText(0, banner, 0);

    // The window's own parts. What the rest of the program calls back into it through is
    // handed out by the start-up wiring once it is built (installFrameWiring, ui_wiring.h).
    tagFRAME_TICK_HOOKS& h = m_ticks.Hooks();
    FRAME_setLogAndLanHooks(h);
    // Goes through ExistingChildWindow, which gives null for a window not created yet, so a
    // periodic repaint does not bring a window into being.
    h.repaintWindow = [this](int index) {
        if (CChildWnd* w = ExistingChildWindow(index))
            w->update();
    };
    // The refresh is posted and so runs later from the message queue, not in the middle of the
    // tick that asked for it.
    h.postRefresh = [](uintptr_t code) { platform::postMessage(platform::WM_APP, code, 0); };
    h.clearStatusLine2 = [this] {
        m_status[2].clear();
        RefreshEntry();
    };
    h.packetOnTimer = [] { PACKET_onTimer(); };
    h.ageSpots = [] { BANDMAP_ageSpots(); };
    h.ageSpotters = [] { MYSPOTTERS_age(); };
    h.skimmerOnTimer = [] { SKIMMER_onTimer(); };
    h.refreshRadioWindows = [this] {
        for (int index : {int(QX_WND_RADIO1), int(QX_WND_RADIO2)})
            if (CChildWnd* w = ExistingChildWindow(index))
                w->update();
    };
    h.selfSpotTick = [] { SELFSPOT_onTimer(); };
    m_packetDlg = new CPacketDlg(this);
    h.rotatorsAge = [] { ROTATORS_age(); };
    h.backup = [this] { FRAME_backupContest(*this, false); };
    // A long compression pumps the timers: they must neither read the LAN nor write the log.
    h.archiveBusy = [] { return ARCHIVE_isBusy() != 0; };
    // The archive command does nothing without a log. The check sits in the handler because a
    // posted command can reach it without going through the menu.
    RegisterCommand(33562, [this] {
        if (m_logOpen)
            ARCHIVE_run();
    });
    RegisterCommand(32799, [this] { OnAutomaticBackupSettings(); });
    RegisterCommand(33396, [this] {
        CConfigureMp3Dlg dialog(this);
        dialog.DoModal();
    });
    h.showStatus = [this](int slot, const std::string& text) {
        SetStatusText(slot, text, 0);
        RefreshEntry();
    };
    h.transmitting = [] { return PORTS_isTransmitting() != 0; };
    h.interlockOnTimer = [] { INTERLOCK_onTimer(); };
    h.interlockLocked = [] { return INTERLOCK_isLocked() != 0; };
    h.interlockMessage = [](const std::string& text) { INTERLOCK_showLockedText(text); };
    // A missing keyer and a negative radio from the keyer are treated alike: the current radio is
    // taken as the transmitting one.
    h.keyerTxRadio = [this] {
        const int radio = m_keyer ? m_keyer->GetTxRadio() : -1;
        return radio < 0 ? RADIO_getCurrentRadio() : radio;
    };
    h.playMessage = [this](int key, int radio) {
        if (m_keyer)
            m_keyer->PlayMessage(key, radio);
    };
    // A message key arms the repeat only when it is a CQ key of the entry's mode, and not
    // on a radio in S&P unless the S&P messages are ignored (the Run ones are sent there).
    h.isCqKey = [](int key) { return REPEAT_isCqKey(key, LOG_getCurrentModeId()) != 0; };
    h.searchAndPounceIgnoresRepeat = [](int radio) {
        return SO2R_getOperatingMode(radio) == SO2R_MODE_SP && !MORSEMSG_getIgnoreSearchAndPounceMsgs();
    };

    tagKEYER_FRAME_LINK keyerLink;
    // The tick period is set again after the countdown restarts, because it can depend on whether
    // the repeat is counting. The rate window is repainted so that it shows the new state.
    keyerLink.restartCqRepeat = [this] {
        m_ticks.RestartCqRepeatCountdown();
        SyncTickPeriod();
        if (CChildWnd* w = GetChildWindow(QX_WND_RATE))
            w->update();
    };
    keyerLink.pressEnter = [this] { RouteKey(13, 0); };
    keyerLink.clearMessageInterrupted = [this] { m_router.ClearOperatorTypedFlag(); };
    keyerLink.saveReceiveAudio = [this] { SaveHeadphoneState(); };
    // The caller's text is replaced only when the dialog is accepted. On false it is left as it
    // was.
    keyerLink.editMessage = [this](const std::string& title, std::string& text) {
        CMorseMessageDlg dialog(this);
        dialog.SetTitle(title);
        dialog.m_text = text;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        text = dialog.m_text;
        return true;
    };
    // OnMessage is called directly and not through the queue, since the pointer into the string is
    // good only during this call. The handler tests the bit of value 2 in the first argument to
    // choose the radio.
    keyerLink.fillCallsign = [this](int which, const std::string& call) {
        OnMessage(platform::PostedMessage {QXM_FILL_CALLSIGN, uintptr_t(which), reinterpret_cast<intptr_t>(call.c_str())});
    };
    // The link is moved into the keyer, so its callbacks all have to be set before this line.
    m_keyer = std::make_unique<CKeyer>(std::move(keyerLink));
    // Script bindings do not depend on the log: they are read once, with the window.
    SCRIPTS_load();
    m_router.runScript = [](int code, int modifiers) { return SCRIPTS_runForKey(code, modifiers); };
    h.runScriptForKey = [](int code, int modifiers) { return SCRIPTS_runForKey(code, modifiers); };
    m_router.logOpen = [this] { return m_logOpen; };
    m_router.runAction = [this](const std::string& action, int code, int modifiers) {
        runHotKeyAction(action, code, modifiers);
    };
    m_router.toEntry = [](int code, int modifiers) { LOG_routeEntryKey(code, modifiers); };
    m_router.entryTakesSign = [] { return LOG_entryTakesReportSign() != 0; };
    m_router.repeatRunning = [this] { return m_ticks.IsCqRepeatRunning(); };
    m_router.cancelRepeat = [this](bool) {
        m_ticks.StopCqRepeat();
        if (CChildWnd* w = GetChildWindow(QX_WND_RATE))
            w->update();
    };
    m_router.haltWithEsc = [this] { return m_haltWithEsc; };
    // Spotting is tried only when the key a script has taken is a CQ key of the current mode.
    // Otherwise the answer is 0.
    m_router.scriptTookKey = [](int code) {
        return REPEAT_isCqKey(code, LOG_getCurrentModeId()) ? SELFSPOT_onTimer() : 0;
    };
    // The run frequency: Alt+F5 remembers where the keyboard radio is, Alt+F4 goes back.
    RegisterCommand(33049, [this] {
        if (!m_logOpen)
            return;
        LOG_qsyToRunFrequency();
        RefreshAllWindows(false);
    });
    RegisterCommand(33280, [this] {
        if (m_logOpen)
            LOG_refreshRadioWindows();
    });

    // From now on moves and resizes of a frame with an open log are written to the settings.
    // During the set-up above they were not.
    m_creating = false;
}

// The one entrance for key codes, whether they come from the entry window, the keyer, a posted
// message or an action that stands for other keys.
int CQxFrame::RouteKey(int code, int modifiers)
{
    return m_router.RouteKey(code, modifiers);
}

// Carries out an action named by a hot key. The entry line's own actions are tried first, then the
// names are compared one by one, and a name that matches nothing simply ends here. The name is
// recorded in m_hotKeyActions before anything is done with it.
void CQxFrame::runHotKeyAction(const std::string& action, int code, int modifiers)
{
    m_hotKeyActions.push_back(action);
    if (runEntryHotKey(action, code, modifiers))
        return;
    // Has to stand before the general "command " test below, which would also match this text and
    // would run 33046 without asking whether receiving is possible.
    if (action == "command 33046 when QTC receiving") {
        if (m_qtc->IsReceivingPossible())
            OnCommand(33046);
        return;
    }
    if (action.rfind("command ", 0) == 0) {
        // The Alt+Shift variants act for the secondary entry line only.
        if (action.size() > 10 && action.compare(action.size() - 10, 10, " secondary") == 0 &&
            !LOG_isSecondaryEntryActive())
            return;
        // The number starts after the 8 characters of "command ". atoi stops at the first
        // character that is no digit, so "command 33046 secondary" still gives 33046.
        OnCommand(std::atoi(action.c_str() + 8));
        return;
    }
    if (action == "Esc") {
        // The Morse output is aborted first and the keyer stopped after it. The entry is marked
        // only when the cursor stands in the callsign field, and without an entry record nothing
        // is marked.
        MORSE_abort();
        if (m_keyer)
            m_keyer->Stop();
        const tagQSO_v4* entry = LOG_getEntryQso(-1);
        if (entry && LOG_getEntryField(entry->byCurrentField)->type == FIELD_CALLSIGN)
            LOG_markCwAutoSent();
        return;
    }
    if (action == "Alt+L") {
        m_qtc->OnAltL();
        return;
    }
    if (action == "Alt+T") {
        // The hot key brings a visible terminal's command line the focus.
        if (m_packetDlg->isVisible())
            QMetaObject::invokeMethod(m_packetDlg, [dlg = m_packetDlg] {
                // Queued, so the terminal takes the focus after the present key event has been
                // dealt with. The dialog is also the receiver of the call, which is dropped if the
                // dialog is destroyed first.
                dlg->activateWindow();
                dlg->FocusEntry();
            }, Qt::QueuedConnection);
        else
            m_packetDlg->ShowTerminal(true);
        return;
    }
    if (action == "store without ESM") {
        RouteKey(13, 0);
        return;
    }
    // Carried out as two routed keys, Alt+W and then Ctrl+Enter, so whatever those keys are bound
    // to takes effect here as well. The order matters: the first acts before the second.
    if (action == "Ctrl+Delete") {
        RouteKey(KEY_VIRTUAL + 'W', KEYMOD_ALT);
        RouteKey(KEY_VIRTUAL + 13, KEYMOD_CTRL);
        return;
    }
    if (action.rfind("CKeyer::PlayMessage", 0) == 0 || action.rfind("CKeyer::EditMessage", 0) == 0) {
        // The plus key reaches this point under several codes, from the main keys or the keypad,
        // with or without Shift. They are folded into one, because the message lookup knows
        // KEYER_KEY_PLUS.
        const bool plus = code == '+' || code == '=' || code == KEY_NUMPAD_PLUS_CHAR || code == KEY_NUMPAD_PLUS ||
                          code == KEY_EQUALS;
        const int key = plus ? KEYER_KEY_PLUS : code;
        // A negative message index means the key has no message, and nothing is played or edited.
        if (!m_keyer || CMorseKeyer::GetMessageIndex(key) < 0)
            return;
        // "CKeyer::" is 8 characters long, so the character at 8 is the P of PlayMessage or the E
        // of EditMessage.
        if (action[8] == 'P')
            OnMessageKey(key, LOG_getKeyboardRadio());
        else
            m_keyer->EditMessage(key);
        return;
    }
    if (action == "CQxFrame::PointAntenna") {
        PointAntennaByPress();
        return;
    }
    if (action == "CQxFrame::PointAntenna long path") {
        PointAntenna(true);
        return;
    }
    if (action == "MORSE_speedUp" || action == "MORSE_speedDown") {
        // The same two keys serve both kinds of sending: in SSB they change the tempo of the voice
        // messages, in mode 0 the Morse speed. In other modes they do nothing, and the rate window
        // is not repainted.
        const int mode = LOG_getCurrentModeId();
        if (mode == QX_MODE_SSB)
            action == "MORSE_speedUp" ? SOUNDTOUCH_tempoUp() : SOUNDTOUCH_tempoDown();
        else if (mode == 0)
            action == "MORSE_speedUp" ? MORSE_speedUp() : MORSE_speedDown();
        else
            return;
        if (CChildWnd* w = GetChildWindow(QX_WND_RATE))
            w->update();
        return;
    }
    if (action == "SO2R_toggleOperatingMode") {
        if (!m_logOpen)
            return;
        // A switch to S&P stops a running CQ repeat, so that no CQ goes out from a radio that is
        // now answering others.
        if (SO2R_toggleOperatingMode(LOG_getKeyboardRadio()) == SO2R_MODE_SP) {
            m_ticks.StopCqRepeat();
            if (CChildWnd* w = GetChildWindow(QX_WND_RATE))
                w->update();
        }
        // Ctrl+Shift+Tab acts for the secondary entry line: the clock shows the primary's.
        const bool secondary = (modifiers & KEYMOD_SHIFT) != 0;
        // The secondary-radio window is repainted in both cases, the clock only when the primary
        // line changed.
        for (int index : {int(QX_WND_CLOCK), int(QX_WND_SECONDARYRADIO)})
            if (index != QX_WND_CLOCK || !secondary)
                if (CChildWnd* w = GetChildWindow(index))
                    w->update();
        RefreshEntry();
        return;
    }
    if (action == "CContestRecorderWnd::PlayAt" || action.rfind("recorder ", 0) == 0) {
        OnRecorderAction(action);
        return;
    }
    // The subsystems behind the remaining actions are not built: the action is known by
    // its name and does nothing else.
}

// Needs both the recorder window and an open log. The actions that follow play, seek, choose
// channels or extract, and an unknown name falls through without effect.
void CQxFrame::OnRecorderAction(const std::string& action)
{
    CContestRecorderWnd* w = CContestRecorderWnd::Instance();
    if (!w || !m_logOpen)
        return;
    if (action == "recorder record") {
        if (w->CanShow())
            ShowChildWindow(QX_WND_CONTESTRECORDER, SW_SHOW, false);
        platform::postMessage(QXM_RECORDER_AUTOSTART, 0, 0);
        return;
    }
    // The routed arrow key moves the log cursor first, and the QSO the cursor then stands on is
    // played. In the other order the old QSO would be heard again.
    if (action == "recorder previous QSO" || action == "recorder next QSO") {
        RouteKey(action == "recorder next QSO" ? KEY_DOWN : KEY_UP, 0);
        w->PlayQso(LOG_getCursorIndex());
        return;
    }
    // Names paired with member functions that take no argument. Actions that need an argument are
    // handled after the table.
    static const std::pair<const char*, void (CContestRecorderWnd::*)()> simple[] = {
        {"recorder play/pause", &CContestRecorderWnd::PlayPause},
        {"recorder rewind 30 s", &CContestRecorderWnd::Rewind30},
        {"recorder rewind 5 s", &CContestRecorderWnd::Rewind5},
        {"recorder forward 5 s", &CContestRecorderWnd::Forward5},
        {"recorder forward 30 s", &CContestRecorderWnd::Forward30},
    };
    for (const auto& [name, method] : simple)
        if (action == name) {
            (w->*method)();
            return;
        }
    if (action == "recorder stereo")
        w->SetPlayedChannels(0);
    else if (action == "recorder left channel")
        w->SetPlayedChannels(1);
    else if (action == "recorder right channel")
        w->SetPlayedChannels(2);
    else if (action == "CContestRecorderWnd::PlayAt")
        w->PlayQso(LOG_getCursorIndex());
    else if (action == "recorder extract QSO")
        w->OnExtractAndSaveQso();
}

// Asks only when the header has the flag and the recorder window exists. A refusal clears the flag
// and saves the header, so this log does not ask again at its next opening.
void CQxFrame::OfferRecorderAutoStart()
{
    tagLOG_HEADER* header = LOG_getHeader();
    if (!header || !header->byAutoStartRecording || !CContestRecorderWnd::Instance())
        return;
    CContestRecorderAutoRecordStartingDlg dialog(this);
    if (dialog.DoModal() == 1) {
        platform::postMessage(QXM_RECORDER_AUTOSTART, 1, 0);
    } else {
        header->byAutoStartRecording = 0;
        LOG_saveHeader();
    }
}

// Hands the frame's S&P option and three headphone flags to the modules that keep copies of them.
// To be called after a change of these members, or the devices would go on with the old state.
void CQxFrame::syncSo2rOptions()
{
    SO2R_setSearchAndPounceOption(m_searchAndPounce ? 1 : 0);
    EZMASTER_setHeadphoneFlags(m_headphoneLatch, m_headphoneSplit, m_headphoneToggle);
    MULTIKEYER_setHeadphoneFlags(m_headphoneLatch, m_headphoneSplit, m_headphoneToggle);
}

// Carries out a numbered SO2R action. Actions 1 to 5 change the headphone state and leave the
// switch with break, so the new flags are handed on and the windows refreshed at the end. The
// others return from within the switch and do any handing on themselves.
void CQxFrame::OnSo2rAction(int action)
{
    const int c = RADIO_getCurrentRadio() == 1 ? 1 : 0;
    auto refresh = [this] { refreshHeadphoneWindows(); };
    // OnCommand returns false when nothing is registered under the id. The CQ is then sent as the
    // F1 message of the current radio, provided a log is open.
    auto sendCq = [this, c] {
        if (!OnCommand(33006) && m_logOpen)
            OnMessageKey(KEYER_KEY_F1, c);
    };
    // The line-protocol SO2R devices take the receive focus of actions 1 to 4.
    static const int focusOfAction[] = {0, 1, 3, 2, 4};
    // While the headphones are set by hand, the automatic choices 1 to 4 are ignored. Action 5
    // lifts that.
    if (action >= 1 && action <= 4 && m_manualHeadphone)
        return;
    if (action >= 1 && action <= 4) {
        // The table turns the action into the device's own number, and 2 and 3 change places:
        // action 2, both radios, sends 3 and action 3, the other radio, sends 2. Entry 0 is a
        // filler, since actions count from 1.
        MICROHAM_setRx(1, focusOfAction[action]);
        OTRSP_setRx(1, focusOfAction[action]);
    }
    switch (action) {
    case 1: // the primary radio
        // c is the current radio, counted from 0, so c == 1 asks for the audio of the second one.
        // Action 3 makes the opposite choice.
        EZMASTER_setAudioRouting(c == 1 ? EZMASTER_AUDIO_RADIO2 : EZMASTER_AUDIO_RADIO1);
        if (m_headphoneSplit)
            MULTIKEYER_setHeadphoneSplit(0);
        MULTIKEYER_setHeadphoneToggle(0);
        m_headphoneSplit = m_headphoneToggle = false;
        break;
    case 2: // both radios
        EZMASTER_setAudioRouting(EZMASTER_AUDIO_SPLIT1);
        MULTIKEYER_setHeadphoneSplit(1);
        m_headphoneSplit = true;
        m_headphoneToggle = false;
        break;
    case 3: // the other radio
        EZMASTER_setAudioRouting(c == 0 ? EZMASTER_AUDIO_RADIO2 : EZMASTER_AUDIO_RADIO1);
        if (m_headphoneSplit)
            MULTIKEYER_setHeadphoneSplit(0);
        MULTIKEYER_setHeadphoneToggle(1);
        m_headphoneSplit = false;
        m_headphoneToggle = true;
        break;
    case 4: // stereo with the other radio
        EZMASTER_setAudioRouting(EZMASTER_AUDIO_SPLIT2);
        MULTIKEYER_setHeadphoneToggle(1);
        m_headphoneSplit = true;
        m_headphoneToggle = false;
        break;
    case 5:
        m_manualHeadphone = false;
        m_headphoneLatch = false;
        m_router.ClearOperatorTypedFlag();
        break;
    case 6:
        // When the operator has typed in the meantime, the radios are not swapped and no CQ is
        // sent. In SSB the current radio is selected again, in other modes nothing happens.
        if (m_router.OperatorTyped()) {
            if (LOG_getCurrentModeId() == QX_MODE_SSB)
                RADIO_selectRadio(c, 1);
            return;
        }
        if (!EZMASTER_isOpen())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        RADIO_selectRadio(-1, 1);
        sendCq();
        return;
    case 7: sendCq(); return;
    case 8: OnCommand(33140); return;
    case 9: OnCommand(33137); return;
    case 10:
        // The flag is cleared and handed on before the command runs, so the command already finds
        // the new headphone state.
        m_headphoneToggle = false;
        syncSo2rOptions();
        OnCommand(33138);
        return;
    case 11:
        m_headphoneSplit = false;
        syncSo2rOptions();
        OnCommand(33139);
        return;
    case 12: RADIO_selectRadio(c, 1); return;
    case SO2R_ACTION_SWAP_RADIOS: RADIO_selectRadio(-1, 1); return;
    default: return;
    }
    syncSo2rOptions();
    refresh();
}

void CQxFrame::SetModalDialog(CExtendedDialog* dialog)
{
    if (!dialog) {
        KEYINGUI_setModalDialog({});
        return;
    }
    // The weak pointer turns null when the dialog is destroyed, so a message that comes late is
    // dropped and does not reach a deleted object.
    QPointer<CExtendedDialog> target(dialog);
    KEYINGUI_setModalDialog([target](uintptr_t wParam, intptr_t lParam) {
        if (target)
            target->OnModalMessage(wParam, lParam);
    });
}

// Arms the CQ repeat, brings the tick period into line with it and then plays the message. Whether
// the key really starts a repeat is decided inside m_ticks by the hooks isCqKey and
// searchAndPounceIgnoresRepeat.
void CQxFrame::OnMessageKey(int key, int radio)
{
    m_ticks.StartCqRepeat(key, radio);
    SyncTickPeriod();
    if (m_keyer)
        m_keyer->PlayMessage(key, radio);
}

void CQxFrame::OnKeyerEvent()
{
    if (!m_keyer)
        return;
    std::string call;
    m_keyer->TakeScriptCall(call);
    // The keyer is waiting for the script. It is released here only when the call reports success
    // with a value other than 0.
    if (SCRIPTS_runKeyerCall(call))
        m_keyer->ReleaseScriptWait();
}

// Returns false for an id without a handler. Callers rely on it: sendCq falls back to the F1
// message, and a posted command goes on to the watchers.
bool CQxFrame::OnCommand(int id)
{
    auto it = m_commands.find(id);
    if (it == m_commands.end())
        return false;
    // A copy: the command may register or replace commands while it runs.
    const std::function<void()> handler = it->second;
    handler();
    return true;
}

// A second registration under the same id replaces the first.
void CQxFrame::RegisterCommand(int id, std::function<void()> handler) { m_commands[id] = std::move(handler); }

void CQxFrame::setUpEntryLine()
{
    LOG_setupEntryFields();
    const int count = LOG_getQsoCount();
    // The record at index count, one past the stored QSOs, is the entry line: with 120 QSOs stored
    // it is number 120. It is cleared but given back the band and mode it already had.
    if (tagQSO_v4* entry = LOG_getQso(count)) {
        LOG_initQsoRecord(entry, LOG_getActiveRadio(), INITQSO_CLEAR_ALL, entry->nBandID, entry->nModeID);
        LOG_gotoQso(count + 1);
    }
    m_entryLineEnd = LOG_getEntryLineEnd();
}

CQxFrame::~CQxFrame()
{
    // From here on this is no longer a whole frame: the entry window, destroyed with the
    // frame's children after this body, must not call into it.
    if (m_entry)
        m_entry->DetachFrame();
    // Without the window nothing would read on a deferred reading's pieces.
    SCP_setDeferredLoading(false);
    g_scpStepAfterPaint = 0;
    BACKUP_waitForWriter();
    // Nothing calls back into a window that is going.
    uninstallFrameWiring();
    // The keyer goes after the wiring that calls into it and before the child windows.
    m_keyer.reset();
    delete m_udpNotifier;
    m_udpNotifier = nullptr;
    for (auto& w : m_windows)
        w.reset();
    // Closed last among these, when the child windows are gone, so none of them can draw from a
    // log that is being emptied. An empty path opens nothing and leaves no log.
    if (!LOG_getFilePath().empty())
        LOGCALL_openLog("", 1);
    MAP_freeMapData();
    SO2R_setSearchAndPounceOption(-1);
}

void CQxFrame::preCreateWindow()
{
    // Obsolete keys go, and keys that moved are carried to their new places.
    APP_writeSetting("Files", "WorkDirectory", nullptr);
    APP_writeSetting("Status", "DisplayRadio1Only", nullptr);
    APP_writeSetting("Protocol", "RestrictQsoInvToLan", nullptr);
    APP_writeSetting("Options", "SsbRemapKeysInKbdMode", nullptr);
    struct Move {
        const char *oldSection, *oldKey, *newSection, *newKey;
    };
    static const Move moves[] = {
        {"Options", "RepeatModeActivated", "Repeat", "Activated"},
        {"Options", "RepeatModeInterval", "Repeat", "Interval"},
        {"Options", "RepeatModeCqKeys", "Repeat", "CqKeys"},
        {"Options", "PriorityToFreq", "Options", "DataEntryPriority"},
        {"DxClusterAnn", "DisplayLogger", "DxClusterAnn", "DisplaySpotter"},
        {"DxClusterAnn", "OpEnteredOnly", "DxClusterAnn", "LocalSpotsOnly"},
        {"DxClusterAnn", "PinOpEntered", "DxClusterAnn", "PinLocalSpots"},
        {"Bandmap", "OpEnteredSpotLifetime", "Bandmap", "LocalSpotsLifetime"},
        {"Options", "DxClusterType", "DxCluster", "DxClusterType"},
        {"Options", "DxClusterSpotsCount", "DxCluster", "DxClusterSpotsCount"},
        {"Options", "DxClusterSolarInfosCount", "DxCluster", "DxClusterSolarInfosCount"},
        {"RADIO1", "DisplayTimeAndLogger", "RADIO1", "DisplayTimeAndSpotter"},
        {"RADIO2", "DisplayTimeAndLogger", "RADIO2", "DisplayTimeAndSpotter"},
    };
    // A value found under an old key overwrites the new key, and the old key is then removed, so
    // the move happens once. An old key that is absent or empty leaves the new one alone.
    for (const Move& m : moves) {
        const std::string value = APP_readSetting(m.oldSection, m.oldKey, "");
        if (value.empty())
            continue;
        APP_writeSetting(m.newSection, m.newKey, value.c_str());
        APP_writeSetting(m.oldSection, m.oldKey, nullptr);
    }
}

void CQxFrame::onCreate()
{
    setWindowTitle(QStringLiteral("QX"));
    // The entry window is made first because the font below is measured on it. The language is
    // chosen before the menus are built, since their texts depend on it.
    m_entry = new CEntryWnd(this);
    setCentralWidget(m_entry);
    TOOLS_getVersionText(m_version);
    selectLanguage();
    buildMenus();
    setUpToolBarAndTips();
    AdaptMenusToLog();
    int size = 0, bold = 0;
    // The setting holds two numbers, size and bold, as in "10 1". When either cannot be read, both
    // fall back to 10 points in bold.
    if (std::sscanf(APP_readSetting("Options", "Font", "10 1").c_str(), "%d %d", &size, &bold) == 2) {
        // A stored size takes the bounds the menu gives: a huge font would cost its glyphs'
        // memory at every paint.
        m_fontSize = 10;
        m_fontBold = bold != 0;
        setEntryFontSize(size);
    } else {
        m_fontSize = 10;
        m_fontBold = true;
    }
    CreateEntryFont();
    m_blockCaret = readBool("Options", "BlockCaret", "0");
    setAcceptDrops(true);
    resize(770, 600);

    // Both maps draw from the outline read here; a missing file is reported once and the
    // maps then show only their background.
    MAPUI_installMapData(QxSettings().GetCfgPath());
    MAP_loadMapData();
    if (ROTATORS_getStartStop())
        ROTATORS_startProgram();
}

void CQxFrame::selectLanguage()
{
    const int systemDefault = LANG_defaultCode(QLocale::system().name().toStdString());
    m_language = APP_readSettingInt("Options", "Language", systemDefault);
    // When the chosen language file is missing, the user is told once: English is taken and
    // written to the settings, so the next start does not ask for the missing file again.
    if (LANG_select(m_language, QxApp().GetAppPath()))
        return;
    char text[256];
    std::snprintf(text, sizeof text, "Missing \"%s\" language file!\nUsing default english language.",
                  LANG_fileName(m_language).c_str());
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
    m_language = LANG_ENGLISH;
    APP_writeSetting("Options", "Language", "1");
}

void CQxFrame::InitColors()
{
    ENTRY_initColors(m_colors, APP_readSetting("Options", "Colors", ""));
}

void CQxFrame::AddColor(int index, uint32_t factory, int nameId)
{
    ENTRY_addColor(m_colors, index, factory, nameId);
}

void CQxFrame::SetEntryColor(int r, int g, int b, int index)
{
    // The last entry of the table cannot be set: with 12 colours the indices 0 to 10 are taken.
    // The comparison is made in int, so a small table gives a negative limit and not a huge
    // unsigned one.
    if (index < 0 || index > int(m_colors.current.size()) - 2)
        return;
    m_colors.current[size_t(index)] = childwnd::rgb(r, g, b);
    // Colour 0 is also the background and is kept in two places, which must agree.
    if (index == 0)
        m_colors.background = m_colors.current[0];
    RefreshEntry();
}

void CQxFrame::CreateEntryFont()
{
    m_entryFont = QFont(QStringLiteral("andale mono"));
    m_entryFont.setStyleHint(QFont::TypeWriter);
    m_entryFont.setPointSize(std::max(1, m_fontSize));
    m_entryFont.setWeight(m_fontBold ? QFont::Bold : QFont::Normal);
    // Columns, caret and text share one cell of whole pixels, measured on the entry
    // window that paints them and rounded up, so a character is never cut by the next.
    const QFontMetricsF exact(m_entryFont, m_entry);
    // Eight characters are measured and the width divided by 8, which gives the advance with its
    // fraction.
    const qreal advance = exact.horizontalAdvance(QStringLiteral("00000000")) / 8;
    // The small allowance keeps rounding noise from adding a pixel: 8.0004 gives a cell of 8,
    // while 8.3 gives 9. The cell is never below 1, so nothing can divide by zero or vanish.
    const int cell = std::max(1, int(std::ceil(advance - 0.001)));
    const QFontMetrics metrics(m_entryFont, m_entry);
    m_metrics.caretHeightBase = metrics.ascent() - 2;
    m_metrics.lineHeight = metrics.height() + metrics.leading();
    m_metrics.charWidth = cell;
    m_metrics.halfCharWidth = cell / 2;
    // The caret's place is computed from the metrics just changed, so it has to be worked out
    // again while it is showing.
    if (m_entry && m_entry->hasFocus() && m_logOpen)
        UpdateCaretPos();
    if (m_entry)
        RefreshEntry();
}

QRect CQxFrame::CaretRect() const
{
    // The block caret rises from the base line; the line caret is 3 pixels high.
    const int height = m_blockCaret ? m_metrics.caretHeightBase : 3;
    return QRect(m_caretPos.x(), m_caretPos.y() - (m_blockCaret ? height : 0), std::max(1, m_metrics.charWidth), height);
}

// Repaints only on a change of state. A caret that moves while shown needs its own refresh, which
// UpdateCaretPos does.
void CQxFrame::showCaret(bool on)
{
    if (m_caretShown != on) {
        m_caretShown = on;
        RefreshEntry();
    }
}

bool CQxFrame::PlaceCaret()
{
    tagENTRY_CARET caret;
    // Without an entry QSO there is nowhere to put the caret.
    if (!LOG_getEntryCaret(caret))
        return false;
    int x = 0, y = 0;
    ENTRY_caretPoint(caret, m_metrics, m_entry->height(), m_visibleLogLines, m_hideQsoNumbers, m_alignExchanges, x, y);
    m_caretPos = QPoint(x, y);
    return true;
}

// Recomputes the caret and hides it when there is no entry to put it in. It shows only with a log
// open and the entry window in focus. The last refresh is needed because showCaret draws nothing
// when the caret was already visible and has merely moved.
void CQxFrame::UpdateCaretPos()
{
    if (!PlaceCaret()) {
        showCaret(false);
        return;
    }
    showCaret(m_logOpen && m_entry->hasFocus());
    RefreshEntry();
}

void CQxFrame::OnEntryFocus(bool on)
{
    if (on && m_logOpen)
        UpdateCaretPos();
    else
        showCaret(false);
}

void CQxFrame::SetStatusText(int slot, const std::string& text, int colorKind)
{
    const int line = slot / 2;
    if (slot < 0 || line > 2)
        return;
    const bool secondary = slot % 2;
    // The secondary radio's lines live as long as its window.
    if (secondary && !GetChildWindow(QX_WND_SECONDARYRADIO))
        return;
    auto& lines = secondary ? m_secondaryStatus : m_status;
    auto& kinds = secondary ? m_secondaryKind : m_statusKind;
    // An empty text clears the line and leaves out the asterisks. The colour kind keeps its old
    // value.
    if (text.empty()) {
        lines[size_t(line)].clear();
        return;
    }
    lines[size_t(line)] = "* " + text + " *";
    kinds[size_t(line)] = colorKind;
    // The third main line disappears by itself after a while, so a new text starts its age afresh.
    if (line == 2 && !secondary)
        m_ticks.ResetStatusAge();
}

void CQxFrame::ClearStatusTexts(bool entryWindow)
{
    auto& lines = entryWindow ? m_status : m_secondaryStatus;
    auto& kinds = entryWindow ? m_statusKind : m_secondaryKind;
    for (int i = 0; i < 3; ++i) {
        lines[size_t(i)].clear();
        kinds[size_t(i)] = 0;
    }
}

void CQxFrame::ShowSked(const tagSKED* sked)
{
    auto* w = static_cast<CSkedWnd*>(GetChildWindow(QX_WND_SKED));
    // Nothing is shown while the frame is minimized, without a sked, or when the sked window does
    // not exist.
    if (isMinimized() || !sked || !w)
        return;
    w->ShowInfoWindow(SW_SHOW);
    w->ShowSked(*sked);
}

void CQxFrame::ShowSkedReminder(uint32_t frequency, const std::string& callsign, int64_t time)
{
    SetStatusText(4, ENTRY_skedReminderText(frequency, callsign, time), 0);
    RefreshEntry();
}

void CQxFrame::ShowSpotInStatus(const tagSPOT_NOTICE& spot)
{
    // The options are copied from the frame's fields for each notice, so a changed setting works
    // from the next spot on. Without a log the own call is empty and band and mode are passed as
    // -1.
    tagSPOT_NOTICE_OPTIONS options;
    options.activated = m_showSpotActivated;
    options.thisBandOnly = m_showSpotThisBandOnly;
    options.multOnly = m_showSpotMultOnly;
    options.hideDupes = m_showSpotHideDupes;
    options.imSpotted = m_imSpotted;
    const bool logOpen = !LOG_getFilePath().empty();
    const std::string own = logOpen ? LOG_getMyCallsign() : "";
    std::string text;
    if (!ENTRY_spotNoticeText(spot, options, own, logOpen ? LOG_getEntryBandId() : -1, logOpen ? LOG_getEntryModeId() : -1,
                              text))
        return;
    SetStatusText(4, text, 0);
    RefreshEntry();
}

void CQxFrame::DoTextCommandAction(int kind)
{
    switch (kind) {
    case 1: FRAME_createLogFiles(*this); break;
    case 2: FRAME_backupContest(*this, true); break;
    case 3: FILECMD_updateExchangeDatabase(*this); break;
    case 4: // CQ repeat on
    case 5: // CQ repeat off
        // Kind 4 switches the repeat on and 5 switches it off. In both cases a countdown already
        // running is stopped, so switching on does not start sending by itself.
        m_ticks.SetRepeatActive(kind == 4);
        m_ticks.StopCqRepeat();
        break;
    case 10:
    case 11:
        // Kind 11 hides the headers and 10 shows them.
        m_hideHeaders = kind == 11;
        RefreshEntry();
        break;
    case 12:
    case 13:
        m_haltWithEsc = kind == 12;
        break;
    default: // the commands behind the other actions belong to their menus
        break;
    }
}

bool CQxFrame::OnMouseWheel(QWheelEvent* event)
{
    const int index = ZORDER_getTop();
    // The wheel goes to the child window on top, even though the pointer is over the entry window.
    // The recorder window is left out.
    if (index < 0 || index >= QX_WND_COUNT || index == QX_WND_CONTESTRECORDER)
        return false;
    CChildWnd* w = GetChildWindow(index);
    if (!w)
        return false;
    // The position is worked out again in the target's own coordinates. The global position and
    // the other details are passed on as they came.
    const QPointF local = w->mapFromGlobal(event->globalPosition());
    QWheelEvent forwarded(local, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                          event->modifiers(), event->phase(), event->inverted());
    QCoreApplication::sendEvent(w, &forwarded);
    return true;
}

// The alarm is kept in whole minutes: 150 seconds give 2, and anything under 60 gives 0, for which
// the watchdog message starts no timer.
void CQxFrame::SetPacketTimeout(int seconds) { PACKET_setTimeoutAlarm(seconds / 60); }

// Reports that the packet stream has gone quiet and starts the timer again for a minute, so the
// notice returns until QXM_PACKET_WATCHDOG shows that data flows. m_packetTimedOut lets that
// message remove the notice.
void CQxFrame::OnPacketWatchdogTick()
{
    if (QTimer* t = timer(QX_TIMER_PACKET_WATCHDOG))
        t->stop();
    SetStatusText(4, APP_string(58127, "Packet stream timed out"), 0);
    RefreshEntry();
    m_packetTimedOut = true;
    timer(QX_TIMER_PACKET_WATCHDOG)->start(60000);
}

void CQxFrame::StartFlashing()
{
    if (QTimer* t = timer(QX_TIMER_FLASH))
        t->stop();
    // Only a window the operator is not looking at flashes.
    if (isMinimized() || !QApplication::activeWindow()) {
        QApplication::alert(this);
        // The system's cursor flash time can be 0 or negative when blinking is off. At least 100
        // ms keeps the timer from firing without pause.
        timer(QX_TIMER_FLASH)->start(std::max(100, QApplication::cursorFlashTime()));
    }
}

void CQxFrame::StopFlashing()
{
    if (QTimer* t = timer(QX_TIMER_FLASH))
        t->stop();
}

void CQxFrame::OnDefaultLayout()
{
    CDefaultOpenedChildWndsDlg dialog(this);
    dialog.SetLayoutText(APP_readSetting("Options", "DefaultOpenedChildWnds", CDefaultLayoutList::FactoryText()));
    // The new list is stored only when the dialog ends with 1. Otherwise the setting stays as it
    // was.
    if (dialog.DoModal() == 1)
        APP_writeSetting("Options", "DefaultOpenedChildWnds", dialog.GetLayoutText().c_str());
}

int CQxFrame::EntryPaintCount() const
{
    return m_entry->PaintCount();
}

void CQxFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_firstActivation) {
        // Cleared before the call, because firstActivation can show the window maximized, which
        // may bring another show event while it is still running.
        m_firstActivation = false;
        firstActivation();
    }
}

// Places the window as it was left and decides whether a log opens at once. The placement is six
// numbers: top, left, bottom, right, maximized and always on top. The default "0 0 600 770 0 0" is
// therefore 770 wide and 600 high.
void CQxFrame::firstActivation()
{
    int v[6] = {0, 0, 0, 0, 0, 0};
    const std::string placement = APP_readSetting("Position", "MainQX", "");
    const int n = std::sscanf(placement.empty() ? "0 0 600 770 0 0" : placement.c_str(), "%d %d %d %d %d %d", &v[0],
                              &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (n == 5)
        v[5] = 0;
    // Keeps the moves and resizes made here from being written back as if the user had made them.
    m_creating = true;
    if (placement.empty() && screen()) {
        // Never placed: the frame takes the screen's free area but a margin for the window
        // manager's frame, so the entry line and the windows of a first log have room.
        const QRect area = screen()->availableGeometry();
        const QRect frame = area.marginsRemoved(QMargins(area.width() / 20, area.height() / 20, area.width() / 20,
                                                         area.height() / 20));
        setGeometry(frame);
    } else {
        // No larger than the desktop, whatever the settings hold: the window's pixels are
        // allocated by its size.
        const QSize desktop = screen() ? screen()->availableVirtualGeometry().size() : QSize(4096, 4096);
        // The subtraction is done in 64 bits, since stored numbers of opposite sign could overflow
        // an int. With left 0 and right 770 the width is 770, while a right edge of 50 gives the
        // least width, 200. The upper bound is never allowed below the lower one, as std::clamp
        // requires.
        const auto extent = [](int from, int to, int least, int most) {
            return int(std::clamp<int64_t>(int64_t(to) - from, least, std::max(least, most)));
        };
        setGeometry(v[1], v[0], extent(v[1], v[3], 200, desktop.width()), extent(v[0], v[2], 150, desktop.height()));
    }
    if (v[4])
        showMaximized();
    if (v[5])
        SetAlwaysOnTop(true, true);
    m_creating = false;

    m_lastLogPath = APP_readSetting("Files", "Path", std::filesystem::current_path().string().c_str());
    m_lastFileName = APP_readSetting("Files", "LastFileName", "");
    const std::string named = QxApp().GetLogFullPath();
    // A log named on the command line wins over the last one and over the StartNow setting.
    // Otherwise the last log opens only if StartNow is set, Ctrl is not held and automatic loading
    // was not switched off.
    if (!named.empty()) {
        SetLastLog(named);
        startLogAfterFirstPaint();
    } else if (APP_readSetting("Options", "StartNow", "0") != "0" &&
               // No key has reached the program yet: Ctrl held at start is asked of the keyboard.
               !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) && !QxApp().IsNoAutoLoad()) {
        startLogAfterFirstPaint();
    }
    // The log has not been opened yet at this point: opening it is a posted message or waits for a
    // paint or a timer. So the options are in place by the time it opens.
    readOptions();
}

void CQxFrame::startLogAfterFirstPaint()
{
    m_startLogPending = true;
    if (m_entry->PaintCount() > 0)
        startPendingLog();
    else
        QTimer::singleShot(kUnpaintedStartMs, this, [this] { startPendingLog(); });
}

void CQxFrame::startPendingLog()
{
    // Both the waiting timer and the first paint can lead here. The flag lets the one that comes
    // first post the message, and the other finds nothing to do.
    if (!m_startLogPending)
        return;
    m_startLogPending = false;
    platform::postMessage(QXM_START_LOG);
}

void CQxFrame::readOptions()
{
    // The third argument is the value used when the setting is absent, so it decides how a new
    // installation behaves.
    m_backupMinutes = APP_readSettingInt("Options", "AutomaticBackup", 0);
    m_ticks.SetRepeatActive(readBool("Repeat", "Activated", "0"));
    m_ticks.SetRepeatInterval(APP_readSettingInt("Repeat", "Interval", 30));
    m_haltWithEsc = readBool("Repeat", "HaltWithEsc", "0");
    m_privateFeatures = readBool("Options", "PrivateFeatures", "0");
    m_showSpotActivated = readBool("Options", "ShowSpotActivated", "1");
    m_showSpotThisBandOnly = readBool("Options", "ShowSpotThisBandOnly", "0");
    m_showSpotMultOnly = readBool("Options", "ShowSpotMultOnly", "1");
    m_showSpotHideDupes = readBool("Options", "ShowSpotHideDupes", "0");
    // Only 0, 1 and 2 have a meaning for the spot notice, so other stored numbers are drawn to the
    // nearest of them.
    m_imSpotted = std::clamp(APP_readSettingInt("Options", "ImSpotted", 1), 0, 2);
    m_hideHeaders = readBool("Options", "HideHeaders", "0");
    m_headersLeftAlign = readBool("Options", "HeadersLeftAlign", "0");
    m_alignExchanges = readBool("Options", "AlignExchanges", "0");
    m_hideQsoNumbers = readBool("Options", "HideQsoNumbers", "0");
    m_experimentalFeatures = readBool("Options", "ExperimentalFeatures", "0");
    m_interlockFeature = readBool("Options", "InterlockFeature", "0");
    m_stayInField = readBool("Options", "StayInField", "0");
    m_searchAndPounce = readBool("Options", "SearchAndPounceEnabled", "0");
    m_noCutNumbers = readBool("Options", "DisableCwCutNumbersTranslation", "1");
    m_scrollInMyLog = readBool("Options", "ScrollInMyLog", "0");
    m_stationTypeSticky = readBool("Options", "StationTypeSticky", "0");
    m_textCommandTips = readBool("Options", "TextCommandTips", "1");
    m_headphoneLatch = readBool("So2r", "HeadphoneLatch", "0");
    m_headphoneSplit = readBool("So2r", "HeadphoneSplit", "0");
    m_headphoneToggle = readBool("So2r", "HeadphoneToggle", "0");
    // Comes last, when the S&P option and the three headphone flags have been read, and hands them
    // to the devices.
    syncSo2rOptions();
}

// Writes the options that are kept in memory until the program closes. Not everything readOptions
// reads is here: TextCommandTips, for example, is stored by its menu handler at the moment it
// changes.
void CQxFrame::saveOptions()
{
    SaveMainPlacement();
    APP_writeSetting("Files", "Path", m_lastLogPath.c_str());
    APP_writeSetting("Files", "LastFileName", m_lastFileName.c_str());
    APP_writeSettingInt("Options", "AutomaticBackup", m_backupMinutes);
    APP_writeSetting("Repeat", "Activated", m_ticks.IsRepeatActive() ? "1" : "0");
    APP_writeSettingInt("Repeat", "Interval", m_ticks.GetRepeatInterval());
    APP_writeSetting("Repeat", "HaltWithEsc", m_haltWithEsc ? "1" : "0");
    const std::string font = std::to_string(m_fontSize) + (m_fontBold ? " 1" : " 0");
    APP_writeSetting("Options", "Font", font.c_str());
    APP_writeSetting("Options", "BlockCaret", m_blockCaret ? "1" : "0");
    APP_writeSetting("Options", "HideHeaders", m_hideHeaders ? "1" : "0");
    APP_writeSetting("Options", "HeadersLeftAlign", m_headersLeftAlign ? "1" : "0");
    APP_writeSetting("Options", "HideQsoNumbers", m_hideQsoNumbers ? "1" : "0");
    APP_writeSetting("Options", "AlignExchanges", m_alignExchanges ? "1" : "0");
    APP_writeSetting("Options", "ShowSpotActivated", m_showSpotActivated ? "1" : "0");
    APP_writeSetting("Options", "ShowSpotThisBandOnly", m_showSpotThisBandOnly ? "1" : "0");
    APP_writeSetting("Options", "ShowSpotMultOnly", m_showSpotMultOnly ? "1" : "0");
    APP_writeSetting("Options", "ShowSpotHideDupes", m_showSpotHideDupes ? "1" : "0");
    APP_writeSettingInt("Options", "ImSpotted", m_imSpotted);
    m_recent.WriteList();
}

void CQxFrame::SaveMainPlacement()
{
    // For a maximized window the size it would return to is stored, so that taking it back to
    // normal after the next start gives a sensible frame.
    const QRect r = isMaximized() ? normalGeometry() : geometry();
    char text[96];
    // The order matches what firstActivation reads. A window at left 100 and top 50, 770 wide and
    // 600 high, is stored as "0050 0100 0650 0870 0 0".
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d %d %d", r.top(), r.left(), r.top() + r.height(),
                  r.left() + r.width(), isMaximized() ? 1 : 0, m_alwaysOnTop ? 1 : 0);
    APP_writeSetting("Position", "MainQX", text);
}

void CQxFrame::SetAlwaysOnTop(bool on, bool noSave)
{
    m_alwaysOnTop = on;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        const Qt::WindowFlags flags =
            on ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
        if (QWindow* shown = windowHandle()) {
            // Told to the window system in place. The widget's own flag change builds the
            // window anew, taken down and shown again: the window system then gave the new
            // window the keys while the program still took it for inactive, and the call
            // field took the keys with no caret drawn.
            overrideWindowFlags(flags);
            shown->setFlags(flags);
        } else {
            setWindowFlags(flags);
        }
    }
    // firstActivation passes noSave, since it is only putting back what the settings already hold.
    if (!noSave)
        SaveMainPlacement();
}

void CQxFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Saved only with a log open and not while the window is being set up, or a half-built frame
    // would overwrite the user's placement.
    if (m_logOpen && !m_creating)
        SaveMainPlacement();
}

void CQxFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RefreshEntry();
    if (m_logOpen && !m_creating)
        SaveMainPlacement();
}

void CQxFrame::closeEvent(QCloseEvent* event)
{
    // A QSO being edited has to be stored first. If that is refused, the window stays open and
    // nothing below has been touched.
    if (!LOGCALL_storeEditedQso()) {
        event->ignore();
        return;
    }
    // The timers stop first, so no tick works on a log that is being closed. The backup writer is
    // then awaited, the log is saved, and only after that is the lock released for other
    // instances.
    killLogTimers();
    BACKUP_waitForWriter();
    CloseInformationWindows();
    SaveLogAndNotifyClose();
    ReleaseLogMutex();
    if (ROTATORS_getStartStop())
        ROTATORS_stopProgram();
    saveOptions();
    event->accept();
}

// Posted messages.

tagQSO_v4* CQxFrame::entryOfRadio(int radio) const
{
    // The current radio's entry is given only when the log cursor stands on the entry line. On an
    // older QSO the answer is null, so a fill cannot change a logged contact. Other radios use the
    // secondary entry.
    if (radio == RADIO_getCurrentRadio())
        return LOG_getCursorIndex() == LOG_getQsoCount() ? LOG_getQso(LOG_getCursorIndex()) : nullptr;
    return LOG_getSecondaryEntryQso();
}

void CQxFrame::fillCallsign(int radio, const char* text)
{
    tagQSO_v4* q = entryOfRadio(radio);
    const int index = LOG_getEntryFieldIndex(FIELD_CALLSIGN);
    if (!q || index < 0)
        return;
    // The call is cut to the field's width and to 13 characters at most, whichever is less.
    const size_t limit = size_t(std::min(LOG_getEntryField(index)->width, 13));
    const std::string call = std::string(text).substr(0, limit);
    // The whole field is zeroed before the copy, so nothing of a longer earlier call remains and
    // the shorter text is ended by a zero.
    std::memset(q->szLoggedCall, 0, sizeof q->szLoggedCall);
    std::memcpy(q->szLoggedCall, call.data(), call.size());
    // Puts the caret after the last character, as if the call had been typed.
    q->abyCaret[index] = uint8_t(call.size());
    q->dwGuessed |= 1u << FIELD_CALLSIGN;
    RefreshAllWindows(false);
    MORSE_setEntryCallsign(q->byRadio, q->szLoggedCall, int(call.size()));
    PILEUP_sendRealTime();
    LOG_updateCheckWindows(q, 0);
    // Comes last, when the call, its caret and the check windows are up to date, since it acts on
    // the entry as a typed Space would.
    LOG_simulateSpaceKey(q);
}

// Puts a text into the exchange or one of the two information fields of a radio's entry. The text
// is cut to what the field can hold, and the check windows are then updated.
void CQxFrame::fillEntryField(int radio, int type, const char* text)
{
    tagQSO_v4* q = entryOfRadio(radio);
    if (!q)
        return;
    std::string value(text);
    if (type == FIELD_RCVD) {
        // The report stays; the word takes the exchange's place after it.
        const size_t rst = size_t(std::max(0, MODE_getDefaultRstLength(q->nModeID)));
        const size_t length = strnlen(q->szRcvd, sizeof q->szRcvd);
        // With a report length of 3 and "59914" in the field, the word "05" gives "59905". If less
        // than a full report is there, what exists is kept.
        value = std::string(q->szRcvd, std::min(rst, length)) + value;
    }
    const size_t limit = type == FIELD_RCVD   ? sizeof q->szRcvd - 1
                         : type == FIELD_INFO ? std::min<size_t>(25, sizeof q->szMiscInfo - 1)
                                              : sizeof q->szMiscInfo2 - 1;
    // The smaller of the two is needed because erase throws when the position lies beyond the end
    // of the string.
    value.erase(std::min(value.size(), limit));
    // A field the contest's layout does not show takes nothing.
    const int index = LOG_getEntryFieldIndex(type);
    if (index < 0)
        return;
    if (type == FIELD_INFO2) {
        std::snprintf(q->szMiscInfo2, sizeof q->szMiscInfo2, "%s", value.c_str());
        q->abyCaret[index] = uint8_t(value.size());
    } else {
        LOG_setEntryFieldValue(q, type, value.c_str(), int(value.size()));
    }
    LOG_updateCheckWindows(q, 0);
    RefreshAllWindows(false);
}

void CQxFrame::OnGrabSpot(uintptr_t bits, tagBANDMAP_SPOT* spot)
{
    if (!spot || !(bits & (GRAB_RADIO1 | GRAB_RADIO2)))
        return;
    // When both radio bits are set, the second radio is taken.
    const int radio = (bits & GRAB_RADIO2) ? 1 : 0;
    // A copy: the receiver may change the store, and the record may be another window's.
    tagBANDMAP_SPOT s = *spot;
    // In mode 0 the frequency is shifted by -1, 0 or 1 unit at random. The split frequency is
    // shifted if there is one, else the spot's own. The sum is made in 64 bits so that the step of
    // -1 works on an unsigned value.
    if ((bits & GRAB_RANDOMIZE) && s.nMode == 0) {
        static std::mt19937 random(std::random_device {}());
        const int step = std::uniform_int_distribution<int>(-1, 1)(random);
        uint32_t& f = s.dwQsxFrequency ? s.dwQsxFrequency : s.dwFrequency;
        f = uint32_t(int64_t(f) + step);
    }
    // Only the other VFO is tuned. The call does not go into the entry line.
    if (bits & GRAB_SUB_VFO) {
        RADIO_setOtherVfoFrequency(radio, s.dwFrequency, s.nMode);
        return;
    }
    LOG_takeSpotIntoEntry(s.szCall, s.dwFrequency, s.dwQsxFrequency, s.nMode, s.szLocator, s.szCommentExchange,
                          bits);
    RefreshAllWindows(false);
}

int CQxFrame::GetQtcReceiveDialogState() const { return m_qtc ? m_qtc->GetReceiveDialogState() : 0; }

void CQxFrame::DrainPostedMessages()
{
    // A script that keeps the thread lets the windows look at Esc and the close box only:
    // the messages wait in the queue until it has ended.
    if (LUA_isPollingWindows())
        return;
    for (const platform::PostedMessage& m : platform::takePostedMessages())
        OnMessage(m);
}

// Sorts one posted message by its number. A case that ends in return is finished, while one that
// ends in break goes on to onPostedMessage at the bottom, where watchers see it too. The meaning
// of wParam and lParam differs from message to message, and lParam often carries a pointer.
void CQxFrame::OnMessage(const platform::PostedMessage& m)
{
    switch (m.message) {
    case platform::WM_APP:
        OnApp(m.wParam, m.lParam);
        return;
    case QXM_GRAB_SPOT: {
        // A posted grab may outlive its spot: only a record still held by the store or the
        // markers is taken.
        auto* spot = reinterpret_cast<tagBANDMAP_SPOT*>(m.lParam);
        if (m_logOpen && spot && (BANDMAP_isSpot(spot) || MARKERS_contains(spot)))
            OnGrabSpot(uintptr_t(m.wParam), spot);
        return;
    }
    case QXM_GRIDMAP_FLASH:
        // A posted spot may be gone by now: only one the store still holds flashes.
        if (auto* grid = static_cast<CGridSquareMapWnd*>(GetChildWindow(QX_WND_GRIDSQUAREMAP))) {
            auto* spot = reinterpret_cast<tagBANDMAP_SPOT*>(m.lParam);
            grid->SetFlashing(spot && BANDMAP_isSpot(spot) ? spot : nullptr);
        }
        return;
    case QXM_START_LOG:
        OpenAndStartLog(1, 0);
        return;
    case QXM_RELOAD_LOG: {
        if (!CloseLog())
            return;
        const int openFlag = int(m.lParam);
        // Cancel in the contest configuration (or a set-up the log refuses) keeps the log
        // as it was, as File > New does: it opens again as it was saved.
        if (OpenAndStartLog(openFlag, 0) != 0 && openFlag == 0 && !m_logOpen)
            OpenAndStartLog(1, 0);
        return;
    }
    case QXM_BAND_DISPLAY_CHANGED:
        for (int index : WNDTABLE_bandWindows())
            if (index != int(m.lParam))
                if (CChildWnd* w = ExistingChildWindow(index)) {
                    w->FitToContent(0, 0);
                    w->update();
                }
        return;
    case QXM_STATUS_STRING: {
        std::string text;
        // An id that the string table does not hold leaves the status line unchanged.
        if (APP_loadString(unsigned(m.wParam), text)) {
            SetStatusText(int(m.lParam), text, 0);
            RefreshEntry();
        }
        return;
    }
    case QXM_STATUS_TEXT: {
        const std::string text = FRAME_getStatusText(int(m.wParam));
        SetStatusText(int(m.wParam), text, 0);
        RefreshEntry();
        return;
    }
    case QXM_FILL_CALLSIGN:
        if (m.lParam && m_logOpen)
            fillCallsign((m.wParam & 2) ? 1 : 0, reinterpret_cast<const char*>(m.lParam));
        break; // watchers still see it
    case QXM_FILL_EXCHANGE:
    case QXM_FILL_MISC_INFO:
    case QXM_FILL_MISC_INFO2:
        if (m.lParam && m_logOpen)
            fillEntryField((m.wParam & 2) ? 1 : 0,
                           m.message == QXM_FILL_EXCHANGE    ? FIELD_RCVD
                           : m.message == QXM_FILL_MISC_INFO ? FIELD_INFO
                                                             : FIELD_INFO2,
                           reinterpret_cast<const char*>(m.lParam));
        break; // watchers still see it
    case QXM_ADD_PARTNER:
        if (m.lParam && m_logOpen)
            PILEUP_insert(reinterpret_cast<const char*>(m.lParam), 0);
        break;
    case QXM_UPDATE_TITLE:
        UpdateTitle();
        return;
    case QXM_FOCUS_MAIN:
        activateWindow();
        m_entry->setFocus(Qt::OtherFocusReason);
        return;
    case QXM_PORT_DATA: {
        const int port = int(m.wParam);
        // Ports are counted from 1 and the configuration array from 0. The range test protects the
        // index used below.
        if (port < 1 || port > PORT_COUNT)
            return;
        auto config = std::make_unique<tagINTERFACES_CONFIG>();
        PORTS_readConfig(config.get());
        const int kind = config->kind[port - 1];
        if (kind == 10)
            PORTS_drainOtherPorts();
        else if (kind == 13 || kind == 14)
            AMP_drainPorts();
        return;
    }
    case QXM_PACKET_WATCHDOG:
        // Each such message starts the countdown afresh, 3 minutes giving 180000 ms. With an alarm
        // of 0 the timer stays stopped. The timeout notice is removed only if it had been shown.
        if (QTimer* t = timer(QX_TIMER_PACKET_WATCHDOG))
            t->stop();
        if (const int minutes = PACKET_getTimeoutAlarm())
            timer(QX_TIMER_PACKET_WATCHDOG)->start(minutes * 60 * 1000);
        if (m_packetTimedOut) {
            SetStatusText(4, "", 0);
            RefreshEntry();
            m_packetTimedOut = false;
        }
        return;
    case QXM_SELF_SPOTTING:
        if (m.wParam == 1) {
            // Typed here: the operator is warned and the program closes.
            platform::messageBox(APP_string(58408, "Self-spotting is strongly discouraged by contesting ethics!"),
                                 "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
            close();
            return;
        }
        // From another station of the LAN (anyone can send it): the warning names the
        // sender and neither blocks the operator nor closes the logger.
        SetStatusText(4, PACKET_selfSpotWarning(PACKET_getLanSelfSpotSender().c_str()), 1);
        RefreshEntry();
        return;
    case QXM_ROUTE_KEY:
        RouteKey(int(m.wParam), int(m.lParam));
        return;
    case QXM_MESSAGE_KEY: {
        const int key = int(m.wParam);
        if (m_logOpen && CMorseKeyer::GetMessageIndex(key) >= 0 && key != KEYER_KEY_CUSTOM)
            OnMessageKey(key, int(m.lParam));
        if (m_logOpen && key == kFrameKeyboardModeKey)
            KEYINGUI_runRttyKeyboardMode(this, int(m.lParam));
        return;
    }
    case QXM_TO_MODAL_DIALOG:
        KEYINGUI_passToModalDialog(m.wParam, m.lParam);
        return;
    case QXM_QTC_ACTION:
        if (m_logOpen)
            m_qtc->OnQtcAction(m.wParam, m.lParam);
        return;
    case QXM_KEYER_SEND_TEXT:
        if (m_keyer && m.lParam) {
            // Below 0x10000 the word is a string-table id, else the poster's lasting text.
            const std::string text = uintptr_t(m.lParam) < 0x10000 ? APP_string(unsigned(m.lParam))
                                                                   : std::string(reinterpret_cast<const char*>(m.lParam));
            m_keyer->SendText(text, int(m.wParam));
        }
        return;
    case QXM_SCRIPT_STEP:
        OnKeyerEvent();
        return;
    case QXM_RTTY_VALUES:
        // A radio's modem sent a character: the digital back-end counts its echo.
        if (m_keyer)
            m_keyer->OnCharTransmitted();
        break; // watchers still see it
    case QXM_FEED_SPACE_CHAR:
        if (m_logOpen)
            LOG_routeEntryKey(' ', 0);
        return;
    case QXM_FEED_SPACE_KEY:
        if (m_logOpen)
            LOG_routeEntryKey(KEY_VIRTUAL + ' ', 0); // Space as a key, not a character
        return;
    case WM_KEYDOWN:
        // A key press the keyer's message asked for.
        if (m.lParam == 0xFFFF)
            RouteKey(int(m.wParam) == VK_RETURN ? 13 : KEY_VIRTUAL + int(m.wParam), 0);
        return;
    case QXM_RADIO1_FREQUENCY:
    case QXM_RADIO2_FREQUENCY: {
        const int radio = m.message == QXM_RADIO1_FREQUENCY ? 0 : 1;
        if (!m_logOpen)
            return;
        // A frequency of 0 changes nothing in the entry, and the windows are merely repainted.
        if (m.wParam)
            LOG_changeEntryFrequency(radio, uint32_t(m.wParam), int(m.lParam));
        if (CChildWnd* w = ExistingChildWindow(radio ? QX_WND_RADIO2 : QX_WND_RADIO1))
            w->update();
        RefreshEntry();
        return;
    }
    case QXM_SCRIPT_EVENT: {
        static const char* const scripts[] = {"microhamFsOn", "onMicrohamFsOn", "microhamFsOff", "onMicrohamFsOff",
                                              "otrspCrOn",    "onOtrspCrOn",    "otrspCrOff",    "onOtrspCrOff",
                                              "otrspCrEvent", "onOtrspCrEvent", "onFileOpen",    "onFileClose"};
        // wParam is the place in the list, so 10 runs onFileOpen.qxs with lParam as its argument
        // in text form. A number past the end runs nothing.
        if (m.wParam < std::size(scripts))
            LUA_runScriptFile(QxApp().GetScriptPath() + scripts[m.wParam] + ".qxs", std::to_string(m.lParam).c_str());
        break; // watchers still see it
    }
    case QXM_BACKUP_FAILED:
        BACKUP_onWriteFailed();
        return;
    case QXM_RECORDER_ERROR:
        LIBMP3_showPendingErrors();
        return;
    case QXM_SCP_LOAD_STEP: {
        // The check-partial files are read once the opened log's entry line has been drawn
        // (the log is ready to type in first; the open's own progress window lets this
        // message through meanwhile): until then the entry window's next paint posts it
        // again.
        if (m.lParam == 0 && !(m_logOpen && m_entry->PaintCount() > g_entryPaintsAtLogOpen)) {
            g_scpStepAfterPaint = m.wParam;
            return;
        }
        // Once the files are in, the entry's call is searched again in them (the exchange
        // database's search, not theirs, serves the VHF locator contests); the refresh the
        // search posts repaints what that changed in the list (with no call typed, nothing).
        if (SCP_continueLoading(unsigned(m.wParam)) && m_logOpen && !(RULES_isVhfContest() && RULES_isLocatorContest()))
            LOG_searchCheckWindowsAgain();
        return;
    }
    case QXM_RECORDER_PLAY:
    case QXM_RECORDER_RECORD:
    case QXM_RECORDER_AUTOSTART:
        if (CContestRecorderWnd* w = CContestRecorderWnd::Instance())
            w->OnMessage(m);
        return;
    case QXM_STOP_RECORDING:
        if (CContestRecorderWnd* w = CContestRecorderWnd::Instance())
            w->StopRecording(false);
        return;
    case QXM_BACKUP_OFF:
        if (QTimer* t = timer(QX_TIMER_BACKUP))
            t->stop();
        // Stored at once and not left for saveOptions, so the backup stays off even if the program
        // does not reach its normal close.
        m_backupMinutes = 0;
        APP_writeSettingInt("Options", "AutomaticBackup", 0);
        return;
    case QXM_SO2R_ACTION:
        OnSo2rAction(int(m.wParam));
        return;
    case QXM_SO2R_SCENARIO:
        SO2R_setScenario(int(m.wParam));
        if (CChildWnd* w = GetChildWindow(QX_WND_SECONDARYRADIO))
            w->update();
        return;
    case QXM_SECONDARY_KEY_BINDING:
        if (auto* w = static_cast<CSecondaryRadioWnd*>(GetChildWindow(QX_WND_SECONDARYRADIO)))
            w->SetKeyboardFocus(m.wParam != 0);
        return;
    case QXM_SET_OPERATING_MODE:
        // From the secondary-radio window: wParam the radio, lParam Run (0) or S&P (1).
        if (m_logOpen) {
            SO2R_setOperatingMode(entryOfRadio(int(m.wParam)), int(m.lParam));
            RefreshEntry();
        }
        return;
    case QXM_TX_ABORTED:
        if (m_ticks.IsCqRepeatRunning()) {
            m_ticks.StopCqRepeat();
            if (CChildWnd* w = GetChildWindow(QX_WND_RATE))
                w->update();
        }
        return;
    case QXM_CLEAR_LOG_NOW:
        OnClearLogNow();
        return;
    case QXM_XFER_SEND_EVENT:
    case QXM_XFER_RECEIVE_EVENT:
        XFERUI_onMessage(*this, m);
        return;
    case QX_WM_COMMAND:
        if (OnCommand(int(m.wParam)))
            return;
        break;
    case QXM_REBOOT:
        // The restart is asked for only when no log is named. The test comes first, so with a log
        // open requestReboot is not called and no message appears.
        if (m_lastFileName.empty() && !requestReboot())
            platform::messageBox("The computer cannot be restarted: the system did not permit it.", "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONWARNING);
        return;
    default:
        break;
    }
    onPostedMessage(m);
}

// Timers.

QTimer* CQxFrame::timer(int id)
{
    // Gives the timer for an id and creates it on first use, so the result is never null and each
    // timeout is connected once. A new timer is idle until started, so asking for one merely to
    // stop it does no harm. The frame owns it as its parent.
    auto it = m_timers.find(id);
    if (it != m_timers.end())
        return it->second;
    auto* t = new QTimer(this);
    m_timers[id] = t;
    switch (id) {
    case QX_TIMER_BACKUP:
        connect(t, &QTimer::timeout, this, [this] { m_ticks.OnBackupTick(); });
        break;
    case QX_TIMER_FAST:
        connect(t, &QTimer::timeout, this, [this] {
            m_ticks.OnTick();
            // The poll may have closed the LAN (a fatal report) or a reload opened it anew.
            SyncNetworkNotifier();
            SyncTickPeriod();
        });
        break;
    case QX_TIMER_RADIO_POLL:
        connect(t, &QTimer::timeout, this, [] { RADIO_pollAll(); });
        break;
    case QX_TIMER_ENTRY_ACTION:
        connect(t, &QTimer::timeout, this, [] { LOG_onEntryActionTimer(); });
        break;
    case QX_TIMER_PACKET_WATCHDOG:
        connect(t, &QTimer::timeout, this, [this] { OnPacketWatchdogTick(); });
        break;
    case QX_TIMER_SUMMARY:
        connect(t, &QTimer::timeout, this, [] { SUMMARY_broadcast(); });
        break;
    case QX_TIMER_ANTENNA:
        connect(t, &QTimer::timeout, this, [this] { OnAntennaTimer(); });
        break;
    case QX_TIMER_FLASH:
        connect(t, &QTimer::timeout, this, [this] {
            // Keeps asking for attention as long as the window is out of sight and ends by itself
            // once the operator is back.
            if (isMinimized() || !QApplication::activeWindow())
                QApplication::alert(this);
            else
                StopFlashing();
        });
        break;
    case QX_TIMER_MINUTE:
        connect(t, &QTimer::timeout, this, [this, t] {
            // The minute timer stops itself when the tick object reports that it has nothing more
            // to wait for.
            if (!m_ticks.OnMinuteTick())
                t->stop();
        });
        break;
    default:
        break;
    }
    return t;
}

// Keeps the socket watcher in step with the network: called after opening or closing a log and
// after each poll, it compares transport and socket with those last seen. If nothing changed the
// watcher stays, otherwise the old one goes and a new one is made. Without an open transport the
// socket is -1 and there is none.
void CQxFrame::SyncNetworkNotifier()
{
    CEtherNetwork* udp = NETWORK_getUdpTransport();
    const int socket = udp && udp->IsOpen() ? udp->GetSocket() : -1;
    if (udp == m_udpTransport && socket == m_udpSocket) {
        if (m_udpNotifier)
            m_udpNotifier->setEnabled(true);
        return;
    }
    delete m_udpNotifier;
    m_udpNotifier = nullptr;
    m_udpTransport = udp;
    m_udpSocket = socket;
    if (socket < 0)
        return;
    // A frame is handled as soon as it arrives: a QSO must reach the other stations at
    // once, not at the next 100 ms tick.
    m_udpNotifier = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
    connect(m_udpNotifier, &QSocketNotifier::activated, this, [this] {
        NETWORK_poll();
        SyncNetworkNotifier();
    });
}

bool CQxFrame::IsTimerRunning(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

void CQxFrame::startLogTimers()
{
    m_ticks.ResetStatusAge();
    // 0 minutes means no automatic backup. 10 minutes give 600000 ms.
    if (m_backupMinutes)
        timer(QX_TIMER_BACKUP)->start(m_backupMinutes * 60000);
    timer(QX_TIMER_FAST)->start(m_ticks.Period());
    timer(QX_TIMER_MINUTE)->start(60000);
    SyncRadioPoll();
}

// Adapts a running fast timer to the period m_ticks wants. It is started again only when the
// period differs, because a start also begins the current interval anew and frequent calls would
// keep delaying the tick.
void CQxFrame::SyncTickPeriod()
{
    if (!IsTimerRunning(QX_TIMER_FAST))
        return;
    QTimer* t = timer(QX_TIMER_FAST);
    if (const int period = m_ticks.Period(); t->interval() != period)
        t->start(period);
}

void CQxFrame::SyncRadioPoll()
{
    // The 10 ms poll is the radios' own cadence (their request periods count its passes);
    // with no radio to read it would only wake the program for nothing.
    if (!RADIO_needsPoll()) {
        if (m_timers.count(QX_TIMER_RADIO_POLL))
            m_timers[QX_TIMER_RADIO_POLL]->stop();
    } else if (!IsTimerRunning(QX_TIMER_RADIO_POLL)) {
        timer(QX_TIMER_RADIO_POLL)->start(10);
    }
}

void CQxFrame::killLogTimers()
{
    // Goes through the map and not through timer(), so timers that were never used are not
    // created. The minute timer is not in the list: it ends when its own tick says so.
    for (int id : {QX_TIMER_ENTRY_ACTION, QX_TIMER_BACKUP, QX_TIMER_FAST, QX_TIMER_RADIO_POLL, QX_TIMER_PACKET_WATCHDOG,
                   QX_TIMER_SUMMARY})
        if (m_timers.count(id))
            m_timers[id]->stop();
}

// Logs.

void CQxFrame::SetLastLog(const std::string& path)
{
    // Path and name are set together, since the title and the messages use the name while opening
    // uses the path.
    m_lastLogPath = path;
    m_lastFileName = fileNameOf(path);
}

// Returns 0 when the lock is held and 1 when another instance has it, after telling the user. The
// lock belongs to m_lastLogPath, so that has to be set first.
int CQxFrame::AcquireLogMutex()
{
    if (m_lock.Acquire(m_lastLogPath) == 0)
        return 0;
    char text[1024];
    std::snprintf(text, sizeof text, "%s is already used by another instance of Quoxtera!", m_lastFileName.c_str());
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    return 1;
}

void CQxFrame::ReleaseLogMutex()
{
    m_lock.Release();
}

// Opens the log at m_lastLogPath and brings the window to life around it. It returns 0 on success
// and 1 when the lock or the log was refused. Callers must have closed the previous log before.
int CQxFrame::OpenAndStartLog(int openFlag, int stationFlags)
{
    m_lastFileName = fileNameOf(m_lastLogPath);
    if (AcquireLogMutex())
        return 1;
    if (!LOGCALL_openLog(m_lastLogPath, openFlag)) {
        // Cleared before CloseLog, so that it does not save a log that was never opened. CloseLog
        // is called for its tidying: it releases the lock and takes the menus back.
        m_logOpen = false;
        return CloseLog() ? 1 : 1;
    }
    // The path is taken back from the opened log, and that one goes into the settings and the
    // recent list.
    SetLastLog(LOG_getFilePath());
    APP_writeSetting("Files", "Path", m_lastLogPath.c_str());
    APP_writeSetting("Files", "LastFileName", m_lastFileName.c_str());
    m_recent.Add(m_lastLogPath);
    m_recent.WriteList();
    rebuildRecentMenu();
    UpdateTitle();
    CreateInformationWindows();
    CreateToolBar(140);
    m_windowsMenu->menuAction()->setVisible(true);
    startLogTimers();
    // Set after the windows and timers are up, but before the entry line and the caret, which need
    // an open log.
    m_logOpen = true;
    for (QAction* a : m_logOnlyActions)
        a->setVisible(true);
    AdaptMenusToLog();
    updateToolBar();
    m_qtc->OnLogOpened();
    setUpEntryLine();
    SKED_alertDue();
    // Given flags (a cleared log has no last QSO to take them from) win over the entry
    // line's own.
    if (stationFlags & 0xFF)
        LOG_setStationFlags(stationFlags & 0xFF);
    m_entry->setFocus(Qt::OtherFocusReason);
    UpdateCaretPos();
    m_ticks.ResetCqRepeat();
    SyncNetworkNotifier();
    // Noted before the refresh, so that the next paint counts as the first one of this log. The
    // reading of the check-partial files waits for exactly that.
    g_entryPaintsAtLogOpen = m_entry->PaintCount();
    RefreshEntry();
    OfferRecorderAutoStart();
    return 0;
}

bool CQxFrame::CloseLog()
{
    if (!closeLogKeepingMenus())
        return false;
    showMenusWithoutLog();
    return true;
}

// Closes the log but leaves the menus, so another log can follow without a flicker. If the edited
// QSO cannot be stored it returns false with everything as it was. Otherwise the order is timers,
// backup writer, windows, save and lock, and then the log is emptied by opening an empty path.
bool CQxFrame::closeLogKeepingMenus()
{
    if (!LOGCALL_storeEditedQso())
        return false;
    killLogTimers();
    BACKUP_waitForWriter();
    CloseInformationWindows();
    SaveLogAndNotifyClose();
    ReleaseLogMutex();
    LOGCALL_openLog("", 1);
    SyncNetworkNotifier();
    // Cleared only now, because SaveLogAndNotifyClose above does nothing once the flag is false.
    m_logOpen = false;
    showCaret(false);
    return true;
}

void CQxFrame::showMenusWithoutLog()
{
    m_windowsMenu->menuAction()->setVisible(false);
    for (QAction* a : m_logOnlyActions)
        a->setVisible(false);
    AdaptMenusToLog();
    CreateToolBar(195);
    // An empty name is the sign of "no log": it shortens the title and lets a requested reboot go
    // ahead.
    m_lastFileName.clear();
    UpdateTitle();
    RefreshEntry();
}

void CQxFrame::SaveLogAndNotifyClose()
{
    if (!m_logOpen)
        return;
    // The operator is logged out before the save, so that this change is saved with the log.
    LOGCALL_logoutOperator();
    LOG_saveLog();
    // Run now, not posted: by the time a posted event is handled the closing log's script
    // state is gone (or another log's is there).
    LUA_runScriptFile(QxApp().GetScriptPath() + "onFileClose.qxs", "0");
}

// Closes the current log and opens another. It returns 1 only when the file was not found, which
// the recent list uses to drop the entry, and 0 in the other cases, a refusal by the user
// included.
int CQxFrame::SwitchToLog(const std::string& fileName, const std::string& fullPath, bool confirm, bool checkExists)
{
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    // Shift and Ctrl are read before a message box can open, while the keys are still held. Ctrl
    // skips the question, and Shift opens the log with flag 1.
    bool shift = held & Qt::ShiftModifier;
    if (confirm && m_logOpen && !(held & Qt::ControlModifier) &&
        platform::messageBox("Do you really want to close the current log?", "Quoxtera",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return 0;
    if (checkExists && !std::filesystem::exists(fullPath)) {
        platform::messageBox("File not found", "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
    // The menus stay those of a log while the next one opens: its contest dialog comes up
    // over the frame the operator was working in, not over an empty one.
    if (m_logOpen && !closeLogKeepingMenus())
        return 0;
    m_lastLogPath = fullPath;
    m_lastFileName = fileName;
    // When the lock is refused, OpenAndStartLog returns before it tidies anything, so the menus
    // kept above have to be taken down here.
    if (OpenAndStartLog(shift ? 1 : 0, 0) != 0 && !m_logOpen)
        showMenusWithoutLog();
    return 0;
}

void CQxFrame::OnOpenRecentFile(int index)
{
    if (index < 0 || index >= m_recent.GetSize() || m_recent[index].empty())
        return;
    // A copy, because opening a log changes the recent list. The index is still right for the
    // removal below, since a file that was not found leaves the list untouched.
    const std::string path = m_recent[index];
    if (SwitchToLog(fileNameOf(path), path, true, true) == 1) {
        m_recent.Remove(index);
        m_recent.WriteList();
        rebuildRecentMenu();
    }
}

void CQxFrame::onFileOpen()
{
    if (!LOGCALL_storeEditedQso())
        return;
    // The folder keeps its final slash. Without any slash, npos + 1 wraps round to 0 and the
    // folder is empty.
    const QString folder = fromLocal8(m_lastLogPath.substr(0, m_lastLogPath.rfind('/') + 1));
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), folder, QStringLiteral("QX version 4 (*.qx4);;QX previous versions (*.qxb)"));
    if (file.isEmpty())
        return;
    const std::string path = toLocal8(file);
    // Only the copy used for the test is in lower case, so "A.QX4" is accepted and the path itself
    // keeps its letters.
    const std::string lower = QString(file).toLower().toStdString();
    if (!(lower.ends_with(".qx4") || lower.ends_with(".qxb"))) {
        char text[1024];
        std::snprintf(text, sizeof text, "\"%s\" does not appear to be a valid Quoxtera Binary file\nand cannot be loaded.",
                      path.c_str());
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    SwitchToLog(fileNameOf(path), path, false, false);
}

void CQxFrame::OnFileNew()
{
    if (!LOGCALL_storeEditedQso())
        return;
    tagLOG_HEADER header;
    LOG_initHeader(&header);
    if (!LOG_contestSettingsDialog(&header, 1))
        return;
    std::string path;
    if (!NEWLOG_chooseFile(this, header, path))
        return;
    // The current log is closed only after both dialogs have been accepted, so a cancel up to here
    // leaves it open.
    if (m_logOpen && !CloseLog())
        return;
    if (!TOOLS_makePath(path, true)) {
        CLastError error;
        error.Show("[CQxFrame::OnFileNew]\nProblem creating folder, cause:", path.c_str(),
                   platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The set-up header makes the file: the log then opens as an existing one, quietly,
    // and its first opening shows the default windows.
    header.byCreateDefaultWindows = 1;
    const bool existed = TOOLS_fileExists(path);
    LOG_saveHeader(&header, path.c_str());
    if (!TOOLS_fileExists(path))
        return; // the writer told the user why
    m_lastLogPath = path;
    // A log whose opening was refused (no country file, an unknown own call, ...) is no
    // log: the file made for it goes again, unless something was written into it.
    if (OpenAndStartLog(1, 0) != 0 && !existed && TOOLS_getFileSize(path) == int32_t(LOG_HEADER_SIZE))
        std::remove(path.c_str());
}

void CQxFrame::OnAutomaticBackupSettings()
{
    int minutes = m_backupMinutes;
    if (BACKUP_editSettings(this, minutes))
        m_backupMinutes = minutes;
    // Without a log, or with less than one minute, the timer is stopped. Otherwise it starts
    // again, which makes the new interval count from now.
    if (!m_logOpen || m_backupMinutes < 1) {
        if (QTimer* t = timer(QX_TIMER_BACKUP))
            t->stop();
    } else {
        timer(QX_TIMER_BACKUP)->start(m_backupMinutes * 60000);
    }
}

void CQxFrame::EditLogNameFormats(const tagLOG_HEADER* header) { NEWLOG_editNameFormats(this, header); }

void CQxFrame::ImportLog(int kind, const std::string& droppedPath)
{
    if (m_logOpen) {
        if (platform::messageBox(APP_string(58651, "It is mandatory to close the current opened log file\nin order to "
                                                   "import a file.\nDo you want to close it now?"),
                                 "Quoxtera", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return;
        if (!CloseLog())
            return;
    }
    CImportFileDlg dialog(this);
    dialog.m_kind = kind;
    if (droppedPath.empty()) {
        const size_t slash = m_lastLogPath.rfind('/');
        // Source and target both begin in the folder of the last log, and the user chooses the
        // names in the dialog.
        dialog.m_source = dialog.m_target = slash == std::string::npos ? m_lastLogPath : m_lastLogPath.substr(0, slash);
    } else {
        dialog.m_source = droppedPath;
        const size_t dot = droppedPath.rfind('.');
        // The last extension is replaced: "/x/a.log" becomes "/x/a.qx4". A name without a dot gets
        // one first.
        dialog.m_target = (dot == std::string::npos ? droppedPath + "." : droppedPath.substr(0, dot + 1)) + "qx4";
    }
    if (dialog.DoModal() != 1)
        return;
    const int imported = IMPORTUI_runImport(this, kind, dialog.m_source, dialog.m_target);
    // With nothing imported, or when the user did not ask for it, no log is opened and the frame
    // stays without one.
    if (!imported || !dialog.m_loadAfterImport)
        return;
    m_lastLogPath = IMPORT_logPathOf(dialog.m_target);
    CloseInformationWindows();
    OpenAndStartLog(1, 0);
}

void CQxFrame::OnDropFiles(const std::vector<std::string>& paths)
{
    if (paths.empty() || !LOGCALL_storeEditedQso())
        return;
    // Only the first of several dropped files is used. A file that is neither a log nor has the
    // extension "log", in any case of letters, is ignored without a message.
    const std::string& path = paths.front();
    const bool log = TOOLS_checkLogFileExtension(path, false, false) != 0;
    const size_t dot = path.rfind('.');
    const bool cabrillo = !log && dot != std::string::npos && strcasecmp(path.c_str() + dot + 1, "log") == 0;
    if (!log && !cabrillo)
        return;
    activateWindow();
    raise();
    if (cabrillo) {
        // The dropped file is handed on, not made the last log: the next start would try
        // to open a Cabrillo file as a log.
        ImportLog(CImportFileDlg::KIND_CABRILLO, path);
        return;
    }
    if (m_logOpen && platform::messageBox("Do you really want to close the current log?", "Quoxtera",
                                          platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    SwitchToLog(fileNameOf(path), path, false, false);
}

void CQxFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Anything with addresses is accepted while dragging. Which files are usable is decided after
    // the drop, in OnDropFiles.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CQxFrame::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    OnDropFiles(localPathsOf(event->mimeData()));
}

void CQxFrame::OnDeleteAllQso()
{
    if (m_logOpen && LOG_confirmClearLog(this))
        OnClearLogNow();
}

void CQxFrame::OnClearLogNow()
{
    const std::string path = m_lastLogPath;
    // Read before the close, while the entry line still exists, and given back when the emptied
    // log is opened.
    const int stationFlags = m_logOpen ? LOG_getEntryStationFlags() : 0;
    if (!CloseLog())
        return;
    // The header is read, then written alone to a temporary file that replaces the log:
    // a failed write leaves the log as it was.
    std::ifstream in(path, std::ios::binary);
    std::string header(LOG_HEADER_SIZE, '\0');
    // Exactly LOG_HEADER_SIZE bytes have to be read. A shorter file counts as a failure and is
    // left alone, and no log is open afterwards.
    if (!in || !in.read(header.data(), std::streamsize(header.size()))) {
        CLastError error;
        error.Show("[CQxFrame::OnClearLogNow]\nProblem opening file, cause:", path.c_str(),
                   platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    in.close();
    if (!platform::writeFileAtomically(path, header)) {
        CLastError error;
        error.Show("[CQxFrame::OnClearLogNow]\nProblem opening file, cause:", path.c_str(),
                   platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The QTC file goes only after the log has been emptied, so a failed write loses neither.
    QTC_deleteFile(path.c_str());
    m_lastLogPath = path;
    OpenAndStartLog(1, stationFlags);
}

void CQxFrame::UpdateTitle()
{
    if (m_lastFileName.empty()) {
        setWindowTitle(QStringLiteral("QX"));
        return;
    }
    const tagLOG_HEADER* header = LOG_getFilePath().empty() ? nullptr : LOG_getHeader();
    std::string title = "QX - " + m_lastFileName;
    if (header) {
        // The name fills a field of fixed size and may have no final zero, so its length is
        // bounded by the field.
        const std::string station(header->szStationName, strnlen(header->szStationName, sizeof header->szStationName));
        const std::string op = LOGCALL_loggedOperator();
        // With station ST1 and operator OP1 logged in, the title reads "QX - test.qx4 [ST1 op:
        // OP1]".
        title += op.empty() ? " [" + station + "]" : " [" + station + " op: " + op + "]";
    }
    setWindowTitle(fromLocal8(title));
}

// Menus.

void CQxFrame::buildMenus()
{
    keepKeysOffMenuBar(menuBar());
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    buildFileMenu(m_fileMenu);
    // A menu made with this helper goes into m_logOnlyActions, whose members are hidden below and
    // shown when a log opens.
    const auto logMenu = [this](const char* title) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
        m_logOnlyActions.push_back(menu->menuAction());
        return menu;
    };
    buildEditMenu(logMenu("&Edit"));
    // Must exist once the window is built: OpenAndStartLog and the hot-key actions use it without
    // testing for null.
    m_qtc = std::make_unique<CQtcCommands>(*this);
    buildCommandsMenu(logMenu("&Commands"));
    m_windowsMenu = menuBar()->addMenu(QStringLiteral("&Windows"));
    connect(m_windowsMenu, &QMenu::aboutToShow, this, &CQxFrame::UpdateWindowsMenu);
    for (const tagWINDOWS_MENU_ITEM& item : WNDTABLE_windowsMenu()) {
        if (!item.text) {
            m_windowsMenu->addSeparator();
            continue;
        }
        // The accelerator is a label: the key itself takes the key road to its hot key.
        QString text = QString::fromLatin1(item.text);
        if (*item.accel)
            text += QLatin1Char('\t') + QString::fromLatin1(item.accel);
        QAction* a = m_windowsMenu->addAction(text);
        a->setData(item.index);
        a->setObjectName(QStringLiteral("cmd%1").arg(item.id));
        // An index of 0 or more is a window to toggle, -2 the search for worked multipliers and -3
        // the hiding of all windows. Other negative values get neither a handler nor a connection
        // here.
        if (item.index >= 0) {
            a->setCheckable(true);
            RegisterCommand(item.id, [this, index = item.index] { ToggleChildWindow(index); });
        } else if (item.index == -2) {
            RegisterCommand(item.id, [this] { SearchWorkedMultipliers(); });
        } else if (item.index == -3) {
            RegisterCommand(item.id, [this] {
                for (int i = QX_WND_COUNT - 1; i >= 0; --i)
                    ShowChildWindow(i, SW_HIDE, false);
            });
        }
        if (item.index >= 0 || item.index == -2 || item.index == -3)
            connect(a, &QAction::triggered, this, [this, id = item.id] { OnCommand(id); });
    }
    m_windowsMenu->menuAction()->setVisible(false);

    m_optionsMenu = menuBar()->addMenu(QStringLiteral("&Options"));
    RegisterCommand(33257, [this] {
        CRttySetupDlg dialog(this);
        if (dialog.DoModal() != 1)
            return;
        // Open RTTY windows take up the new settings first, and the shared settings are loaded
        // afterwards.
        for (int index : {int(QX_WND_RTTY1), int(QX_WND_RTTY2)})
            if (auto* w = static_cast<CRttyWnd*>(GetChildWindow(index)))
                w->ApplySettings();
        RTTY_loadSettings();
    });
    QMenu* tools = logMenu("&Tools");
    // The keying's option items take their places in the Options menu's builder.
    QMenu keyingOptions;
    // The keying module fills the temporary menu and the Tools menu. This has to come before
    // buildOptionsMenu, which takes its items from the temporary one.
    KEYINGUI_addCommands(
        this, [this](int id, std::function<void()> handler) { RegisterCommand(id, std::move(handler)); },
        [this](int id) { OnCommand(id); }, &keyingOptions, tools);
    buildToolsMenu(tools);
    buildOptionsMenu(&keyingOptions);
    buildOperatingMenu();
    for (QAction* a : GABUI_addCommands(*this, menuBar()))
        m_logOnlyActions.push_back(a);
    placeGabCommandItems();
    XFERUI_addCommands(*this);
    // The program starts without a log, so these menus are hidden until OpenAndStartLog shows
    // them.
    for (QAction* a : m_logOnlyActions)
        a->setVisible(false);
    HELPCMD_addHelpMenu(*this, menuBar());
}

void CQxFrame::UpdateWindowsMenu()
{
    for (QAction* a : m_windowsMenu->actions()) {
        // Separators carry no data and get -1, so they are passed over below.
        const int index = a->data().isValid() ? a->data().toInt() : -1;
        if (index == -2)
            a->setEnabled(IsLogOpen() && RULES_canSearchWorkedMultipliers());
        if (index < 0)
            continue;
        // A window not created yet is hidden, and can be shown.
        CChildWnd* w = ExistingChildWindow(index);
        if (!w) {
            a->setEnabled(true);
            a->setChecked(false);
        } else if (index == QX_WND_MAP || w->IsAvailable()) {
            // The map's item stays usable even when its window is not available, while other
            // windows in that state are greyed below.
            a->setEnabled(true);
            a->setChecked(w->isVisible());
        } else {
            a->setEnabled(false);
        }
    }
}

void CQxFrame::buildFileMenu(QMenu* menu)
{
    RegisterCommand(57600, [this] { OnFileNew(); });
    RegisterCommand(57601, [this] { onFileOpen(); });
    RegisterCommand(57602, [this] { CloseLog(); });
    // The item is tied to the number and not to the handler, which is looked up when the item is
    // chosen.
    auto command = [this, menu](const char* text, int id) {
        QAction* a = menu->addAction(QString::fromLatin1(text), this, [this, id] { OnCommand(id); });
        a->setObjectName(QString::number(id));
        return a;
    };
    command("&New...\tCtrl+N", 57600);
    command("&Open...", 57601);
    command("&Close", 57602);
    RegisterCommand(32855, [this] { ImportLog(CImportFileDlg::KIND_CABRILLO); });
    RegisterCommand(32785, [this] { ImportLog(CImportFileDlg::KIND_EDITEST); });
    // Works out the folder at the moment of the command, so an export starts beside the log in use
    // then and not beside the one known when the menu was built.
    auto logFolder = [this] {
        const size_t slash = m_lastLogPath.rfind('/');
        return slash == std::string::npos ? m_lastLogPath : m_lastLogPath.substr(0, slash);
    };
    RegisterCommand(33274, [this, logFolder] { IMPORTUI_exportOlderVersion(this, CExportFileDlg::KIND_V2, logFolder()); });
    RegisterCommand(33427, [this, logFolder] { IMPORTUI_exportOlderVersion(this, CExportFileDlg::KIND_V3, logFolder()); });
    RegisterCommand(32793, [this, logFolder] { IMPORTUI_exportEditest(this, logFolder()); });
    QMenu* importMenu = menu->addMenu(QStringLiteral("Import"));
    QMenu* exportMenu = menu->addMenu(QStringLiteral("Export"));
    auto subCommand = [this](QMenu* sub, const char* text, int id) {
        QAction* a = sub->addAction(QString::fromLatin1(text), this, [this, id] { OnCommand(id); });
        a->setObjectName(QString::number(id));
        return a;
    };
    subCommand(importMenu, "Cabrillo...", 32855);
    subCommand(importMenu, "Editest...", 32785);
    // Version 2 is offered only beside an open log, as the menu without a log leaves it out.
    QAction* exportV2 = subCommand(exportMenu, "QX version 2...", 33274);
    subCommand(exportMenu, "QX version 3...", 33427);
    subCommand(exportMenu, "Editest...", 32793);
    menu->addSeparator();
    QAction* createLogFiles = menu->addAction(QStringLiteral("Create log files..."), this, [this] { FRAME_createLogFiles(*this); });
    createLogFiles->setObjectName(QStringLiteral("32828"));
    QAction* backup = menu->addAction(QStringLiteral("Backup contest"), this, [this] { FRAME_backupContest(*this, true); });
    backup->setObjectName(QStringLiteral("32798"));
    // The toolbar's buttons of these two ask the same rule, menu open or not.
    for (unsigned id : {32828u, 32798u})
        m_enableRules[id] = [this] { return m_logOpen; };
    connect(menu, &QMenu::aboutToShow, this, [this, createLogFiles, backup, exportV2] {
        exportV2->setVisible(m_logOpen);
        createLogFiles->setVisible(m_logOpen);
        backup->setVisible(m_logOpen);
        createLogFiles->setEnabled(m_enableRules[32828]());
        backup->setEnabled(m_enableRules[32798]());
    });
    FILECMD_addCommands(*this, menu);
    menu->addSeparator();
    m_recentMenu = menu->addMenu(QStringLiteral("Recent files"));
    m_recent.ReadList();
    rebuildRecentMenu();
    menu->addSeparator();
    RegisterCommand(32777, [this] { close(); }); // the close may be refused
    command("&Quit", 32777)->setObjectName(QStringLiteral("cmd32777"));
}

// Builds the list of recent files anew. An item remembers its index in m_recent, so this has to
// run after each change of the list, or an item would open the wrong file. Empty places are
// skipped but still counted: with the second one empty, the items are numbered 1 and 3.
void CQxFrame::rebuildRecentMenu()
{
    m_recentMenu->clear();
    bool any = false;
    for (int i = 0; i < m_recent.GetSize(); ++i) {
        if (m_recent[i].empty())
            continue;
        any = true;
        m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(fromLocal8(fileNameOf(m_recent[i]))), this,
                                [this, i] { OnOpenRecentFile(i); });
    }
    // A greyed line stands in when the list has no usable entry, so the submenu is never empty.
    if (!any)
        m_recentMenu->addAction(QStringLiteral("No recent file"))->setEnabled(false);
}

} // namespace qxui
