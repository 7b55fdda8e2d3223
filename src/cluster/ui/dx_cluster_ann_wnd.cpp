/*
 * Shows the announced spots as text rows, newest at the bottom, and lets the user filter, scroll
 * and grab them. Each paint filters the announcement list afresh, applies the scroll offset m_back
 * and records the spots it drew in m_rows, which the mouse handlers, tool tips and spot collector
 * then use to find a spot. The list can lose spots between paints, so a kept pointer is checked
 * against it before it is used. Menu commands act on m_context, the spot under the click, which
 * the event handlers set before the command runs and clear afterwards.
 */
#include "cluster/ui/dx_cluster_ann_wnd.h"

#include "cluster/announcements.h"
#include "cluster/spot_store.h"
#include "cluster/ui/dx_cluster_ann_dlgs.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/text_utils.h"
#include "log/file/log_accessors.h"
#include "maps/hamcap_link.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cstring>

namespace {

// Ties an option to its settings key and to the default used when it is read.
struct OptionKey {
    int CDxClusterAnnWnd::Options::*member;
    unsigned key;
    int factory;
};

// Create reads and SaveOptions writes by walking this table, so an option added here is both
// loaded and saved.
const OptionKey kOptionKeys[] = {
    {&CDxClusterAnnWnd::Options::thisBandOnly, KEY_DxClusterAnn_ThisBandOnly, 1},
    {&CDxClusterAnnWnd::Options::multOnly, KEY_DxClusterAnn_MultOnly, 1},
    {&CDxClusterAnnWnd::Options::localOnly, KEY_DxClusterAnn_LocalSpotsOnly, 0},
    {&CDxClusterAnnWnd::Options::pinLocal, KEY_DxClusterAnn_PinLocalSpots, 0},
    {&CDxClusterAnnWnd::Options::sun, KEY_DxClusterAnn_DisplaySun, 1},
    {&CDxClusterAnnWnd::Options::exchange, KEY_DxClusterAnn_DisplayExchange, 1},
    {&CDxClusterAnnWnd::Options::time, KEY_DxClusterAnn_DisplaySpotTime, 1},
    {&CDxClusterAnnWnd::Options::comments, KEY_DxClusterAnn_DisplayComments, 1},
    {&CDxClusterAnnWnd::Options::cutComments, KEY_DxClusterAnn_DisplayCutComments, 1},
    {&CDxClusterAnnWnd::Options::quality, KEY_DxClusterAnn_DisplaySpotQuality, 1},
    {&CDxClusterAnnWnd::Options::heading, KEY_DxClusterAnn_DisplayHeading, 1},
    {&CDxClusterAnnWnd::Options::spotter, KEY_DxClusterAnn_DisplaySpotter, 1},
};

// Red is in the low byte and blue in the third: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor toColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

uintptr_t radioBit(int radio) { return radio == 1 ? GRAB_RADIO2 : GRAB_RADIO1; }

} // namespace

// The collector set in Create captures this window, so it has to be replaced before the object is
// gone.
CDxClusterAnnWnd::~CDxClusterAnnWnd() { BANDMAP_setSpotCollector(QX_WND_DXCLUSTERANN, {}); }

// Loads the options and the quality filter before the window is made, so that the first paint
// already uses them.
bool CDxClusterAnnWnd::Create(QWidget* parent)
{
    for (const OptionKey& k : kOptionKeys)
        QxSettings().GetSettingBool(SECTION_DxClusterAnn, k.key, k.factory, m_options.*(k.member));
    std::string quality;
    QxSettings().GetSettingString(SECTION_DxClusterAnn, KEY_DxClusterAnn_SpotQualityFilter, "VQB?", quality);
    m_filter.Parse(quality);
    const bool ok = CreateInfoWindow(parent, "DxClusterAnn", 57710, APP_string(57710, "DX-Cluster announcements"),
                                     "Menu:Windows#DX-Cluster_Announcements", childwnd::Rect {0, 30, 500, 300},
                                     QX_WND_DXCLUSTERANN, true, true, true, false);
    // Offers the spots drawn by the last paint whose call contains the text. BANDMAP_isSpot comes
    // first because m_rows may still hold a spot deleted since that paint, and reading its call
    // would then touch freed memory.
    BANDMAP_setSpotCollector(QX_WND_DXCLUSTERANN, [this](const char* text, std::vector<tagBANDMAP_SPOT*>& out) {
        if (!isVisible())
            return;
        for (tagBANDMAP_SPOT* s : m_rows)
            if (BANDMAP_isSpot(s) && std::strstr(s->szCall, text))
                out.push_back(s);
    });
    return ok;
}

