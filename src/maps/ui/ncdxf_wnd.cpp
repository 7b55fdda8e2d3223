/*
 * Draws a table of beacons, one row per band, for the current time slot, and tunes a radio from a
 * double click on a row. Each paint works out the slot, the cell texts and two hit maps that tie
 * client rectangles to frequencies and beacons; the mouse and tool tip code looks points up in
 * those maps, so it answers for the rows as last painted. A single-shot timer, armed by the show
 * event and stopped by the hide event, asks for a repaint once the slot differs from the painted
 * one. A second timer requests a status download hourly and keeps running while the window is
 * hidden.
 */
#include "maps/ui/ncdxf_wnd.h"

#include "app/window_table.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/ui/client_picture.h"
#include "foundation/ui/color_picker.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_accessors.h"
#include "maps/ncdxf.h"
#include "platform/hook_default.h"
#include "platform/post_queue.h"
#include "platform/text_encoding.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

enum : int {
    NCDXF_COLOR_BACKGROUND = 0,
    NCDXF_COLOR_TEXT = 1,
    NCDXF_COLOR_CURRENT_BACKGROUND = 2,
    NCDXF_COLOR_CURRENT_TEXT = 3,
    NCDXF_COLOR_HEADER_BACKGROUND = 4,
    NCDXF_COLOR_HEADER_TEXT = 5,
};

enum : int { BEACON_TIMER_STATUS_MS = 3600000 };

// Column widths in characters. kBeaconTotalChars has to stay their sum (8 + 14 + 9 + 5 + 5 + 5 =
// 46), because FitToContent sizes the window from it while painting steps through the single
// widths.
constexpr int kBeaconColumnChars[6] = {8, 14, 9, 5, 5, 5};
constexpr int kBeaconTotalChars = 46;
struct BeaconColumnTitle {
    unsigned id;
    const char* text;
};
constexpr BeaconColumnTitle kBeaconTitles[6] = {{59016, "FREQ"}, {59017, "BEACON"}, {59018, "DIST."},
                              {59019, "SP"},   {59020, "LP"},     {59021, "ST."}};
constexpr double kBeaconMilesPerKm = 0.621371192237334;

int64_t systemBeaconClock() { return int64_t(std::time(nullptr)); }

// Milliseconds to the next slot's start, a little after it: the window wakes once a slot,
// not four times a second.
int msToNextSystemSlot()
{
    const int64_t slotMs = int64_t(NCDXF_SLOT_SECONDS) * 1000;
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    // With 10-second slots, a time 3400 ms into a slot gives 10000 - 3400 + 20 = 6620 ms. The
    // extra 20 ms puts the wake past the boundary, so that the slot number read then is the new
    // one.
    return int(slotMs - nowMs % slotMs) + 20;
}

// A clock set by a test jumps when it likes: it is looked at every quarter second.
int msToNextTestSlot() { return 250; }

int64_t (*g_beaconClock)() = systemBeaconClock;
int (*g_msToNextSlot)() = msToNextSystemSlot;

int64_t beaconNow() { return g_beaconClock(); }
int msToNextSlot() { return g_msToNextSlot(); }

QString beaconText(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

QColor beaconColor(const CChildWnd& w, int index) { return COLOR_toQColor(w.Colors()[size_t(index)]); }

// QRect::right() is left + width - 1, so the edges are built from the sizes instead: a row with
// top 20 and height 20 gets bottom 40, not 39.
childwnd::Rect beaconHitRect(const QRect& r) { return childwnd::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

CNcdxfWnd::~CNcdxfWnd() = default;

void CNcdxfWnd::SetClockForTests(int64_t (*clock)())
{
    HOOK_install(g_beaconClock, clock, systemBeaconClock);
    // The wake interval is switched together with the clock, since a delay worked out from system
    // time says nothing about when a test clock changes slot.
    HOOK_install(g_msToNextSlot, clock ? msToNextTestSlot : nullptr, msToNextSystemSlot);
}

bool CNcdxfWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_NCDXF);
    setSettingsSection("NCDXF");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_NCDXF, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    // Zero loads the stored size instead of saving one; the call also makes the content font and
    // gives the window its first size.
    SetFontSize(0);
    m_toolTipCreated = m_toolTip.Create(this);
    m_slotTimer = new QTimer(this);
    // OnSlotTimer starts the timer again with a freshly computed delay, so lateness of one wake
    // does not add up over the following ones.
    m_slotTimer->setSingleShot(true);
    connect(m_slotTimer, &QTimer::timeout, this, &CNcdxfWnd::OnSlotTimer);
    m_hourlyTimer = new QTimer(this);
    m_hourlyTimer->setInterval(BEACON_TIMER_STATUS_MS);
    connect(m_hourlyTimer, &QTimer::timeout, this, [] { NCDXF_startStatusDownload(1); });
    // The first request comes one hour after creation, not at once.
    m_hourlyTimer->start();
    return true;
}

