/*
 * Decides what a callsign or frequency field accepts, working only on the text, selection and
 * character or clipboard passed in and keeping no state. A typed key is judged against the field
 * before the change. A paste first has its clipboard text checked alone, is then spliced over the
 * selection, and the result is checked or shortened once more. The spin functions read a shown
 * number, step it within limits and format a value for display.
 */
#include "foundation/edit_filters.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Ctrl with a letter arrives as that letter's place in the alphabet: C is 3, V is 22, X is 24 and
// Z is 26.
constexpr char kCtrlC = 3, kBackspace = 8, kTab = 9, kEnter = 13, kCtrlV = 22, kCtrlX = 24, kCtrlZ = 26,
               kEscape = 27;
// A callsign holds at most two slashes (prefix/CALL/suffix).
constexpr int kCallsignMaxSlashes = 2;

bool editPassesControl(char c)
{
    switch (c) {
    case kCtrlC: case kBackspace: case kTab: case kEnter: case kCtrlV: case kCtrlX: case kCtrlZ: case kEscape:
        return true;
    default:
        return false;
    }
}

bool editIsDigit(char c) { return c >= '0' && c <= '9'; }
bool editIsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Counts the slashes that would survive replacing the selection: in "A/B/C" with [1, 2) selected,
// one is left.
int editSlashesOutside(const tagEDIT_FIELD& f)
{
    int n = 0;
    for (int i = 0; i < int(f.text.size()); ++i)
        if (f.text[size_t(i)] == '/' && (i < f.selStart || i >= f.selEnd))
            ++n;
    return n;
}

bool editHasSelection(const tagEDIT_FIELD& f) { return f.selEnd > f.selStart; }

// The selection held inside the text, so a stale caret cannot cut outside it.
void editClampSelection(const tagEDIT_FIELD& f, size_t& start, size_t& end)
{
    start = size_t(std::clamp(f.selStart, 0, int(f.text.size())));
    // The end is held to at least the start, so a reversed selection becomes a plain caret instead
    // of a negative length.
    end = size_t(std::clamp(f.selEnd, int(start), int(f.text.size())));
}

tagEDIT_PASTE editSplice(const tagEDIT_FIELD& f, std::string_view inserted)
{
    size_t start, end;
    editClampSelection(f, start, end);
    tagEDIT_PASTE out;
    out.text.reserve(f.text.size() + inserted.size());
    out.text.append(f.text.substr(0, start)).append(inserted).append(f.text.substr(end));
    // The caret lands behind the inserted text, counted from the clamped start.
    out.caret = int(start + inserted.size());
    return out;
}

} // namespace

char EDIT_callsignKey(const tagEDIT_FIELD& field, char c)
{
    if (editPassesControl(c))
        return c;
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    if (editIsDigit(c) || editIsUpper(c))
        return c;
    if (c == '/') {
        if (std::count(field.text.begin(), field.text.end(), '/') < kCallsignMaxSlashes)
            return c;
        // The slashes inside a selection are about to be replaced.
        if (editHasSelection(field) && editSlashesOutside(field) < kCallsignMaxSlashes)
            return c;
    }
    return 0;
}

char EDIT_frequencyKey(const tagEDIT_FIELD& field, char c)
{
    if (editPassesControl(c))
        return c;
    // The comma is turned into a point before the tests below, so it obeys the same rules as a
    // typed point.
    if (c == ',')
        c = '.';
    if (!editIsDigit(c) && c != '.')
        return 0;
    if (field.text.empty())
        return c;
    const size_t point = field.text.find('.');
    const bool selected = editHasSelection(field);
    if (c == '.') {
        if (point == std::string_view::npos)
            return c;
        // A second point would make the text no number; it may only replace the one there.
        if (!selected || int(point) < field.selStart || int(point) >= field.selEnd)
            return 0;
        // The old point lies inside the selection and disappears with it, so one point remains.
        return c;
    }
    // One digit after the point: typing behind it stops once that digit is there.
    if (point != std::string_view::npos && int(point) < field.selStart && !selected && point + 1 < field.text.size())
        return 0;
    // In "7025.5" the point is at 4: a digit typed at caret 4 is accepted, at 5 or 6 it is
    // refused. With a selection the digit passes, as it replaces something.
    return c;
}

