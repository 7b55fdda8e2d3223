/*
 * Shows the world, or a part of it, as a map in longitude and latitude with the locator squares
 * worked, the QSOs of the current band and its spots drawn over it, and offers a dialog for its
 * settings. Settings go through Layout, which works out scale, size and offsets and marks the
 * pictures stale; the next paint redraws the fixed picture and then blends the changing one over
 * it. Project turns degrees into pixels for the drawing code, and the hover text and "Center map
 * here" undo the same formula. The drawing also fills the hit list of spots that the hover text
 * looks up. Create must come before painting or flashing, since it makes the timer, loads the
 * settings and runs the first Layout.
 */
#include "maps/ui/grid_map_wnd.h"

#include "maps/ui/map_dialog_runner.h"
#include "foundation/settings_by_name.h"
#include "app/window_table.h"
#include "radio/bandmap_spot.h"
#include "cluster/spot_store.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "maps/map_data.h"
#include "maps/ui/map_renderer.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "refdata/data_file_servers.h"
#include "refdata/grid_polygons.h"
#include "refdata/locator.h"
#include "refdata/ui/country_files_dialogs.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/rules_access.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The numbers also name the menu actions: contextMenuEvent stores each as the action's data and
// builds the object name from it, such as "cmd32983".
enum : unsigned {
    ID_GRID_COPY_IMAGE = 32983,
    ID_GRID_REFRESH_SPACE = 33105,
    ID_GRID_REFRESH_AUTO = 33106,
    ID_GRID_COLORIZE = 32985,
    ID_GRID_SHOW_QSO = 33471,
    ID_GRID_SHOW_SPOTS = 33470,
    ID_GRID_SHOW_SQUARES = 33469,
    ID_GRID_SHOW_CAPTION = 33468,
    ID_GRID_FIELDS_ONLY = 33472,
    ID_GRID_CENTER_HERE = 33474,
    ID_GRID_PROPERTIES = 32980,
};

constexpr const char* kGridSection = "GridSquareMap";
// Time between two flips of the flash phase, so a full on and off cycle takes one second.
constexpr int kGridFlashMs = 500;
constexpr double kGridMilesPerKm = 0.621371192237334;
const QColor kGridSea(122, 221, 255), kGridLand(255, 255, 207), kGridGraticule(165, 165, 165), kGridWorked(96, 96, 96),
    kGridQso(255, 0, 0), kGridSpot(0, 128, 0);

// Runs the dialog; a test's hook drives it instead and leaves its result.
std::function<int(QDialog&)> g_runGridDialog = MAPUI_dialogRunner(nullptr);

// The length is tested apart from the letters, so a four-character square such as "JN58" is
// refused here. Layout lengthens such a locator to six characters before it asks.
bool gridValidSubsquare(const std::string& text) { return text.size() == 6 && LOCATOR_isValidSubsquare(text.c_str()); }

// Empty when no log header is available. The length is bounded with strnlen because the header
// field may be filled to its end without a terminator.
std::string gridHomeLocator()
{
    const tagLOG_HEADER* header = LOG_getHeader();
    return header ? std::string(header->szMyGrid, strnlen(header->szMyGrid, sizeof header->szMyGrid)) : std::string();
}

QString gridText(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

// Gives locator, bearing and distance, such as "JN58MM 45° 100 km". With miles the distance is
// converted and rounded to the nearest whole number: 100 km becomes 62 mi.
std::string gridDistanceText(const char* locator, bool miles)
{
    int bearing = 0, distance = 0;
    LOCATOR_distanceAndBearingFromHome(locator, &bearing, &distance, 1);
    if (miles)
        distance = int(std::lround(distance * kGridMilesPerKm));
    // The degree sign is a single cp1252 byte here, not UTF-8, so the text must be converted
    // before Qt shows it as Unicode.
    char text[64];
    std::snprintf(text, sizeof text, "%s %d\xB0 %d %s", locator, bearing, distance, miles ? "mi" : "km");
    return text;
}

} // namespace

CGridSquareMapWnd::CGridSquareMapWnd() = default;

// Layout sets m_w, and Create runs it only after loadSettings. The test keeps a window that never
// got that far from writing its unloaded settings over the stored ones.
CGridSquareMapWnd::~CGridSquareMapWnd()
{
    if (m_w > 0)
        Save();
}

// A null hook puts back the runner the program starts with.
void CGridSquareMapWnd::SetDialogHookForTests(void (*hook)(QDialog&)) { g_runGridDialog = MAPUI_dialogRunner(hook); }

