/*
 * Draws the world map window and runs its display options dialog. A renderer holds the finished
 * map picture and the live options block; each paint copies the scrolled part of that picture and
 * lays spotters, sun and the current beacon over it. The same paint records the markers'
 * rectangles, which the hover code later looks up for the tool tip; in the on-hover mode it also
 * keeps the paths that the next paint draws. Options are read and written under the renderer's
 * options lock, and the dialog changes them live, so Cancel has to put a saved copy back. Create()
 * must succeed first, because it makes the renderer that painting, zooming and options rely on.
 */
#include "maps/ui/world_map_wnd.h"

#include "maps/ui/map_dialog_runner.h"
#include "foundation/settings_by_name.h"
#include "app/window_table.h"
#include "cluster/my_spotters.h"
#include "cluster/spotters_db.h"
#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include <cstring>
#include "maps/geo_path.h"
#include "maps/greyline.h"
#include "maps/map_data.h"
#include "maps/ncdxf.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// These numbers are both the slots given to RegisterColor and the indexes into Colors(), so the
// two uses must stay in step.
enum : int {
    MAP_COLOR_BACKGROUND = 0,
    MAP_COLOR_TEXT = 1,
    MAP_COLOR_MY_SPOTTERS = 2,
    MAP_COLOR_BEACON_ON = 3,
    MAP_COLOR_BEACON_OFF = 4,
    MAP_COLOR_PATH = 5,
};

// Each id serves twice in the context menu: as the number of the item's text in the string table
// and as the action's data.
enum : unsigned {
    ID_MAP_COPY_IMAGE = 33614,
    ID_MAP_COPY_CONTENT = 33616,
    ID_MAP_ZOOM_IN = 32817,
    ID_MAP_ZOOM_OUT = 32818,
    ID_MAP_RESIZE = 33004,
    ID_MAP_DISPLAY_OPTIONS = 33612,
};

// The size of the whole picture at zoom 1; zoom 2 doubles both, giving 640 x 320.
constexpr int kMapWidth = 320, kMapHeight = 160;
// The beacon marker follows the slot (ten seconds) and the transmit band: a look a second.
constexpr int kMapBeaconTimerMs = 1000;
constexpr double kMapMilesPerKm = 0.621371192237334;
constexpr const char* kMapSection = "MapState";

// The options' keys in their block order.
constexpr const char* kMapOptionKeys[14] = {"Greyline", "Terminator", "Sun", "NightOpacity", "Style",
                                         "ShowMySpotters", "MySpottersShortPath", "MySpottersLongPath",
                                         "MySpottersPathsSameColorAsMarkers",
                                         "MySpottersDifferentiationHumanAndSkimmers", "NcdxfBcns", "NcdxfShortPath",
                                         "NcdxfLongPath", "NcdxfPathsSameColorAsMarkers"};

// Lets the options be walked as an array of 14 values starting at greyline. Loading and saving
// pair value i with kMapOptionKeys[i], so a field added, removed or moved in the block needs the
// same change in the key list, or settings land in the wrong option.
int32_t* mapOptionValues(tagMAPWND_OPTIONS& o) { return &o.greyline; }

// Runs the dialog; a test's hook drives it instead and leaves its result.
std::function<int(QDialog&)> g_runMapDialog = MAPUI_dialogRunner(nullptr);

// Texts are kept in code page 1252 here, so they are converted before Qt gets them.
QString mapText(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

// The hit rectangle's right and bottom lie one past the last pixel, unlike QRect::right() and
// bottom(). A 4 x 4 square at (10, 20) becomes 10, 20, 14, 24.
childwnd::Rect mapHitRect(const QRect& r) { return childwnd::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

// The marker grows in five steps with the signal, and the fixed 3 pixels keep the weakest visible.
// Signal 40 at zoom 2 gives level 40 / 18 = 2 and a size of 3 * 2 + 3 = 9.
int MAPWND_spotterMarkerSize(int signal, int zoom)
{
    // Zero and negative signals fall to level 0; from 72 up the level stays at 4, so the size
    // never exceeds 8 at zoom 1 or 13 at zoom 2.
    const int level = signal > 71 ? 4 : signal >= 1 ? signal / 18 : 0;
    return (level + 1) * zoom + 3;
}

// Turns a bearing into the placement code that ShowToolTipAt hands to the tool tip, one code per
// quadrant: 0 to 89 gives 2, 90 to 179 gives 1, 180 to 269 gives 4 and the rest 3. Values below 0
// count as the first quadrant, and 360 as the last.
int MAPWND_placementForBearing(int bearing)
{
    if (bearing <= 89)
        return 2;
    if (bearing <= 179)
        return 1;
    if (bearing <= 269)
        return 4;
    return 3;
}

CMapWnd::CMapWnd() = default;

CMapWnd::~CMapWnd()
{
    // Without a renderer Create() never got far enough to load anything, so there is no view to
    // store. Save() comes before Stop() and reads the options from the renderer.
    if (m_renderer) {
        Save();
        m_renderer->Stop();
    }
}

// A null hook gives the same runner the program starts with, so a test can undo its own hook.
void CMapWnd::SetDialogHookForTests(void (*hook)(QDialog&)) { g_runMapDialog = MAPUI_dialogRunner(hook); }

// Locator contests keep their own stored view, so switching between the two kinds of contest does
// not overwrite the other's zoom and position.
const char* CMapWnd::viewKey() const { return RULES_isLocatorContest() ? "VHF" : "HF"; }

bool CMapWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_MAP);
    setSettingsSection(kMapSection);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_MAP, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    setFontSizeLocked(true);
    CreateContentFont("Arial", 8, 700, 0);
    const tagMAP_RECORD* records = nullptr;
    const int count = MAP_getMapData(&records);
    int scrollX = 0, scrollY = 0;
    // A view stored in the log wins over the one in the settings. Save() writes only zoom 1 or 2
    // there, so a zoom of 0 means the log holds none yet.
    const tagLOG_HEADER* header = LOG_getHeader();
    if (header && header->byMapZoom != 0) {
        m_zoom = header->byMapZoom == 1 ? 1 : 2;
        scrollX = header->anMapCentre[0];
        scrollY = header->anMapCentre[1];
    } else {
        const std::string view = APP_readSetting(kMapSection, viewKey(), "");
        int x = 0, y = 0, z = 0;
        // All three numbers must be read, in the order Save() writes them: x, y, zoom. Otherwise
        // the default zoom and the top left corner are kept.
        if (!view.empty() && std::sscanf(view.c_str(), "%d %d %d", &x, &y, &z) == 3) {
            m_zoom = z == 1 ? 1 : 2;
            scrollX = x;
            scrollY = y;
        }
    }
    m_renderer = std::make_unique<CMapRenderer>(records, count, m_zoom);
    // Needs the renderer just made, as the options block lives in it.
    loadSettings();
    // The last position is the picture size less one: 159 and 319 at zoom 1, 319 and 639 at zoom
    // 2. A negative stored position is raised to 0.
    SetScrollBar(Qt::Vertical, m_zoom * kMapHeight - 1, std::max(0, scrollY), 1);
    SetScrollBar(Qt::Horizontal, m_zoom * kMapWidth - 1, std::max(0, scrollX), 1);
    m_toolTipCreated = m_toolTip.Create(this);
    m_beaconTimer = new QTimer(this);
    m_beaconTimer->setInterval(kMapBeaconTimerMs);
    connect(m_beaconTimer, &QTimer::timeout, this, &CMapWnd::OnBeaconTimer);
    // Started last, when options, scroll bars and timer are in place. The callback asks for a
    // repaint of the window.
    m_renderer->Start(this, [this] { Redraw(); });
    return true;
}

