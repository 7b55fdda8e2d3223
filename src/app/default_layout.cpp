/*
 * Keeps an ordered, ticked list of windows, converts it to and from a text of window indexes, and
 * computes places for window rectangles. Both fills clear the list, append the ticked windows in
 * the given order and let addRemaining supply the rest; the moves then act on the selected row,
 * and LayoutText writes the ticked rows back as text. The placement functions share no state with
 * the list: they build candidate corners from the edges of the area and of the kept windows, drop
 * those that do not fit, and differ in how they choose among the others.
 */
#include "app/default_layout.h"

#include "foundation/frame_messages.h"

#include <algorithm>
#include <cstdlib>

void CDefaultLayoutList::Fill(const std::string& layoutText)
{
    m_items.clear();
    // A row number from the old list would point at some other window now; with -1 the moves do
    // nothing until a row is selected again.
    m_selected = -1;
    // Words are read as atoi reads them; windows that do not exist are skipped.
    size_t pos = 0;
    while ((pos = layoutText.find_first_not_of(" \t", pos)) != std::string::npos) {
        const size_t end = layoutText.find_first_of(" \t", pos);
        const int index = std::atoi(layoutText.substr(pos, end - pos).c_str());
        // After the last word pos becomes the text's length, where the next search finds nothing
        // and the loop ends.
        pos = end == std::string::npos ? layoutText.size() : end;
        if (m_exists(index))
            m_items.push_back(Item{index, m_title(index), true});
    }
    addRemaining();
}

void CDefaultLayoutList::FillFromActivationOrder(const std::function<int(int position)>& positionToIndex)
{
    m_items.clear();
    m_selected = -1;
    for (int position = 0; position < QX_LAYOUT_SLOTS; ++position) {
        const int index = positionToIndex(position);
        // A negative index ends the order, while a window that does not exist is only skipped and
        // later positions are still read.
        if (index < 0)
            break;
        if (m_exists(index))
            m_items.push_back(Item{index, m_title(index), true});
    }
    addRemaining();
}

bool CDefaultLayoutList::listed(const std::string& title) const
{
    // Titles are compared, not indexes, so addRemaining leaves out a window whose title is already
    // in the list, even under another index.
    return std::any_of(m_items.begin(), m_items.end(), [&title](const Item& item) { return item.title == title; });
}

void CDefaultLayoutList::addRemaining()
{
    // Runs after the ticked windows are in, because listed() looks at the items added so far; the
    // rest follow in index order.
    for (int index = 0; index < QX_WND_COUNT; ++index)
        if (m_exists(index) && !listed(m_title(index)))
            m_items.push_back(Item{index, m_title(index), false});
}

void CDefaultLayoutList::Up()
{
    if (!CanMoveUp())
        return;
    // CanMoveUp has checked the row against both ends, which Select does not do, so both
    // subscripts are valid here.
    std::swap(m_items[size_t(m_selected)], m_items[size_t(m_selected - 1)]);
    --m_selected;
}

void CDefaultLayoutList::Down()
{
    if (!CanMoveDown())
        return;
    std::swap(m_items[size_t(m_selected)], m_items[size_t(m_selected + 1)]);
    ++m_selected;
}

void CDefaultLayoutList::Uppermost()
{
    if (!CanMoveUp())
        return;
    // A rotation, not a swap, keeps the order of the rows passed over: with row 2 of A B C D
    // selected the list becomes C A B D.
    std::rotate(m_items.begin(), m_items.begin() + m_selected, m_items.begin() + m_selected + 1);
    m_selected = 0;
}

void CDefaultLayoutList::Downmost()
{
    if (!CanMoveDown())
        return;
    // The mirror of Uppermost: with row 1 of A B C D selected the list becomes A C D B.
    std::rotate(m_items.begin() + m_selected, m_items.begin() + m_selected + 1, m_items.end());
    m_selected = int(m_items.size()) - 1;
}

void CDefaultLayoutList::SetChecked(int row, bool on)
{
    if (row >= 0 && row < int(m_items.size()))
        m_items[size_t(row)].checked = on;
}

std::string CDefaultLayoutList::LayoutText() const
{
    std::string text;
    // The limit counts rows, ticked or not, so a ticked row beyond it is not written.
    const size_t count = std::min<size_t>(m_items.size(), QX_WND_COUNT);
    // The order of unticked rows is not kept in the text: a later Fill appends them by index.
    for (size_t i = 0; i < count; ++i)
        if (m_items[i].checked)
            text += std::to_string(m_items[i].index) + " ";
    return text;
}