// Refuses only when the contest is a locator contest and not an HF one.
bool CNcdxfWnd::CanShow() const { return !RULES_isLocatorContest() || RULES_isHfLocatorContest(); }

void CNcdxfWnd::RegisterColors()
{
    RegisterColor(NCDXF_COLOR_BACKGROUND, childwnd::rgb(177, 234, 253), 0, "Background");
    RegisterColor(NCDXF_COLOR_TEXT, childwnd::rgb(0, 0, 0), 0, "Text");
    RegisterColor(NCDXF_COLOR_CURRENT_BACKGROUND, childwnd::rgb(0, 0, 160), 0, "Current Band Background");
    RegisterColor(NCDXF_COLOR_CURRENT_TEXT, childwnd::rgb(255, 255, 255), 0, "Current Band Text");
    RegisterColor(NCDXF_COLOR_HEADER_BACKGROUND, childwnd::rgb(200, 200, 200), 0, "Header background");
    RegisterColor(NCDXF_COLOR_HEADER_TEXT, childwnd::rgb(0, 0, 0), 0, "Header text");
    LoadColors();
}

void CNcdxfWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("10 0");
    else
        SaveFontSize(size);
    // The font comes before FitToContent, which multiplies by the character width and line height.
    CreateContentFont("", size, 400, 1);
    FitToContent(0, 0);
}

int CNcdxfWnd::FitToContent(int notify, int)
{
    // Six lines are the header and five band rows; with 8 by 16 pixel characters this asks for 368
    // by 96 pixels.
    SetClientSize(kBeaconTotalChars * CharWidth(), 6 * LineHeight());
    if (notify)
        platform::postMessage(QXM_BAND_DISPLAY_CHANGED, 0, QX_WND_NCDXF);
    return 0;
}