// The slot numbers are what ColorSlot returns; slot 0 is the background that PaintClient fills
// with.
void CDxClusterAnnWnd::RegisterColors()
{
    RegisterColor(0, childwnd::rgb(177, 234, 253), 58267, "Background");
    RegisterColor(1, childwnd::rgb(0, 0, 0), 58270, "Not worked");
    RegisterColor(2, childwnd::rgb(0, 160, 0), 57652, "New country");
    RegisterColor(3, childwnd::rgb(0, 0, 192), RULES_getNewMultiplierTextId(), "New zone");
    RegisterColor(4, childwnd::rgb(255, 0, 0), 58338, "New double mult");
}

// Saves the quality filter along with the options, so the quality commands call this too.
void CDxClusterAnnWnd::SaveOptions() const
{
    for (const OptionKey& k : kOptionKeys)
        QxSettings().WriteSettingBool(SECTION_DxClusterAnn, k.key, m_options.*(k.member));
    QxSettings().WriteSettingString(SECTION_DxClusterAnn, KEY_DxClusterAnn_SpotQualityFilter, m_filter.Format().c_str());
}

// Tests origin, band, quality and then worth; the first test that fails hides the spot.
bool CDxClusterAnnWnd::Passes(const tagBANDMAP_SPOT* s) const
{
    if (m_options.localOnly && s->nOrigin != SPOT_ORIGIN_LOCAL)
        return false;
    // A set bit hides its band, except that the current band still shows while thisBandOnly is on.
    // With a mask of 4, spots on band 2 show only while band 2 is current and the option is on.
    // Despite its name the option doesn't hide other bands.
    const uint32_t hidden = LOG_getAnnouncementBands();
    if (s->nBand >= 0 && s->nBand < 32 && (hidden & (1u << s->nBand)) &&
        !(m_options.thisBandOnly && s->nBand == LOG_getCurrentBandId()))
        return false;
    if (!m_filter.Accepts(s->cQuality))
        return false;
    // A new multiplier passes here whatever multOnly says. A spot without one needs to be a new
    // QSO and multOnly to be off.
    if (!s->bMult1 && !s->bMult2 && !s->bMult3 && (!s->bNewQso || m_options.multOnly))
        return false;
    return true;
}

// The first and third multiplier count as one kind: either alone gives slot 2, the second alone
// slot 3, both kinds together slot 4, and none slot 1.
int CDxClusterAnnWnd::ColorSlot(const tagBANDMAP_SPOT* s)
{
    const bool first = s->bMult1 || s->bMult3;
    if (first && s->bMult2)
        return 4;
    if (first)
        return 2;
    if (s->bMult2)
        return 3;
    return 1;
}

// Walks the list from its end, so index 0 is the newest spot and is drawn lowest. With pinLocal
// on, a first pass takes the local spots and a second the others, which keeps local spots at the
// bottom; otherwise the second pass alone takes them all.
std::vector<tagBANDMAP_SPOT*> CDxClusterAnnWnd::FilteredSpots() const
{
    std::vector<tagBANDMAP_SPOT*> out;
    const AnnouncementList& list = DXANN_getList();
    for (int pass = m_options.pinLocal ? 0 : 1; pass < 2; ++pass)
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            tagBANDMAP_SPOT* s = *it;
            if (m_options.pinLocal && (pass == 0) != (s->nOrigin == SPOT_ORIGIN_LOCAL))
                continue;
            if (Passes(s))
                out.push_back(s);
        }
    return out;
}

