/*
 * Stateless calculations behind small dialogs: typed characters are filtered one at a time, the
 * finished text is trimmed and cut, progress becomes a caption, and a tooltip gets its corner.
 */
#include "foundation/small_window_rules.h"

#include <cstdio>

namespace smallwnd {

int filterStringChar(unsigned options, int c)
{
    const bool control = c == 8 || c == 9 || c == 13 || c == 27;
    // Callsign mode returns from this block, so the other option bits have no effect alongside it.
    if (options & STRING_CALLSIGN) {
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '/' || control;
        return ok ? c : 0;
    }
    if (options & STRING_UPPER) {
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
    }
    if (options & (STRING_DIGITS | STRING_DIGITS_POINT)) {
        const bool ok = (c >= '0' && c <= '9') || control || (c == '.' && (options & STRING_DIGITS_POINT));
        return ok ? c : 0;
    }
    return c;
}

std::string finishStringValue(std::string value, int maxLength)
{
    // Trimming comes before the cut, so the cut can leave a blank at the end: "ab cd" at 3 gives
    // "ab ".
    const size_t last = value.find_last_not_of(" \t\r\n");
    value.erase(last == std::string::npos ? 0 : last + 1);
    if (maxLength > 0 && int(value.size()) > maxLength)
        value.resize(size_t(maxLength));
    return value;
}

int progressPercent(int position, int lower, int upper)
{
    // The 64-bit product keeps positions above about 21 million from overflowing int.
    return lower < upper ? int(int64_t(position) * 100 / (upper - lower)) : 0;
}

std::string progressCaption(const std::string& title, int percent)
{
    char text[600];
    std::snprintf(text, sizeof text, "%s [%d%%]", title.c_str(), percent > 100 ? 100 : percent);
    return text;
}

void placeToolTip(int x, int y, int w, int h, int placement, const childwnd::Rect& work, int& outX, int& outY)
{
    int left = x + 10, top = y + 10;
    switch (placement) {
    case 1: top = y - (h + 10); break;
    case 3: left = x - (w + 10); break;
    case 4: left = x - (w + 10); top = y - (h + 10); break;
    default: break;
    }
    outX = left <= work.left ? 10 : left;
    // Moves the box across the anchor: with placement 0, x 1900, w 100 and right edge 1920, left
    // 1910 becomes 1790.
    if (left + w >= work.right)
        outX -= w + 20;
    outY = top <= work.top ? 10 : top;
    if (top + h >= work.bottom)
        outY -= h + 20;
}

} // namespace smallwnd
