// The N+1 information window: the typed call (or "[UNIQUE]") and the known calls one
// character away, in columns, each styled by whether it is in the log and whether it
// would be a dupe on the current band and mode, optionally with its expected exchange.
// A double click puts a call into the entry line.
#pragma once
#include "foundation/windows/child_wnd.h"
#include "foundation/windows/map_rect_to_ptr.h"

#include <QFont>

class CNp1Wnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { COLOR_BACKGROUND, COLOR_NOT_WORKED, COLOR_DUPE, COLOR_NOT_WORKED_HERE, COLOR_UNIQUE_BACKGROUND, COLOR_UNIQUE_TEXT };
    enum : int { CMD_LOG_ONLY = 33256, CMD_DISPLAY_EXCHANGE = 33110, CMD_LIMIT_SEARCHES = 33294, CMD_USED_FILES = 33300 };

    CNp1Wnd();
    ~CNp1Wnd() override;

    // Makes the window from the main window's table entry of the N+1 window.
    bool Create(QWidget* parent);

    void SetFontSize(int size) override;
    void RegisterColors() override;
    void OnFrameHook();
    void OnShowWindowHook(int nCmdShow);
    void OnCommand(int command);

    // Entries that fit: columns × rows; 0 until the column width is known.
    int GetDisplayCapacity() const;
    bool IsShowExchange() const { return m_showExchange; }
    // Index in the N+1 list of the call drawn at a point, -1 for none.
    int HitTest(int x, int y) const;
    // What was drawn in each cell at the last paint (the tests read it): the text, its
    // colour index and its font (0 window, 1 bold, 2 italic).
    struct Drawn {
        std::string text;
        int color;
        int font;
    };
    const std::vector<Drawn>& DrawnCells() const { return m_drawn; }
    // What a double click at a point does: the call handed to the entry line, if any.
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
};