bool CGridSquareMapWnd::CanShow() const { return RULES_isLocatorContest() != 0; }

bool CGridSquareMapWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_GRIDSQUAREMAP);
    setSettingsSection(kGridSection);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_GRIDSQUAREMAP, e->titleBar,
                          e->resizable, e->vScroll, e->hScroll))
        return false;
    setFontSizeLocked(true);
    m_toolTipCreated = m_toolTip.Create(this);
    // The timer is only prepared here. SetFlashing starts and stops it without a null test, so it
    // must exist before the first spot is flashed.
    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(kGridFlashMs);
    connect(m_flashTimer, &QTimer::timeout, this, [this] {
        m_flashPhase = !m_flashPhase;
        update();
    });
    // The settings come first because Layout takes the window's size, scale and centre from them.
    loadSettings();
    Layout();
    return true;
}

// Reads the stored values and replaces whatever is malformed or out of range, so that Layout gets
// a scale of 2 to 25 and a height of at most 180.
void CGridSquareMapWnd::loadSettings()
{
    int w = 0, h = 0, f = 0;
    const std::string size = APP_readSetting(kGridSection, "Size", "35 25 16");
    // The three values are taken together or not at all: "35 200 16" also leaves the width as it
    // was, because the height is out of range. The scale taken here is replaced at the end of the
    // method by the separate "Scale" setting.
    if (std::sscanf(size.c_str(), "%d %d %d", &w, &h, &f) == 3 && w >= 10 && w <= 360 && h >= 5 && h <= 180 && f >= 2 &&
        f <= 25) {
        m_s.width = w;
        m_s.height = h;
        m_s.scale = f;
    }
    const std::string center = APP_readSetting(kGridSection, "Center", gridHomeLocator().c_str());
    // The word "HOME" is kept as it is and resolved in Layout, so the map follows the home locator
    // of the log open at that time. Other text must be a six-character locator, else the present
    // home locator is taken.
    m_s.center = center == "HOME" || gridValidSubsquare(center) ? center : gridHomeLocator();
    // These defaults hold unless all seven numbers can be read. The fallback text "1 1" gives only
    // two, so it leaves everything on except fields only. Reading into a second array keeps a
    // partly read line from mixing with the defaults.
    int o[7] = {1, 1, 1, 1, 1, 1, 0};
    const std::string options = APP_readSetting(kGridSection, "Options", "1 1");
    int read[7] = {};
    if (std::sscanf(options.c_str(), "%d %d %d %d %d %d %d", &read[0], &read[1], &read[2], &read[3], &read[4], &read[5],
                    &read[6]) == 7)
        std::copy(std::begin(read), std::end(read), o);
    m_s.centerOnOwn = o[0];
    m_s.colorize = o[1];
    m_s.showQsos = o[2];
    m_s.graticule = o[3];
    m_s.caption = o[4];
    m_s.spots = o[5];
    m_s.fieldsOnly = o[6];
    m_s.highResolution = APP_readSetting(kGridSection, "Resolution", "HIGH") == "HIGH";
    const int scale = APP_readSettingInt(kGridSection, "Scale", 16);
    m_s.scale = scale >= 2 && scale <= 25 ? scale : 16;
}

// The order of the seven options must stay the same as in loadSettings, which tells them apart by
// position alone.
void CGridSquareMapWnd::Save()
{
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d", m_s.width, m_s.height, m_s.scale);
    APP_writeSetting(kGridSection, "Size", text);
    APP_writeSetting(kGridSection, "Center", m_s.center.c_str());
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d", int(m_s.centerOnOwn), int(m_s.colorize), int(m_s.showQsos),
                  int(m_s.graticule), int(m_s.caption), int(m_s.spots), int(m_s.fieldsOnly));
    APP_writeSetting(kGridSection, "Options", text);
    APP_writeSetting(kGridSection, "Resolution", m_s.highResolution ? "HIGH" : "LOW");
    APP_writeSettingInt(kGridSection, "Scale", m_s.scale);
}

void CGridSquareMapWnd::SetSettings(const tagGRIDMAP_SETTINGS& s)
{
    m_s = s;
    Layout();
}

// Pixels count from the top left corner of the map, with y growing to the south. With m_f 16,
// m_leftOffset 173 and m_topOffset 28, longitude 10 and latitude 50 give x = 17 * 16 = 272 and y =
// 12 * 16 = 192. Longitude is not wrapped: a point outside the view gets a pixel outside the
// picture.
QPoint CGridSquareMapWnd::Project(double longitude, double latitude) const
{
    return QPoint(int(std::trunc((longitude + 180 - m_leftOffset) * m_f)), int(std::trunc(-(latitude - 90 + m_topOffset) * m_f)));
}

