// The numbers through which every subsystem reaches the main window: the information
// window indexes (which are also their refresh codes, their script ids and their layout
// slots in the log header), the WM_APP refresh codes and the frame's private messages.
// Toolkit-free: worker threads and core code post these through platform::postMessage.
#pragma once
#include <cstdint>

#include "platform/post_queue.h"

// Information window indexes (foundation/window_list.h), and their count.
enum : int {
#define QX_WINDOW(ID, number) ID = number,
#include "foundation/window_list.h"
#undef QX_WINDOW
    QX_WND_COUNT // one more than the last number
};
// The rows number the windows 0, 1, 2, ... in their order: the count is the number of rows.
static_assert(0
#define QX_WINDOW(ID, number) +1
#include "foundation/window_list.h"
#undef QX_WINDOW
                  == QX_WND_COUNT,
              "foundation/window_list.h numbers its windows 0, 1, 2, ... in order");

// Slots the log header keeps for window layouts (more than there are windows).
constexpr int QX_LAYOUT_SLOTS = 75;

// WM_APP wParam values besides the window indexes.
constexpr uintptr_t QX_REFRESH_ENTRY = 0xFFFD;     // the entry line only
constexpr uintptr_t QX_REFRESH_FREQUENT = 0xFFFE;  // every window but the slow ones
constexpr uintptr_t QX_REFRESH_ALL = 0xFFFF;       // every window

// Private messages of the main window (each answered with 0).
enum : uint32_t {
    QXM_START_LOG = 0x8001,
    QXM_SET_OPERATING_MODE = 0x8006,
    QXM_RELOAD_LOG = 0x8007,
    QXM_GRAB_SPOT = 0x8009,
    QXM_FOCUS_MAIN = 0x800A,
    QXM_GRIDMAP_FLASH = 0x800D,
    QXM_PORT_DATA = 0x800E,
    QXM_FEED_SPACE_CHAR = 0x800F,
    QXM_BAND_DISPLAY_CHANGED = 0x8010, // also asks an information window to fit its content
    QXM_RADIO1_FREQUENCY = 0x8011,
    QXM_RADIO2_FREQUENCY = 0x8012,
    QXM_SO2R_ACTION = 0x8014,
    QXM_SO2R_SCENARIO = 0x8015,
    QXM_PACKET_WATCHDOG = 0x8016,
    QXM_FEED_SPACE_KEY = 0x8017,
    QXM_RTTY_VALUES = 0x8018,
    QXM_FILL_CALLSIGN = 0x8019,
    QXM_FILL_EXCHANGE = 0x801A,
    QXM_FILL_MISC_INFO = 0x801B,
    QXM_SELF_SPOTTING = 0x801C,
    QXM_MESSAGE_KEY = 0x801D,
    QXM_ROUTE_KEY = 0x801E,
    QXM_BACKUP_OFF = 0x801F,
    QXM_STATUS_STRING = 0x8021,
    QXM_SECONDARY_KEY_BINDING = 0x8020, // to the secondary-radio window
    QXM_FILL_MISC_INFO2 = 0x8022,
    QXM_KEYER_SEND_TEXT = 0x8023,
    QXM_QTC_ACTION = 0x8024,
    QXM_UPDATE_TITLE = 0x8025,
    QXM_TX_ABORTED = 0x8026,
    // The contest recorder's engine events (wParam code, lParam value) from its threads,
    // and its record toggle (wParam 1: without the confirmation dialogs).
    QXM_RECORDER_PLAY = 0x8027,
    QXM_RECORDER_RECORD = 0x8028,
    QXM_RECORDER_AUTOSTART = 0x8029, // to the contest-recorder window
    QXM_TO_MODAL_DIALOG = 0x802A,
    QXM_XFER_SEND_EVENT = 0x802B,
    QXM_XFER_RECEIVE_EVENT = 0x802C,
    QXM_ADD_PARTNER = 0x802D,
    QXM_CLEAR_LOG_NOW = 0x802E,
    QXM_SCRIPT_STEP = 0x802F,
    QXM_SCRIPT_EVENT = 0x8031,
    QXM_REBOOT = 0x8032,
    QXM_STOP_RECORDING = 0x8033,
    // A formatted status text (not from the string table): wParam the slot; the text is
    // kept by frame_status_text_access, so nothing travels with the message.
    QXM_STATUS_TEXT = 0x8034,
    // The backup writer could not write a file: the main window asks whether the
    // automatic backups are to be turned off (the writer keeps the file names).
    QXM_BACKUP_FAILED = 0x8035,
    // The contest recorder's or player's thread met an error: the main window shows the
    // boxes they queued (LIBMP3_showPendingErrors).
    QXM_RECORDER_ERROR = 0x8036,
    // The next piece of a deferred reading of the check-partial files (wParam the load's
    // number; lParam 1 when the entry line's first paint asks for it): SCP_continueLoading.
    QXM_SCP_LOAD_STEP = 0x8037,
};

// The script event of QXM_SCRIPT_EVENT that an opened log posts ("onFileClose", 11, is run
// directly while the closing log's script state still exists).
constexpr uintptr_t QX_SCRIPT_ON_FILE_OPEN = 10;

// Frame timer ids.
enum : int {
    QX_TIMER_BACKUP = 3,
    QX_TIMER_FAST = 4,
    QX_TIMER_MINUTE = 7,
    QX_TIMER_RADIO_POLL = 11,
    QX_TIMER_ENTRY_ACTION = 14,
    QX_TIMER_PACKET_WATCHDOG = 17,
    QX_TIMER_SUMMARY = 20,
    QX_TIMER_FLASH = 22,
    QX_TIMER_ANTENNA = 23,
};