char EDIT_frequencyAndOffsetKey(const tagEDIT_FIELD& field, char c)
{
    if (c != '+' && c != '-')
        return EDIT_frequencyKey(field, c);
    // Without a selection a second sign is refused even at the start. With one, the sign may
    // replace what is selected, provided the selection begins at 0.
    if (field.text.find_first_of("+-") != std::string_view::npos && !editHasSelection(field))
        return 0;
    return field.selStart == 0 ? c : 0;
}

std::string EDIT_clipboardCallsign(std::string_view clipboard)
{
    int slashes = 0;
    for (char c : clipboard) {
        if (c == '/')
            ++slashes;
        else if (!editIsDigit(c) && !editIsUpper(c))
            return {};
    }
    // An empty result stands both for an empty clipboard and for unusable text, and the paste
    // functions treat the two alike.
    return slashes <= kCallsignMaxSlashes ? std::string(clipboard) : std::string();
}

std::string EDIT_clipboardFrequency(std::string_view clipboard)
{
    int points = 0;
    for (char c : clipboard) {
        if (c == '.')
            ++points;
        else if (!editIsDigit(c))
            return {};
    }
    return points <= 1 ? std::string(clipboard) : std::string();
}

std::optional<tagEDIT_PASTE> EDIT_pasteCallsign(const tagEDIT_FIELD& field, std::string_view clipboard)
{
    const std::string call = EDIT_clipboardCallsign(clipboard);
    if (call.empty())
        return std::nullopt;
    tagEDIT_PASTE out = editSplice(field, call);
    // The limit applies to field and clipboard together. Pasting "DL1ABC/P" behind "EA8/" gives
    // two slashes and is taken, while a field that keeps two of its own refuses it. Counting after
    // the splice leaves out the slashes that were replaced.
    if (std::count(out.text.begin(), out.text.end(), '/') > kCallsignMaxSlashes)
        return std::nullopt;
    return out;
}

std::optional<tagEDIT_PASTE> EDIT_pasteFrequency(const tagEDIT_FIELD& field, std::string_view clipboard)
{
    const std::string number = EDIT_clipboardFrequency(clipboard);
    if (number.empty())
        return std::nullopt;
    const size_t point = field.text.find('.');
    // Two points would remain if the field's own point lies outside the selection, so such a paste
    // is refused as a whole.
    if (point != std::string_view::npos && number.find('.') != std::string::npos &&
        (int(point) < field.selStart || int(point) >= field.selEnd))
        return std::nullopt;
    tagEDIT_PASTE out = editSplice(field, number);
    const size_t newPoint = out.text.find('.');
    // Surplus decimals are cut, not refused: ".55" pasted behind "7025" gives "7025.55", which is
    // shortened to "7025.5", and the caret moves from 7 to 6.
    if (newPoint != std::string::npos && out.text.size() > newPoint + 2)
        out.text.resize(newPoint + 2);
    // The caret stays inside what is left, at its end when the decimals were cut.
    out.caret = std::min(out.caret, int(out.text.size()));
    return out;
}

double EDIT_spinStep(std::string_view shown, int delta, double step, double minimum, double maximum)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first. It
    // also ignores the locale, so the decimal sign it reads is the point.
    while (!shown.empty() && (shown.front() == ' ' || shown.front() == '\t'))
        shown.remove_prefix(1);
    if (!shown.empty() && shown.front() == '+')
        shown.remove_prefix(1);
    double value = 0.0;
    if (std::from_chars(shown.data(), shown.data() + shown.size(), value).ec != std::errc())
        value = 0.0;
    value = delta <= 0 ? value + step : value - step;
    if (value > maximum)
        value = maximum;
    // The minimum is applied last and therefore wins if the two limits contradict each other.
    if (value < minimum)
        value = minimum;
    return value;
}

std::string EDIT_formatSpinValue(const std::string& format, double value)
{
    char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(text, sizeof text, format.c_str(), value);
#pragma GCC diagnostic pop
    // snprintf returns the length the whole text would have had, so a longer result is held to the
    // 63 characters that fit in the buffer.
    return n < 0 ? std::string() : std::string(text, std::min(size_t(n), sizeof text - 1));
}