// Must run after a change of centre, size or scale, and of whatever drawStatic draws. It works out
// the geometry used by Project and by the mouse code, then asks for a repaint.
void CGridSquareMapWnd::Layout()
{
    std::string center = m_s.centerOnOwn ? gridHomeLocator() : m_s.center;
    if (center == "HOME")
        center = gridHomeLocator();
    // A square alone is completed with the subsquare "MM" near its middle, so "JN58" centres on
    // "JN58MM" and not on an edge of the square.
    if (center.size() == 4)
        center += "MM";
    // These zeros stay when no valid locator is known, for instance with no home locator in the
    // log, and the map is then centred on 0, 0.
    double latitude = 0, longitude = 0;
    if (gridValidSubsquare(center))
        LOCATOR_toLatLong(center.c_str(), &latitude, &longitude);
    m_f = m_s.scale;
    m_w = m_f * m_s.width;
    m_h = m_f * m_s.height;
    // The left offset is the longitude of the left edge counted from 180 west. Half the width is
    // cut to whole degrees: at longitude 10 and width 35 it is 10 - 17 + 180 = 173.
    m_leftOffset = longitude - std::trunc(m_s.width / 2) + 180;
    m_topOffset = 90 - (std::trunc(m_s.height / 2) + latitude);
    // Keeps the view between the poles: with a height of 25 the offset may run from 0 to 155, so a
    // centre near a pole is not in the middle of the map. The height must not exceed 180, or the
    // upper limit would fall below the lower one, which std::clamp does not allow.
    m_topOffset = std::clamp(m_topOffset, 0.0, double(180 - m_s.height));
    // The pictures are drawn at the next paint: a window that is never shown (most at the
    // program's start, all outside locator contests) never draws the world.
    m_picturesStale = true;
    SetClientSize(m_w, m_h);
    update();
}

// Builds the part of the map that changes only with the layout: outline, lines and field names.
// PaintClient calls it when the pictures are stale and copies m_static from then on, which spares
// drawing the world at each flash or new QSO.
void CGridSquareMapWnd::drawStatic()
{
    m_picturesStale = false;
    // All five are made anew because Layout may have changed m_w and m_h. That includes the two
    // pictures which PaintClient and drawDynamic fill later.
    for (CDib* d : {&m_composite, &m_dynamic, &m_world, &m_names, &m_static})
        d->Create(m_w, m_h);
    QImage& world = m_world.Image();
    world.fill(kGridSea);
    MapOutlineWalk walk;
    walk.detailThreshold = m_s.highResolution ? 2 : 3;
    for (int kind : {1, 2, 4, 5, 6, 7})
        walk.enabledKinds[kind] = true;
    walk.gridWrap = true;
    walk.width = m_w;
    walk.height = m_h;
    // The outline goes through the same Project as lines, squares and spots, so they stay aligned
    // at every scale.
    walk.project = [this](double lon, double lat) {
        const QPoint p = Project(lon, lat);
        return MapPixel{p.x(), p.y()};
    };
    const tagMAP_RECORD* records = nullptr;
    const int count = MAP_getMapData(&records);
    MAPRENDER_drawOutline(world, walk, kGridLand, kGridSea, records, count);
    if (m_s.graticule) {
        QPainter p(&world);
        // The range goes beyond 180 degrees either way because the view is not wrapped: centred on
        // longitude 170 with a width of 360 it reaches from -10 to 350. Lines outside the picture
        // are clipped by the painter.
        for (int lon = -360; lon <= 358; lon += 2) {
            // A locator field is 20 degrees wide and 10 high, a square 2 by 1. Field borders get
            // two pixels to stand out from the square lines, and one pixel when they are the only
            // lines drawn.
            const bool major = lon % 20 == 0;
            if (m_s.fieldsOnly && !major)
                continue;
            const int x = Project(lon, 0).x();
            p.fillRect(QRect(x, 0, major && !m_s.fieldsOnly ? 2 : 1, m_h), kGridGraticule);
        }
        for (int lat = -90; lat <= 89; ++lat) {
            const bool major = lat % 10 == 0;
            if (m_s.fieldsOnly && !major)
                continue;
            const int y = Project(0, lat).y();
            p.fillRect(QRect(0, y, m_w, major && !m_s.fieldsOnly ? 2 : 1), kGridGraticule);
        }
    }
    QImage& names = m_names.Image();
    names.fill(Qt::white);
    // The names belong to the fields the lines mark out, so without the graticule there are none,
    // even if the caption is on.
    if (m_s.graticule && m_s.caption) {
        QPainter p(&names);
        QFont font(QStringLiteral("Arial"));
        // Five degrees high, half the height of a field, so the letters grow with the map: 80
        // pixels at scale 16.
        font.setPixelSize(5 * m_f);
        font.setWeight(QFont::Black);
        p.setFont(font);
        p.setPen(Qt::black);
        for (int lon = -360; lon <= 340; lon += 20)
            for (int lat = -90; lat <= 80; lat += 10) {
                char locator[8] = {};
                // Brings a longitude from beyond the date line back into -180 to 180 for the
                // locator: 200 becomes 740 mod 360 - 180 = -160. The position on the map still
                // uses the unwrapped lon. The half degree added below moves the point off the
                // field's corner, where four fields meet.
                const double wrapped = std::fmod(lon + 540.0, 360.0) - 180.0;
                LOCATOR_fromLatLong(lat + 0.5, wrapped + 0.5, locator);
                const QPoint a = Project(lon, lat + 10), b = Project(lon + 20, lat);
                const QRect field(a, b);
                if (field.intersects(QRect(0, 0, m_w, m_h)))
                    p.drawText(field, Qt::AlignCenter, QString::fromLatin1(locator, 2));
            }
    }
    // The names are blended weakly over a copy of the world, so that coast and lines stay visible
    // through the letters.
    m_static.CopyFrom(m_world);
    m_static.BlendFrom(m_names, 80);
}

