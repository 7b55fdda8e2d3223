// The view of a window that lists lines newest at the bottom (the cluster monitor, the
// gab): the index of the line drawn at the bottom, the newest index and the lines that
// fit. A view at the newest line follows new lines; one scrolled back stays and counts
// them. Toolkit-free: the windows paint, the view keeps the numbers.
#pragma once
#include <string>

namespace childwnd {

struct LineListView {
    int view = -1; // the line drawn at the bottom
    int last = -1; // the newest line
    int fit = 1;   // whole lines that fit the client height

    // The lowest bottom line: the view never leaves the top of the list empty.
    int rangeStart() const;
    // Clamped to the range; true when the view moved.
    bool scrollTo(int index);
    bool scrollBy(int lines) { return scrollTo(view + lines); }
    // The list's newest index now; true when it changed.
    bool follow(int newest);
    // The view at the newest line.
    void toEnd() { view = last; }
    // The title's count of newer lines: "" or " [+ 1 line]" or " [+ N lines]".
    std::string newerLinesText() const;
    // The vertical scroll bar in pixels for a line height, and the bottom line that a bar
    // position the operator chose shows.
    int barMaximum(int lineHeight) const;
    int barPosition(int lineHeight) const;
    void fromBar(int position, int lineHeight);
    // Mouse wheel: deltas accumulate; every full notch moves by the wheel's line count.
    // Returns the lines to move (negative: back to older lines).
    static int wheelLines(int& accumulator, int delta, int linesPerNotch);
};

} // namespace childwnd
