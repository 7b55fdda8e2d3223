// The "Check callsign" information window (index 21): for the callsign in the entry line a
// grid of the shown bands by the contest's modes with a mark where it was worked, the
// worked/examined counter in the corner, the QSO's details in a tooltip over a mark, and
// a double click that moves the entry cursor to that QSO.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/map_rect_to_ptr.h"
#include "foundation/ui/tool_tip2.h"
#include "windows/check/check_call_grid.h"

#include "platform/hook_default.h"

#include <QImage>
#include <functional>

class QMenu;

class CCheckCallWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { CMD_SPACE_BAR = 33098, CMD_AUTOMATIC = 33099 };
    enum : int { COLOR_BACKGROUND, COLOR_TEXT, COLOR_CURRENT_BACKGROUND, COLOR_CURRENT_TEXT, COLOR_WORKED };

    bool Create(QWidget* parent);
    // Tests give a fixed time for "today" and "yesterday"; unset reads the clock.
    void SetClock(std::function<int64_t()> now) { HOOK_install(m_now, std::move(now), &systemClock); }

    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void ShowToolTipAt(int x, int y) override;
    void OnMouseLeft() override;
    void RegisterColors() override;

    // The font step the check-country window shares: a given size is used and saved, 0
    // takes the saved one ("10 1"); then the window fits its content without notice.
    static void ApplyFont(CChildWnd& window, int size);

    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    // The text of the tooltip at a client point; empty outside a mark.
    std::string ToolTipTextAt(int x, int y) const;
    // The log position (1-based) of the mark at a client point, 0 for none.
    int QsoAt(int x, int y) const;
    const checkcall::Grid& Grid() const { return m_grid; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QColor colour(int index) const;
    int64_t now() const;

    checkcall::Grid m_grid;
    CMapRectToPtr m_marks;
    CToolTip2 m_toolTip;
    bool m_toolTipCreated = false;
    static int64_t systemClock();
    std::function<int64_t()> m_now = systemClock; // a test may install its own
};