// Fills the square that the first four characters name, two degrees by one, which is 32 by 16
// pixels at scale 16. The locator must have at least four characters. The method opens its own
// painter on m_dynamic, and Qt allows one at a time, so a caller must have ended its own.
void CGridSquareMapWnd::markSquare(const char* locator, const QColor& colour)
{
    // "AX" is the north-western subsquare, which suits a rectangle that grows to the right and
    // down.
    const std::string corner = std::string(locator, 4) + "AX";
    double lat = 0, lon = 0;
    LOCATOR_toLatLong(corner.c_str(), &lat, &lon);
    const QPoint at = Project(lon, lat);
    QPainter p(&m_dynamic.Image());
    p.fillRect(QRect(at.x(), at.y(), 2 * m_f, m_f), colour);
}

// Draws what changes with the log and the spots, for the band of the current or last QSO. Later
// marks cover earlier ones: worked squares, QSOs, the typed locator, spots and last the flashing
// spot.
void CGridSquareMapWnd::drawDynamic()
{
    m_dynamic.Image().fill(Qt::white);
    const tagQSO_v4* entry = LOG_getCurrentOrLastQso();
    const int band = entry ? entry->nBandID : -1, mode = entry ? entry->nModeID : -1;
    // The walk hands out one worked key at a time for this mode and band. Keys that do not begin
    // with a valid square are passed over.
    if (m_s.colorize && GRIDMULT_beginKeys()) {
        char key[256] = {};
        while (GRIDMULT_walk(mode, band, key)) {
            if (std::strlen(key) >= 4 && LOCATOR_isValidSquare(std::string(key, 4).c_str()))
                markSquare(key, kGridWorked);
            std::memset(key, 0, sizeof key);
        }
    }
    // Opened only now because markSquare above needs the picture for its own painter.
    QPainter p(&m_dynamic.Image());
    if (m_s.showQsos) {
        const int count = LOG_getQsoCount();
        for (int i = 0; i < count; ++i) {
            const tagQSO_v4* q = LOG_getQso(i);
            if (!q || q->nBandID != band)
                continue;
            const std::string locator(q->szRcvd2, strnlen(q->szRcvd2, sizeof q->szRcvd2));
            // A dot needs the exact place, so a QSO with only a four-character square gets none
            // here.
            if (!gridValidSubsquare(locator))
                continue;
            double lat = 0, lon = 0;
            LOCATOR_toLatLong(locator.c_str(), &lat, &lon);
            const QPoint at = Project(lon, lat);
            p.fillRect(QRect(at.x() - 1, at.y() - 1, 3, 3), kGridQso);
        }
        // For the QSO being typed four characters are enough, and its whole square turns red, so
        // the operator sees where the station lies before the locator is complete.
        if (const tagQSO_v4* typed = LOG_getCurrentOrLastLocatorQso()) {
            const std::string locator(typed->szRcvd2, strnlen(typed->szRcvd2, sizeof typed->szRcvd2));
            if (locator.size() >= 4 && LOCATOR_isValidSquare(locator.substr(0, 4).c_str())) {
                // The painter is ended and begun again around markSquare, which paints on the same
                // picture.
                p.end();
                markSquare(locator.c_str(), kGridQso);
                p.begin(&m_dynamic.Image());
            }
        }
    }
    // A spot with only a square is placed near the square's middle by adding "LL".
    auto spotPoint = [this](const tagBANDMAP_SPOT* s) {
        std::string locator(s->szLocator, strnlen(s->szLocator, sizeof s->szLocator));
        if (locator.size() == 4)
            locator += "LL";
        double lat = 0, lon = 0;
        LOCATOR_toLatLong(locator.c_str(), &lat, &lon);
        return Project(lon, lat);
    };
    // The hits must match the squares drawn below, so the list is rebuilt with them. It is emptied
    // even when spots are off or no band is known.
    m_spotHits.RemoveAll();
    if (m_s.spots && band >= 0) {
        for (const auto& owned : BANDMAP_getBandList(band)) {
            const tagBANDMAP_SPOT* s = owned.get();
            if (!s->szLocator[0])
                continue;
            const QPoint at = spotPoint(s);
            const QRect square(at.x() - 2, at.y() - 2, 5, 5);
            p.fillRect(square, kGridSpot);
            // QRect's right and bottom are the last pixels inside, while the hit rectangle takes
            // the first ones outside. A square around x = 100 starts at 98 and ends at 102, so 103
            // is passed.
            m_spotHits.SetAt(childwnd::Rect{square.left(), square.top(), square.right() + 1, square.bottom() + 1},
                             const_cast<tagBANDMAP_SPOT*>(s));
        }
    }
    if (m_flashPhase && !m_flashLocator.empty()) {
        // A spot holding nothing but the locator lets spotPoint be used again. Zeroing it and
        // copying at most one byte less than the field leaves the terminator in place.
        tagBANDMAP_SPOT flash{};
        std::memcpy(flash.szLocator, m_flashLocator.data(), std::min(m_flashLocator.size(), sizeof flash.szLocator - 1));
        const QPoint at = spotPoint(&flash);
        p.fillRect(QRect(at.x() - 4, at.y() - 4, 9, 9), kGridSpot);
    }
}

