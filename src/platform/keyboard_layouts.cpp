/*
 * Turns the keyboard groups of an X server into a list of layouts with a language abbreviation and
 * name, and reads or switches the active one. The two parsers work on plain text and need no
 * display, while the public functions open a short-lived X connection for the length of one call.
 * Layout names come from the keymap's symbols name, or from the rules names when that yields
 * nothing, and are then looked up in a language table. An index stands for the zero-based XKB
 * group, so position in the list and group number must stay in step. Without X11 support the list
 * is empty and switching fails.
 */
#include "platform/keyboard_layouts.h"

#include <algorithm>
#include <cctype>

#ifdef QX_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {

// One table entry, found by an exact, case-sensitive match on the layout name without its variant.
struct KeyboardLanguageRow {
    const char* layout;
    const char* abbreviation;
    const char* name;
};

// XKB layout names and the Windows language abbreviations and names operators know them by.
const KeyboardLanguageRow kKeyboardLanguages[] = {
    {"us", "ENU", "English (United States)"},  {"gb", "ENG", "English (United Kingdom)"},
    {"au", "ENA", "English (Australia)"},      {"nz", "ENZ", "English (New Zealand)"},
    {"de", "DEU", "German (Germany)"},         {"at", "DEA", "German (Austria)"},
    {"ch", "DES", "German (Switzerland)"},     {"fr", "FRA", "French (France)"},
    {"be", "FRB", "French (Belgium)"},         {"ca", "FRC", "French (Canada)"},
    {"es", "ESN", "Spanish (Spain)"},          {"latam", "ESM", "Spanish (Mexico)"},
    {"it", "ITA", "Italian (Italy)"},          {"pt", "PTG", "Portuguese (Portugal)"},
    {"br", "PTB", "Portuguese (Brazil)"},      {"nl", "NLD", "Dutch (Netherlands)"},
    {"se", "SVE", "Swedish (Sweden)"},         {"no", "NOR", "Norwegian (Bokmal)"},
    {"dk", "DAN", "Danish (Denmark)"},         {"fi", "FIN", "Finnish (Finland)"},
    {"is", "ISL", "Icelandic (Iceland)"},      {"pl", "PLK", "Polish (Poland)"},
    {"cz", "CSY", "Czech (Czech Republic)"},   {"sk", "SKY", "Slovak (Slovakia)"},
    {"hu", "HUN", "Hungarian (Hungary)"},      {"ro", "ROM", "Romanian (Romania)"},
    {"bg", "BGR", "Bulgarian (Bulgaria)"},     {"ru", "RUS", "Russian (Russia)"},
    {"ua", "UKR", "Ukrainian (Ukraine)"},      {"by", "BEL", "Belarusian (Belarus)"},
    {"gr", "ELL", "Greek (Greece)"},           {"tr", "TRK", "Turkish (Turkey)"},
    {"hr", "HRV", "Croatian (Croatia)"},       {"si", "SLV", "Slovenian (Slovenia)"},
    {"rs", "SRB", "Serbian (Serbia)"},         {"mk", "MKI", "Macedonian (North Macedonia)"},
    {"al", "SQI", "Albanian (Albania)"},       {"lt", "LTH", "Lithuanian (Lithuania)"},
    {"lv", "LVI", "Latvian (Latvia)"},         {"ee", "ETI", "Estonian (Estonia)"},
    {"il", "HEB", "Hebrew (Israel)"},          {"ara", "ARA", "Arabic (Saudi Arabia)"},
    {"jp", "JPN", "Japanese (Japan)"},         {"kr", "KOR", "Korean (Korea)"},
    {"cn", "CHS", "Chinese (Simplified)"},     {"tw", "CHT", "Chinese (Traditional)"},
    {"th", "THA", "Thai (Thailand)"},          {"vn", "VIT", "Vietnamese (Vietnam)"},
    {"in", "HIN", "Hindi (India)"},
};

// XKB keeps at most four groups.
constexpr size_t kXkbMaxGroups = 4;

// Symbol files of a keymap that are options, not layouts.
bool keyboardIsOptionSymbols(std::string_view name)
{
    static const char* const options[] = {"pc", "inet", "group", "compose", "ctrl", "level3", "level5", "lv3",
                                          "altwin", "capslock", "keypad", "srvr_ctrl", "terminate", "eurosign",
                                          "kpdl", "nbsp", "shift", "caps", "rupeesign", "japan", "korean"};
    // Cuts a variant off before comparing, so "inet(evdev)" is tested as "inet".
    const std::string_view base = name.substr(0, name.find('('));
    for (const char* o : options)
        if (base == o)
            return true;
    // Catches keyboard models such as "pc105", which the list can't name one by one. The size test
    // must come before base[2] is read.
    return base.compare(0, 2, "pc") == 0 && base.size() > 2 && std::isdigit(static_cast<unsigned char>(base[2]));
}

