// The common ground of the two windows that list known calls while a callsign is typed
// (check-partial and N+1): calls in fixed-width columns, each styled by whether it is in
// the log and whether it would be a dupe on the current band and mode, optionally with its
// expected exchange, a "[+n]" cell when more results exist than fit, and a double click
// that puts a call into the entry line. Each window supplies its own result list.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/map_rect_to_ptr.h"

#include <QFont>
#include <QPoint>
#include <string>
#include <vector>

class CScpListWnd : public CChildWnd {
    Q_OBJECT
public:
    ~CScpListWnd() override;

    void SetFontSize(int size) override;

    // Cells that fit: columns × rows; 0 until the column width is known.
    int GetDisplayCapacity() const;
    bool IsShowExchange() const { return m_showExchange; }
    // Index in the result list of the call drawn at a point, -1 for none.
    int HitTest(int x, int y) const;
    // What was drawn in each cell at the last paint (the tests read it): the text, its
    // colour index and its font (0 window, 1 bold, 2 italic).
    struct Drawn {
        std::string text;
        int color;
        int font;
    };
    const std::vector<Drawn>& DrawnCells() const { return m_drawn; }
    // The top-left corner of a drawn cell, for clicking it.
    QPoint CellOrigin(int index) const;
    // What a double click at a point does: the call handed to the entry line, if any.
    void DoubleClickAt(int x, int y);

protected:
    // Where each window keeps the colours the list is drawn in.
    struct Palette {
        int background, notWorked, dupe, notWorkedHere, uniqueBackground, uniqueText;
    };
    // countByFullCall: the log is asked about the whole listed call rather than the part
    // that fits a QSO's callsign field.
    CScpListWnd(const Palette& palette, bool countByFullCall);

    virtual int resultCount() const = 0;
    virtual bool result(int index, std::string& out) const = 0;
    // Whether the list is cut to the room the window has (then no "[+n]" cell is drawn).
    virtual bool limitSearches() const = 0;
    // False while a double click must leave the entry line alone.
    virtual bool acceptsDoubleClick() const { return true; }

    void PaintClient(QPainter& painter, const QRect& client) override;
    // The list as parts, one a cell: a key typed repaints the cells whose call changed.
    bool DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background,
                       std::string& shown) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Measures the columns when a font or option change asked for it.
    void measureColumns();
    int columnGap() const { return m_columnGap; }

    bool m_showExchange = false;
    // -1 until the next paint measures the columns again.
    int m_columnWidth = -1;

private:
    Palette m_palette;
    bool m_countByFullCall;
    QFont m_boldFont, m_italicFont;
    int m_columnGap = 0;
    CMapRectToPtr m_hitMap;
    std::vector<Drawn> m_drawn;
    std::vector<QPoint> m_origins;
};