// Puts the picture together in a fixed order: the static part if stale, a fresh copy of it, then
// the overlay at about half strength. Starting from the copy removes the marks of the last paint.
void CGridSquareMapWnd::PaintClient(QPainter& painter, const QRect& client)
{
    if (m_w <= 0)
        return;
    if (m_picturesStale)
        drawStatic();
    m_composite.CopyFrom(m_static);
    // The flash phase counts as an overlay of its own, so a flashing spot shows even with the
    // other three turned off.
    if (m_s.colorize || m_s.showQsos || m_s.spots || m_flashPhase) {
        drawDynamic();
        m_composite.BlendFrom(m_dynamic, 128);
    }
    painter.drawImage(client.topLeft(), m_composite.Image());
    // A client area larger than the map is filled with black to the right and below.
    if (client.width() > m_w)
        painter.fillRect(QRect(client.left() + m_w, client.top(), client.width() - m_w, client.height()), Qt::black);
    if (client.height() > m_h)
        painter.fillRect(QRect(client.left(), client.top() + m_h, client.width(), client.height() - m_h), Qt::black);
}

// Starts the flashing of a spot, or ends it with null. The locator is copied, so the timer's
// repaints do not read the spot itself.
void CGridSquareMapWnd::SetFlashing(const tagBANDMAP_SPOT* spot)
{
    // A repeated call for the same spot changes nothing, else the timer would start over each time
    // and the rhythm would be lost.
    if (spot == m_flashing)
        return;
    m_flashing = spot;
    m_flashLocator = spot ? std::string(spot->szLocator, strnlen(spot->szLocator, sizeof spot->szLocator)) : std::string();
    m_flashTimer->stop();
    if (spot)
        m_flashTimer->start();
    // The first flash shows at once instead of after the first interval.
    m_flashPhase = spot != nullptr;
    update();
}