// Reads every option with its present value as the default, so a key that is not stored leaves the
// block's own default standing.
void CMapWnd::loadSettings()
{
    std::lock_guard<std::mutex> lock(m_renderer->OptionsLock());
    tagMAPWND_OPTIONS& o = m_renderer->Options();
    int32_t* values = mapOptionValues(o);
    for (int i = 0; i < 14; ++i)
        values[i] = APP_readSettingInt(kMapSection, kMapOptionKeys[i], values[i]);
    // Stored numbers may be out of range, so the two options that are not simple switches or path
    // choices are limited to what the slider and the style list cover.
    o.nightOpacity = std::clamp<int32_t>(o.nightOpacity, 0, 255);
    o.style = std::clamp<int32_t>(o.style, 0, MAPWND_STYLE_COUNT - 1);
}

// Stores the view twice, in the settings under the contest kind's key and in the open log's
// header, which Create() prefers. The options go to the settings only. It runs when the window is
// destroyed and when the options dialog is accepted.
void CMapWnd::Save()
{
    if (!m_renderer)
        return;
    const int x = ScrollPosition(Qt::Horizontal), y = ScrollPosition(Qt::Vertical);
    char view[48];
    std::snprintf(view, sizeof view, "%d %d %d", x, y, m_zoom);
    APP_writeSetting(kMapSection, viewKey(), view);
    {
        // The inner block releases the lock before the log header is written.
        std::lock_guard<std::mutex> lock(m_renderer->OptionsLock());
        const int32_t* values = mapOptionValues(m_renderer->Options());
        for (int i = 0; i < 14; ++i)
            APP_writeSettingInt(kMapSection, kMapOptionKeys[i], values[i]);
    }
    if (tagLOG_HEADER* header = LOG_getHeader(); header) {
        // Despite the field's name these are the scroll positions, the map pixel at the client's
        // top left, and Create() reads them back as such.
        header->anMapCentre[0] = x;
        header->anMapCentre[1] = y;
        header->byMapZoom = uint8_t(m_zoom);
        LOG_saveHeader();
    }
}

// Returns a copy taken under the lock, so callers can use it at leisure. The mutex is not
// recursive: never call this while holding OptionsLock().
tagMAPWND_OPTIONS CMapWnd::GetOptions()
{
    std::lock_guard<std::mutex> lock(m_renderer->OptionsLock());
    return m_renderer->Options();
}

void CMapWnd::RegisterColors()
{
    RegisterColor(MAP_COLOR_BACKGROUND, childwnd::rgb(0, 0, 0), 0, "Background");
    RegisterColor(MAP_COLOR_TEXT, childwnd::rgb(0, 0, 0), 0, "Text");
    RegisterColor(MAP_COLOR_MY_SPOTTERS, childwnd::rgb(255, 0, 0), 0, "My Spotters");
    RegisterColor(MAP_COLOR_BEACON_ON, childwnd::rgb(255, 0, 255), 0, "NCDXF beacon ON");
    RegisterColor(MAP_COLOR_BEACON_OFF, childwnd::rgb(128, 0, 128), 0, "NCDXF beacon OFF");
    RegisterColor(MAP_COLOR_PATH, childwnd::rgb(128, 128, 128), 0, "Path");
    LoadColors();
}

void CMapWnd::Redraw() { update(); }

// Renews both ranges for the present zoom and leaves the positions as they are.
void CMapWnd::setScrollRanges()
{
    SetScrollBar(Qt::Vertical, m_zoom * kMapHeight - 1, ScrollPosition(Qt::Vertical), 1);
    SetScrollBar(Qt::Horizontal, m_zoom * kMapWidth - 1, ScrollPosition(Qt::Horizontal), 1);
}

