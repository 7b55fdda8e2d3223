/*
 * Text goes into a ring of lines at the current line and column, and a selection is held as two
 * cell positions in the same ring. AddText fills the current line; when the line ends it carries a
 * cut word over, clears the next line, moves selection ends off it and lets ScrollLines bring the
 * view along. The mouse methods turn pixels into positions by the right edges stored in the cells,
 * so a line has to be measured before a click on it can be placed exactly. Copying and drawing a
 * selection both go through OrderedSpan, which puts the two ends in order of age.
 */
#include "keying/rtty/display_text.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kDisplayWhite = 0xFFFFFF;
constexpr int kDisplayRingCells = DISPLAY_CAPACITY * DISPLAY_COLUMNS;

bool isDisplayWordChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/';
}

// The argument is unsigned, so bytes from 0x80 up count as printable.
bool isDisplayPrintable(unsigned char c) { return c > ' ' && c != 0x7F; }

} // namespace

// A failed allocation leaves m_lines null instead of throwing, which is why the methods that reach
// into the lines test it first.
CDisplayText::CDisplayText() : m_lines(new (std::nothrow) tagDISPLAY_LINE[DISPLAY_CAPACITY])
{
    if (m_lines)
        for (int i = 0; i < DISPLAY_CAPACITY; ++i)
            ClearLine(m_lines[size_t(i)]);
}

CDisplayText::~CDisplayText() = default;

void CDisplayText::ClearLine(tagDISPLAY_LINE& line)
{
    for (int i = 0; i < DISPLAY_COLUMNS + 2; ++i) {
        line.text[i] = ' ';
        line.color[i] = 0;
        line.backColor[i] = kDisplayWhite;
        line.font[i] = DISPLAY_FONT_REGULAR;
        line.attribute[i] = 1;
        line.mark[i] = 0;
        line.right[i] = 0;
    }
    // The loop also blanked the two spare cells; the zeros make the 80 characters a terminated
    // string, which pattern searches along a line depend on.
    line.text[DISPLAY_COLUMNS] = 0;
    line.text[DISPLAY_COLUMNS + 1] = 0;
}

int CDisplayText::Width(int font, unsigned char c) const
{
    return m_view ? m_view->CellWidth(font, c) : m_averageWidth;
}

void CDisplayText::MeasureFrom(tagDISPLAY_LINE& line, int first, int last)
{
    // Edges build on the left neighbour, so the cells before first must already be measured. With
    // 8-pixel characters the first three cells get 10, 18 and 26.
    int x = first == 0 ? DISPLAY_LEFT : line.right[first - 1];
    for (int i = first; i < last; ++i) {
        x += Width(line.font[i], static_cast<unsigned char>(line.text[i]));
        line.right[i] = x;
    }
}

void CDisplayText::MeasureLinesFixed(int first, int last)
{
    if (!m_lines)
        return;
    for (int l = std::max(first, 0); l < last && l < DISPLAY_CAPACITY; ++l) {
        tagDISPLAY_LINE& line = m_lines[size_t(l)];
        // The font of cell 0 decides for the whole line: an italic start shifts all its edges two
        // pixels to the left.
        int x = (line.font[0] & DISPLAY_FONT_ITALIC) ? 0 : DISPLAY_LEFT;
        for (int i = 0; i < DISPLAY_COLUMNS; ++i) {
            x += Width(line.font[i], '0');
            line.right[i] = x;
        }
    }
}

