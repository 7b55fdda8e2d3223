/*
 * Turns key messages into codes, codes into actions, and the keyer's pending text into what the
 * typing box shows. KBDMODE_encodeKey runs first, and its code and modifier mask feed
 * KBDMODE_decide, which performs nothing itself but returns the action for the caller to carry
 * out. KBDMODE_visibleText and KBDMODE_composeBox form the display side. No state is kept here:
 * the caller owns the history and supplies the transmit state.
 */
#include "keying/keyboard_mode.h"

#include "keying/cw/morse_keyer.h"
#include "rules/rules_tables.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int kKbdEscape = 27, kKbdEnter = 13, kKbdBackspace = 8, kKbdSpace = 32;
constexpr int kKbdMaxSendable = 128;
constexpr int kKbdAltC = KEY_VIRTUAL + 'C', kKbdAltK = KEY_VIRTUAL + 'K';
constexpr int kKbdAltF9 = KEY_VIRTUAL + 0x78, kKbdAltF10 = KEY_VIRTUAL + 0x79;
constexpr int kKbdCtrlEnter = KEY_VIRTUAL + int(VK_RETURN), kKbdCtrlM = KEY_VIRTUAL + 'M';
constexpr int kKbdVkPause = 0x13, kKbdVkScrollLock = 0x91, kKbdVkSpace = 0x20;
constexpr int kKbdVkNavFirst = 0x21, kKbdVkNavLast = 0x2F;
// CW leaves its own blank and Backspace sends the error sign the operators use.
constexpr const char* kKbdCwBackspaceText = " I I ";
constexpr const char* kKbdSendable = "?/.,;:'";
constexpr const char* kKbdRttySendable = "<* =>@%,.+)&:;\"$?#!/-'(";

// An item the progress text leaves out starts with an even control byte and ends with the
// odd one after it.
constexpr unsigned char kKbdItemFirst = 0xA0, kKbdItemLast = 0xAF;

// Drops other state bits, because KBDMODE_decide compares the mask for equality.
int kbdModifiersOf(int state) { return state & (KEYMOD_SHIFT | KEYMOD_ALT | KEYMOD_CTRL); }

// These codes are 256 plus the virtual key: F1 is 256 + 112 = 368 and Insert is 256 + 45 = 301, as
// KBDMODE_encodeKey produces them.
bool kbdIsMessageKey(int code) { return code == KEYER_KEY_INSERT || (code >= KEYER_KEY_F1 && code <= KEYER_KEY_F7); }

} // namespace

int KBDMODE_encodeKey(const tagKEY_MESSAGE& message, int* code, int* modifiers)
{
    const int state = kbdModifiersOf(message.modifiers);
    const int key = int(message.wParam);
    switch (message.message) {
    case WM_CHAR:
        *code = key;
        // A character typed with Ctrl is a control character; Escape counts as unmodified.
        *modifiers = (state & KEYMOD_CTRL) || key == kKbdEscape ? 0 : state & KEYMOD_SHIFT;
        return KBDMODE_KEY_CODE;
    case WM_KEYDOWN:
        *modifiers = state;
        if (state & (KEYMOD_CTRL | KEYMOD_ALT)) {
            *code = KEY_VIRTUAL + key;
            return KBDMODE_KEY_CODE;
        }
        // The offset keeps these keys apart from characters with the same number: Page Up is 0x21,
        // which is also "!".
        if ((key >= VK_F1 && key <= VK_F12) || (key >= kKbdVkNavFirst && key <= kKbdVkNavLast) || key == kKbdVkPause ||
            key == kKbdVkScrollLock) {
            *code = KEY_VIRTUAL + key;
            return KBDMODE_KEY_CODE;
        }
        if (key == kKbdVkSpace) {
            *code = kKbdSpace;
            return KBDMODE_KEY_CODE;
        }
        return KBDMODE_KEY_PASS; // its character comes on its own
    case WM_SYSKEYDOWN:
        // Alt pressed alone keeps its bare virtual code and no modifier, so it matches none of the
        // Alt combinations.
        if (key == VK_MENU) {
            *code = VK_MENU;
            *modifiers = 0;
        } else {
            *code = KEY_VIRTUAL + key;
            *modifiers = state;
        }
        return KBDMODE_KEY_CODE;
    case WM_HELP_F1:
        return KBDMODE_KEY_CONSUME;
    default:
        return KBDMODE_KEY_PASS;
    }
}