// Builds one row from columns padded to fixed widths, so that rows line up in a fixed-pitch font.
// Columns switched off are left out entirely.
std::string CDxClusterAnnWnd::RowText(const tagBANDMAP_SPOT* s) const
{
    // "~" marks a local spot, "#" one from a skimmer, and "*" is added when a QSX frequency is
    // known.
    std::string call = s->nOrigin == SPOT_ORIGIN_LOCAL ? "~" : s->nOrigin == SPOT_ORIGIN_SKIMMER ? "#" : "";
    if (s->dwQsxFrequency)
        call += "*";
    // The marks count towards the 15 characters, so a spot with two of them has 13 left for the
    // call.
    call = (call + s->szCall).substr(0, 15);
    const int width = RULES_isVhfContest() ? 12 : 8;
    // A negative width means the next source is asked; if w ends at 0 or below, the exchange
    // column is dropped.
    int w = RULES_getSpotInfoWidth();
    if (w < 0)
        w = RULES_getExchangeWidthB(0);
    if (w < 0)
        w = RULES_getExchangeWidthA(0);
    char format[64], text[256];
    // The frequency is held in units of 100 Hz: 140255 prints as 14025.5.
    const double khz = s->dwFrequency / 10.0;
    if (m_options.exchange && w > 0) {
        // The widths go into a format string first: with a width of 8 and w of 4 it becomes "%8.1f
        // %-15s %-4s".
        std::snprintf(format, sizeof format, "%%%d.1f %%-%ds %%-%ds", width, 15, w);
        std::snprintf(text, sizeof text, format, khz, call.c_str(), std::string(s->szExchange).substr(0, size_t(w)).c_str());
    } else {
        std::snprintf(format, sizeof format, "%%%d.1f %%-%ds", width, 15);
        std::snprintf(text, sizeof text, format, khz, call.c_str());
    }
    std::string row = text;
    if (m_options.time) {
        std::snprintf(text, sizeof text, " %-5s", s->szTime);
        row += text;
    }
    if (m_options.comments) {
        // A comment shorter than 4 characters is shown whole and a longer one as "...", both
        // taking 4 columns. PaintClient uses the same length test to place the tool-tip area.
        if (!m_options.cutComments)
            std::snprintf(text, sizeof text, " %-30s", s->szComment);
        else if (std::strlen(s->szComment) < 4)
            std::snprintf(text, sizeof text, " %-3s", s->szComment);
        else
            std::snprintf(text, sizeof text, " ...");
        row += text;
    }
    if (m_options.quality && m_filter.IsActive()) {
        // A zero quality would end the string early, so a space stands in for it.
        std::snprintf(text, sizeof text, " %c", s->cQuality ? s->cQuality : ' ');
        row += text;
    }
    if (m_options.heading) {
        // In this branch nHeading2 is a distance in km, in the other one a second bearing. For
        // miles, 500 km gives 310.69, rounded to 311. The byte 0xB0 is the degree sign in Latin-1,
        // so the row has to be converted with fromLatin1.
        if (RULES_usesVhfPrefix()) {
            if (!s->nHeading && !s->nHeading2) {
                row += std::string(13, ' ');
            } else if (LOG_getDistancesInMiles()) {
                std::snprintf(text, sizeof text, " %3d\xB0 %5d mi", s->nHeading,
                              int(s->nHeading2 * 0.621371192237334 + 0.5));
                row += text;
            } else {
                std::snprintf(text, sizeof text, " %3d\xB0 %5d km", s->nHeading, s->nHeading2);
                row += text;
            }
        } else if (!s->nHeading && !s->nHeading2) {
            row += std::string(9, ' ');
        } else {
            std::snprintf(text, sizeof text, " %3d\xB0 %3d\xB0", s->nHeading, s->nHeading2);
            row += text;
        }
    }
    if (m_options.spotter) {
        std::snprintf(text, sizeof text, " <%s>", s->szSpotter);
        row += text;
    }
    return row;
}

std::string CDxClusterAnnWnd::TitleText() const
{
    std::string title = APP_string(57710, "DX-Cluster announcements");
    if (m_back == 1) {
        title += " " + APP_string(58037, "[+ 1 line]");
    } else if (m_back > 1) {
        char text[64];
        // The string table's text serves as the format here, so it has to keep exactly one %d.
        std::snprintf(text, sizeof text, APP_string(58038, "[+ %d lines]").c_str(), m_back);
        title += std::string(" ") + text;
    }
    return title;
}