void CDisplayText::AddText(const char* text, int length, int attribute, uint32_t color, int font)
{
    if (!m_lines || !text || length <= 0)
        return;
    // There is no OEM code page here: the text is already the program's 8-bit text.
    const std::string copy(text, size_t(length));
    size_t at = 0;
    while (at < copy.size()) {
        tagDISPLAY_LINE& line = m_lines[size_t(m_current)];
        // A fresh line may still hold text from the ring's last round. A line continued from an
        // earlier call is measured again when it is the view line, because MeasureLinesFixed may
        // have replaced the edges that new cells build on.
        if (m_column == 0)
            ClearLine(line);
        else if (m_current == m_viewLine)
            MeasureFrom(line, 0, m_column);
        bool lineEnd = false;
        while (at < copy.size()) {
            const char c = copy[at++];
            if (c == '\n') {
                lineEnd = true;
                break;
            }
            const int i = m_column;
            line.text[i] = c;
            line.color[i] = color;
            line.backColor[i] = kDisplayWhite;
            line.font[i] = uint8_t(font);
            line.attribute[i] = uint8_t(attribute);
            line.mark[i] = 0;
            MeasureFrom(line, i, i + 1);
            if (++m_column == DISPLAY_COLUMNS) {
                lineEnd = true;
                break;
            }
        }
        // The text ran out within the line: nothing moves, but the view still gets the scroll
        // state, and the outer loop then ends.
        if (!lineEnd) {
            ScrollLines(0);
            continue;
        }

        // Word wrap carries the word cut at the line's end to the next line. A line with no
        // blank but in column 0 is one long word: it stays whole where it is.
        tagDISPLAY_LINE carried;
        int carriedCount = 0;
        if (m_wordWrap) {
            // A line ended by '\n' has a blank in column 79, so the search stops at once and
            // nothing is carried. In a full line with its last blank in column 74, 79 - 74 = 5
            // cells move down, columns 75 to 79.
            int blank = DISPLAY_COLUMNS - 1;
            while (blank > 0 && line.text[blank] != ' ')
                --blank;
            if (blank > 0) {
                carriedCount = DISPLAY_COLUMNS - 1 - blank;
                carried = line;
                tagDISPLAY_LINE cleared;
                ClearLine(cleared);
                for (int i = blank; i < DISPLAY_COLUMNS; ++i) {
                    line.text[i] = cleared.text[i];
                    line.color[i] = cleared.color[i];
                    line.backColor[i] = cleared.backColor[i];
                    line.font[i] = cleared.font[i];
                    line.attribute[i] = cleared.attribute[i];
                    line.mark[i] = cleared.mark[i];
                    line.right[i] = 0;
                }
            }
        }
        if (m_linesInUse < m_capacity)
            ++m_linesInUse;
        const bool follows = m_viewLine == m_current || m_current == ring(m_viewLine - m_page);
        m_current = ring(m_current + 1);
        tagDISPLAY_LINE& next = m_lines[size_t(m_current)];
        ClearLine(next);
        m_column = 0;
        if (carriedCount > 0) {
            const int from = DISPLAY_COLUMNS - carriedCount;
            for (int i = 0; i < carriedCount; ++i) {
                next.text[i] = carried.text[from + i];
                next.color[i] = carried.color[from + i];
                next.backColor[i] = carried.backColor[from + i];
                next.font[i] = carried.font[from + i];
                next.attribute[i] = carried.attribute[from + i];
                next.mark[i] = carried.mark[from + i];
            }
            // Their edges are measured where they now stand, not where they were.
            MeasureFrom(next, 0, carriedCount);
            m_column = carriedCount;
        }
        // Selection ends on the line just cleared move to the start of the line after it. If both
        // ends stood there they become equal, and the selection is gone.
        const int following = ring(m_current + 1) * DISPLAY_COLUMNS;
        if (m_selStart / DISPLAY_COLUMNS == m_current)
            m_selStart = following;
        if (m_selEnd / DISPLAY_COLUMNS == m_current)
            m_selEnd = following;
        ScrollLines(follows ? 1 : 0);
    }
    Repaint();
}

void CDisplayText::Clear(bool redraw)
{
    m_selStart = m_selEnd = 0;
    m_viewLine = m_current = m_column = 0;
    if (m_lines)
        for (int i = 0; i < DISPLAY_CAPACITY; ++i)
            ClearLine(m_lines[size_t(i)]);
    m_linesInUse = 1;
    if (m_view)
        m_view->OnScrolled(1, m_page, 1 - m_page);
    if (redraw)
        Repaint();
}

void CDisplayText::ScrollLines(int n)
{
    if (n > 0) {
        n = std::min(n, LinesBelowView());
    } else if (n < 0) {
        // The view may not rise above the oldest line. With 30 lines in use, a page of 10 and the
        // view at the end, back is 20, so a request for -50 becomes -20; with less than a page
        // written it is 0.
        const int back = std::max(0, m_linesInUse - m_page - LinesBelowView());
        n = std::max(n, -back);
    }
    if (n != 0) {
        if (m_selecting)
            m_selEnd = ((m_selEnd + n * DISPLAY_COLUMNS) % kDisplayRingCells + kDisplayRingCells) % kDisplayRingCells;
        // Called before m_viewLine changes, so a view that asks ViewLine() here still gets the old
        // line.
        if (m_view)
            m_view->OnLinesScrolled(n);
        m_viewLine = ring(m_viewLine + n);
    }
    if (m_view)
        m_view->OnScrolled(m_linesInUse - 1, m_page, ScrollPosition());
}

