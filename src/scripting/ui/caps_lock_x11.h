// Caps Lock on an X display through XKB: its lock state, and locking or unlocking it for
// the whole display. The display is the program's own X connection (an Xlib Display*);
// without one (no X, Wayland-native, offscreen) it reads off and switching does nothing.
#pragma once

bool CAPSLOCK_isOn(void* display);
void CAPSLOCK_set(void* display, bool on);
