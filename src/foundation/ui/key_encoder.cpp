#include "foundation/ui/key_encoder.h"

#include "foundation/ui/key_layout_x11.h"
#include "foundation/key_codes.h"

#include <QKeyEvent>

namespace qxui {

namespace {
struct KeyMap {
    int qt, vk;
};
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
const KeyMap kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B}, {Qt::Key_Minus, 0x6D}, {Qt::Key_Period, 0x6E},
    {Qt::Key_Slash, 0x6F}, {Qt::Key_Enter, 0x0D},
};

bool isNavigationVk(int vk)
{
    return (vk >= 0x21 && vk <= 0x2F) || (vk >= 0x70 && vk <= 0x7B) || vk == 0x13 || vk == 0x91;
}

// The digit row, Space and the punctuation keys of the main block by their place: X key
// codes (the same whatever the layout) with the virtual-key codes of the US keyboard's keys
// there. Alt+/ is the key right of the full stop on a French or German keyboard too, where
// it types '!' or '-', and AltGr+1 the key left of 2, where it types a superscript.
struct KeyPlace {
    unsigned keycode;
    int vk;
};
const KeyPlace kPlaces[] = {
    {10, '1'},  {11, '2'},  {12, '3'},  {13, '4'},  {14, '5'},  {15, '6'},  {16, '7'},  {17, '8'},
    {18, '9'},  {19, '0'},  {20, 0xBD}, {21, 0xBB}, {34, 0xDB}, {35, 0xDD}, {47, 0xBA}, {48, 0xDE},
    {49, 0xC0}, {51, 0xDC}, {59, 0xBC}, {60, 0xBE}, {61, 0xBF}, {65, 0x20}, {94, 0xE2},
};

// The virtual key of a key pressed with Alt, Ctrl or AltGr, named as the hot keys name it:
// by the letter the layout prints on it (the M of a French keyboard lies where a US one has
// its semicolon), else by its place; 0 for a key that is neither, or an event that did not
// come from the keyboard (no native key code).
int placedVirtualKey(const QKeyEvent& event)
{
    const unsigned keycode = event.nativeScanCode();
    if (!keycode)
        return 0;
    if (const int letter = KEYLAYOUT_baseLetter(keycode, event.nativeModifiers()))
        return letter;
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) // no keymap to ask: Qt's letter
        return event.key();
    for (const KeyPlace& k : kPlaces)
        if (k.keycode == keycode)
            return k.vk;
    return 0;
}
} // namespace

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
    if (m & Qt::GroupSwitchModifier) mask |= KEYMOD_ALT | KEYMOD_CTRL;
    if (key == Qt::Key_Escape) {
        out.code = 27;
        return out;
    }
    const bool ctrlOrAlt = mask & (KEYMOD_ALT | KEYMOD_CTRL);
    int vk = virtualKeyOf(key, keypad);
    if (ctrlOrAlt && !keypad)
        if (const int placed = placedVirtualKey(event))
            vk = placed;
    if (keypad && !ctrlOrAlt && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        out.code = key == Qt::Key_Plus ? KEY_NUMPAD_PLUS_CHAR : KEY_NUMPAD_MINUS_CHAR;
        out.modifiers = key == Qt::Key_Plus && (mask & KEYMOD_SHIFT) ? KEYMOD_SHIFT : 0;
        return out;
    }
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
    // Shift counts with letters, Space and the control keys. A digit or a sign the layout
    // types with Shift ('+' on a US or French keyboard, '*' and '=' on a German one) is the
    // same key as where it needs none, and as its keypad twin.
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    out.modifiers = (mask & KEYMOD_SHIFT) && (letter || c <= ' ') ? KEYMOD_SHIFT : 0;
    return out;
}

} // namespace qxui