// Inverse of ScrollPosition(): with 30 lines, a page of 10 and position 5, the view line stands 15
// lines behind the current one. It sets m_viewLine directly, so OnLinesScrolled is not called and
// the repaint has to redraw the text.
void CDisplayText::ScrollToPosition(int position)
{
    // The thumb can stand no lower than the current line.
    const int below = std::max(0, m_linesInUse - m_page - position);
    m_viewLine = ring(m_current - below);
    ScrollLines(0);
    Repaint();
}

void CDisplayText::SetMetrics(int lineHeight, int averageWidth, int clientHeight)
{
    // At least 1, since the height is a divisor here and in LineAtY.
    m_lineHeight = std::max(lineHeight, 1);
    m_averageWidth = std::max(averageWidth, 1);
    m_clientHeight = clientHeight;
    m_page = std::max(clientHeight / m_lineHeight, 1);
    ScrollLines(0);
}

int CDisplayText::LineAtY(int y) const
{
    // Rows start at pixel 1, as in SelectionBoxes. With 16-pixel lines y = 40 gives row 2. Row
    // m_page is the partly visible line below the page.
    const int row = std::clamp((y - 1) / m_lineHeight, 0, m_page);
    return ring(m_viewLine - m_page + 1 + row);
}

int CDisplayText::ColumnAtX(const tagDISPLAY_LINE& line, int x) const
{
    int column = 0;
    // Stops at the first unmeasured cell, so a click to the right of the text lands just behind
    // its last character. With edges 10, 18 and 26, x = 20 gives column 2.
    while (column < DISPLAY_COLUMNS - 1 && line.right[column] != 0 && line.right[column] <= x - 1)
        ++column;
    return column;
}

int CDisplayText::PositionAt(int x, int y) const
{
    if (!m_lines)
        return 0;
    const int l = LineAtY(y);
    return l * DISPLAY_COLUMNS + ColumnAtX(m_lines[size_t(l)], x);
}

int CDisplayText::LeftEdge(const tagDISPLAY_LINE& line, int column) const
{
    if (column <= 0)
        return DISPLAY_LEFT;
    // A left edge is the right edge of the cell before. Unmeasured cells count as average width:
    // if the last known edge is 42 in column 4, column 8 lies at 42 + 3 * 8 = 66.
    int k = std::min(column, DISPLAY_COLUMNS) - 1;
    int steps = 0;
    while (k >= 0 && line.right[k] == 0)
        --k, ++steps;
    const int known = k >= 0 ? line.right[k] : DISPLAY_LEFT;
    return known + steps * m_averageWidth;
}

void CDisplayText::StartSelection(int x, int y, bool shift)
{
    const int position = PositionAt(x, y);
    if (shift) {
        if (position != m_selEnd) {
            m_selEnd = position;
            Repaint();
        }
    } else {
        m_selStart = m_selEnd = position;
        Repaint();
    }
    // Lets DragSelection and ScrollLines move the end until EndSelecting.
    m_selecting = true;
}

void CDisplayText::DragSelection(int x, int y)
{
    if (!m_selecting)
        return;
    const int position = PositionAt(x, y);
    if (position != m_selEnd) {
        m_selEnd = position;
        Repaint();
    }
}

void CDisplayText::SelectWordAt(int x, int y, bool control)
{
    if (!m_lines)
        return;
    const int l = LineAtY(y);
    const tagDISPLAY_LINE& line = m_lines[size_t(l)];
    const int column = ColumnAtX(line, x);
    auto belongs = [control](char c) {
        const auto u = static_cast<unsigned char>(c);
        return control ? isDisplayPrintable(u) : isDisplayWordChar(u);
    };
    if (!belongs(line.text[column])) {
        m_selStart = m_selEnd = l * DISPLAY_COLUMNS + column;
    } else {
        int first = column, last = column + 1;
        while (first > 0 && belongs(line.text[first - 1]))
            --first;
        while (last < DISPLAY_COLUMNS && belongs(line.text[last]))
            ++last;
        m_selStart = l * DISPLAY_COLUMNS + first;
        m_selEnd = (l * DISPLAY_COLUMNS + last) % kDisplayRingCells;
    }
    m_selecting = m_selStart != m_selEnd;
    Repaint();
}