// Runs at the end of each paint, so the title is set only when its text differs.
void CDxClusterAnnWnd::updateTitle()
{
    const std::string title = TitleText();
    if (title != GetTitle())
        SetTitle(title);
}

// Positive rows go towards older spots. The offset stops at count - 1, which leaves the oldest
// spot on the bottom row; an empty list gives 0.
void CDxClusterAnnWnd::ScrollBack(int rows)
{
    const int count = int(FilteredSpots().size());
    m_back = std::clamp(m_back + rows, 0, std::max(0, count - 1));
    updateTitle();
    update();
}

// Puts the newest spot back on the bottom row, then lets the base class do its own scrolling.
void CDxClusterAnnWnd::ScrollToEnd()
{
    m_back = 0;
    updateTitle();
    update();
    CChildWnd::ScrollToEnd();
}

// Settles m_back first, from new arrivals and then from the scroll bar, draws the rows upwards
// from the bottom, and last sets the bar and title to match.
void CDxClusterAnnWnd::PaintClient(QPainter& p, const QRect& client)
{
    // An offset of 5 becomes 7 when the filtered count goes from 40 to 42, so the same spot stays
    // on the bottom row.
    const std::vector<tagBANDMAP_SPOT*> spots = FilteredSpots();
    const int count = int(spots.size());
    // A view scrolled back keeps showing the same spots as new ones arrive.
    if (m_filteredCount >= 0 && m_back > 0 && count != m_filteredCount)
        m_back = std::max(0, m_back + count - m_filteredCount);
    // The list may have shrunk, so the offset is kept within it.
    m_back = std::min(m_back, std::max(0, count - 1));
    m_filteredCount = count;
    const int lh = std::max(1, LineHeight());
    const int visible = std::max(1, client.height() / lh);
    // The scroll bar was moved: its position names the oldest row shown.
    // (Setting the bar does not notify the base, so a change of the position it reports
    // since the last paint is the user's.)
    const int bar = ScrollPosition(Qt::Vertical);
    // Reverses the position computed for SetScrollBar below: with 50 spots, 10 visible and lines
    // of 16 pixels, a bar at 320 is 20 lines down, so m_back = 50 - 10 - 20 = 20.
    if (m_barSeen >= 0 && bar != m_barSeen)
        m_back = std::clamp(count - visible - bar / lh, 0, std::max(0, count - 1));
    m_barSeen = bar;
    p.fillRect(client, toColor(Colors().size() > 0 ? Colors()[0] : 0xFFFFFF));
    p.setFont(ContentFont());
    // Both lists describe this paint alone; m_rows[0] is the bottom row, which spotAt relies on.
    m_rows.clear();
    m_marks.clear();
    const QFontMetrics metrics(ContentFont());
    const bool sun = m_options.sun && !RULES_isVhfDisplay();
    // QRect::bottom() is the last pixel inside, hence the + 1: with a bottom of 299 and lines of
    // 16, the lowest row covers 284 to 299.
    int y = client.bottom() + 1 - lh;
    // Stops at a row that would start above the client area, so no row is cut off at the top.
    for (int i = m_back; i < count && y >= client.top(); ++i, y -= lh) {
        tagBANDMAP_SPOT* s = spots[size_t(i)];
        m_rows.push_back(s);
        // Highlights the spot whose context menu is open.
        if (s == m_context)
            p.fillRect(QRect(client.left(), y, client.width(), lh), toColor(TOOLS_getShadedColor(Colors()[0])));
        int x = client.left() + 4;
        if (sun) {
            drawSunState(p, QRect(x, y + 1, lh - 2, lh - 2), s->nSunState);
            // Steps over the circle, lh - 2 wide, and a gap of 2 pixels.
            x += lh - 2 + 2;
        }
        p.setPen(toColor(Colors()[size_t(ColorSlot(s))]));
        const QString text = QString::fromLatin1(RowText(s).c_str());
        p.drawText(QRect(x, y, client.right() - x, lh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // Finds where the cut comment's dots stand in the row, so that hovering over them can show
        // the full comment.
        const int mark = m_options.comments && m_options.cutComments && std::strlen(s->szComment) >= 4
                             ? text.indexOf(QStringLiteral(" ..."))
                             : -1;
        if (mark >= 0)
            m_marks.push_back({QRect(x + metrics.horizontalAdvance(text.left(mark)), y, metrics.horizontalAdvance(QStringLiteral(" ....")), lh), s});
    }
    // The bar works in pixels and runs the other way from m_back: no offset puts it at the lowest
    // position.
    SetScrollBar(Qt::Vertical, count * lh, std::max(0, count - visible - m_back) * lh, lh);
    updateTitle();
}

// The state indexes kColors; a value outside 0 to 5 draws nothing, though the row keeps the space.
// The painter is saved and restored so that the brush and antialiasing don't carry over to the
// text.
void CDxClusterAnnWnd::drawSunState(QPainter& p, const QRect& r, int state)
{
    // Day, night, and the half hour and quarter hour before sunrise and sunset.
    static const QColor kColors[] = {QColor(255, 215, 0), QColor(25, 25, 112), QColor(255, 160, 64),
                                     QColor(255, 120, 0), QColor(200, 120, 160), QColor(160, 60, 120)};
    if (state < 0 || state > 5)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kColors[state]);
    p.drawEllipse(r);
    p.restore();
}

// DXANN_contains is asked before the comment is read, as the spot may have left the list since the
// areas were recorded.
std::string CDxClusterAnnWnd::ToolTipTextAt(int x, int y) const
{
    for (const Mark& m : m_marks)
        if (m.rect.contains(x, y) && DXANN_contains(m.spot))
            return m.spot->szComment;
    return {};
}

void CDxClusterAnnWnd::mouseMoveEvent(QMouseEvent* event)
{
    CChildWnd::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    tagBANDMAP_SPOT* spot = spotAt(at.y());
    // Posts the flash message when the spot under the mouse changes, not at each move; over an
    // empty area it carries a null spot.
    if (spot != m_hover) {
        m_hover = spot;
        platform::postMessage(QXM_GRIDMAP_FLASH, 0, reinterpret_cast<intptr_t>(spot));
    }
    const std::string tip = ToolTipTextAt(at.x(), at.y());
    if (tip.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), QString::fromLatin1(tip.c_str()), this);
}

