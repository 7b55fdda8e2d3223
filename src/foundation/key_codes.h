// Key codes as the key-redefinition, script-binding and key-forwarding code store them: a
// character key is its character, a key without one (or with Ctrl or Alt) is 256 + its
// virtual-key code, the keypad "+" and "-" typed as characters are 512 + the character.
// Their names for menus and dialogs, the keypad digits with Num Lock off, and which keys
// a dialog passes on to the main window.
#pragma once
#include <cstdint>
#include <string>

enum : int {
    KEYMOD_SHIFT = 1,
    KEYMOD_ALT = 2,
    KEYMOD_CTRL = 4, // Alt and Ctrl together stand for AltGr
    KEY_FOR_SECONDARY_RADIO = 0x8000,

    KEY_VIRTUAL = 256,
    KEY_NUMPAD_CHAR = 512,
    KEY_F1 = 368,
    KEY_F12 = 379,
    KEY_INSERT = 301,
    KEY_DELETE = 302,
    KEY_PAGE_UP = 289,
    KEY_PAGE_DOWN = 290,
    KEY_END = 291,
    KEY_HOME = 292,
    KEY_LEFT = 293,
    KEY_UP = 294,
    KEY_RIGHT = 295,
    KEY_DOWN = 296,
    KEY_PAUSE = 275,
    KEY_CTRL_BREAK = 259,
    KEY_SCROLL_LOCK = 401,
    KEY_EQUALS = 443,
    KEY_NUMPAD_PLUS = 363,
    KEY_NUMPAD_PLUS_CHAR = 555,
    KEY_NUMPAD_MINUS_CHAR = 557,
};

// Virtual-key codes the key tables are written with.
enum : int {
    VK_TAB = 0x09, VK_RETURN = 0x0D, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_CLEAR = 0x0C, VK_F1 = 0x70, VK_F12 = 0x7B,
};

// Window messages a dialog's keys arrive in.
enum : uint32_t { WM_KEYDOWN = 0x0100, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_HELP_F1 = 0x004D };

// "CTRL + F1", "ALTGR + F1", "SHIFT + PAGE UP", "A"...; without modifiers when asked.
void TOOLS_getKeyName(int key, int modifiers, std::string& out, int noModifier);

// The digit a keypad key carries with Num Lock off ('0' to '9'), else 0.
char TOOLS_getKeypadDigit(int virtualKey, int scanCode);

// A key message of a dialog; modifiers is the keyboard's Shift/Alt/Ctrl state when it came.
struct tagKEY_MESSAGE {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    int modifiers = 0;
};

// 1 when the message is a main-window shortcut that a dialog passes on (F1 to F7, Insert
// and "+", plain or with Shift; Alt+K, Alt+F9, Alt+F10).
int TOOLS_isForwardedFunctionKey(const tagKEY_MESSAGE& message);
// Posts such a message, unchanged, to the main window and returns 1. Otherwise nothing is
// posted; the result is 1 for the dialog manager's F1 message, else 0.
int TOOLS_forwardFunctionKeys(const tagKEY_MESSAGE& message);