void CDisplayText::SelectAll()
{
    // From the oldest line written (the line after the current one once the ring is full)
    // to the end of the current line.
    m_selStart = OldestLine() * DISPLAY_COLUMNS;
    // The end is exclusive. With a full ring one cell further would be m_selStart itself, which
    // means no selection.
    m_selEnd = m_current * DISPLAY_COLUMNS + DISPLAY_COLUMNS - 1;
    Repaint();
}

void CDisplayText::OrderedSpan(int& startLine, int& startColumn, int& endLine, int& endColumn, bool* swapped) const
{
    int la = ring(m_selStart / DISPLAY_COLUMNS), ca = m_selStart % DISPLAY_COLUMNS;
    int lb = ring(m_selEnd / DISPLAY_COLUMNS), cb = m_selEnd % DISPLAY_COLUMNS;
    // A run that ends in column 79 ends at column 0 of the next line: it belongs to its
    // own line (also where the next line is the ring's first).
    if (la != lb && cb == 0 && ring(lb - 1) == la) {
        lb = la;
        cb = DISPLAY_COLUMNS;
    }
    auto key = [this](int l, int c) { return ring(l - OldestLine()) * (DISPLAY_COLUMNS + 1) + c; };
    const bool backwards = key(la, ca) > key(lb, cb);
    if (backwards) {
        std::swap(la, lb);
        std::swap(ca, cb);
    }
    if (swapped)
        *swapped = backwards;
    startLine = la, startColumn = ca, endLine = lb, endColumn = cb;
}

void CDisplayText::OrderSelection()
{
    int sl, sc, el, ec;
    bool swapped = false;
    OrderedSpan(sl, sc, el, ec, &swapped);
    // Swaps the stored positions, not the adjusted columns, so an end at column 0 of the next line
    // keeps that form.
    if (swapped)
        std::swap(m_selStart, m_selEnd);
}

std::string CDisplayText::CopySelection()
{
    if (!m_lines || !HasSelection())
        return {};
    OrderSelection();
    int sl, sc, el, ec;
    OrderedSpan(sl, sc, el, ec);
    auto part = [this](int l, int from, int to) {
        const tagDISPLAY_LINE& line = m_lines[size_t(l)];
        std::string s(line.text + from, size_t(std::max(0, to - from)));
        // Unwritten cells are blanks too, so a short line copies without its padding.
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    if (sl == el)
        return part(sl, sc, ec);
    std::string out;
    for (int l = sl;; l = ring(l + 1)) {
        const int from = l == sl ? sc : 0;
        const int to = l == el ? ec : DISPLAY_COLUMNS;
        out += part(l, from, to);
        out += "\r\n";
        if (l == el)
            break;
    }
    return out;
}

std::vector<CDisplayText::Box> CDisplayText::SelectionBoxes() const
{
    std::vector<Box> boxes;
    if (!m_lines || !HasSelection())
        return boxes;
    int sl, sc, el, ec;
    OrderedSpan(sl, sc, el, ec);
    const int top = ring(m_viewLine - m_page + 1);
    const int rightSide = DISPLAY_COLUMNS * m_averageWidth + DISPLAY_LEFT;
    auto add = [&](int l, int left, int right) {
        // Distance from the top row round the ring: a line just above the page gives 499 and is
        // dropped by the row test.
        const int row = ring(l - top);
        if (row >= m_page || right <= left)
            return;
        boxes.push_back({left, 1 + row * m_lineHeight, right, 1 + (row + 1) * m_lineHeight});
    };
    if (sl == el) {
        const tagDISPLAY_LINE& line = m_lines[size_t(sl)];
        add(sl, LeftEdge(line, sc), LeftEdge(line, ec));
        return boxes;
    }
    for (int l = sl;; l = ring(l + 1)) {
        const tagDISPLAY_LINE& line = m_lines[size_t(l)];
        if (l == sl)
            add(l, LeftEdge(line, sc), rightSide);
        else if (l == el)
            add(l, DISPLAY_LEFT, LeftEdge(line, ec));
        else
            add(l, DISPLAY_LEFT, rightSide);
        if (l == el)
            break;
    }
    return boxes;
}
