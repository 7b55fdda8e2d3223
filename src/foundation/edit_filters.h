// What the callsign and frequency fields let through, as plain functions over the field's
// text and selection: the key filters decide one typed character, the paste filters build
// the field's new text and caret from the clipboard text. The edit controls apply them to
// what the user types or pastes, never to text the program sets. Also the decimal spin's
// step, so the controls keep no rules of their own.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The field as a key or a paste finds it: text and selection [selStart, selEnd); with
// nothing selected both are the caret.
struct tagEDIT_FIELD {
    std::string_view text;
    int selStart = 0;
    int selEnd = 0;
};

// The text and caret a paste leaves.
struct tagEDIT_PASTE {
    std::string text;
    int caret = 0;
};

// Each key filter gives the character that goes into the field (a letter made upper case,
// a comma made a point) or 0 when the character is refused. Control characters (Ctrl+C,
// Ctrl+V, Ctrl+X, Ctrl+Z, Backspace, Tab, Enter, Escape) pass unchanged.
char EDIT_callsignKey(const tagEDIT_FIELD& field, char c);
char EDIT_frequencyKey(const tagEDIT_FIELD& field, char c);
// The split field: a sign only at the start of the text, everything else as a frequency.
char EDIT_frequencyAndOffsetKey(const tagEDIT_FIELD& field, char c);

// The clipboard text a callsign paste takes: digits, upper-case letters and at most two
// slashes, else empty (lower case, blanks and line ends make it unusable).
std::string EDIT_clipboardCallsign(std::string_view clipboard);
// The clipboard text a frequency paste takes: digits with at most one point, else empty.
std::string EDIT_clipboardFrequency(std::string_view clipboard);

// The field after a paste, or nothing when the paste leaves it unchanged.
std::optional<tagEDIT_PASTE> EDIT_pasteCallsign(const tagEDIT_FIELD& field, std::string_view clipboard);
std::optional<tagEDIT_PASTE> EDIT_pasteFrequency(const tagEDIT_FIELD& field, std::string_view clipboard);

// One click of the decimal spin on the value its edit shows (read as a C number, leading
// blanks skipped, 0 when it is none): a delta of 0 or below adds the step (the up arrow),
// above 0 subtracts it; the result is held to the maximum and then to the minimum.
double EDIT_spinStep(std::string_view shown, int delta, double step, double minimum, double maximum);
// The value in the spin's printf format (one double argument), in the C locale.
std::string EDIT_formatSpinValue(const std::string& format, double value);
