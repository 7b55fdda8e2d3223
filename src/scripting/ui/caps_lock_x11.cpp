/*
 * Reads and switches Caps Lock through XKB on the caller's display; without QX_HAVE_X11 the same
 * functions are stubs that read off and do nothing.
 */
#include "scripting/ui/caps_lock_x11.h"

#ifdef QX_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

bool CAPSLOCK_isOn(void* display)
{
    if (!display)
        return false;
    XkbStateRec state{};
    if (XkbGetState(static_cast<Display*>(display), XkbUseCoreKbd, &state) != Success)
        return false;
    // locked_mods holds locked modifiers only, not keys merely held down.
    return (state.locked_mods & LockMask) != 0;
}

void CAPSLOCK_set(void* display, bool on)
{
    if (!display)
        return;
    auto* d = static_cast<Display*>(display);
    // The mask names LockMask alone, so Num Lock and other locks keep their state.
    XkbLockModifiers(d, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    // The server has the change before anyone reads the state again.
    XSync(d, False);
}

#else

bool CAPSLOCK_isOn(void*) { return false; }
void CAPSLOCK_set(void*, bool) {}

#endif
