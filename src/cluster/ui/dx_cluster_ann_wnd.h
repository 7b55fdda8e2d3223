// "DX-Cluster announcements" (window 16): the announcements list as a scrolling list,
// newest at the bottom, filtered (multipliers only, local spots only, displayed bands,
// spot quality) and coloured by what a spot is worth. A double click grabs a spot to the
// current radio (Ctrl deletes it, Alt passes it to the sub VFO); the context menu edits,
// deletes and sets the filters and the display options.
#pragma once
#include "radio/spot_quality_filter.h"
#include "foundation/ui/child_wnd.h"

#include <QRect>

#include <string>
#include <vector>

struct tagBANDMAP_SPOT;
class QMenu;

class CDxClusterAnnWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_SUB_VFO = 33267,
        CMD_SECONDARY_RADIO = 33434,
        CMD_NON_ACTIVE_RADIO = 33436,
        CMD_PROPAGATION = 33093,
        CMD_MODIFY = 33190,
        CMD_DELETE = 33130,
        CMD_MULT_ONLY = 32889,
        CMD_LOCAL_ONLY = 33415,
        CMD_PIN_LOCAL = 33564,
        CMD_BANDS = 33548,
        CMD_QUALITY_V = 33589,
        CMD_QUALITY_Q = 33590,
        CMD_QUALITY_B = 33594,
        CMD_QUALITY_UNKNOWN = 33591,
        CMD_QUALITY_ALL = 33593,
        CMD_QUALITY_NONE = 33601,
        CMD_DISPLAY_OPTIONS = 33588,
        CMD_LOGGING = 33503,
    };
    struct Options {
        int thisBandOnly = 1, multOnly = 1, localOnly = 0, pinLocal = 0, sun = 1, exchange = 1, time = 1,
            comments = 1, cutComments = 1, quality = 1, heading = 1, spotter = 1;
    };

    CDxClusterAnnWnd() = default;
    ~CDxClusterAnnWnd() override;
    bool Create(QWidget* parent);
    void RegisterColors() override;
    void ScrollToEnd() override;

    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    // Whether a spot passes the filters; its colour slot (1 to 4).
    bool Passes(const tagBANDMAP_SPOT* spot) const;
    static int ColorSlot(const tagBANDMAP_SPOT* spot);
    std::string RowText(const tagBANDMAP_SPOT* spot) const;
    // The spots that pass the filters, in drawing order from the bottom row up.
    std::vector<tagBANDMAP_SPOT*> FilteredSpots() const;
    // The spots of the rows drawn at the last paint, bottom first.
    const std::vector<tagBANDMAP_SPOT*>& VisibleSpots() const { return m_rows; }
    void ScrollBack(int rows);
    int HiddenNewer() const { return m_back; }
    Options& GetOptions() { return m_options; }
    CSpotQualityFilter& QualityFilter() { return m_filter; }
    void SaveOptions() const;
    // The title with the count of newer spots not drawn.
    std::string TitleText() const;
    // Right-click target (tests set it before a command).
    void SetContextSpot(tagBANDMAP_SPOT* spot) { m_context = spot; }
    void GrabSpot(tagBANDMAP_SPOT* spot, Qt::KeyboardModifiers modifiers);
    // The full comment under a "..." mark drawn at the last paint; empty elsewhere.
    std::string ToolTipTextAt(int x, int y) const;
    void OnMouseLeft() override;

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    tagBANDMAP_SPOT* spotAt(int y) const;
    void toggle(int& option);
    void updateTitle();
    static void drawSunState(QPainter& p, const QRect& r, int state);

    struct Mark {
        QRect rect;
        tagBANDMAP_SPOT* spot;
    };
    std::vector<Mark> m_marks;
    tagBANDMAP_SPOT* m_hover = nullptr;
    int m_barSeen = -1;

    Options m_options;
    CSpotQualityFilter m_filter;
    std::vector<tagBANDMAP_SPOT*> m_rows;
    tagBANDMAP_SPOT* m_context = nullptr;
    int m_back = 0;          // rows of newer spots scrolled out below
    int m_filteredCount = -1;
    int m_wheel = 0;
};