// Describes the spot under the pointer, or else the place itself. x and y count from the map's top
// left corner, and m_f must have been set by Layout because it is a divisor.
std::string CGridSquareMapWnd::HoverTextAt(int x, int y) const
{
    const bool miles = LOG_getDistancesInMiles() != 0;
    void* value = nullptr;
    // The option is tested as well as the hits: with no overlay on, drawDynamic is not run and the
    // list keeps the squares of an earlier paint.
    if (m_s.spots && m_spotHits.Lookup(x, y, value) && value) {
        const auto* s = static_cast<const tagBANDMAP_SPOT*>(value);
        std::string locator(s->szLocator, strnlen(s->szLocator, sizeof s->szLocator));
        if (locator.size() == 4)
            locator += "LL";
        return "DX : " + std::string(s->szCall, strnlen(s->szCall, sizeof s->szCall)) + "\n" +
               gridDistanceText(locator.c_str(), miles);
    }
    // The reverse of Project: with scale 16 and a left offset of 173, x = 272 gives 17 + 173 - 180
    // = 10 degrees. The result may lie beyond 180 and is wrapped before it becomes a locator.
    const double longitude = x * 360.0 / (m_f * 360.0) + m_leftOffset - 180;
    const double latitude = -m_topOffset - y * 180.0 / (m_f * 180.0) + 90;
    char locator[8] = {};
    LOCATOR_fromLatLong(latitude, std::fmod(longitude + 540.0, 360.0) - 180.0, locator);
    return gridDistanceText(locator, miles);
}

void CGridSquareMapWnd::ShowToolTipAt(int x, int y)
{
    const std::string text = HoverTextAt(x, y);
    if (text.empty() || !m_toolTipCreated)
        return;
    m_toolTip.SetText(text);
    // The hover text counts from the map's corner, the tooltip from the window's, so the origin of
    // the client area is added.
    const QPoint at = ClientRect().topLeft() + QPoint(x, y);
    m_toolTip.ShowAt(at.x(), at.y(), 0);
}

void CGridSquareMapWnd::OnMouseLeft()
{
    if (m_toolTip.IsShown())
        m_toolTip.Hide();
}

// With Ctrl the scale changes and the degrees shown change the other way, so the window keeps
// about the same size: 35 degrees at scale 16 are 560 pixels, which at scale 20 makes 28 degrees.
// Without Ctrl the scale stays and the window grows or shrinks by 10 by 5 degrees a step.
void CGridSquareMapWnd::WheelSteps(int n, bool ctrl)
{
    if (ctrl) {
        const int scale = std::clamp(m_s.scale + n, 2, 25);
        if (scale != m_s.scale) {
            m_s.width = int(std::lround(double(m_s.scale) * m_s.width / scale));
            m_s.height = int(std::lround(double(m_s.scale) * m_s.height / scale));
            m_s.scale = scale;
        }
    } else {
        m_s.width += 10 * n;
        m_s.height += 5 * n;
    }
    // Applied to both branches, since a low scale can also ask for more degrees than the world
    // has. Layout relies on these limits.
    m_s.height = std::clamp(m_s.height, 5, 180);
    m_s.width = std::clamp(m_s.width, 10, 360);
    Layout();
}

void CGridSquareMapWnd::wheelEvent(QWheelEvent* event)
{
    // Fine wheels and touchpads send less than the 120 units of one notch, so small turns are
    // added up until a notch is full.
    m_wheel += event->angleDelta().y();
    if (std::abs(m_wheel) >= 120) {
        // The sign is reversed: +120 gives n = -1. What is left over is dropped, so 300 gives two
        // steps and the remaining 60 do not count towards the next.
        const int n = m_wheel / -120;
        m_wheel = 0;
        WheelSteps(n, (event->modifiers() & Qt::ControlModifier) != 0);
    }
    event->accept();
}

// Turns the pixel into a locator as HoverTextAt does and makes it the stored centre. Layout uses
// that centre only while centring on the own locator is off, so the menu disables the entry
// otherwise.
void CGridSquareMapWnd::CenterHere(int x, int y)
{
    char locator[8] = {};
    const double longitude = x * 360.0 / (m_f * 360.0) + m_leftOffset - 180;
    const double latitude = -m_topOffset - y * 180.0 / (m_f * 180.0) + 90;
    LOCATOR_fromLatLong(latitude, std::fmod(longitude + 540.0, 360.0) - 180.0, locator);
    if (!gridValidSubsquare(locator))
        return;
    m_s.center = locator;
    Layout();
}

void CGridSquareMapWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // The place is kept in a member because the menu entry needs it later, when the pointer has
    // moved on to the menu.
    m_rightClick = event->pos() - ClientRect().topLeft();
    TrackOwnContextMenu(event, [this](QMenu& menu) {
        auto add = [&](unsigned id, const char* text, auto action, bool checked = false, bool checkable = false) {
            QAction* a = menu.addAction(gridText(APP_string(id, text)));
            a->setData(id);
            a->setObjectName(QStringLiteral("cmd%1").arg(id));
            a->setCheckable(checkable);
            a->setChecked(checked);
            // Connected to triggered, which setChecked does not emit, so setting the initial check
            // mark runs no action.
            connect(a, &QAction::triggered, this, action);
            return a;
        };
        add(ID_GRID_COPY_IMAGE, "Copy as image", [this] {
            // repaint draws immediately, where update would only queue it, so the picture is
            // current when it is copied.
            repaint();
            CopyImageToClipboard(false);
        });
        menu.addSeparator();
        // How the map follows the log: at the space bar or at once.
        const bool automatic = LOG_getGridSquareMapAutoRefresh() != 0;
        add(ID_GRID_REFRESH_SPACE, "Pressing the space bar", [] { LOG_setGridSquareMapAutoRefresh(0); }, !automatic, true);
        add(ID_GRID_REFRESH_AUTO, "Automatically", [] { LOG_setGridSquareMapAutoRefresh(1); }, automatic, true);
        menu.addSeparator();
        // Worked squares and QSOs are only in the overlay, so update is enough. Lines and names
        // are in the static picture, which is why those entries call Layout.
        add(ID_GRID_COLORIZE, "Colorize worked grid squares", [this] { m_s.colorize = !m_s.colorize; update(); },
            m_s.colorize, true);
        add(ID_GRID_SHOW_QSO, "Show QSO", [this] { m_s.showQsos = !m_s.showQsos; update(); }, m_s.showQsos, true);
        add(ID_GRID_SHOW_SPOTS, "Display the spots", [this] { m_s.spots = !m_s.spots; Layout(); }, m_s.spots, true);
        add(ID_GRID_SHOW_SQUARES, "Show grid squares", [this] {
            // The names are switched together with the lines: turning the lines on brings the
            // names back, even if they had been off before.
            m_s.caption = m_s.graticule = !m_s.graticule;
            Layout();
        }, m_s.graticule, true);
        add(ID_GRID_SHOW_CAPTION, "Show caption", [this] { m_s.caption = !m_s.caption; Layout(); }, m_s.caption, true)
            ->setEnabled(m_s.graticule);
        add(ID_GRID_FIELDS_ONLY, "Show fields only", [this] { m_s.fieldsOnly = !m_s.fieldsOnly; Layout(); },
            m_s.fieldsOnly, true)
            ->setEnabled(m_s.graticule);
        add(ID_GRID_CENTER_HERE, "Center map here", [this] { CenterHere(m_rightClick.x(), m_rightClick.y()); })
            ->setEnabled(!m_s.centerOnOwn);
        menu.addSeparator();
        add(ID_GRID_PROPERTIES, "Properties...", [this] { OnProperties(); });
    });
}

void CGridSquareMapWnd::OnProperties()
{
    CGridsquarePropertiesDlg dialog(m_s, this);
    const int result = g_runGridDialog(dialog);
    if (result != QDialog::Accepted)
        return;
    // Cancel has returned above, so neither the settings nor a wish to reload the log outlives it.
    // The new settings are in place before the reload is posted.
    m_s = dialog.Values();
    Layout();
    if (dialog.ReloadLog())
        COUNTRYUI_postLogReload();
}

