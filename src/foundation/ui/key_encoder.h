// Turns a Qt key event into the program's key code and modifier mask: a character as
// typed, 256 + the virtual-key code for keys without a character or pressed with Ctrl or
// Alt, 555 and 557 for the keypad '+' and '-'; Shift 1, Alt 2, Ctrl 4 (AltGr is both);
// 0x8000 alone marks a Shift-keypad digit meant for the secondary radio.
// The virtual-key codes are those the key tables and settings store; one table maps Qt
// keys to them.
#pragma once

class QKeyEvent;

namespace qxui {

struct tagENCODED_KEY {
    int code = -1; // -1: the event carries no key of ours (a lone modifier)
    int modifiers = 0;
};

// The virtual-key code of a Qt key, 0 when it has none.
int virtualKeyOf(int qtKey, bool keypad);
tagENCODED_KEY encodeKey(const QKeyEvent& event);
// The digit '0'..'9' of a numeric-keypad key that arrives as a navigation key because
// Shift is held (Insert is 0, End 1 ... Page Up 9); 0 for any other key.
int shiftedKeypadDigit(const QKeyEvent& event);

} // namespace qxui
