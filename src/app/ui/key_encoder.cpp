/*
 * Translates Qt key events into the program's key codes: a plain character code, or KEY_VIRTUAL
 * plus a virtual-key number, together with a mask of modifiers. encodeKey builds the mask, asks
 * virtualKeyOf for the number and then decides between the two forms. shiftedKeypadDigit answers a
 * separate question, which the entry window asks before encodeKey. The functions keep no state, so
 * the same event gives the same result each time.
 */
#include "app/ui/key_encoder.h"

#include "foundation/key_codes.h"

#include <QKeyEvent>

namespace qxui {

namespace {
// The second member is a virtual-key number in kKeys and kKeypad, but a character in the table of
// shiftedKeypadDigit.
struct KeyMap {
    int qt, vk;
};
// Qt reports a shifted character as a key of its own, so both characters of a key carry one
// number: Key_Semicolon and Key_Colon both give 0xBA. The pairs follow the US layout.
const KeyMap kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09}, {Qt::Key_Backtab, 0x09}, {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Pause, 0x13}, {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20}, {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24}, {Qt::Key_Left, 0x25}, {Qt::Key_Up, 0x26}, {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28}, {Qt::Key_Select, 0x29}, {Qt::Key_Print, 0x2A}, {Qt::Key_Execute, 0x2B},
    {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E}, {Qt::Key_Help, 0x2F}, {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA}, {Qt::Key_Equal, 0xBB}, {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC}, {Qt::Key_Less, 0xBC}, {Qt::Key_Minus, 0xBD}, {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE}, {Qt::Key_Greater, 0xBE}, {Qt::Key_Slash, 0xBF}, {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC}, {Qt::Key_Bar, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},
};
// Searched before kKeys for keypad keys, so the keypad minus gives 0x6D and the main one 0xBD. A
// keypad key not listed here, such as Home, falls through to the common table.
const KeyMap kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B}, {Qt::Key_Minus, 0x6D}, {Qt::Key_Period, 0x6E},
    {Qt::Key_Slash, 0x6F}, {Qt::Key_Enter, 0x0D},
};

bool isNavigationVk(int vk)
{
    // Covers Page Up to Help, F1 to F12, Pause and Scroll Lock. Space, 0x20, lies just below the
    // first range and so stays a character unless Ctrl or Alt is held.
    return (vk >= 0x21 && vk <= 0x2F) || (vk >= 0x70 && vk <= 0x7B) || vk == 0x13 || vk == 0x91;
}
} // namespace

// Returns 0 for a key without a number, which encodeKey takes as "not a virtual key". F5, for
// example, gives 0x70 + 4 = 0x74.
int virtualKeyOf(int key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0x60 + (key - Qt::Key_0);
        for (const KeyMap& k : kKeypad)
            if (k.qt == key)
                return k.vk;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // the same codes
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const KeyMap& k : kKeys)
        if (k.qt == key)
            return k.vk;
    return 0;
}

int shiftedKeypadDigit(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    // With Shift held the keypad reports its navigation keys, so the digit is recovered from them:
    // Shift with keypad End gives '1'. With Ctrl or Alt the press is left to encodeKey.
    if (!(m & Qt::KeypadModifier) || !(m & Qt::ShiftModifier) || (m & (Qt::ControlModifier | Qt::AltModifier)))
        return 0;
    static const KeyMap kDigits[] = {
        {Qt::Key_Insert, '0'}, {Qt::Key_End, '1'},   {Qt::Key_Down, '2'}, {Qt::Key_PageDown, '3'},
        {Qt::Key_Left, '4'},   {Qt::Key_Clear, '5'}, {Qt::Key_Right, '6'}, {Qt::Key_Home, '7'},
        {Qt::Key_Up, '8'},     {Qt::Key_PageUp, '9'},
    };
    for (const KeyMap& k : kDigits)
        if (k.qt == event.key())
            return k.vk;
    return 0;
}

tagENCODED_KEY encodeKey(const QKeyEvent& event)
{
    tagENCODED_KEY out;
    const Qt::KeyboardModifiers m = event.modifiers();
    const int key = event.key();
    const bool keypad = m & Qt::KeypadModifier;
    int mask = 0;
    if (m & Qt::ShiftModifier) mask |= KEYMOD_SHIFT;
    if (m & Qt::AltModifier) mask |= KEYMOD_ALT;
    if (m & Qt::ControlModifier) mask |= KEYMOD_CTRL;
    // AltGr counts as Alt and Ctrl together.
    if (m & Qt::GroupSwitchModifier) mask |= KEYMOD_ALT | KEYMOD_CTRL;
    if (key == Qt::Key_Escape) {
        out.code = 27;
        return out;
    }
    const int vk = virtualKeyOf(key, keypad);
    const bool ctrlOrAlt = mask & (KEYMOD_ALT | KEYMOD_CTRL);
    // Tested before the virtual keys so that keypad plus and minus keep codes of their own,
    // distinct from the main keys. Shift is reported for plus but dropped for minus.
    if (keypad && !ctrlOrAlt && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        out.code = key == Qt::Key_Plus ? KEY_NUMPAD_PLUS_CHAR : KEY_NUMPAD_MINUS_CHAR;
        out.modifiers = key == Qt::Key_Plus && (mask & KEYMOD_SHIFT) ? KEYMOD_SHIFT : 0;
        return out;
    }
    // Ctrl or Alt turns a key with a number into a virtual one: Ctrl+W becomes KEY_VIRTUAL + 0x57
    // with KEYMOD_CTRL, while a plain w goes on to the character part below.
    if (vk && (ctrlOrAlt || isNavigationVk(vk))) {
        if (vk == 0x12 || vk == 0x10 || vk == 0x11)
            return out;
        out.code = KEY_VIRTUAL + vk;
        out.modifiers = mask;
        return out;
    }
    // A character: the text the key typed, or the control character of the key.
    int c = 0;
    switch (key) {
    case Qt::Key_Backspace: c = 8; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: c = 9; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: c = 13; break;
    default: {
        // Text counts only when it is one character from 1 to 255. Otherwise the key itself
        // serves, in lower case without Shift: Key_A gives 97, and 65 with Shift.
        const QString text = event.text();
        if (text.size() == 1 && text[0].unicode() > 0 && text[0].unicode() < 256)
            c = text[0].unicode();
        else if (key >= 0x20 && key < 0x7F) // no text (synthetic events): the key is its character
            c = (mask & KEYMOD_SHIFT) ? key : QChar(key).toLower().unicode();
        break;
    }
    }
    if (c <= 0)
        return out;
    out.code = c;
    out.modifiers = (mask & KEYMOD_SHIFT) ? KEYMOD_SHIFT : 0;
    return out;
}

} // namespace qxui
