// The text behind a scrolling terminal-like display: a ring of 500 lines of 80 cells, each
// cell with its character, colours, font style, attribute and mark. Text is appended at
// the end with optional word wrap, the view scrolls back over the written lines, and the
// selection, its text and the word pick work on cell positions (line x 80 + column).
// Toolkit-free: the window that shows it (CDisplay) measures characters and draws, and
// hears of scrolls and repaints through CDisplayView.
//
// Text is the program's 8-bit text, kept as it arrives; it becomes UTF-8 only when drawn.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int DISPLAY_CAPACITY = 500;
constexpr int DISPLAY_COLUMNS = 80;
constexpr int DISPLAY_LEFT = 2; // x of the first cell

// Font styles of a cell.
enum : uint8_t { DISPLAY_FONT_REGULAR = 0, DISPLAY_FONT_ITALIC = 1, DISPLAY_FONT_BOLD = 2, DISPLAY_FONT_BOLD_ITALIC = 3 };

struct tagDISPLAY_LINE {
    char text[DISPLAY_COLUMNS + 2];          // text[80] is always 0
    uint32_t color[DISPLAY_COLUMNS + 2];     // COLORREF, direct-colour mode
    uint32_t backColor[DISPLAY_COLUMNS + 2]; // COLORREF, direct-colour mode
    uint8_t font[DISPLAY_COLUMNS + 2];
    uint8_t attribute[DISPLAY_COLUMNS + 2];  // palette mode: palette index of the text
    uint8_t mark[DISPLAY_COLUMNS + 2];       // palette mode: palette index of the background
    int32_t right[DISPLAY_COLUMNS + 2];      // x of the cell's right edge, 0 unmeasured
};

// What the text needs from the window showing it.
class CDisplayView {
public:
    virtual ~CDisplayView() = default;
    // Width in pixels of a character in one of the four font styles.
    virtual int CellWidth(int font, unsigned char c) = 0;
    // The view moved by n lines (n != 0): the window scrolls its picture.
    virtual void OnLinesScrolled(int n) { (void)n; }
    // After every scroll: the scroll bar's range 0..maximum, page and position; the window
    // is to be updated.
    virtual void OnScrolled(int maximum, int page, int position) { (void)maximum, (void)page, (void)position; }
    virtual void OnRepaint() {}
};

class CDisplayText {
public:
    CDisplayText();
    virtual ~CDisplayText();
    CDisplayText(const CDisplayText&) = delete;
    CDisplayText& operator=(const CDisplayText&) = delete;

    void SetView(CDisplayView* view) { m_view = view; }
    // False when the text block could not be had: nothing is added, copied or marked.
    bool HasBlock() const { return m_lines != nullptr; }

    void AddText(const char* text, int length, int attribute, uint32_t color, int font);
    void Clear(bool redraw);
    void SetWordWrap(bool on) { m_wordWrap = on; }
    bool GetWordWrap() const { return m_wordWrap; }
    // n > 0 towards the end; limited to the written lines.
    void ScrollLines(int n);
    int GetColumn() const { return m_column; }
    int GetCapacity() const { return m_capacity; }

    // Line height, average character width and the client height give the page; then
    // ScrollLines(0).
    void SetMetrics(int lineHeight, int averageWidth, int clientHeight);
    // Right edges again from the left, each cell as wide as "0" in its font: the lines from
    // ring index first up to (not including) last.
    void MeasureLinesFixed(int first, int last);
    static void ClearLine(tagDISPLAY_LINE& line);

    // Mouse positions: the ring line under y, the column under x, the position of both.
    int LineAtY(int y) const;
    int ColumnAtX(const tagDISPLAY_LINE& line, int x) const;
    int PositionAt(int x, int y) const;
    // The left edge of a cell in pixels (2 for column 0).
    int LeftEdge(const tagDISPLAY_LINE& line, int column) const;

    // Selection. Button down (start, or with Shift extend), drag, double click (a word; with
    // Control any run of printable characters), select all.
    void StartSelection(int x, int y, bool shift);
    void DragSelection(int x, int y);
    void EndSelecting() { m_selecting = false; }
    void SelectWordAt(int x, int y, bool control);
    void SelectAll();
    bool HasSelection() const { return m_selStart != m_selEnd; }
    // Puts start and end in ring order from the oldest line, and keeps them so.
    void OrderSelection();
    // The selected text: trailing blanks cut from every line, lines across the ring each
    // followed by CR LF. Empty when there is no selection.
    std::string CopySelection();
    // The selection's visible rectangles, left/top/right/bottom, in window pixels.
    struct Box { int left, top, right, bottom; };
    std::vector<Box> SelectionBoxes() const;

    // State.
    const tagDISPLAY_LINE* Line(int ring) const { return m_lines ? &m_lines[size_t(ring)] : nullptr; }
    tagDISPLAY_LINE* Line(int ring) { return m_lines ? &m_lines[size_t(ring)] : nullptr; }
    int CurrentLine() const { return m_current; }
    int ViewLine() const { return m_viewLine; }
    int LinesInUse() const { return m_linesInUse; }
    int Page() const { return m_page; }
    int LineHeight() const { return m_lineHeight; }
    int AverageWidth() const { return m_averageWidth; }
    int SelectionStart() const { return m_selStart; }
    int SelectionEnd() const { return m_selEnd; }
    void SetSelection(int start, int end) { m_selStart = start, m_selEnd = end; }
    bool IsSelecting() const { return m_selecting; }
    int ItalicOffset() const { return m_italicOffset; }
    void SetItalicOffset(int pixels) { m_italicOffset = pixels; }
    // Lines the view stands above the current line, in ring order.
    int LinesBelowView() const { return ring(m_current - m_viewLine); }
    // The scroll-bar position as the window shows it.
    int ScrollPosition() const { return m_linesInUse - m_page - LinesBelowView(); }
    // The thumb was dragged to a position.
    void ScrollToPosition(int position);

    bool paletteMode = false;
    bool middleSelects = false;
    bool controlDown = false;
    std::vector<uint32_t> palette{0xFFFFFF, 0x000000};

protected:
    static int ring(int line) { return ((line % DISPLAY_CAPACITY) + DISPLAY_CAPACITY) % DISPLAY_CAPACITY; }
    int OldestLine() const { return ring(m_current - m_linesInUse + 1); }
    void MeasureFrom(tagDISPLAY_LINE& line, int first, int last);
    int Width(int font, unsigned char c) const;
    void Repaint() const
    {
        if (m_view)
            m_view->OnRepaint();
    }
    // Start and end in order; an end at column 0 of a line after the start line counts as
    // the start line's column 80 (a run that ends in column 79 ends there).
    void OrderedSpan(int& startLine, int& startColumn, int& endLine, int& endColumn, bool* swapped = nullptr) const;

    std::unique_ptr<tagDISPLAY_LINE[]> m_lines;
    CDisplayView* m_view = nullptr;
    int m_capacity = DISPLAY_CAPACITY;
    int m_linesInUse = 1;
    int m_current = 0, m_column = 0;
    int m_viewLine = 0;
    int m_page = 10;
    int m_lineHeight = 16, m_averageWidth = 8, m_clientHeight = 0;
    int m_selStart = 0, m_selEnd = 0;
    bool m_selecting = false;
    int m_italicOffset = 2;
    bool m_wordWrap = false;
};
