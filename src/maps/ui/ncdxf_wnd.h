// The "NCDXF/IBP Beacons" information window: one row per beacon band (20 m to 10 m) with
// the beacon sending there in the current 10-second slot, its distance, bearings and
// operating status; the band of the transmit frequency stands out. A double click tunes
// the radio to a row's beacon frequency; every hour the window asks for fresh status files.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/client_picture.h"
#include "foundation/map_rect_to_ptr.h"
#include "foundation/ui/tool_tip2.h"

#include <string>

class QTimer;

class CNcdxfWnd : public CChildWnd {
    Q_OBJECT
public:
    CNcdxfWnd() = default;
    ~CNcdxfWnd() override;
    bool Create(QWidget* parent);

    bool CanShow() const override;
    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void ShowToolTipAt(int x, int y) override;
    void OnMouseLeft() override;
    void RegisterColors() override;

    // The row texts of the last paint, as drawn (cells joined by '|'), for the tests.
    const std::vector<std::string>& DrawnRows() const { return m_drawnRows; }
    int CurrentBandRow() const { return m_currentRow; }
    // The beacon frequency of the band row at a client point; 0 outside the rows.
    uint32_t FrequencyAt(int x, int y) const;
    // The wrapped status text of the status cell at a client point; empty elsewhere.
    std::string ToolTipTextAt(int x, int y) const;
    // The double click's action on a client point.
    void TuneAt(int x, int y, bool subVfo);
    // The 250 ms step: repaints when the slot moved on.
    void OnSlotTimer();
    // Seconds since 1970 the window takes as now; a test may pin it (0: the clock).
    static void SetClockForTests(int64_t (*clock)());

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CMapRectToPtr m_frequencies; // row -> beacon frequency (100 Hz units)
    CMapRectToPtr m_statusCells; // status cell -> beacon
    int m_shownSlot = -1;
    int m_currentRow = -1;
    std::vector<std::string> m_drawnRows;
    QTimer* m_slotTimer = nullptr;
    QTimer* m_hourlyTimer = nullptr;
    CToolTip2 m_toolTip;
    CClientPicture m_picture;
    bool m_toolTipCreated = false;
};