// Changes the zoom while keeping the same map point at the client's top left. The only values
// passed in are 1 and 2, which is why the positions are simply doubled or halved.
void CMapWnd::setZoom(int zoom)
{
    if (zoom == m_zoom)
        return;
    // Read before the ranges change, since the new positions are worked out from the old ones.
    const int x = ScrollPosition(Qt::Horizontal), y = ScrollPosition(Qt::Vertical);
    const bool in = zoom > m_zoom;
    m_zoom = zoom;
    // Going in, position 100 becomes 200; going out, 200 becomes 100 again, and an odd 25 becomes
    // 12.
    SetScrollBar(Qt::Vertical, m_zoom * kMapHeight - 1, in ? y * 2 : y / 2, 1);
    SetScrollBar(Qt::Horizontal, m_zoom * kMapWidth - 1, in ? x * 2 : x / 2, 1);
    // The renderer's new zoom marks its bitmaps not ready and asks for a new picture.
    m_renderer->SetZoom(m_zoom);
    update();
}

void CMapWnd::ZoomIn() { setZoom(2); }
void CMapWnd::ZoomOut() { setZoom(1); }

// Scrolls to the top left corner and makes the client area exactly as large as the picture at the
// present zoom.
void CMapWnd::ResizeToMap()
{
    SetScrollBar(Qt::Vertical, m_zoom * kMapHeight - 1, 0, 1);
    SetScrollBar(Qt::Horizontal, m_zoom * kMapWidth - 1, 0, 1);
    SetClientSize(m_zoom * kMapWidth, m_zoom * kMapHeight);
    // Set once more now that the client has its new size, because that size decides whether the
    // bars are needed.
    setScrollRanges();
    update();
}

void CMapWnd::resizeEvent(QResizeEvent* event)
{
    CChildWnd::resizeEvent(event);
    // Showing or hiding a scroll bar can change the client area and bring another resize, which
    // the flag stops from recursing. The renderer test covers resizes that arrive before Create()
    // has made it.
    if (m_inSize || !m_renderer)
        return;
    m_inSize = true;
    // The bars show only while the picture is larger than the client area.
    setScrollRanges();
    m_inSize = false;
}

// Joins the path's points with lines in client coordinates, using the pen the caller has set. A
// short path is one unbroken line; a long path draws every other segment. A missing or empty path
// draws nothing.
void CMapWnd::drawPath(QPainter& p, const CGeoPath* path, bool longPath) const
{
    if (!path || path->Points().empty())
        return;
    const int sx = ScrollPosition(Qt::Horizontal), sy = ScrollPosition(Qt::Vertical);
    const auto& points = path->Points();
    auto project = [&](const tagLOCATOR_COORDINATES& c) {
        const MapPixel px = MAP_worldProject(c.longitude, c.latitude, m_zoom);
        return QPoint(px.x - sx, px.y - sy);
    };
    QPoint previous = project(points[0]);
    bool edge = std::fabs(points[0].longitude) == 180.0;
    // Points at exactly 180 or -180 degrees mark where a path leaves one side of the map and
    // enters at the other. For longitudes 170, 180, -180, -170 the first and last pairs are joined
    // and the middle pair is skipped; joining it would draw a line across the whole map.
    bool previousWasEdgeStart = edge;
    bool drawn = false; // the long path's last segment was drawn
    for (size_t i = 1; i < points.size(); ++i) {
        const QPoint at = project(points[i]);
        const bool onEdge = std::fabs(points[i].longitude) == 180.0;
        if (previousWasEdgeStart && onEdge) {
            // Jump to the other side of the map without a line.
            previousWasEdgeStart = false;
            edge = !edge;
            previous = at;
            // The dashes start afresh on the other side, so the first segment there is drawn.
            if (longPath)
                drawn = false;
            continue;
        }
        if (longPath && drawn) {
            drawn = false; // a gap: the long path is dashed in 300 km pieces
        } else {
            p.drawLine(previous, at);
            drawn = true;
        }
        previousWasEdgeStart = onEdge;
        previous = at;
    }
}

// Gives the beacon square of the last paint in client coordinates. PaintClient records at most one
// beacon, so the first entry is the only one; with none the rectangle is empty.
QRect CMapWnd::BeaconSquare() const
{
    for (const auto& e : m_beaconHits.Entries())
        return QRect(e.rect.left, e.rect.top, e.rect.right - e.rect.left, e.rect.bottom - e.rect.top);
    return {};
}

