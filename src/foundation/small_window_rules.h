// The toolkit-free rules of the small windows and dialogs: the one-line entry dialog's
// typing filter, the progress window's caption percentage, the time-out dialog's
// count-down and where a tooltip box lands on the screen.
#pragma once
#include "foundation/child_wnd_layout.h"

#include <string>

namespace smallwnd {

// Option bits of the one-line text entry.
enum : unsigned { STRING_CALLSIGN = 1, STRING_DIGITS = 2, STRING_DIGITS_POINT = 4, STRING_UPPER = 8 };

// The character that reaches the edit box for a typed character, or 0 when it is dropped.
// Backspace, Tab, Enter and Escape always pass.
int filterStringChar(unsigned options, int c);

// Value at OK: trailing white space removed, then cut to maxLength when it is above 0.
std::string finishStringValue(std::string value, int maxLength);

// Progress percentage (position × 100 / (upper − lower), 0 when lower ≥ upper) and the
// caption "%s [%d%%]" with the percentage capped at 100.
int progressPercent(int position, int lower, int upper);
std::string progressCaption(const std::string& title, int percent);

// Count-down steps of a time-out in milliseconds (20 ms a step).
// The count-down bar's 20 ms steps; a long time-out keeps its whole range (no 16-bit
// cut-off), up to the largest bar value.
inline int timeoutSteps(int64_t milliseconds)
{
    return milliseconds <= 0 ? 0 : milliseconds / 20 >= INT32_MAX ? INT32_MAX : int(milliseconds / 20);
}

// Top-left corner of a tooltip box of size w × h anchored at (x, y) in screen
// coordinates, placement 0 below right, 1 above right, 3 below left, 4 above left,
// kept inside the work area.
void placeToolTip(int x, int y, int w, int h, int placement, const childwnd::Rect& workArea, int& outX, int& outY);

} // namespace smallwnd
