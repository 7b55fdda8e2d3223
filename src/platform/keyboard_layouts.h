// The desktop's keyboard layouts, standing in for the system's layout list: on X11 the XKB
// layouts of the display (its groups, in group order), each named by a three-letter
// language abbreviation and a language name from our own table, the active one, and
// switching by locking another group for the whole display. Without an X display (no
// DISPLAY, a Wayland-only session, no XKB) there are no layouts and nothing switches.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct KeyboardLayout {
    std::string layout;       // XKB name, such as "us" or "de"
    std::string abbreviation; // "ENU", "DEU"
    std::string languageName; // "English (United States)"
};

// The abbreviation and language name of an XKB layout name; a layout our table does not
// know gets its own name, upper case and cut to three letters, and its name as language.
KeyboardLayout keyboardLayoutFromName(std::string_view layout);

// The layout names in group order from the root window's rules names (rules, model,
// layouts, variants, options, NUL-separated, the layouts comma-separated).
std::vector<std::string> xkbLayoutsFromRulesNames(std::string_view rulesNames);
// The same from a keymap's symbols name, such as "pc+us+de:2+fr:3+inet(evdev)".
std::vector<std::string> xkbLayoutsFromSymbols(std::string_view symbols);

std::vector<KeyboardLayout> keyboardLayouts();
// The index of the active layout, -1 when there is none.
int activeKeyboardLayout();
// Makes the layout of that index active; true when the display then reports it active.
bool activateKeyboardLayout(int index);

} // namespace platform
