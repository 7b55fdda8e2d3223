/*
 * Decides what a key press does, in the order script, hotkey, entry line. RouteKey offers the key
 * to a script, which can take it, let it pass, or ask to run again afterwards. DispatchHotKey then
 * stops the CQ repeat where the key calls for it, looks the key up in a fixed table, runs the
 * action found and, if the row says so, also passes the key to the entry. Actions are named by
 * strings that runAction receives together with the key code.
 */
#include "app/key_router.h"

#include "foundation/key_codes.h"
#include "station/entry_state.h"

#include <cctype>

namespace {

// AltGr is treated as Alt and Ctrl held together, so its rows are found with that combined mask.
constexpr int kAlt = KEYMOD_ALT, kCtrl = KEYMOD_CTRL, kShift = KEYMOD_SHIFT, kAltGr = KEYMOD_ALT | KEYMOD_CTRL;
// Keys named by V carry the KEY_VIRTUAL offset, which keeps them apart from typed characters:
// V('A') and 'A' are different codes and do not match each other.
constexpr int V(char c) { return KEY_VIRTUAL + c; }
constexpr int F(int n) { return KEY_F1 + n - 1; }

// Each row holds the exact modifiers, the key code, the action, and whether the entry gets the key
// as well. Several keys may share an action, as F1 to F7 do, because the code is passed along to
// tell them apart. The search takes the first match, so a second row with the same modifiers and
// code would never be reached.
const tagHOT_KEY kHotKeys[] = {
    {0, 27, "Esc", true},
    {0, '*', "SwapRadios", true},
    {0, '+', "CKeyer::PlayMessage +", false},
    {0, '=', "CKeyer::PlayMessage +", false},
    {0, KEY_NUMPAD_PLUS_CHAR, "CKeyer::PlayMessage +", false},
    {0, '-', "command 32939", false},
    {0, KEY_NUMPAD_MINUS_CHAR, "command 32939", false},
    {0, KEY_INSERT, "CKeyer::PlayMessage Insert", false},
    {0, F(1), "CKeyer::PlayMessage F", false}, {0, F(2), "CKeyer::PlayMessage F", false},
    {0, F(3), "CKeyer::PlayMessage F", false}, {0, F(4), "CKeyer::PlayMessage F", false},
    {0, F(5), "CKeyer::PlayMessage F", false}, {0, F(6), "CKeyer::PlayMessage F", false},
    {0, F(7), "CKeyer::PlayMessage F", false},
    {0, F(8), "command 32863", false},
    {0, F(9), "command 33097", true},
    {0, F(10), "command 32822", true},
    {0, F(12), "command 32784", false},

    {kShift, KEY_INSERT, "CKeyer::EditMessage Insert", false},
    {kShift, '+', "CKeyer::EditMessage +", true},
    {kShift, KEY_NUMPAD_PLUS_CHAR, "CKeyer::EditMessage +", true},
    {kShift, F(1), "CKeyer::EditMessage F", false}, {kShift, F(2), "CKeyer::EditMessage F", false},
    {kShift, F(3), "CKeyer::EditMessage F", false}, {kShift, F(4), "CKeyer::EditMessage F", false},
    {kShift, F(5), "CKeyer::EditMessage F", false}, {kShift, F(6), "CKeyer::EditMessage F", false},
    {kShift, F(7), "CKeyer::EditMessage F", false},
    {kShift, F(10), "command 32922", false},
    {kShift, F(12), "nothing", false},

    {kAlt, KEY_UP, "LOG_copyPreviousCallToEntry", true},
    {kAlt, V('A'), "command 32886", true}, {kAlt, V('B'), "command 32940", false},
    {kAlt, V('C'), "command 33015", true}, {kAlt, V('D'), "command 32947", false},
    {kAlt, V('E'), "command 32946", false}, {kAlt, V('F'), "command 32861", true},
    {kAlt, V('G'), "command 32807", false}, {kAlt, V('H'), "command 33017", false},
    {kAlt, V('I'), "command 32805", false}, {kAlt, V('J'), "command 32934", false},
    {kAlt, V('K'), "command 32856", true}, {kAlt, V('L'), "Alt+L", true},
    {kAlt, V('M'), "command 32824", false}, {kAlt, V('N'), "command 32814", false},
    {kAlt, V('O'), "command 32877", true}, {kAlt, V('P'), "command 33092", true},
    {kAlt, V('R'), "command 32797", false}, {kAlt, V('S'), "command 33282", false},
    {kAlt, V('T'), "Alt+T", true}, {kAlt, V('X'), "command 33281", false},
    {kAlt, V('Y'), "ToggleStationFlag", false}, {kAlt, V('Z'), "command 33023", true},
    {kAlt, F(3), "command 32906", true}, {kAlt, F(4), "command 33049", false},
    {kAlt, F(5), "command 33280", false}, {kAlt, F(9), "MORSE_speedDown", false},
    {kAlt, F(10), "MORSE_speedUp", false}, {kAlt, F(12), "CQxFrame::PointAntenna long path", true},
    {kAlt, 447, "SwapRadios", true}, {kAlt, 476, "SwapRadios carry", true},

    {kAlt | kShift, V('L'), "command 33046 when QTC receiving", true},
    {kAlt | kShift, F(4), "command 33049 secondary", false},
    {kAlt | kShift, F(5), "command 33280 secondary", false},

    {kCtrl, KEY_VIRTUAL + 9, "SO2R_toggleOperatingMode", true},
    {kCtrl, KEY_DELETE, "Ctrl+Delete", true},
    {kCtrl, V('L'), "command 33047 when QTC sending", true},
    // File > New, as without a log: the menu shows the key.
    {kCtrl, V('N'), "command 57600", false},
    {kCtrl, V('S'), "command 33239", true},
    {kCtrl, V('T'), "command 32867", true},
    {kCtrl, KEY_NUMPAD_PLUS, "store without ESM", true},
    {kCtrl, KEY_EQUALS, "store without ESM", true},
    {kCtrl, F(1), "ChangeEntryMode previous", true},
    {kCtrl, F(2), "ChangeEntryMode next", true},
    {kCtrl, F(3), "ToggleStationFlag", false},
    {kCtrl, F(9), "command 32786", false},
    {kCtrl, F(10), "LOG_applyExchangeToMatchingQsos", true},
    {kCtrl, F(12), "CQxFrame::PointAntenna", true},

    {kCtrl | kShift, KEY_VIRTUAL + 9, "SO2R_toggleOperatingMode", true},
    {kCtrl | kShift, V('L'), "command 33047 when QTC sending", true},

    {kAltGr, KEY_VIRTUAL + 13, "CContestRecorderWnd::PlayAt", false},
    {kAltGr, KEY_VIRTUAL + 32, "recorder play/pause", false},
    {kAltGr, KEY_PAGE_UP, "recorder rewind 30 s", false},
    {kAltGr, KEY_PAGE_DOWN, "recorder forward 30 s", false},
    {kAltGr, KEY_LEFT, "recorder rewind 5 s", false},
    {kAltGr, KEY_RIGHT, "recorder forward 5 s", false},
    {kAltGr, KEY_UP, "recorder previous QSO", false},
    {kAltGr, KEY_DOWN, "recorder next QSO", false},
    {kAltGr, V('O'), "recorder record", false},
    {kAltGr, V('B'), "recorder right channel", true},
    {kAltGr, V('C'), "recorder left channel", true},
    {kAltGr, V('V'), "recorder stereo", true},
    {kAltGr, V('E'), "recorder extract QSO", true},
    {kAltGr, KEY_INSERT, "CKeyer::EditMessage Insert", false},
    {kAltGr, KEY_NUMPAD_PLUS, "CKeyer::EditMessage +", true},
    {kAltGr, KEY_EQUALS, "CKeyer::EditMessage +", true},
    {kAltGr, F(1), "CKeyer::EditMessage F", false}, {kAltGr, F(2), "CKeyer::EditMessage F", false},
    {kAltGr, F(3), "CKeyer::EditMessage F", false}, {kAltGr, F(4), "CKeyer::EditMessage F", false},
    {kAltGr, F(5), "CKeyer::EditMessage F", false}, {kAltGr, F(6), "CKeyer::EditMessage F", false},
    {kAltGr, F(7), "CKeyer::EditMessage F", false},
    {kAltGr, V('1'), "SO2R scenario", false}, {kAltGr, V('2'), "SO2R scenario", false},
    {kAltGr, V('3'), "SO2R scenario", false}, {kAltGr, V('4'), "SO2R scenario", false},
    {kAltGr, V('5'), "SO2R scenario", false}, {kAltGr, V('6'), "SO2R scenario", false},
    {kAltGr, V('7'), "SO2R scenario", false}, {kAltGr, V('8'), "SO2R scenario", false},
    {kAltGr, V('A'), "command 33140", true}, {kAltGr, V('L'), "command 33137", true},
    {kAltGr, V('R'), "command 33141", true}, {kAltGr, V('S'), "command 33139", true},
    {kAltGr, V('T'), "command 33138", true},
};

// Tells whether a key counts as the operator typing, which marks operator input and can stop the
// CQ repeat. The low byte is compared, so codes above 255 can match as well as plain characters.
bool isTypingKey(int code, bool haltWithEsc)
{
    int c = code & 0xFF;
    // Case is folded only below 256. A higher code whose low byte falls between 'a' and 'z' would
    // otherwise be mistaken for a letter.
    if (code < 256 && c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    // With this option Esc alone counts, so typing a callsign leaves a running repeat going.
    if (haltWithEsc)
        return c == 27;
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '?' || c == '/' || c == 27 || c == ' ';
}

} // namespace

// Returns a row of the static table, which the caller must not free, or null when the key has no
// hotkey.
const tagHOT_KEY* KEYROUTE_findHotKey(int code, int modifiers, bool secondaryEntryActive)
{
    // Ctrl+Shift belongs to the secondary entry, so without it these keys are not hotkeys, not
    // even those with a Ctrl+Shift row.
    if (modifiers == (KEYMOD_CTRL | KEYMOD_SHIFT) && !secondaryEntryActive)
        return nullptr;
    if (modifiers < 0 || modifiers > 6)
        return nullptr;
    // A row with the exact modifiers comes first; the fallback to Ctrl is tried only afterwards.
    // Ctrl+Shift+F1 has no row of its own and gets the Ctrl+F1 row, whose mask tells
    // DispatchHotKey that the fallback was used. The nested call asks for plain Ctrl, so it cannot
    // nest again.
    for (const tagHOT_KEY& k : kHotKeys)
        if (k.mask == modifiers && k.code == code)
            return &k;
    // Ctrl+Shift keys of the secondary entry that the Ctrl table serves.
    if (modifiers == (KEYMOD_CTRL | KEYMOD_SHIFT))
        for (int c : {int(KEY_NUMPAD_PLUS), F(1), F(2), F(10), int(KEY_EQUALS)})
            if (c == code)
                return KEYROUTE_findHotKey(code, KEYMOD_CTRL, true);
    return nullptr;
}

// Negative from the script means it took the key and no hotkey runs; zero means normal handling;
// positive means normal handling followed by a second script run, whose result is returned.
int CKeyRouter::RouteKey(int code, int modifiers)
{
    m_postKey = false;
    const int rc = runScript(code, modifiers);
    if (rc < 0)
        return scriptTookKey(code);
    // The key is passed by value, so the second script run below gets the same code and modifiers
    // as the first, whatever the dispatch does to its copies.
    const int result = DispatchHotKey(code, modifiers);
    if (rc > 0) {
        // Set only around the second run, so that it can be told from the first; it must be
        // cleared again before returning.
        m_postKey = true;
        const int again = runScript(code, modifiers);
        m_postKey = false;
        return again;
    }
    return result;
}

int CKeyRouter::DispatchHotKey(int code, int modifiers)
{
    // Comes first because every comparison below, and the table search, work on the translated
    // key.
    translate(code, modifiers);
    if (!logOpen()) {
        // Without a log only the manual, New and Open work.
        if ((code == V('H') && modifiers == kAlt) || (code == V('N') && modifiers == kCtrl) ||
            (code == V('O') && modifiers == kCtrl) ) {
            // The test above has already paired each code with its modifiers, so the code alone
            // picks the action. Ctrl+O has no row in the table and is therefore named here. Other
            // keys are dropped without reaching the entry.
            runAction(code == V('H') ? "command 33017" : code == V('N') ? "command 57600" : "command 57601", code,
                      modifiers);
        }
        return 0;
    }
    const bool sign = code == '+' || code == '-' || code == KEY_NUMPAD_PLUS_CHAR || code == KEY_NUMPAD_MINUS_CHAR;
    // Must come before the table search, where a plain '+' would play a message and '-' would run
    // a command. A sign typed into the entry also leaves the CQ repeat running.
    if (sign && modifiers == 0 && entryTakesSign()) {
        m_operatorTyped = true;
        toEntry(code, 0);
        return 0;
    }
    const bool halt = haltWithEsc();
    const bool running = repeatRunning();
    if (isTypingKey(code, halt)) {
        const bool esc = (code & 0xFF) == 27;
        // Esc stops the repeat from either radio. Other typing stops it only without modifiers and
        // when the keyboard is on the repeating radio, or when the repeat radio is negative. With
        // the repeat on radio 0 and the keyboard on radio 1, typing K lets it run on.
        if (running && modifiers == 0 && (esc || repeatRadio() < 0 || repeatRadio() == LOG_getKeyboardRadio()))
            cancelRepeat(true);
        // Set whether or not a repeat was running, and for typing keys held with modifiers too.
        m_operatorTyped = true;
    } else if (running && (modifiers == 0 || (modifiers == kShift && LOG_isSecondaryEntryActive())) &&
               ((code >= F(1) && code <= F(7)) || code == KEY_INSERT || code == '+' || code == KEY_NUMPAD_PLUS_CHAR)) {
        // A message key replaces the repeating CQ. Shift counts only while the secondary entry is
        // active; otherwise Shift+F1 goes on to edit a message and the repeat continues.
        cancelRepeat(false);
    }
    const bool secondary = LOG_isSecondaryEntryActive();
    const tagHOT_KEY* hot = KEYROUTE_findHotKey(code, modifiers, secondary);
    int entryModifiers = modifiers;
    // A key served by the Ctrl table loses its Shift here, so the action and the entry both see
    // plain Ctrl, as they do for the row that was found.
    if (hot && modifiers == (KEYMOD_CTRL | KEYMOD_SHIFT) && hot->mask == KEYMOD_CTRL)
        entryModifiers = KEYMOD_CTRL;
    if (hot) {
        runAction(hot->action, code, entryModifiers);
        // Rows such as Alt+B end here, while Alt+A also goes on to the entry below.
        if (!hot->toEntry)
            return 0;
    }
    // Reached by keys without a hotkey, ordinary characters among them, and by rows that share
    // their key with the entry.
    toEntry(code, entryModifiers);
    return 0;
}