// Ends the flash, and forgets the spot so that coming back to it posts the message again.
void CDxClusterAnnWnd::OnMouseLeft()
{
    m_hover = nullptr;
    platform::postMessage(QXM_GRIDMAP_FLASH, 0, 0);
}

// Counts rows from the bottom, as they were drawn: with a bottom of 299 and lines of 16, y = 290
// is row 0 and y = 280 row 1. A spot gone from the list since the paint gives null.
tagBANDMAP_SPOT* CDxClusterAnnWnd::spotAt(int y) const
{
    const QRect client = ClientRect();
    const int lh = std::max(1, LineHeight());
    // Needed because a small negative difference divided by lh truncates to 0 and would hit the
    // bottom row.
    if (y > client.bottom())
        return nullptr;
    const int row = (client.bottom() - y) / lh;
    return row >= 0 && size_t(row) < m_rows.size() && DXANN_contains(m_rows[size_t(row)]) ? m_rows[size_t(row)]
                                                                                         : nullptr;
}

// Ctrl deletes the spot, Alt sends it to the sub VFO if the radio has one, and otherwise it is
// grabbed for the current radio.
void CDxClusterAnnWnd::GrabSpot(tagBANDMAP_SPOT* spot, Qt::KeyboardModifiers modifiers)
{
    if (!spot || !DXANN_contains(spot))
        return;
    const int radio = RADIO_getCurrentRadio();
    if (modifiers & Qt::ControlModifier) {
        BANDMAP_deleteSpot(spot, 1);
        return;
    }
    if (modifiers & Qt::AltModifier) {
        if (RADIO_hasVfoB(radio))
            OnCommand(CMD_SUB_VFO);
        return;
    }
    uintptr_t bits = BANDMAP_getGrabFlagsForContest() | radioBit(radio);
    if (BANDMAP_getRandomizeFrequency())
        bits |= GRAB_RANDOMIZE;
    // Skimmer spots count as cluster spots here; local ones alone go without the flag.
    if (spot->nOrigin != SPOT_ORIGIN_LOCAL)
        bits |= GRAB_FROM_CLUSTER;
    BANDMAP_sendGrab(bits, spot);
}

void CDxClusterAnnWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    tagBANDMAP_SPOT* spot = spotAt(int(event->position().y()));
    if (!spot)
        return CChildWnd::mouseDoubleClickEvent(event);
    // Set for the Alt case in GrabSpot, and cleared so that no later command or paint finds an old
    // spot.
    m_context = spot;
    GrabSpot(spot, event->modifiers());
    m_context = nullptr;
}

void CDxClusterAnnWnd::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier)
        return CChildWnd::wheelEvent(event);
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift jumps to the oldest or newest spot. The unfiltered list size is at least the
        // filtered count, and ScrollBack clamps it.
        if (delta > 0)
            ScrollBack(int(DXANN_getList().size()));
        else
            ScrollToEnd();
        return;
    }
    // Adds up small deltas until they make a full step of 120, worth 3 rows. A delta of 300
    // scrolls 6 rows and leaves 60 for the next event.
    m_wheel += delta;
    while (std::abs(m_wheel) >= 120) {
        ScrollBack(m_wheel > 0 ? 3 : -3);
        m_wheel += m_wheel > 0 ? -120 : 120;
    }
}

// The option changes which spots are listed or their order, so the view returns to the newest.
void CDxClusterAnnWnd::toggle(int& option)
{
    option = option ? 0 : 1;
    SaveOptions();
    m_back = 0;
    update();
}

// Checks m_context against the list again, because the spot may have gone while the menu was open.
void CDxClusterAnnWnd::OnCommand(int command)
{
    tagBANDMAP_SPOT* spot = m_context && DXANN_contains(m_context) ? m_context : nullptr;
    const int radio = RADIO_getCurrentRadio();
    const uintptr_t random = BANDMAP_getRandomizeFrequency() ? uintptr_t(GRAB_RANDOMIZE) : uintptr_t(0);
    switch (command) {
    case CMD_SUB_VFO:
        if (spot)
            BANDMAP_sendGrab(GRAB_SUB_VFO | radioBit(radio) | random, spot);
        break;
    case CMD_SECONDARY_RADIO:
    case CMD_NON_ACTIVE_RADIO:
        if (spot) {
            // The target is the other radio, but for the non-active command it is the current
            // radio while the secondary entry is active. From radio 0 the secondary command gives
            // 1, and the non-active one gives 1 or, with that entry active, 0.
            int target = radio == 0 ? 1 : 0;
            if (command == CMD_NON_ACTIVE_RADIO && LOG_isSecondaryEntryActive())
                target = radio;
            BANDMAP_sendGrab(random | radioBit(target) | (spot->nOrigin != SPOT_ORIGIN_LOCAL ? uintptr_t(GRAB_FROM_CLUSTER) : uintptr_t(0)),
                             spot);
        }
        break;
    case CMD_PROPAGATION:
        if (spot && HAMCAP_isReady())
            HAMCAP_showStation(spot->szCall, spot->nBand, 0);
        break;
    case CMD_MODIFY:
        BANDMAP_editSpot(spot);
        break;
    case CMD_DELETE:
        BANDMAP_deleteSpot(spot, 0);
        break;
    case CMD_MULT_ONLY: toggle(m_options.multOnly); break;
    case CMD_LOCAL_ONLY: toggle(m_options.localOnly); break;
    case CMD_PIN_LOCAL: toggle(m_options.pinLocal); break;
    case CMD_QUALITY_V: m_filter.SetV(!m_filter.GetV()); SaveOptions(); break;
    case CMD_QUALITY_Q: m_filter.SetQ(!m_filter.GetQ()); SaveOptions(); break;
    case CMD_QUALITY_B: m_filter.SetB(!m_filter.GetB()); SaveOptions(); break;
    case CMD_QUALITY_UNKNOWN: m_filter.SetUnknown(!m_filter.GetUnknown()); SaveOptions(); break;
    case CMD_QUALITY_ALL: m_filter.Parse("VQB?"); SaveOptions(); break;
    case CMD_QUALITY_NONE: m_filter.Parse("----"); SaveOptions(); break;
    case CMD_LOGGING: DXANN_setLoggingDisabled(!DXANN_isLoggingDisabled()); break;
    case CMD_BANDS: {
        CDxClusterAnnBandsDlg dialog(this, this);
        dialog.exec();
        break;
    }
    case CMD_DISPLAY_OPTIONS: {
        CDxClusterAnnDisplayOptionsDlg dialog(this, this);
        dialog.exec();
        break;
    }
    default: break;
    }
    // Repaints after any command, which the quality commands need as they don't ask for it
    // themselves.
    update();
}