// Paints from the bottom up: map picture, spotter paths, spotter markers, sun, beacon path and
// marker, then the background beyond the map. Everything is drawn in client coordinates, a map
// pixel being shifted by the scroll positions.
void CMapWnd::PaintClient(QPainter& painter, const QRect& client)
{
    painter.save();
    painter.translate(client.topLeft());
    painter.setClipRect(QRect(0, 0, client.width(), client.height()));
    // Called before the test for ready bitmaps, so a paint that shows only the grey placeholder is
    // reported too.
    m_renderer->SetPainted();
    if (!m_renderer->BitmapsReady()) {
        painter.fillRect(QRect(0, 0, client.width(), client.height()), QColor(205, 205, 205));
        painter.restore();
        return;
    }
    const int sx = ScrollPosition(Qt::Horizontal), sy = ScrollPosition(Qt::Vertical);
    {
        // The lock is held just for the copy, so the picture cannot be replaced halfway through
        // drawing it.
        std::lock_guard<std::mutex> lock(m_renderer->CompositeLock());
        painter.drawImage(QPoint(0, 0), m_renderer->Composite().Image(), QRect(sx, sy, client.width(), client.height()));
    }
    // Rebuilt on each full paint, as scrolling, zooming or new spots move the markers. Stale
    // entries would give tool tips where nothing is drawn.
    m_spotterHits.RemoveAll();
    const tagMAPWND_OPTIONS o = GetOptions();
    // OnBeaconTimer stops its own timer when the beacons are switched off, so the paint after
    // switching them on has to start it again.
    if (o.ncdxfBcns && m_beaconTimer && !m_beaconTimer->isActive() && isVisible())
        m_beaconTimer->start();
    if (o.showMySpotters && MYSPOTTERS_getCount() > 0) {
        const QColor marker = COLOR_toQColor(Colors()[size_t(MAP_COLOR_MY_SPOTTERS)]);
        // The path option is 0 for never, 1 for always and 2 for on hover. In the last case the
        // only path drawn is the one HoverTextAt stored.
        if (o.mySpottersShortPath == 1 || o.mySpottersShortPath == 2) {
            const QColor pathColour =
                o.mySpottersPathsSameColorAsMarkers ? marker : COLOR_toQColor(Colors()[size_t(MAP_COLOR_PATH)]);
            painter.setPen(QPen(pathColour, m_zoom));
            if (o.mySpottersShortPath == 1) {
                // All paths are drawn in a pass of their own before the markers, so no line
                // crosses over a marker.
                for (MySpottersPosition at = MYSPOTTERS_getHeadPosition(); at;) {
                    CSpotted* spotter = MYSPOTTERS_getNext(at);
                    drawPath(painter, MYSPOTTERS_getShortPaths(spotter), false);
                    if (o.mySpottersLongPath)
                        drawPath(painter, MYSPOTTERS_getLongPaths(spotter), true);
                }
            } else {
                drawPath(painter, m_hoverSpotterSP, false);
                if (o.mySpottersLongPath)
                    drawPath(painter, m_hoverSpotterLP, true);
            }
        }
        painter.save();
        painter.setPen(QPen(marker, 1));
        painter.setBrush(marker);
        for (MySpottersPosition at = MYSPOTTERS_getHeadPosition(); at;) {
            CSpotted* spotter = MYSPOTTERS_getNext(at);
            // A negative distance leaves the spotter without marker and without hit rectangle, so
            // it cannot be hovered either.
            if (!spotter || spotter->nDistance < 0)
                continue;
            const MapPixel px = MAP_worldProject(spotter->dLongitude, spotter->dLatitude, m_zoom);
            const int size = MAPWND_spotterMarkerSize(spotter->nStrength, m_zoom);
            // Centres the marker on the spotter's pixel. A size of 9 starts 4 pixels to the left
            // of it and above it.
            const QRect square(px.x - sx - size / 2, px.y - sy - size / 2, size, size);
            // With the distinction on, skimmers are squares and humans circles; with it off all
            // are circles.
            if (o.mySpottersDifferentiationHumanAndSkimmers && !spotter->bHuman)
                painter.drawRect(square);
            else
                painter.drawEllipse(square);
            m_spotterHits.SetAt(mapHitRect(square), spotter);
        }
        painter.restore();
    }

    // The sun is also drawn in the terminator-only mode, whatever its own switch says, and the
    // dialog greys that switch there.
    if (o.greyline && (o.terminator || o.sun)) {
        tagLOCATOR_COORDINATES sunAt{};
        {
            // The function returns a pointer, so the position is copied while the lock is held and
            // used afterwards without it.
            std::lock_guard<std::mutex> lock(m_renderer->GreylineLock());
            sunAt = *GREYLINE_getSunPosition();
        }
        // No real latitude exceeds 90, so a value of 91 or more stands for no known position and
        // nothing is drawn.
        if (sunAt.latitude < 91) {
            const MapPixel px = MAP_worldProject(sunAt.longitude, sunAt.latitude, m_zoom);
            const int grow = m_zoom == 1 ? 4 : 8;
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QColor(160, 110, 0));
            painter.setBrush(QColor(255, 215, 0));
            painter.drawEllipse(QRect(px.x - sx - grow, px.y - sy - grow, 2 * grow, 2 * grow));
            painter.restore();
        }
    }

    m_beaconHits.RemoveAll();
    // OnBeaconTimer sets the index to -1 when the transmit frequency is on no beacon band.
    CNcdxfBcn* beacon = m_currentBeacon >= 0 ? NCDXF_getBeacon(m_currentBeacon) : nullptr;
    if (o.ncdxfBcns && beacon && beacon->distance >= 0) {
        const bool on = beacon->status == NCDXF_STATUS_ON;
        const QColor marker = COLOR_toQColor(Colors()[size_t(on ? MAP_COLOR_BEACON_ON : MAP_COLOR_BEACON_OFF)]);
        if (o.ncdxfShortPath == 1 || o.ncdxfShortPath == 2) {
            const QColor pathColour =
                o.ncdxfPathsSameColorAsMarkers ? marker : COLOR_toQColor(Colors()[size_t(MAP_COLOR_PATH)]);
            painter.setPen(QPen(pathColour, m_zoom));
            if (o.ncdxfShortPath == 1) {
                drawPath(painter, beacon->GetShortPath(), false);
                if (o.ncdxfLongPath)
                    drawPath(painter, beacon->GetLongPath(), true);
            } else {
                drawPath(painter, m_hoverBeaconSP, false);
                if (o.ncdxfLongPath)
                    drawPath(painter, m_hoverBeaconLP, true);
            }
        }
        const MapPixel px = MAP_worldProject(beacon->position.longitude, beacon->position.latitude, m_zoom);
        // A square of 4 pixels at zoom 1 and 8 at zoom 2, centred on the beacon. It is also the
        // area that answers to the mouse.
        const QRect square(px.x - sx - 2 * m_zoom, px.y - sy - 2 * m_zoom, 4 * m_zoom, 4 * m_zoom);
        painter.fillRect(square, marker);
        m_beaconHits.SetAt(mapHitRect(square), beacon);
    }

    const QColor background = COLOR_toQColor(Colors()[size_t(MAP_COLOR_BACKGROUND)]);
    // The client pixel where the picture ends. At zoom 1, unscrolled, in a client 400 wide, right
    // is 320 and the remaining 80 columns get the background colour.
    const int right = m_zoom * kMapWidth - sx, bottom = m_zoom * kMapHeight - sy;
    if (client.width() > right)
        painter.fillRect(QRect(right, 0, client.width() - right, client.height()), background);
    if (client.height() > bottom)
        painter.fillRect(QRect(0, bottom, client.width(), client.height() - bottom), background);
    painter.restore();
}