bool KBDMODE_isSendable(int code, int mode)
{
    // Refusing 0 is essential: strchr would find the string's terminator and report it as
    // sendable. The upper bound also keeps isalnum within its valid range.
    if (code <= 0 || code > kKbdMaxSendable)
        return false;
    if (std::isalnum(code) || std::strchr(kKbdSendable, code))
        return true;
    return mode == QX_MODE_RTTY && std::strchr(kKbdRttySendable, code);
}

bool KBDMODE_isRemappable(int code) { return code != '?' && code != '/'; }

tagKBDMODE_ACTION KBDMODE_decide(int code, int modifiers, int mode, const tagKBDMODE_STATE& state)
{
    tagKBDMODE_ACTION out;
    const bool cw = mode == QX_MODE_CW, rtty = mode == QX_MODE_RTTY;
    // Exact comparison means Ctrl+Alt or Shift+Alt matches neither this branch nor the next and
    // stays with the dialog.
    if (modifiers == KEYMOD_ALT) {
        if (code == kKbdAltC)
            out.action = KBDMODE_OPEN_MORE_MESSAGES;
        else if (code == kKbdAltK)
            out.action = KBDMODE_CLOSE;
        else if (cw && code == kKbdAltF9)
            out.action = KBDMODE_SPEED_DOWN;
        else if (cw && code == kKbdAltF10)
            out.action = KBDMODE_SPEED_UP;
        return out;
    }
    if (modifiers == KEYMOD_CTRL) {
        if (rtty && (code == kKbdCtrlEnter || code == kKbdCtrlM)) {
            out.action = KBDMODE_SEND_TEXT;
            out.text = "\r";
        }
        return out;
    }
    if (modifiers != 0 && modifiers != KEYMOD_SHIFT)
        return out;
    // This test comes first, so the mode decides what "+" and "=" do: RTTY lists both as sendable
    // and sends them as text, while in CW they fall through and play the PLUS message.
    if (KBDMODE_isSendable(code, mode)) {
        out.action = KBDMODE_SEND_TEXT;
        out.text = std::string(1, char(std::toupper(code)));
    } else if (code == '+' || code == '=') {
        out.action = KBDMODE_PLAY_MESSAGE;
        out.key = KEYER_KEY_PLUS;
    } else if (code == kKbdBackspace && cw) {
        out.action = KBDMODE_SEND_TEXT;
        out.text = kKbdCwBackspaceText;
    } else if (code == kKbdEscape) {
        // Escape first ends what is being sent and closes the window only when there is nothing to
        // end. In RTTY, transmitting with an empty buffer therefore closes it.
        if (cw && state.transmitting)
            out.action = KBDMODE_STOP_CW;
        else if (rtty && state.transmitting && !state.rttyBufferEmpty)
            out.action = KBDMODE_FLUSH_RTTY;
        else
            out.action = KBDMODE_CLOSE;
    } else if (kbdIsMessageKey(code)) {
        out.action = KBDMODE_PLAY_MESSAGE;
        out.key = code;
    } else if (code == kKbdSpace) {
        out.action = KBDMODE_SEND_TEXT;
        out.text = " ";
    } else if (code == kKbdEnter) {
        out.action = KBDMODE_CLOSE;
    }
    return out;
}

std::string KBDMODE_visibleText(const std::string& pending)
{
    std::string out;
    bool open = false;
    for (size_t i = 0; i < pending.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(pending[i]);
        if (c >= kKbdItemFirst && c <= kKbdItemLast) {
            if ((c & 1) == 0) {
                open = true;
                continue;
            }
            // An end byte without its start means the front of the item has already left the
            // buffer, so everything collected so far was item content. "UN", 0xA1, " TU" thus
            // shows just "TU".
            if (open)
                open = false;
            else
                out.clear();
            if (i + 1 < pending.size() && pending[i + 1] == ' ')
                ++i;
        } else if (c >= 32 && c <= 127 && !open) {
            out += char(c);
        }
    }
    return out;
}

std::string KBDMODE_composeBox(std::string& history, const std::string& visible)
{
    std::string shown = history + visible;
    // Only the history is trimmed, never the pending text. With 48 sent and 5 pending characters
    // the total is 53, so three sent ones go and 45 remain in the caller's history.
    while (shown.size() > KBDMODE_BOX_CHARS && !history.empty()) {
        history.erase(0, 1);
        shown.erase(0, 1);
    }
    return shown;
}