// Fills the menu from the current state; entries that need a spot are disabled when the click
// missed one.
void CDxClusterAnnWnd::BuildMenu(QMenu& menu)
{
    const bool onSpot = m_context && DXANN_contains(m_context);
    const int radio = RADIO_getCurrentRadio();
    // Leaving out checked gives a plain entry; 0 or more makes it checkable.
    auto add = [&](QMenu& m, int command, const char* text, bool enabled, int checked = -1) {
        QAction* a = m.addAction(QString::fromLatin1(text));
        a->setData(command);
        a->setEnabled(enabled);
        if (checked >= 0) {
            a->setCheckable(true);
            a->setChecked(checked != 0);
        }
        connect(a, &QAction::triggered, this, [this, command] { OnCommand(command); });
    };
    add(menu, CMD_SUB_VFO, "Pass frequency to SUB VFO", onSpot && RADIO_hasVfoB(radio));
    const int technique = SO2R_getTechnique();
    add(menu, CMD_SECONDARY_RADIO, "Pass frequency to the secondary radio", onSpot && (technique == 1 || technique == 2));
    add(menu, CMD_NON_ACTIVE_RADIO, "Pass frequency to the non-active radio", onSpot && technique == 2);
    // onSpot is tested first because m_context may be null, and the later terms read its band.
    add(menu, CMD_PROPAGATION, "Propagation",
        onSpot && !RULES_isLocatorContest() && HAMCAP_isReady() && HAMCAP_bandIndex(m_context->nBand) >= 0);
    menu.addSeparator();
    add(menu, CMD_MODIFY, "Modify...", onSpot);
    add(menu, CMD_DELETE, "Delete", onSpot);
    menu.addSeparator();
    add(menu, CMD_MULT_ONLY, "Multipliers only", true, m_options.multOnly);
    add(menu, CMD_LOCAL_ONLY, "Local spots only", true, m_options.localOnly);
    add(menu, CMD_PIN_LOCAL, "Pin local spots", true, m_options.pinLocal);
    add(menu, CMD_BANDS, "Displayed bands...", true);
    QMenu* quality = menu.addMenu("Spot quality");
    quality->setEnabled(m_filter.IsActive() != 0);
    add(*quality, CMD_QUALITY_V, "V - Valid", true, m_filter.GetV());
    add(*quality, CMD_QUALITY_Q, "Q - QSY", true, m_filter.GetQ());
    add(*quality, CMD_QUALITY_B, "B - Busted", true, m_filter.GetB());
    add(*quality, CMD_QUALITY_UNKNOWN, "? - Unknown", true, m_filter.GetUnknown());
    quality->addSeparator();
    add(*quality, CMD_QUALITY_ALL, "All", true);
    add(*quality, CMD_QUALITY_NONE, "None", true);
    add(menu, CMD_DISPLAY_OPTIONS, "Display options...", true);
    menu.addSeparator();
    add(menu, CMD_LOGGING, "Incoming spots logging", true, DXANN_isLoggingDisabled() ? 0 : 1);
    BuildContextMenu(menu);
}

// Keeps m_context set while the menu is tracked, so that the row is highlighted and the chosen
// command finds its spot, then clears it and repaints to remove the highlight.
void CDxClusterAnnWnd::contextMenuEvent(QContextMenuEvent* event)
{
    m_context = spotAt(event->pos().y());
    update();
    QMenu menu(this);
    BuildMenu(menu);
    TrackContextMenu(menu, event->globalPos());
    m_context = nullptr;
    update();
}