// Looks up the marker at a client point in the last paint's rectangles, spotters before beacons,
// and builds its text. It has side effects: it notes the kind of marker in m_hoverKind and, in
// on-hover mode, stores the paths and asks for a repaint. Where no marker is hit it returns an
// empty text and changes nothing; placement may be null.
std::string CMapWnd::HoverTextAt(int x, int y, int* placement)
{
    void* value = nullptr;
    const tagMAPWND_OPTIONS o = GetOptions();
    if (m_spotterHits.Lookup(x, y, value) && value) {
        auto* spotter = static_cast<CSpotted*>(value);
        if (o.mySpottersShortPath == 2) {
            const CGeoPath* before = m_hoverSpotterSP;
            m_hoverSpotterSP = MYSPOTTERS_getShortPaths(spotter);
            m_hoverSpotterLP = o.mySpottersLongPath ? MYSPOTTERS_getLongPaths(spotter) : nullptr;
            // Repaints only when the path is a different one, so moving the mouse within one
            // marker does not redraw the map again and again.
            if (m_hoverSpotterSP && m_hoverSpotterSP != before)
                update();
        }
        std::string text;
        MYSPOTTERS_getSpotterInfoText(spotter, text);
        m_hoverKind = 1;
        if (placement)
            *placement = MAPWND_placementForBearing(spotter->nReverseBearing);
        return text;
    }
    if (m_beaconHits.Lookup(x, y, value) && value) {
        auto* beacon = static_cast<CNcdxfBcn*>(value);
        if (o.ncdxfShortPath == 2) {
            // Only one beacon is shown at a time, so a path already stored needs no repaint.
            // OnBeaconTimer drops it when the beacon changes under the mouse.
            const bool had = m_hoverBeaconSP != nullptr;
            m_hoverBeaconSP = beacon->GetShortPath();
            m_hoverBeaconLP = o.ncdxfLongPath ? beacon->GetLongPath() : nullptr;
            if (m_hoverBeaconSP && !had)
                update();
        }
        char line[160];
        std::snprintf(line, sizeof line, "%s [%s]", beacon->callsign, NCDXF_statusName(beacon->status));
        std::string text = line;
        if (beacon->distance >= 0 && beacon->shortPathBearing != 0 && beacon->longPathBearing != 0) {
            const bool miles = LOG_getDistancesInMiles() != 0;
            // Distances are held in whole kilometres and rounded after conversion: 1000 km shows
            // as 621 mi.
            const int distance = miles ? int(std::lround(beacon->distance * kMapMilesPerKm)) : beacon->distance;
            // \xB0 is the degree sign in code page 1252. The character after it must not be a hex
            // digit, or the compiler would read it as part of the escape.
            std::snprintf(line, sizeof line, "\n%d %s SP %d\xB0 LP %d\xB0", distance, miles ? "mi" : "km",
                          beacon->shortPathBearing, beacon->longPathBearing);
            text += line;
        }
        std::string status;
        beacon->GetStatusText(status);
        if (!status.empty())
            text += "\n" + NCDXF_wrapStatusText(status);
        m_hoverKind = 2;
        if (placement)
            *placement = MAPWND_placementForBearing(beacon->returnBearing);
        return text;
    }
    return {};
}

void CMapWnd::ShowToolTipAt(int x, int y)
{
    int placement = 0;
    // Asked for before the tool tip is checked, so the on-hover paths appear even if the tool tip
    // could not be created.
    const std::string text = HoverTextAt(x, y, &placement);
    if (text.empty() || !m_toolTipCreated)
        return;
    m_toolTip.SetText(text);
    // Hit rectangles count from the client area's corner, the tool tip's position from the
    // widget's, hence the shift.
    const QPoint at = ClientRect().topLeft() + QPoint(x, y);
    m_toolTip.ShowAt(at.x(), at.y(), placement);
}

// Forgets the hovered marker. The map is repainted only if a path was stored, since otherwise
// nothing on it changes.
void CMapWnd::OnMouseLeft()
{
    const bool had = m_hoverBeaconSP || m_hoverBeaconLP || m_hoverSpotterSP || m_hoverSpotterLP;
    m_hoverBeaconSP = m_hoverBeaconLP = m_hoverSpotterSP = m_hoverSpotterLP = nullptr;
    if (had)
        update();
    m_hoverKind = 0;
    if (m_toolTip.IsShown())
        m_toolTip.Hide();
}

// Works out which beacon is sending now on the band of the current radio's transmit frequency, and
// repaints only when that differs from the one shown.
void CMapWnd::OnBeaconTimer()
{
    // The beacon marker follows the slot and the transmit band only while it is drawn; a
    // paint with the beacons on looks again.
    if (!GetOptions().ncdxfBcns) {
        m_beaconTimer->stop();
        return;
    }
    const int band = NCDXF_findScheduleBand(RADIO_getTxFrequency(RADIO_getCurrentRadio()));
    const int beacon = band < 0 ? -1 : NCDXF_getBeaconIndex(NCDXF_getSlot(int64_t(std::time(nullptr))), band);
    if (beacon == m_currentBeacon)
        return;
    m_currentBeacon = beacon;
    // The tool tip and the stored paths describe the previous beacon, so they go with it. A
    // spotter's tool tip, kind 1, stays.
    if (m_hoverKind == 2) {
        if (m_toolTip.IsShown())
            m_toolTip.Hide();
        m_hoverBeaconSP = m_hoverBeaconLP = nullptr;
        m_hoverKind = 0;
    }
    update();
}

