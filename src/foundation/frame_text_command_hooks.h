// What the text commands ask of the main window. The core cannot reach the window's
// members, so the start-up wiring installs one handler that answers these operations once
// the main window is built (FRAME_installTextCommands, from qxui::installFrameWiring);
// without it (no window, or a test that installs none) every operation answers 0 and does
// nothing.
// Menu commands and window closing go as posted messages, like a chosen menu item.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Posted to the main window: a menu command (wParam the command id) and the close request.
constexpr uint32_t QX_WM_COMMAND = 0x0111;
constexpr uint32_t QX_WM_CLOSE = 0x0010;

enum FrameTextOp : int {
    FRAMEOP_DO_ACTION = 1,            // a: action number of the main window
    FRAMEOP_SET_SCROLL_IN_MY_LOG,     // a: 1 on, 0 off (saved by the window)
    FRAMEOP_SET_RUN_SP_SWITCHING,     // a: 1 / 0
    FRAMEOP_SET_CUT_NUMBERS_DISABLED, // a: 1 / 0
    FRAMEOP_SET_TEXT_COMMAND_TIPS,    // a: 1 / 0
    FRAMEOP_GET_TEXT_COMMAND_TIPS,    // answers 1 when the tips are on
    FRAMEOP_SET_ALWAYS_ON_TOP,        // a: 1 / 0
    FRAMEOP_SET_HIDE_ODX,             // a: 1 / 0, on the rate window when it exists
    FRAMEOP_IS_BLOCK_CARET,           // answers 1 while the block caret is on
    FRAMEOP_SET_DONT_MUTE_MIC,        // a: 1 / 0
    FRAMEOP_SET_DONT_MUTE_MIC_PLAYING,// a: 1 / 0
    FRAMEOP_SHOW_REPEAT_SETTINGS,     // a: 1 selects the delay edit
    FRAMEOP_SHOW_WWV,
    FRAMEOP_SHOW_WCY,
    FRAMEOP_SHOW_REMOTE_DIALOG,
    FRAMEOP_REQUEST_RESTART,
    FRAMEOP_WIZZ_WINDOW,              // a: window index
    FRAMEOP_IS_INTERLOCK_ENABLED,
    FRAMEOP_RUN_CONVERT_MP3,
    FRAMEOP_COUNTDOWN_TIMER,          // a: hours, b: minutes, c: start flag; d: reference time
    FRAMEOP_KEYBOARD_SWITCH,          // answers 1 when the chooser ran
    FRAMEOP_REPAINT,
    FRAMEOP_IS_REPORT_OPEN,           // answers 1 while a report dialog is open
    FRAMEOP_STATUS_MESSAGE,           // a: string id, b: status kind
    FRAMEOP_IS_SHIFT_DOWN,            // answers 1 while Shift is held down
    FRAMEOP_CHILD_MESSAGE,            // a: window index, b: post, c: message, d: wParam
};

using FrameTextCommandHandler = std::function<int(int op, int64_t a, int64_t b, int64_t c, int64_t d)>;
void FRAME_setTextCommandHandler(FrameTextCommandHandler handler);
int FRAME_textCommandOp(int op, int64_t a = 0, int64_t b = 0, int64_t c = 0, int64_t d = 0);

// Posted WM_COMMAND with the menu command id.
void FRAME_postCommand(unsigned commandId);
// CQxFrame::MessageToChildWindow (index, post 1 or send 0, message, wParam, lParam 0);
// nothing when the window does not exist.
void FRAME_messageToChildWindow(int index, int post, uint32_t message, uintptr_t wParam);

// A one-line text asked of the user (title, prompt, value in and out, upper-case only);
// false on Cancel or without a window.
using FrameAskStringHandler =
    std::function<bool(const std::string& title, const std::string& prompt, std::string& value, bool upper)>;
void FRAME_setAskStringHandler(FrameAskStringHandler handler);
bool FRAME_askString(const std::string& title, const std::string& prompt, std::string& value, bool upper);
