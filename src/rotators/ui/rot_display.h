// The rotator program's log pane: a ring of 500 lines of 80 columns in which the
// controllers report ports opened, orders obeyed and link problems. Each line shows at
// most two colours (its first run and the rest). The operator scrolls, selects, copies
// (CR LF between lines) and prints the selection.
#pragma once
#include <QAbstractScrollArea>
#include <cstdint>
#include <string>
#include <vector>

class QPrinter;

namespace qxrot {

class CDisplay : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int LINES = 500;
    static constexpr int COLUMNS = 80;

    explicit CDisplay(QWidget* parent = nullptr);

    void SetFont(const QFont& font);
    // Appends text in a colour (0x00BBGGRR); a newline starts the next line, the 80th
    // column wraps. A view that shows the newest line follows it.
    void AddText(const char* text, int length, uint32_t colour);
    // Positive n scrolls towards the newest line; the view stays within the lines in use.
    void ScrollLines(int n);
    void CopySelection();
    // Prints the selection on `printer`; without one the print dialog asks. False when
    // nothing was printed (empty selection, no printer, Cancel).
    bool PrintSelection(QPrinter* printer = nullptr);
    void SelectAll();

    int LinesInUse() const { return m_inUse; }
    // Line `age` (0 the oldest in use) without trailing blanks, its two colours and the
    // length of its first run.
    std::string LineText(int age) const;
    uint32_t LineFirstColour(int age) const;
    uint32_t LineSecondColour(int age) const;
    int LineFirstRun(int age) const;
    // The clipboard text of the selection.
    std::string SelectionText() const;
    // Selects from (age, column) to (age, column).
    void Select(int fromAge, int fromColumn, int toAge, int toColumn);
    int FirstShown() const { return m_firstShown; }
    int LinesThatFit() const { return m_fit; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Line {
        uint32_t firstColour = 0;
        uint32_t secondColour = 0;
        int firstRun = 0;
        char text[COLUMNS];
    };

    int Oldest() const;
    int RingOf(int age) const { return (Oldest() + age) % LINES; }
    int AgeOf(int ring) const { return (ring - Oldest() + LINES) % LINES; }
    bool ShowsNewest() const;
    void Measure();
    void UpdateScrollBar();
    // Selection ends as (age * 80 + column), ordered.
    void OrderedSelection(int& from, int& to) const;
    int CellAt(const QPoint& point) const;
    void Blank(Line& line);

    std::vector<Line> m_ring;
    int m_inUse = 1;
    int m_line = 0;
    int m_column = 0;
    int m_firstShown = 0;
    int m_fit = 1;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_selStart = 0; // ring coordinates: line * 80 + column
    int m_selEnd = 0;
    bool m_selecting = false;
};

} // namespace qxrot