// The timer runs only while the window is visible. It starts even with the beacons switched off,
// and its first tick then stops it. The null test covers events that come before Create() has made
// the timer.
void CMapWnd::showEvent(QShowEvent* event)
{
    CChildWnd::showEvent(event);
    if (m_beaconTimer)
        m_beaconTimer->start();
}

void CMapWnd::hideEvent(QHideEvent* event)
{
    if (m_beaconTimer)
        m_beaconTimer->stop();
    CChildWnd::hideEvent(event);
}

void CMapWnd::wheelEvent(QWheelEvent* event)
{
    // A wheel turn without Ctrl is swallowed: it neither scrolls the map nor reaches the parent
    // window.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    // A usual wheel notch is 120, but finer devices send smaller steps, so these are summed: four
    // of -30 make one zoom in. Any excess is dropped when the step is taken.
    m_wheel += event->angleDelta().y();
    if (m_wheel <= -120) {
        m_wheel = 0;
        // The zoom comes first, as ResizeToMap sizes the window by m_zoom. If the zoom is already
        // at its limit, the window is still fitted to the map.
        ZoomIn();
        ResizeToMap();
    } else if (m_wheel >= 120) {
        m_wheel = 0;
        ZoomOut();
        ResizeToMap();
    }
    event->accept();
}

void CMapWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if ((event->modifiers() & Qt::ShiftModifier) && event->button() == Qt::LeftButton) {
        ResizeToMap();
        return;
    }
    CChildWnd::mouseDoubleClickEvent(event);
}

void CMapWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this](QMenu& menu) {
        // Makes one item whose string table id is also its data; the English text goes along to
        // APP_string with it.
        auto add = [&](unsigned id, const char* text, auto action) {
            QAction* a = menu.addAction(mapText(APP_string(id, text)));
            a->setData(id);
            connect(a, &QAction::triggered, this, action);
        };
        add(ID_MAP_COPY_IMAGE, "Copy as image", [this] {
            // Unlike update(), repaint() draws at once, so the copied image shows the present
            // state.
            repaint();
            CopyImageToClipboard(false);
        });
        add(ID_MAP_COPY_CONTENT, "Copy content as image", [this] {
            repaint();
            CopyImageToClipboard(true);
        });
        menu.addSeparator();
        // There are just two zooms, so one item is enough: the one leading to the other zoom.
        if (m_zoom == 1)
            add(ID_MAP_ZOOM_IN, "Zoom in", [this] { ZoomIn(); });
        else
            add(ID_MAP_ZOOM_OUT, "Zoom out", [this] { ZoomOut(); });
        add(ID_MAP_RESIZE, "Resize window to the size of the map", [this] { ResizeToMap(); });
        menu.addSeparator();
        add(ID_MAP_DISPLAY_OPTIONS, "Display options...", [this] { OnDisplayOptions(); });
    });
}

// Runs the dialog, which changes the live options while it is open so that the map shows the
// effect. OK stores what is already in force; any other result puts the options as they were on
// opening back.
void CMapWnd::OnDisplayOptions()
{
    const tagMAPWND_OPTIONS saved = GetOptions();
    CMapDisplayOptionsDlg dialog(this, this);
    const int result = g_runMapDialog(dialog);
    if (result == QDialog::Accepted) {
        MYSPOTTERS_setLifetime(dialog.Lifetime());
        Save();
        update();
        return;
    }
    bool styleChanged = false, changed = false;
    {
        std::lock_guard<std::mutex> lock(m_renderer->OptionsLock());
        tagMAPWND_OPTIONS& live = m_renderer->Options();
        // Compared before the old values are put back, because the renderer has to be told whether
        // the style is among the changes.
        styleChanged = live.style != saved.style;
        changed = std::memcmp(&live, &saved, sizeof live) != 0;
        if (changed)
            live = saved;
    }
    // The redraw is asked for after the lock is released, and only if something really changed.
    if (changed)
        m_renderer->RequestRedraw(styleChanged);
    update();
}

