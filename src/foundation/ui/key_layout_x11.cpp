#include "foundation/ui/key_layout_x11.h"

#ifdef QX_HAVE_X11
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>

int KEYLAYOUT_baseLetter(unsigned keycode, unsigned nativeState)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || keycode < 8 || keycode > 255)
        return 0;
    // Asked of the server each time: Xlib's own copy of the keymap is not told of a layout
    // switched since (Qt reads the events), and this runs only for Alt, Ctrl and AltGr keys.
    int perKey = 0;
    KeySym* syms = XGetKeyboardMapping(display, KeyCode(keycode), 1, &perKey);
    if (!syms)
        return 0;
    // Two columns per group in the core mapping: the first of the event's group, if it has one.
    const int group = int((nativeState >> 13) & 3);
    const KeySym sym = group * 2 < perKey ? syms[group * 2] : syms[0];
    XFree(syms);
    if (sym >= XK_a && sym <= XK_z)
        return int('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z)
        return int('A' + (sym - XK_A));
    return 0;
}

#else

int KEYLAYOUT_baseLetter(unsigned, unsigned) { return 0; }

#endif