// "us(intl)" is the layout "us".
std::string keyboardBaseLayout(std::string_view name) { return std::string(name.substr(0, name.find('('))); }

} // namespace

// A layout missing from the table still gets a usable entry: "dvorak" becomes abbreviation "DVO"
// with "dvorak" as its name.
KeyboardLayout keyboardLayoutFromName(std::string_view layout)
{
    for (const KeyboardLanguageRow& row : kKeyboardLanguages)
        if (layout == row.layout)
            return {std::string(layout), row.abbreviation, row.name};
    KeyboardLayout own{std::string(layout), std::string(layout.substr(0, 3)), std::string(layout)};
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : own.abbreviation)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return own;
}

// Takes the third NUL-separated field and splits it at commas, dropping variants:
// "evdev\0pc105\0us,de\0" gives "us" and "de". Text with fewer than two NULs gives an empty list.
std::vector<std::string> xkbLayoutsFromRulesNames(std::string_view rulesNames)
{
    // rules \0 model \0 layouts \0 variants \0 options
    std::vector<std::string> out;
    size_t at = 0;
    // Steps over the rules and model fields, leaving at on the first character of the layouts.
    for (int field = 0; field < 2; ++field) {
        at = rulesNames.find('\0', at);
        if (at == std::string_view::npos)
            return out;
        ++at;
    }
    std::string_view layouts = rulesNames.substr(at);
    layouts = layouts.substr(0, layouts.find('\0'));
    while (!layouts.empty() && out.size() < kXkbMaxGroups) {
        const size_t comma = layouts.find(',');
        const std::string_view one = layouts.substr(0, comma);
        if (!one.empty())
            out.push_back(keyboardBaseLayout(one));
        if (comma == std::string_view::npos)
            break;
        layouts.remove_prefix(comma + 1);
    }
    return out;
}

// Reads a keymap's symbols name, a chain of parts joined by '+' or '|'. For
// "pc+us+de:2+inet(evdev)", "pc" is skipped as an option, "us" takes group 1, "de:2" takes group
// 2, and "inet(evdev)" is dropped because the unnumbered layout has been found, giving "us" and
// "de".
std::vector<std::string> xkbLayoutsFromSymbols(std::string_view symbols)
{
    std::vector<std::string> groups(kXkbMaxGroups);
    bool first = true;
    while (!symbols.empty()) {
        const size_t plus = symbols.find_first_of("+|");
        std::string_view token = symbols.substr(0, plus);
        // The rest is advanced before the token is examined, so the continue statements below
        // can't loop forever on the same token.
        symbols = plus == std::string_view::npos ? std::string_view() : symbols.substr(plus + 1);
        // "de:2" names group 2; the one layout without a number is group 1.
        size_t group = 0;
        const size_t colon = token.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view number = token.substr(colon + 1);
            // Accepts a single digit from 1 to 4 only, which keeps the index into groups within
            // bounds.
            if (number.size() != 1 || number[0] < '1' || number[0] > char('0' + kXkbMaxGroups))
                continue;
            group = size_t(number[0] - '1');
            token = token.substr(0, colon);
        } else if (!first) {
            continue;
        }
        // Skipping here leaves first set, so a leading "pc" doesn't use up the place of the
        // unnumbered layout.
        if (token.empty() || keyboardIsOptionSymbols(token))
            continue;
        if (colon == std::string_view::npos)
            first = false;
        groups[group] = keyboardBaseLayout(token);
    }
    // Groups are numbered without gaps; the first empty one ends the list.
    std::vector<std::string> out;
    for (const std::string& g : groups) {
        if (g.empty())
            break;
        out.push_back(g);
    }
    return out;
}

#ifdef QX_HAVE_X11

