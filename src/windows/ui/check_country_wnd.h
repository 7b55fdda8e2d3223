// The "Check multipliers" information window (index 9): for the station in the entry line
// one row per band (or mode) with the QSO that already covers its call or one of its
// multipliers there, in the layout of the contest, then the entity, its local time,
// bearings and sun times, and two 24-hour sun charts (the entity's and the station's own).
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/map_rect_to_ptr.h"
#include "foundation/ui/tool_tip2.h"
#include "windows/check/check_country_rows.h"

#include "platform/hook_default.h"

#include <functional>

class QMenu;

class CCheckCountryWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { CMD_SPACE_BAR = 33036, CMD_AUTOMATIC = 33037, CMD_SUN_CHARTS = 33489 };
    enum : int {
        COLOR_BACKGROUND, COLOR_TEXT, COLOR_CURRENT_BACKGROUND, COLOR_CURRENT_TEXT, COLOR_FOOTER_BACKGROUND,
        COLOR_FOOTER_TEXT, COLOR_LINE
    };

    bool Create(QWidget* parent);
    // Tests give a fixed time; unset reads the clock.
    void SetClock(std::function<int64_t()> now) { HOOK_install(m_now, std::move(now), &systemClock); }

    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void ShowToolTipAt(int x, int y) override;
    void OnMouseLeft() override;
    void RegisterColors() override;

    void OnCommand(int command);
    void OnSunCharts();
    void BuildMenu(QMenu& menu);
    bool SunCharts() const { return m_sunCharts; }
    // The tooltip text at a client point: the UTC time over a sun chart, else empty.
    std::string ToolTipTextAt(int x, int y) const;
    // The log position (1-based) of the QSO in the row at a client point, 0 for none.
    int QsoAt(int x, int y) const;
    const checkcountry::Content& Content() const { return m_content; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QColor colour(int index) const;
    int64_t now() const;
    void drawRow(QPainter& p, const QRect& client, int row, const checkcountry::Row& r);
    void drawSunChart(QPainter& p, const QRect& client, int row, const checkcountry::Row& r);
    void drawSunIcon(QPainter& p, int row, int state);

    bool m_sunCharts = true;
    int m_homeSunrise = 0, m_homeSunset = 0;
    checkcountry::Content m_content;
    CMapRectToPtr m_qsoMap, m_chartMap;
    CToolTip2 m_toolTip;
    bool m_toolTipCreated = false;
    static int64_t systemClock();
    std::function<int64_t()> m_now = systemClock; // a test may install its own
};
