// The "Solar activity" information window: the latest SSN, SFI, A and K of the chosen
// series (WWV or WCY) and, for each value switched on, a bar chart of the 48 hours before
// the reference time, so scrolling through the log shows the conditions of each QSO.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/map_rect_to_ptr.h"
#include "foundation/ui/tool_tip2.h"

#include <array>
#include <string>

struct tagSolarData;
class QMenu;

class CSolarWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_COPY_IMAGE = 33067,
        CMD_WWV = 33068,
        CMD_WCY = 33069,
        CMD_DISPLAY_ALL = 33070,
        CMD_HIDE_ALL = 33071,
        CMD_SSN = 33072,
        CMD_SFI = 33073,
        CMD_A = 33074,
        CMD_K = 33075,
    };
    enum : int { VALUE_SSN = 0, VALUE_SFI = 1, VALUE_A = 2, VALUE_K = 3 };

    CSolarWnd() = default;
    ~CSolarWnd() override;
    bool Create(QWidget* parent);

    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void ShowToolTipAt(int x, int y) override;
    void OnMouseLeft() override;
    void RegisterColors() override;

    void OnCommand(int command);
    // The context menu's own items, checked and greyed as they stand now.
    void BuildMenu(QMenu& menu);

    int GetDataType() const { return m_dataType; }
    bool IsChartShown(int value) const { return m_charts[size_t(value)].shown; }
    // Client coordinates of a value's check box at the last paint.
    QRect CheckBoxRect(int value) const { return m_charts[size_t(value)].box; }
    // The tool tip's text at a client point; empty where no solid bar was drawn.
    std::string ToolTipTextAt(int x, int y) const;
    const CToolTip2& ToolTip() const { return m_toolTip; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void drawChart(QPainter& p, const QRect& area, int value, const void* hours, const QColor& color);
    void drawCheckBox(QPainter& p, const QRect& square, bool checked);
    const tagSolarData* reportAt(int index) const;
    void onChartsChanged();
    void onDataTypeChanged();
    void saveChartFlags();
    void saveDataType();
    void updateTitle();
    void requestReports();

    struct Chart {
        bool shown = false;
        QRect box;
    };
    int m_dataType = 0;
    std::array<Chart, 4> m_charts;
    CMapRectToPtr m_barZones;
    int m_scaleWidth = 0;
    int m_barWidth = 0;
    CToolTip2 m_toolTip;
    bool m_toolTipCreated = false;
};