CMapDisplayOptionsDlg::CMapDisplayOptionsDlg(CMapWnd* map, QWidget* parent) : QDialog(parent), m_map(map)
{
    setObjectName("CMapDisplayOptionsDlg");
    setWindowTitle(mapText(APP_string(522, "Display Options")));
    auto* layout = new QVBoxLayout(this);
    const tagMAPWND_OPTIONS o = map->GetOptions();

    auto* styleBox = new QGroupBox(QStringLiteral("Style"), this);
    auto* styleRow = new QHBoxLayout(styleBox);
    style = new QComboBox(styleBox);
    // The list runs from light to dark, but the style numbers do not follow that order. Each item
    // therefore carries its number as data; Standard, style 0, sits at index 2.
    const std::pair<const char*, int> styles[] = {{"Very light", 1}, {"Light", 2}, {"Standard", 0}, {"Dark", 3},
                                                  {"Very dark", 4}};
    for (const auto& [name, value] : styles)
        style->addItem(QString::fromLatin1(name), value);
    style->setCurrentIndex(style->findData(o.style));
    auto* styleDefault = new QPushButton(QStringLiteral("Default"), styleBox);
    styleRow->addWidget(style);
    styleRow->addWidget(styleDefault);
    layout->addWidget(styleBox);

    auto* greyBox = new QGroupBox(QStringLiteral("Grayline"), this);
    auto* greyCol = new QVBoxLayout(greyBox);
    greyline = new QCheckBox(QStringLiteral("Enabled"), greyBox);
    terminator = new QCheckBox(QStringLiteral("Terminator line only"), greyBox);
    sun = new QCheckBox(QStringLiteral("Sun"), greyBox);
    greyline->setChecked(o.greyline);
    terminator->setChecked(o.terminator);
    sun->setChecked(o.sun);
    greyCol->addWidget(greyline);
    greyCol->addWidget(terminator);
    greyCol->addWidget(sun);
    layout->addWidget(greyBox);

    auto* nightBox = new QGroupBox(QStringLiteral("Night opacity"), this);
    auto* nightRow = new QHBoxLayout(nightBox);
    opacity = new QSlider(Qt::Horizontal, nightBox);
    opacity->setRange(0, 255);
    opacity->setValue(o.nightOpacity);
    auto* opacityDefault = new QPushButton(QStringLiteral("Default"), nightBox);
    nightRow->addWidget(opacity);
    nightRow->addWidget(opacityDefault);
    layout->addWidget(nightBox);

    // Builds one group of path options and stores the new widgets through the references, so
    // spotters and beacons share the same layout and exchange() can read both alike. It returns
    // the column so that the caller can add more rows.
    auto pathGroup = [&](const char* title, QCheckBox*& enabled, QRadioButton* (&paths)[3], QCheckBox*& longPath,
                         QCheckBox*& same, int enabledValue, int pathValue, int longValue, int sameValue) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* col = new QVBoxLayout(box);
        enabled = new QCheckBox(QStringLiteral("Enabled"), box);
        enabled->setChecked(enabledValue);
        col->addWidget(enabled);
        const char* names[3] = {"Never", "Always", "On hover"};
        auto* row = new QHBoxLayout;
        for (int i = 0; i < 3; ++i) {
            paths[i] = new QRadioButton(QString::fromLatin1(names[i]), box);
            // The index of the button is the option's value. Buttons with the same parent box
            // exclude each other, so each group keeps its own choice.
            paths[i]->setChecked(pathValue == i);
            row->addWidget(paths[i]);
        }
        col->addLayout(row);
        longPath = new QCheckBox(QStringLiteral("Display Long Path"), box);
        longPath->setChecked(longValue);
        same = new QCheckBox(QStringLiteral("Use the same color as the markers"), box);
        same->setChecked(sameValue);
        col->addWidget(longPath);
        col->addWidget(same);
        layout->addWidget(box);
        return col;
    };
    QVBoxLayout* spotterCol = pathGroup("My Spotters", mySpotters, spotterPaths, spotterLongPath, spotterSameColour,
                                        o.showMySpotters, o.mySpottersShortPath, o.mySpottersLongPath,
                                        o.mySpottersPathsSameColorAsMarkers);
    // The lifetime belongs to the my-spotters table; it is stored on OK only.
    auto* lifetimeRow = new QHBoxLayout;
    lifetimeRow->addWidget(new QLabel(QStringLiteral("Lifetime (min.):"), this));
    lifetime = new QLineEdit(QString::number(MYSPOTTERS_getLifetime() / 60), this);
    lifetime->setObjectName(QStringLiteral("1749"));
    lifetime->setValidator(new QIntValidator(0, 999, lifetime));
    lifetimeRow->addWidget(lifetime);
    lifetimeRow->addStretch(1);
    // Position 1 is right below the group's Enabled box, above the path choice.
    spotterCol->insertLayout(1, lifetimeRow);
    humanAndSkimmer = new QCheckBox(QStringLiteral("Differentiation between human spots and skimmer spots"), this);
    humanAndSkimmer->setChecked(o.mySpottersDifferentiationHumanAndSkimmers);
    spotterCol->addWidget(humanAndSkimmer);
    // The spotter databases the markers are looked up in: RBN nodes (0) and spotters (1).
    for (int database : {0, 1}) {
        auto* box = new QGroupBox(QString::fromLatin1(database == 0 ? "RBN nodes" : "Spotters"), this);
        auto* row = new QHBoxLayout(box);
        spotterCount[database] = new QLabel(box);
        spotterRelease[database] = new QLabel(box);
        auto* download = new QPushButton(QStringLiteral("Download"), box);
        download->setObjectName(QString::number(database == 0 ? 1755 : 1750));
        row->addWidget(spotterCount[database]);
        row->addWidget(spotterRelease[database], 1);
        row->addWidget(download);
        spotterCol->addWidget(box);
        connect(download, &QPushButton::clicked, this, [this, database] {
            // A failed download leaves the labels alone and shows no message from here.
            if (!SPOTTERS_download(database))
                return;
            platform::messageBox(APP_string(59037, "File updated."), "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
            fillFileLabels();
        });
    }
    fillFileLabels();
    pathGroup("NCDXF/IBP Beacons", beacons, beaconPaths, beaconLongPath, beaconSameColour, o.ncdxfBcns,
              o.ncdxfShortPath, o.ncdxfLongPath, o.ncdxfPathsSameColorAsMarkers);
    char note[128];
    std::snprintf(note, sizeof note,
                  APP_string(59036, "Note: The Long Path is not displayed if the SP distance is shorter than %d km.").c_str(),
                  GEOPATH_LONG_PATH_MIN_KM);
    layout->addWidget(new QLabel(mapText(note), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Every change goes to the live block at once; the grey-line ones need a new picture.
    CMapRenderer* renderer = map->Renderer();
    // Copies all widgets into the options first, then renews the greying, and repaints last, so
    // the paint sees the new values. The flag tells whether the renderer must also make a new
    // picture.
    auto changed = [this, renderer](bool render) {
        exchange();
        applyEnables();
        if (render)
            renderer->RequestRedraw(false);
        m_map->update();
    };
    // The signals are connected only after the widgets have been filled, so setting their first
    // values does not write to the options. Only these two boxes alter the picture itself; the
    // others concern what PaintClient lays over it.
    for (QCheckBox* box : {greyline, terminator})
        connect(box, &QCheckBox::toggled, this, [changed] { changed(true); });
    for (QCheckBox* box : {sun, mySpotters, beacons, beaconLongPath, beaconSameColour, spotterLongPath,
                           spotterSameColour, humanAndSkimmer})
        connect(box, &QCheckBox::toggled, this, [changed] { changed(false); });
    // A new choice toggles two buttons, the old one and the new one, so this runs twice. That does
    // no harm, as exchange() copies the complete state each time.
    for (int i = 0; i < 3; ++i) {
        connect(beaconPaths[i], &QRadioButton::toggled, this, [changed] { changed(false); });
        connect(spotterPaths[i], &QRadioButton::toggled, this, [changed] { changed(false); });
    }
    // Style and opacity are not part of exchange() and write their own field here. The lock ends
    // with the inner block, before the redraw is asked for.
    connect(style, &QComboBox::currentIndexChanged, this, [this, renderer] {
        {
            std::lock_guard<std::mutex> lock(renderer->OptionsLock());
            renderer->Options().style = style->currentData().toInt();
        }
        renderer->RequestRedraw(true);
    });
    // Goes through the list itself, so the handler above does the storing and redrawing. The
    // opacity button below works the same way through its slider.
    connect(styleDefault, &QPushButton::clicked, this, [this] { style->setCurrentIndex(style->findData(0)); });
    connect(opacity, &QSlider::valueChanged, this, [this, renderer](int value) {
        {
            std::lock_guard<std::mutex> lock(renderer->OptionsLock());
            renderer->Options().nightOpacity = value;
        }
        renderer->RequestRedraw(false);
    });
    connect(opacityDefault, &QPushButton::clicked, this, [this] { opacity->setValue(128); });
    applyEnables();
}

// Gives 0 if the field holds no number; OnDisplayOptions reads it only after the dialog was
// accepted.
int CMapDisplayOptionsDlg::Lifetime() const { return lifetime->text().trimmed().toInt(); }

// Closes the dialog only if the lifetime is a whole number within the limits. Otherwise it shows
// the allowed range, returns to the field and leaves the dialog open with its live changes in
// place.
void CMapDisplayOptionsDlg::accept()
{
    bool ok = false;
    const int minutes = lifetime->text().trimmed().toInt(&ok);
    if (!ok || minutes < MAPWND_MIN_SPOTTERS_LIFETIME || minutes > MAPWND_MAX_SPOTTERS_LIFETIME) {
        char text[80];
        std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", MAPWND_MIN_SPOTTERS_LIFETIME,
                      MAPWND_MAX_SPOTTERS_LIFETIME);
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        lifetime->setFocus();
        return;
    }
    QDialog::accept();
}

// Shows the number of callsigns and the release of each spotter database. It runs when the dialog
// is built and again after a download.
void CMapDisplayOptionsDlg::fillFileLabels()
{
    for (int database : {0, 1}) {
        char text[96];
        std::snprintf(text, sizeof text, APP_string(59025, "%d callsigns").c_str(), SPOTTERS_getCount(database));
        spotterCount[database]->setText(mapText(text));
        const tagDATA_FILE_RELEASE* info = SPOTTERS_getFileInfo(database);
        // The release is a fixed-size field that may be filled to its end without a terminating
        // zero, so the length is bounded by the field's size.
        const std::string release = info ? std::string(info->release, strnlen(info->release, sizeof info->release)) : "";
        if (release.empty())
            spotterRelease[database]->setText(mapText(APP_string(58432, "Installed release: File not found")));
        else if (info->dated)
            spotterRelease[database]->setText(mapText("Installed release: " + release + " (file date)"));
        else
            spotterRelease[database]->setText(mapText("Installed release: " + release));
    }
}

// Copies the check boxes and path choices into the live options in one go under the lock, so a
// reader never sees half of a change. GetOptions() must not be called in here, as it takes the
// same lock.
void CMapDisplayOptionsDlg::exchange()
{
    CMapRenderer* renderer = m_map->Renderer();
    std::lock_guard<std::mutex> lock(renderer->OptionsLock());
    tagMAPWND_OPTIONS& o = renderer->Options();
    o.greyline = greyline->isChecked();
    o.terminator = terminator->isChecked();
    o.sun = sun->isChecked();
    o.showMySpotters = mySpotters->isChecked();
    o.mySpottersLongPath = spotterLongPath->isChecked();
    o.mySpottersPathsSameColorAsMarkers = spotterSameColour->isChecked();
    o.mySpottersDifferentiationHumanAndSkimmers = humanAndSkimmer->isChecked();
    o.ncdxfBcns = beacons->isChecked();
    o.ncdxfLongPath = beaconLongPath->isChecked();
    o.ncdxfPathsSameColorAsMarkers = beaconSameColour->isChecked();
    // If no button of a group is checked, which happens when the stored value was outside 0 to 2,
    // the option keeps its value.
    for (int i = 0; i < 3; ++i) {
        if (spotterPaths[i]->isChecked())
            o.mySpottersShortPath = i;
        if (beaconPaths[i]->isChecked())
            o.ncdxfShortPath = i;
    }
}

// Greys what has no effect under the present switches. The values themselves stay, so switching a
// group on again brings its former settings back.
void CMapDisplayOptionsDlg::applyEnables()
{
    const bool grey = greyline->isChecked();
    terminator->setEnabled(grey);
    // Night opacity and the sun switch need the grey line to be on and not reduced to the
    // terminator line.
    sun->setEnabled(grey && !terminator->isChecked());
    opacity->setEnabled(grey && !terminator->isChecked());
    const bool spotters = mySpotters->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lifetime), static_cast<QWidget*>(spotterLongPath),
                       static_cast<QWidget*>(spotterSameColour),
                       static_cast<QWidget*>(humanAndSkimmer), static_cast<QWidget*>(spotterPaths[0]),
                       static_cast<QWidget*>(spotterPaths[1]), static_cast<QWidget*>(spotterPaths[2])})
        w->setEnabled(spotters);
    const bool bcns = beacons->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(beaconLongPath), static_cast<QWidget*>(beaconSameColour),
                       static_cast<QWidget*>(beaconPaths[0]), static_cast<QWidget*>(beaconPaths[1]),
                       static_cast<QWidget*>(beaconPaths[2])})
        w->setEnabled(bcns);
}
