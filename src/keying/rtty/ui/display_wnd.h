// CDisplay: a terminal-like text window over CDisplayText (500 lines of 80 cells). Text is
// appended at the end and scrolls up; the scroll bar, the keys and the wheel scroll back;
// dragging, Shift-extending, double-clicking and "Select all" select, "Copy" copies. It
// paints runs of equal cells into an off-screen picture. Mouse clicks are also passed on
// to the owner (the parent it was created in), with the display's own coordinates.
#pragma once
#include "keying/rtty/display_text.h"

#include <QFont>
#include <QWidget>

#include <memory>

class QScrollBar;

class CDisplay : public QWidget, protected CDisplayView {
    Q_OBJECT
public:
    explicit CDisplay(QWidget* parent = nullptr);
    ~CDisplay() override;

    // Makes it a child of the owner over rect, takes its metrics and shows it.
    bool Create(QWidget* owner, const QRect& rect, int id);
    bool IsCreated() const { return m_created; }

    void AddText(const char* text, int length, int attribute, uint32_t color, int font);
    void Clear(bool redraw);
    void SetDisplayFont(const char* faceName, int pointSize);
    void SetWordWrap(bool on) { m_text->SetWordWrap(on); }
    virtual void ScrollLines(int n);
    int GetColumn() const { return m_text->GetColumn(); }
    int GetCapacity() const { return m_text->GetCapacity(); }
    // The selection to the clipboard (nothing without one).
    void CopySelection();
    void SelectAll();
    void UpdateMetrics();
    static void ClearLine(tagDISPLAY_LINE& line) { CDisplayText::ClearLine(line); }

    CDisplayText& Text() { return *m_text; }
    const CDisplayText& Text() const { return *m_text; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    int ClientWidth() const;

protected:
    CDisplay(QWidget* parent, std::unique_ptr<CDisplayText> text);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    int CellWidth(int font, unsigned char c) override;
    void OnScrolled(int maximum, int page, int position) override;
    void OnRepaint() override { update(); }

    // The button takes part in selecting: the left one, the middle one when it selects.
    bool Selects(Qt::MouseButton button) const;
    void PassToOwner(QMouseEvent* event);
    QWidget* Owner() const { return m_owner; }

private:
    void Init();
    void SetFonts(const QFont& regular);
    void MeasureCells();
    void OnScrollAction(int action);
    QColor TextColor(const tagDISPLAY_LINE& line, int i) const;
    QColor BackColor(const tagDISPLAY_LINE& line, int i) const;

    std::unique_ptr<CDisplayText> m_text;
    QScrollBar* m_scrollBar = nullptr;
    QWidget* m_owner = nullptr;
    QFont m_fonts[4];
    int m_widths[4][256] = {};
    bool m_widthsMeasured = false;
    int m_ascent = 0;
    bool m_created = false;
    bool m_hasFocus = false;
    int m_wheelDelta = 0;
};