namespace {
bool overlaps(const childwnd::Rect& a, const childwnd::Rect& b)
{
    // The comparisons are strict, so windows that only share an edge do not overlap: one ending at
    // x 100 and one starting at 100 can stand side by side.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A free spot, if any, has its top-left corner on the area's edges or on the right and
// bottom edges of what is already there: those lefts and tops, in order.
void corners(const std::vector<childwnd::Rect>& taken, std::vector<int>& xs, std::vector<int>& ys)
{
    xs = {0};
    ys = {0};
    for (const childwnd::Rect& t : taken) {
        xs.push_back(t.right);
        ys.push_back(t.bottom);
    }
    // Callers try the corners in this order, so the sorting is what makes the topmost, then
    // leftmost, spot come first.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
}
} // namespace

std::vector<std::optional<childwnd::Rect>> DEFLAYOUT_placeWindows(int areaWidth, int areaHeight,
                                                                  const std::vector<childwnd::Rect>& kept,
                                                                  const std::vector<childwnd::Rect>& windows)
{
    std::vector<childwnd::Rect> taken = kept;
    std::vector<std::optional<childwnd::Rect>> places(windows.size());
    // The tallest first: a tall window finds no room once the top is taken by short ones.
    std::vector<size_t> order(windows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indexes rather than windows, so that each place can be stored under its window's own
    // number; windows of equal height keep their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&windows](size_t a, size_t b) { return windows[a].height() > windows[b].height(); });
    // In a 120 by 100 area with nothing kept, take windows of 60x40 and 50x80. The second is
    // taller and goes to 0,0; the corners are then x 0, 50 and y 0, 80, and the first window lands
    // at 50,0, where its right edge is 110.
    for (size_t i : order) {
        const childwnd::Rect& w = windows[i];
        std::vector<int> xs, ys;
        corners(taken, xs, ys);
        std::optional<childwnd::Rect> place;
        for (int y : ys) {
            for (int x : xs) {
                const childwnd::Rect r{x, y, x + w.width(), y + w.height()};
                if (r.right > areaWidth || r.bottom > areaHeight)
                    continue;
                if (std::none_of(taken.begin(), taken.end(), [&r](const childwnd::Rect& t) { return overlaps(r, t); })) {
                    place = r;
                    break;
                }
            }
            if (place)
                break;
        }
        // A placed window blocks the following ones and offers them new corners; one without a
        // place does neither.
        if (place)
            taken.push_back(*place);
        places[i] = place;
    }
    return places;
}

std::optional<childwnd::Rect> DEFLAYOUT_placeShrunk(int areaWidth, int areaHeight,
                                                    const std::vector<childwnd::Rect>& kept,
                                                    const childwnd::Rect& window, int leastWidth, int leastHeight)
{
    std::vector<int> xs, ys;
    corners(kept, xs, ys);
    std::optional<childwnd::Rect> best;
    auto free = [&kept](const childwnd::Rect& r) {
        return std::none_of(kept.begin(), kept.end(), [&r](const childwnd::Rect& t) { return overlaps(r, t); });
    };
    // In a 100 by 100 area with a kept window from 60,0 to 100,50, take a window of 80x80 that may
    // shrink to 30x30. At 0,0 the kept window cuts the width to 60 and the height stays 80, area
    // 4800; at 0,50 the width is 80 but the area's edge cuts the height to 50, area 4000. The
    // first one wins.
    for (int y : ys)
        for (int x : xs) {
            const childwnd::Rect least{x, y, x + leastWidth, y + leastHeight};
            if (least.right > areaWidth || least.bottom > areaHeight || !free(least))
                continue;
            // As wide as the row of the smallest size leaves room for, then as high as that
            // width leaves room for: nothing then stands in the way.
            int right = std::min(areaWidth, x + std::max(leastWidth, window.width()));
            // The smallest size is already known to be free here, so a kept window in its row
            // starts at or beyond its right edge, and the cut never goes below leastWidth.
            for (const childwnd::Rect& t : kept)
                if (t.top < least.bottom && least.top < t.bottom && t.left >= x)
                    right = std::min(right, t.left);
            int bottom = std::min(areaHeight, y + std::max(leastHeight, window.height()));
            // Uses the width just settled: widening may have brought further kept windows
            // underneath, and these must limit the height.
            for (const childwnd::Rect& t : kept)
                if (t.left < right && x < t.right && t.top >= y)
                    bottom = std::min(bottom, t.top);
            const childwnd::Rect r{x, y, right, bottom};
            auto area = [](const childwnd::Rect& q) { return static_cast<long long>(q.width()) * q.height(); };
            // Only a strictly larger area replaces the best, so among equals the earlier corner,
            // higher and then further left, stays.
            if (!best || area(r) > area(*best))
                best = r;
        }
    return best;
}

namespace {
bool inside(int areaWidth, int areaHeight, const childwnd::Rect& r)
{
    // Edges may touch the area's limits, so a window exactly as large as the area is inside at
    // 0,0.
    return r.left >= 0 && r.top >= 0 && r.right <= areaWidth && r.bottom <= areaHeight;
}
} // namespace

std::optional<childwnd::Rect> DEFLAYOUT_placeAmong(int areaWidth, int areaHeight, const std::vector<childwnd::Rect>& kept,
                                                   const childwnd::Rect& window)
{
    auto free = [&kept](const childwnd::Rect& r) {
        return std::none_of(kept.begin(), kept.end(), [&r](const childwnd::Rect& t) { return overlaps(r, t); });
    };
    if (inside(areaWidth, areaHeight, window) && free(window))
        return window;
    // A free spot, if there is one, has a corner on the area's edges or on the edges of the
    // windows there: its left on 0, the area's right less its width or a window's right or
    // left less its width, its top likewise.
    const int w = window.width(), h = window.height();
    // For a window larger than the area, the second value is negative; inside() rejects such
    // candidates later.
    std::vector<int> xs{0, areaWidth - w}, ys{0, areaHeight - h};
    for (const childwnd::Rect& t : kept) {
        xs.insert(xs.end(), {t.right, t.left - w});
        ys.insert(ys.end(), {t.bottom, t.top - h});
    }
    std::optional<childwnd::Rect> best;
    long long nearest = 0;
    for (int y : ys)
        for (int x : xs) {
            const childwnd::Rect r{x, y, x + w, y + h};
            if (!inside(areaWidth, areaHeight, r) || !free(r))
                continue;
            // Squared distances rank the candidates as well as true ones would, and long long
            // keeps the squares from overflowing an int.
            const long long dx = x - window.left, dy = y - window.top;
            const long long distance = dx * dx + dy * dy;
            // These candidates are not sorted, unlike those from corners(), so the preference for
            // the top and then the left on equal distance has to be spelled out.
            if (!best || distance < nearest || (distance == nearest && (y < best->top || (y == best->top && x < best->left)))) {
                best = r;
                nearest = distance;
            }
        }
    return best;
}

childwnd::Rect DEFLAYOUT_leastCovering(int areaWidth, int areaHeight, const std::vector<childwnd::Rect>& kept,
                                       const childwnd::Rect& window)
{
    // The candidates: the area's edges and the edges of what is there, on either side.
    std::vector<int> xs{0, areaWidth - window.width()}, ys{0, areaHeight - window.height()};
    for (const childwnd::Rect& t : kept) {
        xs.insert(xs.end(), {t.right, t.left - window.width()});
        ys.insert(ys.end(), {t.bottom, t.top - window.height()});
    }
    // Adds up the overlap with each kept window separately, so a spot where two kept windows lie
    // on each other counts twice.
    auto covered = [&kept](const childwnd::Rect& r) {
        long long area = 0;
        for (const childwnd::Rect& t : kept) {
            const int w = std::min(r.right, t.right) - std::max(r.left, t.left);
            const int h = std::min(r.bottom, t.bottom) - std::max(r.top, t.top);
            // Both sides need the test: for a window apart in both directions w and h are
            // negative, and their product would count as covered area.
            if (w > 0 && h > 0)
                area += static_cast<long long>(w) * h;
        }
        return area;
    };
    // Where it is counts only inside the area: a window is never left past its edges.
    std::optional<childwnd::Rect> best;
    long long least = 0;
    // Its present place is the first to beat, and since only a strictly smaller cover replaces it,
    // the window does not move for an equal one.
    if (inside(areaWidth, areaHeight, window)) {
        best = window;
        least = covered(window);
    }
    for (int y : ys)
        for (int x : xs) {
            const childwnd::Rect r{x, y, x + window.width(), y + window.height()};
            if (!inside(areaWidth, areaHeight, r))
                continue;
            if (const long long c = covered(r); !best || c < least) {
                least = c;
                best = r;
            }
        }
    // A window that fits the area always has a best by now, since 0,0 is among the candidates.
    if (best)
        return *best;
    // Larger than the area: its top-left corner shown, with its caption and close box.
    const int x = std::max(0, std::min(window.left, areaWidth - window.width()));
    // The outer max comes last, so the top-left limit wins over the bottom-right one. In an 800 by
    // 600 area, a window of 1000x300 at 50,400 goes to x 0, because 800 - 1000 is negative, and to
    // y 300, where its height still fits.
    const int y = std::max(0, std::min(window.top, areaHeight - window.height()));
    return childwnd::Rect{x, y, x + window.width(), y + window.height()};
}