void CNcdxfWnd::PaintClient(QPainter& painter, const QRect& client)
{
    // The rows first (the hit maps and drawn rows follow every paint); the drawing of the
    // same rows again is the kept picture.
    const int w = CharWidth(), h = LineHeight();
    // Rectangles of the previous paint must go first, or a lookup could still find a beacon of an
    // earlier slot.
    m_frequencies.RemoveAll();
    m_statusCells.RemoveAll();
    m_drawnRows.clear();
    // Read once for the whole paint, so all rows belong to the same slot even if it ends
    // meanwhile. OnSlotTimer compares against this value.
    m_shownSlot = NCDXF_getSlot(beaconNow());
    const int radio = RADIO_getCurrentRadio();
    const int currentBand = TOOLS_getBandFromFrequency(RADIO_getTxFrequency(radio));
    m_currentRow = -1;
    const bool miles = LOG_getDistancesInMiles() != 0;
    // Without an address nothing is fetched: the cell says so rather than "???".
    const bool noAddress = NCDXF_getStatusAddress().empty();
    char cells[NCDXF_BAND_COUNT][6][64] = {};
    for (int band = 0; band < NCDXF_BAND_COUNT; ++band) {
        const QRect row(0, (band + 1) * h, client.width(), h);
        const uint32_t frequency = NCDXF_getBandFrequency(band);
        // The number itself is stored in the pointer, which must not be dereferenced; FrequencyAt
        // casts it back.
        m_frequencies.SetAt(beaconHitRect(row), reinterpret_cast<void*>(uintptr_t(frequency)));
        // If no band matches the transmit frequency, m_currentRow stays -1 and no row is
        // highlighted.
        if (NCDXF_getBandId(band) == currentBand)
            m_currentRow = band;
        CNcdxfBcn* beacon = NCDXF_getBeacon(NCDXF_getBeaconIndex(m_shownSlot, band));
        char (&cell)[6][64] = cells[band];
        // Frequencies are in 100 Hz units: 141000 is drawn as 14100.0 kHz.
        std::snprintf(cell[0], sizeof cell[0], "%.1f ", double(frequency) / 10.0);
        std::string status;
        // Without a beacon the zeroed cells stay empty strings, yet the row keeps its frequency
        // and can still be tuned to.
        if (beacon) {
            std::snprintf(cell[1], sizeof cell[1], "%s ", beacon->callsign);
            // The distance is held in kilometres: 1000 becomes 621.37 and is shown as 621 mi.
            if (miles)
                std::snprintf(cell[2], sizeof cell[2], "%d mi ", int(std::lround(beacon->distance * kBeaconMilesPerKm)));
            else
                std::snprintf(cell[2], sizeof cell[2], "%d km ", beacon->distance);
            // 0xB0 is the degree sign in code page 1252; beaconText converts the cell to UTF-8
            // before Qt draws it.
            std::snprintf(cell[3], sizeof cell[3], "%d\xB0 ", beacon->shortPathBearing);
            std::snprintf(cell[4], sizeof cell[4], "%d\xB0 ", beacon->longPathBearing);
            beacon->GetStatusText(status);
            const char* name = noAddress && beacon->status == NCDXF_STATUS_UNKNOWN ? NCDXF_NO_ADDRESS_STATUS
                                                                                  : NCDXF_statusName(beacon->status);
            // Short names are padded to three characters, and " i" marks a beacon that has status
            // text for the tool tip.
            std::snprintf(cell[5], sizeof cell[5], "%-3s%s", name, status.empty() ? "" : " i");
        }
        std::string drawn;
        int x = 0;
        for (int c = 0; c < 6; ++c) {
            // Here x is the left edge of the status column, 41 characters in (328 pixels at width
            // 8). The hit rectangle runs to the client's right edge, like the cell drawn below.
            if (c == 5 && beacon && !status.empty())
                m_statusCells.SetAt(beaconHitRect(QRect(x, row.top(), client.width() - x, h)), beacon);
            drawn += (c ? "|" : "") + std::string(cell[c]);
            x += kBeaconColumnChars[c] * w;
        }
        m_drawnRows.push_back(drawn);
    }

    // This key gathers what the drawing depends on: font, cell size, highlighted row, colours,
    // titles and row texts. Anything new the lambda draws from belongs here too, or a kept picture
    // could be shown with old content.
    std::string shown = ContentFont().key().toStdString();
    const int sizes[] = {w, h, m_currentRow};
    // Raw bytes may contain zeros, so the length is passed explicitly.
    shown.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
    shown.append(reinterpret_cast<const char*>(Colors().data()), Colors().size() * sizeof(uint32_t));
    for (const BeaconColumnTitle& title : kBeaconTitles)
        shown += APP_string(title.id, title.text) + '\n';
    for (const std::string& row : m_drawnRows)
        shown += row + '\n';
    m_picture.Paint(painter, client, std::move(shown), [&](QPainter& p) {
        p.save();
        // Drawing then uses the same client-relative coordinates as the hit maps.
        p.translate(client.topLeft());
        p.setFont(ContentFont());
        p.setBackgroundMode(Qt::TransparentMode);
        p.fillRect(QRect(0, 0, client.width(), client.height()), beaconColor(*this, NCDXF_COLOR_BACKGROUND));
        int x = 0;
        for (int c = 0; c < 6; ++c) {
            const QRect cell(x, 0, kBeaconColumnChars[c] * w, h);
            p.fillRect(cell, beaconColor(*this, NCDXF_COLOR_HEADER_BACKGROUND));
            p.setPen(beaconColor(*this, NCDXF_COLOR_HEADER_TEXT));
            p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, beaconText(APP_string(kBeaconTitles[c].id, kBeaconTitles[c].text)));
            x += cell.width();
        }
        for (int band = 0; band < NCDXF_BAND_COUNT; ++band) {
            const bool current = band == m_currentRow;
            const QColor background = beaconColor(*this, current ? NCDXF_COLOR_CURRENT_BACKGROUND : NCDXF_COLOR_BACKGROUND);
            const QColor text = beaconColor(*this, current ? NCDXF_COLOR_CURRENT_TEXT : NCDXF_COLOR_TEXT);
            x = 0;
            for (int c = 0; c < 6; ++c) {
                // The last cell takes the remaining width, so a highlighted row reaches the right
                // edge in a wider window.
                const QRect cell(x, (band + 1) * h, c == 5 ? client.width() - x : kBeaconColumnChars[c] * w, h);
                p.fillRect(cell, background);
                p.setPen(text);
                // Distance and both bearings are right-aligned; the space at the end of their
                // texts keeps them off the next column.
                const Qt::Alignment align = (c >= 2 && c <= 4) ? Qt::AlignRight : Qt::AlignLeft;
                p.drawText(cell, align | Qt::AlignVCenter | Qt::TextSingleLine, beaconText(cells[band][c]));
                x += cell.width();
            }
        }
        p.restore();
    });
}

