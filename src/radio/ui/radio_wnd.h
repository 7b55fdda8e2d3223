// "Radio 1" and "Radio 2" (windows 13 and 14): each radio's VFO readout over a band map of
// its band (a vertical kHz scale centred on the receive frequency with the spots, the
// operator's segments and markers, CQ/QSY labels and VFO pointers) and a footer with the
// band's spot counts and the spot at the radio. A double click grabs a spot (Ctrl deletes
// it, Alt passes it to the sub VFO); a click on a VFO field selects that VFO; the wheel
// and the Scale menu zoom.
#pragma once
#include "radio/bandmap_spot.h"
#include "foundation/ui/child_wnd.h"
#include "foundation/map_rect_to_ptr.h"
#include "foundation/ui/tool_tip2.h"
#include "radio/band_map_geometry.h"
#include "radio/spot_list.h"

#include <QFont>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QTimer;
class CFolderTabCtrl;

// The band map's display options; the window reads and saves them.
struct tagBANDMAP_VIEW_OPTIONS {
    int displayMarkers = 1, displaySegments = 1, displayCqCursor = 1, displayQsyCursor = 0, displayQtc = 0,
        displayKhz = 0, displaySun = 0, displayExchange = 0, displayHeading = 0, displayLp = 0,
        displaySpotQuality = 0;
    int scale = 1;  // pixels per kHz
};

class CRadioWnd : public CChildWnd {
    Q_OBJECT
public:
    enum HitKind { HIT_NONE, HIT_PRIMARY, HIT_SECONDARY };

    CRadioWnd() = default;
    ~CRadioWnd() override;
    // index 13 or 14.
    bool Create(QWidget* parent, int index);
    // The faces the window asks for by their usual names, mapped once (for the whole
    // program) to what a Linux desktop has. Create does it too.
    static void InstallFontSubstitutes();

    std::string GetSettingsSection() const override;
    void SetFontSize(int size) override;
    void ShowToolTipAt(int x, int y) override;
    void OnMouseLeft() override;
    void RegisterColors() override;

    int GetRadio() const { return m_radio; }
    void ReadSettings();
    void SaveSettings() const;
    void SetScale(int value);
    tagBANDMAP_VIEW_OPTIONS& Options() { return m_options; }
    int& DisplayRit() { return m_displayRit; }
    int& DisplayTimeAndSpotter() { return m_displayTimeAndSpotter; }
    int& DisplayComments() { return m_displayComments; }

    // What the last paint left: the visible range (100 Hz units, 0 without a band), the
    // readout's fields and the hit areas of labels and segment bars.
    uint32_t VisibleLow() const { return m_visibleLow; }
    uint32_t VisibleHigh() const { return m_visibleHigh; }
    const tagVFO_LAYOUT& Readout() const { return m_readout; }
    // The scale's frequency labels, where they were drawn.
    const std::vector<QRect>& ScaleLabels() const { return m_scaleLabels; }
    const CMapRectToPtr& PrimaryHotSpots() const { return m_primary; }
    const CMapRectToPtr& SecondaryHotSpots() const { return m_secondary; }
    const CMapRectToPtr& SegmentHotSpots() const { return m_segmentHotSpots; }
    const tagBANDMAP_SPOT* FooterSpot() const { return m_footerSpot; }
    // The spot under a client point and where it was found.
    tagBANDMAP_SPOT* HitTest(int x, int y, HitKind& kind) const;
    std::string ToolTipTextAt(int x, int y) const;
    // Client coordinates; modifiers as Qt gives them.
    void OnClick(int x, int y);
    void OnDoubleClick(int x, int y, Qt::KeyboardModifiers modifiers);
    void OnWheel(int delta);
    void BuildMenu(QMenu& menu);
    const tagBANDMAP_SPOT* LastGrabbed() const { return m_lastGrabbed; }
    uint32_t SpotColor(const tagBANDMAP_SPOT& spot) const;
    int SpotAgeMinutes(const tagBANDMAP_SPOT& spot) const;

