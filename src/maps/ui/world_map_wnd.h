// The "Map" information window: the world in plate carree at 320 x 160 x zoom pixels with
// the night side shaded by the render worker (CMapRenderer), and on top the sun, the NCDXF
// beacon the transmitter is tuned to with its great-circle paths, and the spotters that
// heard the station on the radio's band and mode (the my-spotters table). Zoom 1 or 2, scroll bars when the window is smaller than the picture,
// Ctrl+wheel zoom; the view and the 14 display options live in MapState (HF or VHF) and
// the view also in the log header. CMapDisplayOptionsDlg edits the options live and sets
// the spotters' lifetime on OK.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/map_rect_to_ptr.h"
#include "foundation/ui/tool_tip2.h"
#include "maps/ui/map_renderer.h"

#include <QDialog>
#include <memory>
#include <string>

class CGeoPath;
class CNcdxfBcn;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTimer;

// Side of a spotter marker in pixels for a signal value: levels 0..4 by 18 dB, the
// strongest above 71.
int MAPWND_spotterMarkerSize(int signal, int zoom);
// The my-spotters lifetime the options dialog accepts, in minutes.
inline constexpr int MAPWND_MIN_SPOTTERS_LIFETIME = 1;
inline constexpr int MAPWND_MAX_SPOTTERS_LIFETIME = 60;
// Tool tip placement for a bearing: 2 up to 89, 1 to 179, 4 to 269, 3 beyond.
int MAPWND_placementForBearing(int bearing);

class CMapWnd : public CChildWnd {
    Q_OBJECT
public:
    CMapWnd();
    ~CMapWnd() override;
    bool Create(QWidget* parent);

    void ShowToolTipAt(int x, int y) override;
    void OnMouseLeft() override;
    void RegisterColors() override;

    // Repaints the whole window (the frame's WM_APP 8, the worker's new picture).
    void Redraw();
    bool HasPainted() const { return m_renderer && m_renderer->HasPainted(); }

    int Zoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();
    // Gives the client area the picture's size.
    void ResizeToMap();
    bool BitmapsReady() const { return m_renderer && m_renderer->BitmapsReady(); }
    CMapRenderer* Renderer() { return m_renderer.get(); }
    tagMAPWND_OPTIONS GetOptions();
    // The current beacon index (-1 none), as the 250 ms step found it.
    int CurrentBeacon() const { return m_currentBeacon; }
    void OnBeaconTimer();
    // The hover text at a client point (the side effects of hovering included).
    std::string HoverTextAt(int x, int y, int* placement = nullptr);
    int HoverKind() const { return m_hoverKind; }
    // The beacon's square drawn by the last paint, in client coordinates; empty when none.
    QRect BeaconSquare() const;
    // Opens the display options dialog; test hooks may drive it before it runs.
    void OnDisplayOptions();
    static void SetDialogHookForTests(void (*hook)(QDialog&));
    void Save();

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void loadSettings();
    void setScrollRanges();
    void setZoom(int zoom);
    void drawPath(QPainter& p, const CGeoPath* path, bool longPath) const;
    const char* viewKey() const;

    int m_zoom = 2;
    int m_wheel = 0;
    std::unique_ptr<CMapRenderer> m_renderer;
    CMapRectToPtr m_spotterHits;
    CMapRectToPtr m_beaconHits;
    int m_currentBeacon = -1;
    const CGeoPath* m_hoverBeaconSP = nullptr;
    const CGeoPath* m_hoverBeaconLP = nullptr;
    const CGeoPath* m_hoverSpotterSP = nullptr;
    const CGeoPath* m_hoverSpotterLP = nullptr;
    int m_hoverKind = 0;
    bool m_inSize = false;
    QTimer* m_beaconTimer = nullptr;
    CToolTip2 m_toolTip;
    bool m_toolTipCreated = false;
};

// "Display Options": works on the map's live options block; Cancel puts the copy back.
class CMapDisplayOptionsDlg : public QDialog {
    Q_OBJECT
public:
    CMapDisplayOptionsDlg(CMapWnd* map, QWidget* parent);
    // OK checks the lifetime first.
    void accept() override;
    // The lifetime edit's minutes.
    int Lifetime() const;
    QCheckBox* greyline = nullptr;
    QCheckBox* terminator = nullptr;
    QCheckBox* sun = nullptr;
    QSlider* opacity = nullptr;
    QComboBox* style = nullptr;
    QCheckBox* mySpotters = nullptr;
    QLineEdit* lifetime = nullptr;
    QCheckBox* beacons = nullptr;
    QRadioButton* beaconPaths[3] = {};
    QCheckBox* beaconLongPath = nullptr;
    QCheckBox* beaconSameColour = nullptr;
    QRadioButton* spotterPaths[3] = {};
    QCheckBox* spotterLongPath = nullptr;
    QCheckBox* spotterSameColour = nullptr;
    QCheckBox* humanAndSkimmer = nullptr;
    QLabel* spotterCount[2] = {};
    QLabel* spotterRelease[2] = {};

private:
    void fillFileLabels();
    void exchange();
    void applyEnables();
    CMapWnd* m_map;
};