void CNcdxfWnd::OnSlotTimer()
{
    if (NCDXF_getSlot(beaconNow()) != m_shownSlot)
        update();
    // Restarted even when nothing was repainted, since a single-shot timer would otherwise stop
    // here.
    m_slotTimer->start(msToNextSlot());
}

void CNcdxfWnd::showEvent(QShowEvent* event)
{
    CChildWnd::showEvent(event);
    // The pointer is null until Create has made the timer, so show and hide events test it.
    if (m_slotTimer)
        m_slotTimer->start(msToNextSlot());
}

void CNcdxfWnd::hideEvent(QHideEvent* event)
{
    if (m_slotTimer)
        m_slotTimer->stop();
    CChildWnd::hideEvent(event);
}

uint32_t CNcdxfWnd::FrequencyAt(int x, int y) const
{
    void* value = nullptr;
    return m_frequencies.Lookup(x, y, value) ? uint32_t(reinterpret_cast<uintptr_t>(value)) : 0;
}

std::string CNcdxfWnd::ToolTipTextAt(int x, int y) const
{
    void* value = nullptr;
    if (!m_statusCells.Lookup(x, y, value) || !value)
        return {};
    std::string text;
    // The text is fetched from the beacon at this moment, so it can be newer than the painted
    // status.
    static_cast<const CNcdxfBcn*>(value)->GetStatusText(text);
    return NCDXF_wrapStatusText(text);
}

void CNcdxfWnd::ShowToolTipAt(int x, int y)
{
    const std::string text = ToolTipTextAt(x, y);
    // A point without status text also takes down a tip left from another cell.
    if (text.empty() || !m_toolTipCreated) {
        OnMouseLeft();
        return;
    }
    m_toolTip.SetText(text);
    const QPoint at = ClientRect().topLeft() + QPoint(x, y);
    m_toolTip.ShowAt(at.x(), at.y(), 0);
}

void CNcdxfWnd::OnMouseLeft()
{
    if (m_toolTip.IsShown())
        m_toolTip.Hide();
}

void CNcdxfWnd::TuneAt(int x, int y, bool subVfo)
{
    const uint32_t frequency = FrequencyAt(x, y);
    if (frequency == 0)
        return;
    const int radio = RADIO_getCurrentRadio();
    // This branch returns before the contest band check and leaves the log entry's frequency
    // alone.
    if (subVfo) {
        // The beacon goes to the other VFO, as the Shift grab of a spot puts a spot there.
        if (RADIO_hasVfoB(radio))
            RADIO_setOtherVfoFrequency(radio, frequency, -1);
        return;
    }
    if (!RULES_isContestBand(TOOLS_getBandFromFrequency(frequency)))
        return;
    RADIO_setFrequency(frequency, radio);
    LOG_changeEntryFrequency(radio, frequency, -1);
    // Both messages are posted whichever radio was tuned.
    platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
    platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
}

void CNcdxfWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->pos() - ClientRect().topLeft();
    // Alt selects the other VFO; points outside the client area are left to the base class.
    if (ClientRect().contains(event->pos()) && event->button() == Qt::LeftButton)
        TuneAt(at.x(), at.y(), (event->modifiers() & Qt::AltModifier) != 0);
    CChildWnd::mouseDoubleClickEvent(event);
}

void CNcdxfWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, nullptr);
}
