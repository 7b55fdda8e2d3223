/*
 * Tracks a scrolling list of lines by the index of the bottom line shown (view), the newest index
 * (last) and the number of lines that fit. New lines move the view only when it already stood at
 * the end; otherwise it stays and a text counts the newer lines.
 */
#include "foundation/line_list_view.h"

#include "foundation/string_table.h"

#include <algorithm>
#include <cstdio>

namespace childwnd {

// With 10 lines fitting, the view goes no lower than 9, or than last in a shorter list.
int LineListView::rangeStart() const { return std::min(last, fit - 1); }

bool LineListView::scrollTo(int index)
{
    index = std::clamp(index, rangeStart(), std::max(rangeStart(), last));
    if (index == view)
        return false;
    view = index;
    return true;
}

bool LineListView::follow(int newest)
{
    if (newest == last)
        return false;
    // A smaller newest index means the list shrank, so the view jumps to its end.
    if (view == last || newest < last)
        view = newest;
    last = newest;
    view = std::min(view, last);
    return true;
}

std::string LineListView::newerLinesText() const
{
    const int newer = last - view;
    if (newer == 1)
        return " " + APP_string(58037, "[+ 1 line]");
    if (newer < 1)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, APP_string(58038, "[+ %d lines]").c_str(), newer);
    return std::string(" ") + text;
}

int LineListView::barMaximum(int lineHeight) const { return std::max(0, last + 1) * lineHeight; }

// The top line in pixels: view 19, fit 10 and height 16 give 160, which fromBar turns back into
// 19.
int LineListView::barPosition(int lineHeight) const { return std::max(0, view + 1 - fit) * lineHeight; }

void LineListView::fromBar(int position, int lineHeight)
{
    if (last >= 0 && lineHeight > 0)
        view = std::clamp(position / lineHeight + fit - 1, rangeStart(), last);
}

int LineListView::wheelLines(int& accumulator, int delta, int linesPerNotch)
{
    // Partial turns add up: 150 gives one notch and leaves 30 for the next call.
    accumulator += delta;
    const int notches = accumulator / 120;
    accumulator -= notches * 120;
    return -notches * std::max(1, linesPerNotch);
}

} // namespace childwnd