namespace {

// Xlib ends the program on a protocol error unless a handler takes it; a refused request
// is only a failed switch here.
int keyboardIgnoreXError(Display*, XErrorEvent*) { return 0; }

// Owns one X connection and, while it lives, Xlib's error handler, which is shared by the whole
// process. Callers must check get() for null before using the other methods, since those pass the
// display straight to Xlib.
class KeyboardDisplay {
public:
    KeyboardDisplay()
    {
        // XkbOpenDisplay takes the version the program was built with and returns null when the
        // server can't be reached or has no compatible XKB.
        int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
        m_display = XkbOpenDisplay(nullptr, nullptr, nullptr, &major, &minor, &reason);
        if (m_display)
            m_previousHandler = XSetErrorHandler(keyboardIgnoreXError);
    }
    ~KeyboardDisplay()
    {
        if (!m_display)
            return;
        // Waits for the server's outstanding errors while the ignoring handler is still installed;
        // restoring the old handler first could let a late error end the program.
        XSync(m_display, False);
        XSetErrorHandler(m_previousHandler);
        XCloseDisplay(m_display);
    }
    // A copy would close the same display twice.
    KeyboardDisplay(const KeyboardDisplay&) = delete;
    KeyboardDisplay& operator=(const KeyboardDisplay&) = delete;

    Display* get() const { return m_display; }

    std::vector<std::string> layoutNames() const
    {
        // The loaded keymap's own name first: the rules names on the root window are what
        // the last setxkbmap wrote, which a keymap loaded another way leaves behind.
        std::vector<std::string> names = symbolsNames();
        if (names.empty())
            names = rulesNames();
        return names;
    }

    // The effective group, counted from 0, or -1 when the state can't be read.
    int activeGroup() const
    {
        XkbStateRec state{};
        if (XkbGetState(m_display, XkbUseCoreKbd, &state) != Success)
            return -1;
        return state.group;
    }

private:
    std::vector<std::string> rulesNames() const
    {
        std::vector<std::string> out;
        // True asks for the atom only if it already exists, so a server without the property gives
        // None and no new atom is created.
        const Atom atom = XInternAtom(m_display, "_XKB_RULES_NAMES", True);
        if (atom == None)
            return out;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length of 1024 counts 32-bit units, so up to 4096 bytes are read. The byte count
        // goes along to the parser because the value contains NULs, at which a C string would end.
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom, 0, 1024, False, XA_STRING, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 8)
            out = xkbLayoutsFromRulesNames(std::string_view(reinterpret_cast<const char*>(data), count));
        if (data)
            XFree(data);
        return out;
    }

    std::vector<std::string> symbolsNames() const
    {
        std::vector<std::string> out;
        XkbDescPtr keyboard = XkbAllocKeyboard();
        if (!keyboard)
            return out;
        if (XkbGetNames(m_display, XkbSymbolsNameMask, keyboard) == Success && keyboard->names &&
            keyboard->names->symbols != None) {
            // Xlib allocates the atom's name; the parser copies what it needs into strings before
            // it is freed.
            if (char* symbols = XGetAtomName(m_display, keyboard->names->symbols)) {
                out = xkbLayoutsFromSymbols(symbols);
                XFree(symbols);
            }
        }
        XkbFreeKeyboard(keyboard, 0, True);
        return out;
    }

    Display* m_display = nullptr;
    XErrorHandler m_previousHandler = nullptr;
};

} // namespace

std::vector<KeyboardLayout> keyboardLayouts()
{
    std::vector<KeyboardLayout> out;
    KeyboardDisplay display;
    if (!display.get())
        return out;
    for (const std::string& name : display.layoutNames())
        out.push_back(keyboardLayoutFromName(name));
    return out;
}

// Gives an index into the list of keyboardLayouts(), or -1 when there is no display or the active
// group has no name in that list.
int activeKeyboardLayout()
{
    KeyboardDisplay display;
    if (!display.get())
        return -1;
    const int group = display.activeGroup();
    return group >= 0 && group < int(display.layoutNames().size()) ? group : -1;
}

// The index is checked against the present names before it is cast to unsigned, so a negative one
// never reaches the server.
bool activateKeyboardLayout(int index)
{
    KeyboardDisplay display;
    if (!display.get() || index < 0 || index >= int(display.layoutNames().size()))
        return false;
    // This only queues the request; a true result doesn't mean that the group has changed.
    if (!XkbLockGroup(display.get(), XkbUseCoreKbd, unsigned(index)))
        return false;
    XSync(display.get(), False);
    // Reads the state back to confirm the switch. The effective group also includes latched and
    // held group shifts, so one of those can make the result false although the lock was accepted.
    return display.activeGroup() == index;
}

#else

// These give the same answers as the X11 versions do when no display can be opened.
std::vector<KeyboardLayout> keyboardLayouts() { return {}; }
int activeKeyboardLayout() { return -1; }
bool activateKeyboardLayout(int) { return false; }

#endif

} // namespace platform
