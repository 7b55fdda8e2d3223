// Keyboard mode: the operator types and the keyer sends each character at once. What the
// keyboard-mode window does with a key is decided here, without the toolkit: the key
// message becomes the program's key code and modifier mask (characters as typed, 256 +
// virtual key for keys without one or with Ctrl or Alt), and the code becomes one action.
// Also the part of the Morse engine's display text that the window shows.
#pragma once
#include "foundation/key_codes.h"

#include <string>

// What KBDMODE_encodeKey made of a key message.
enum : int {
    KBDMODE_KEY_PASS = 0,    // not a key of ours: the dialog handles the message
    KBDMODE_KEY_CODE = 1,    // code and modifiers are set
    KBDMODE_KEY_CONSUME = 2, // swallowed (the F1 help request)
};

// A WM_CHAR, WM_KEYDOWN or WM_SYSKEYDOWN message (wParam the character or the virtual key,
// modifiers the Shift/Alt/Ctrl state) into code and modifiers.
int KBDMODE_encodeKey(const tagKEY_MESSAGE& message, int* code, int* modifiers);

// A character the keyer of the mode sends as typed (its upper-case form).
bool KBDMODE_isSendable(int code, int mode);

// The key redefinitions apply in keyboard mode to every key but "?" and "/".
bool KBDMODE_isRemappable(int code);

enum : int {
    KBDMODE_BASE = 0,          // left to the dialog
    KBDMODE_SEND_TEXT,         // text sent at once; consumed
    KBDMODE_PLAY_MESSAGE,      // message key played (message hook first); consumed
    KBDMODE_OPEN_MORE_MESSAGES, // the additional messages, modally; consumed
    KBDMODE_CLOSE,             // the window closes as with its default button
    KBDMODE_SPEED_DOWN,        // CW speed down, then the dialog
    KBDMODE_SPEED_UP,          // CW speed up, then the dialog
    KBDMODE_STOP_CW,           // the keyer stops; consumed
    KBDMODE_FLUSH_RTTY,        // the RTTY buffers are emptied; consumed
};

struct tagKBDMODE_ACTION {
    int action = KBDMODE_BASE;
    std::string text; // KBDMODE_SEND_TEXT
    int key = 0;      // KBDMODE_PLAY_MESSAGE
};

// The station's state an Escape looks at.
struct tagKBDMODE_STATE {
    bool transmitting = false;   // the station transmits
    bool rttyBufferEmpty = true; // the RTTY keyer has no character outstanding
};

// The action of a key (after the script bindings and the redefinitions) in a mode.
tagKBDMODE_ACTION KBDMODE_decide(int code, int modifiers, int mode, const tagKBDMODE_STATE& state);

// The visible part of the text the keyer still has to send: control items between an even
// byte 0xA0-0xAE and the odd byte after it are left out, with one blank after them.
std::string KBDMODE_visibleText(const std::string& pending);

// The typing box: the history of sent characters and the visible pending text, at most
// 50 characters; the oldest sent characters go first (and leave the history).
constexpr size_t KBDMODE_BOX_CHARS = 50;
std::string KBDMODE_composeBox(std::string& history, const std::string& visible);
