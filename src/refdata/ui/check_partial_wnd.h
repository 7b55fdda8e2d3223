// The check-partial information window: while a callsign is typed, the known calls that
// contain the typed part (from the log, MASTER.SCP and the contest's own file, or the
// exchange database's list in V/UHF locator contests), in columns, each styled by whether
// it is in the log and whether it would be a dupe on the current band and mode. A double
// click puts a call into the entry line.
#pragma once
#include "foundation/windows/child_wnd.h"
#include "foundation/windows/map_rect_to_ptr.h"

#include <QFont>
#include <string>
#include <vector>

class CCheckPartialWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        COLOR_BACKGROUND,
        COLOR_NOT_WORKED,
        COLOR_DUPE,
        COLOR_NOT_WORKED_HERE,
        COLOR_REVERSE_CHECK,
        COLOR_PREFIXES,
        COLOR_UNIQUE_BACKGROUND,
        COLOR_UNIQUE_TEXT
    };
    enum : int {
        CMD_LOG_ONLY = 1,
        CMD_DISPLAY_EXCHANGE,
        CMD_LIMIT_SEARCHES,
        CMD_MIN_CHARS_BOTH,
        CMD_MIN_CHARS_LOG_ONLY,
        CMD_USED_FILES
    };

    CCheckPartialWnd();
    ~CCheckPartialWnd() override;

    // Makes the window from the main window's table entry of the check-partial window.
    bool Create(QWidget* parent);

    void SetFontSize(int size) override;
    void RegisterColors() override;
    void OnCommand(int command);

    // Cells that fit: columns × rows; 0 until the column width is known.
    int GetDisplayCapacity() const;
    bool IsShowExchange() const { return m_showExchange; }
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
    void DoubleClickAt(int x, int y);

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::string exchangeFor(const std::string& call, struct tagQSO_v4& scratch) const;

    QFont m_boldFont, m_italicFont;
    bool m_showExchange = false;
    int m_columnWidth = -1, m_columnGap = 0;
    CMapRectToPtr m_hitMap;
    std::vector<Drawn> m_drawn;
    std::vector<QPoint> m_origins;
};

// The results the window shows: the check-partial engine's list, or the exchange
// database's in V/UHF locator contests.
int CHECKPARTIAL_getResultCount();
int CHECKPARTIAL_getResult(int index, std::string& out);
