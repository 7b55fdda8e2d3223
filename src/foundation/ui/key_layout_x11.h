// The letter a key carries in the keyboard layout in use, read from the X display's XKB
// keymap: the key's first level in the event's group, whatever Shift or AltGr made of it
// (AltGr+E types a euro sign on a French or German keyboard, yet it is AltGr+E).
#pragma once

// 'A'..'Z' for the key of that X key code with that X state (its group), 0 when the key
// carries no Latin letter there or the program has no X display.
int KEYLAYOUT_baseLetter(unsigned keycode, unsigned nativeState);