CGridsquarePropertiesDlg::CGridsquarePropertiesDlg(const tagGRIDMAP_SETTINGS& s, QWidget* parent) : QDialog(parent)
{
    setObjectName("CGridsquarePropertiesDlg");
    setWindowTitle(QStringLiteral("Grid squares map properties"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    center = new QLineEdit(QString::fromStdString(s.center), this);
    center->setMaxLength(6);
    form->addRow(QStringLiteral("Center the map on the locator:"), center);
    centerOnOwn = new QCheckBox(QStringLiteral("Always center on the operating QTH"), this);
    centerOnOwn->setChecked(s.centerOnOwn);
    form->addRow(centerOnOwn);
    // Builds a labelled number field. The ranges passed below are the limits loadSettings and
    // WheelSteps use, so whatever the dialog returns can be stored and read back.
    auto spin = [&](const char* label, int lo, int hi, int value) {
        auto* box = new QSpinBox(this);
        box->setRange(lo, hi);
        box->setValue(value);
        form->addRow(QString::fromLatin1(label), box);
        return box;
    };
    width = spin("Width (degrees):", 10, 360, s.width);
    height = spin("Height (degrees):", 5, 180, s.height);
    scale = spin("Scale (pixels/degrees):", 2, 25, s.scale);
    auto* resolution = new QHBoxLayout;
    low = new QRadioButton(QStringLiteral("low"), this);
    high = new QRadioButton(QStringLiteral("high"), this);
    (s.highResolution ? high : low)->setChecked(true);
    resolution->addWidget(low);
    resolution->addWidget(high);
    form->addRow(QStringLiteral("Resolution:"), resolution);
    layout->addLayout(form);
    auto check = [&](const char* text, bool value) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        box->setChecked(value);
        layout->addWidget(box);
        return box;
    };
    colorize = check("Colorize worked grid squares", s.colorize);
    showQsos = check("Show contacts", s.showQsos);
    spots = check("Display the spots", s.spots);
    graticule = check("Show grid squares", s.graticule);
    fieldsOnly = check("Show fields only", s.fieldsOnly);
    caption = check("Show caption", s.caption);
    auto* files = new QGroupBox(QStringLiteral("Grid squares data file"), this);
    auto* filesRow = new QHBoxLayout(files);
    release = new QLabel(files);
    auto* download = new QPushButton(QStringLiteral("Download"), files);
    download->setObjectName(QStringLiteral("1809"));
    filesRow->addWidget(release, 1);
    filesRow->addWidget(download);
    layout->addWidget(files);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGridsquarePropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(download, &QPushButton::clicked, this, &CGridsquarePropertiesDlg::OnDownload);
    connect(centerOnOwn, &QCheckBox::toggled, this, [this] { applyEnables(); });
    // Names and fields-only depend on the lines, so turning these off also clears the other two.
    // Turning them on again only enables the boxes and does not restore the marks.
    connect(graticule, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            caption->setChecked(false);
            fieldsOnly->setChecked(false);
        }
        applyEnables();
    });
    // The boxes got their values before the signals were connected, so the enabled states must be
    // worked out once by hand.
    showRelease();
    applyEnables();
}

void CGridsquarePropertiesDlg::applyEnables()
{
    center->setEnabled(!centerOnOwn->isChecked());
    caption->setEnabled(graticule->isChecked());
    fieldsOnly->setEnabled(graticule->isChecked());
}

// Called at the start and again after a download, so the label follows the installed data.
void CGridsquarePropertiesDlg::showRelease()
{
    const std::string text = GRIDS_getInfoText();
    release->setText(gridText(text.empty() ? APP_string(58432, "Installed release: File not found")
                                           : "Installed release: " + text));
}

// Takes everything from the controls and checks nothing. The locator is put in upper case just as
// accept does before testing it, so the value tested is the value returned.
tagGRIDMAP_SETTINGS CGridsquarePropertiesDlg::Values() const
{
    tagGRIDMAP_SETTINGS s;
    s.center = center->text().toUpper().toStdString();
    s.centerOnOwn = centerOnOwn->isChecked();
    s.width = width->value();
    s.height = height->value();
    s.scale = scale->value();
    s.highResolution = high->isChecked();
    s.colorize = colorize->isChecked();
    s.showQsos = showQsos->isChecked();
    s.spots = spots->isChecked();
    s.graticule = graticule->isChecked();
    s.fieldsOnly = fieldsOnly->isChecked();
    s.caption = caption->isChecked();
    return s;
}

// Replaces the plain OK: a text that is no six-character locator keeps the dialog open, with the
// text selected for retyping.
void CGridsquarePropertiesDlg::accept()
{
    const std::string text = center->text().toUpper().toStdString();
    if (!gridValidSubsquare(text)) {
        center->selectAll();
        center->setFocus();
        return;
    }
    QDialog::accept();
}

// Each failure leaves the dialog open and the reload flag untouched. Only a finished download
// followed by a yes to the reload question sets the flag, which OnProperties reads after the
// dialog has been accepted.
void CGridsquarePropertiesDlg::OnDownload()
{
    if (DATAFILES_makerServer().empty()) {
        platform::messageBox(DATAFILES_notConfiguredText(DATAFILES_MAKER), "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    if (!GRIDS_download())
        return;
    platform::messageBox(APP_string(59037, "File updated."), "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
    showRelease();
    if (COUNTRYUI_askReloadNow(this)) {
        m_reload = true;
        // The log is checked again with the new file: the dialog closes as with OK.
        accept();
    }
}