    // The two views: tab 0 the band map, tab 1 the spot list.
    int CurrentTab() const { return m_tab; }
    void SetTab(int tab);
    void NextTab() { SetTab((m_tab + 1) % 2); }
    CSpotList& List() { return m_list; }
    // The entry line's next/previous-spot keys on the list tab: the row walked to, grabbed.
    tagBANDMAP_SPOT* GrabNextListSpot(bool up, bool includeWorked);
    // The list's scroll buttons (client coordinates) as the last paint placed them.
    const std::array<QRect, 4>& ListButtons() const { return m_listButtons; }
    void OnListButtonDown(int x, int y);
    // Points the rotator at the spot under the last right click (or the menu's spot).
    void TurnAntenna(bool longPath);
    // The spot the context menu acts on: set when the menu is built from the highlighted spot.
    void SetHighlighted(tagBANDMAP_SPOT* spot) { m_highlighted = spot; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintBandMap(QPainter& p, const QRect& r);
    void drawPointer(QPainter& p, int x, int y, const QColor* pen, tagBANDMAP_SPOT* label);
    void drawSpots(QPainter& p, const QRect& r, int x0, int band, uint32_t f, uint32_t other, int ascent);
    std::string spotText(const tagBANDMAP_SPOT& spot) const;
    int drawFooterCounts(QPainter& p, const QRect& r, int band);
    void drawFooter(QPainter& p, const QRect& r, int band);
    void paintReadout(QPainter& p, const QRect& client);
    void grabSpot(tagBANDMAP_SPOT* spot, uintptr_t extra);
    QColor color(int index) const;
    void paintList(QPainter& p, const QRect& r);
    void drawListButtons(QPainter& p);
    void buildListMenu(QMenu& menu);
    void addSpotCommands(QMenu& menu);
    void addTailCommands(QMenu& menu);
    void onListRepeat();
    int tabStripHeight() const;
    void placeTabStrip();
    void collectListRows(const char* text, std::vector<tagBANDMAP_SPOT*>& out) const;
    tagSPOTLIST_INPUT listInput() const;

    int m_radio = 0;
    std::string m_section;
    tagBANDMAP_VIEW_OPTIONS m_options;
    int m_displayRit = 1, m_displayTimeAndSpotter = 1, m_displayComments = 1;
    bool m_qtcContest = false;
    std::array<QFont, 5> m_fonts;
    QFont m_labelFont, m_digitFont;
    tagVFO_RECT m_box;
    tagVFO_LAYOUT m_readout;
    std::vector<QRect> m_scaleLabels;
    int m_wheel = 0;
    uint32_t m_visibleLow = 0, m_visibleHigh = 0;
    CMapRectToPtr m_primary, m_secondary, m_segmentHotSpots;
    tagBANDMAP_SPOT* m_lastGrabbed = nullptr;
    tagBANDMAP_SPOT* m_highlighted = nullptr;
    tagBANDMAP_SPOT* m_footerSpot = nullptr;
    tagBANDMAP_SPOT m_cqLabel {};
    tagBANDMAP_SPOT m_qsyLabel {};
    CToolTip2 m_toolTip;
    bool m_toolTipCreated = false;
    int m_tab = 0;
    CFolderTabCtrl* m_tabs = nullptr;
    CSpotList m_list;
    std::array<QRect, 4> m_listButtons;
    int m_pressedButton = -1;
    QTimer* m_listRepeat = nullptr;
    tagBANDMAP_SPOT* m_contextSpot = nullptr;
    QPoint m_lastClick {-1, -1};
    QPoint m_listMouse;
};

// The band map's "Properties..." dialog (the spot store's lifetimes and bandwidths) is one
// of the cluster's windows, which sit above this folder: the application hands its opener
// in at start-up (parent, radio). Without one the command does nothing.
void RADIOUI_setBandmapPropertiesOpener(std::function<void(QWidget*, int)> opener);
