/*
 * Turns stored key codes into display names and decides which key messages of a dialog go on to
 * the main window. For the second task, candidate() first converts the message to a stored code,
 * and the forwarding test then compares that code and its modifiers. The converted code serves
 * only this test; what gets posted is the original message.
 */
#include "foundation/key_codes.h"

#include "platform/post_queue.h"

namespace {

// Gives null for a code without a fixed name, which lets the caller fall back to the character
// itself. Several keys are listed twice because they can be stored as a character or as a virtual
// key: Tab is 9 or 256 + 9 = 265.
const char* keyName(int key)
{
    switch (key) {
    case 8: case 264: return "BACKSPC";
    case 9: case 265: return "TAB";
    case 13: case 269: return "RETURN";
    case 27: return "ESC";
    case 32: case 288: return "SPACE";
    case 43: case KEY_NUMPAD_PLUS: return "PLUS";
    case KEY_CTRL_BREAK: case KEY_PAUSE: return "PAUSE";
    case KEY_PAGE_UP: return "PAGE UP";
    case KEY_PAGE_DOWN: return "PAGE DOWN";
    case KEY_END: return "END";
    case KEY_HOME: return "HOME";
    case KEY_LEFT: return "LEFT ARROW";
    case KEY_UP: return "UP ARROW";
    case KEY_RIGHT: return "RIGHT ARROW";
    case KEY_DOWN: return "DOWN ARROW";
    case KEY_INSERT: return "INSERT";
    case KEY_DELETE: return "DEL";
    case KEY_SCROLL_LOCK: return "SCROLL LOCK";
    case KEY_EQUALS: return "=";
    case KEY_NUMPAD_PLUS_CHAR: return "+ (NUMPAD)";
    case KEY_NUMPAD_MINUS_CHAR: return "- (NUMPAD)";
    default: return nullptr;
    }
}

// The key and modifiers a message stands for; false when it is no candidate.
bool candidate(const tagKEY_MESSAGE& m, int& key, int& modifiers)
{
    key = int(m.wParam);
    modifiers = m.modifiers;
    switch (m.message) {
    case WM_CHAR:
        // The character already reflects Ctrl and Alt, so a "+" typed with AltGr counts as a plain
        // one.
        modifiers &= KEYMOD_SHIFT;
        return true;
    case WM_KEYDOWN:
        // Keys that pass here get the virtual-key offset: F1 is 112 + 256 = 368, which is KEY_F1.
        // Other keys, apart from Return, are refused, so a "+" is taken once, from its WM_CHAR,
        // and not from its key press too.
        if ((modifiers & (KEYMOD_ALT | KEYMOD_CTRL)) || (key >= VK_F1 && key <= VK_F12) || key == VK_INSERT ||
            key == VK_ESCAPE || key == VK_TAB) {
            key += KEY_VIRTUAL;
            return true;
        }
        return key == VK_RETURN;
    case WM_SYSKEYDOWN:
        // Alt pressed by itself is no shortcut.
        if (key == VK_MENU)
            return false;
        key += KEY_VIRTUAL;
        return true;
    default:
        return false;
    }
}

} // namespace

void TOOLS_getKeyName(int key, int modifiers, std::string& out, int noModifier)
{
    out.clear();
    if (!noModifier) {
        // Shift is not named together with AltGr.
        if ((modifiers & KEYMOD_ALT) && (modifiers & KEYMOD_CTRL)) {
            out = "ALTGR + ";
        } else {
            if (modifiers & KEYMOD_SHIFT)
                out += "SHIFT + ";
            if (modifiers & KEYMOD_ALT)
                out += "ALT + ";
            if (modifiers & KEYMOD_CTRL)
                out += "CTRL + ";
        }
    }
    // Code 370 gives "F3". In the last fallback the cast to char keeps the low byte, so a virtual
    // letter key such as 256 + 'K' = 331 still shows as "K".
    if (key >= KEY_F1 && key <= KEY_F12)
        out += "F" + std::to_string(key - KEY_F1 + 1);
    else if (const char* name = keyName(key))
        out += name;
    else
        out += char(key);
}

char TOOLS_getKeypadDigit(int virtualKey, int scanCode)
{
    static const struct {
        int key, scan;
        char digit;
    } kPairs[] = {
        {VK_INSERT, 82, '0'}, {VK_END, 79, '1'}, {VK_DOWN, 80, '2'}, {VK_NEXT, 81, '3'}, {VK_LEFT, 75, '4'},
        {VK_CLEAR, 76, '5'}, {VK_RIGHT, 77, '6'}, {VK_HOME, 71, '7'}, {VK_UP, 72, '8'}, {VK_PRIOR, 73, '9'},
    };
    // Both codes must match; a listed virtual key with another scan code gives 0.
    for (const auto& pair : kPairs)
        if (pair.key == virtualKey && pair.scan == scanCode)
            return pair.digit;
    return 0;
}

int TOOLS_isForwardedFunctionKey(const tagKEY_MESSAGE& message)
{
    int key, modifiers;
    if (!candidate(message, key, modifiers))
        return 0;
    if (modifiers == 0 || modifiers == KEYMOD_SHIFT)
        return (key >= KEY_F1 && key <= KEY_F1 + 6) || key == KEY_INSERT || key == '+';
    if (modifiers == KEYMOD_ALT)
        return key == KEY_VIRTUAL + 'K' || key == KEY_F1 + 8 || key == KEY_F1 + 9;
    return 0;
}

int TOOLS_forwardFunctionKeys(const tagKEY_MESSAGE& message)
{
    if (!TOOLS_isForwardedFunctionKey(message))
        return message.message == WM_HELP_F1 ? 1 : 0;
    platform::postMessage(message.message, message.wParam, message.lParam);
    return 1;
}
