/*
 * Paints the sked list as rows and turns clicks, menu commands and the wheel into grabs, edits and
 * scrolling. PaintClient walks the list, skips hidden skeds and records each drawn row's rectangle
 * with its sked pointer; SkedAt later turns a point back into a sked through that map. The list
 * owns the skeds, so pointers kept from a paint or a menu are checked against the list before they
 * are dereferenced. m_rows holds the row count of the last paint, and setting it to -1 makes the
 * next paint work out the scroll range again.
 */
#include "maps/ui/sked_wnd.h"

#include "foundation/settings_by_name.h"
#include "app/window_table.h"
#include "radio/bandmap_spot.h"
#include "cluster/spot_store.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "maps/sked_list.h"
#include "maps/ui/sked_dlg.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Indexes into Colors(). RegisterColors and PaintClient both rely on these numbers, so they must
// change together.
enum : int { SKED_COLOR_BACKGROUND = 0, SKED_COLOR_PAST = 1, SKED_COLOR_DUE = 2, SKED_COLOR_LINE = 3 };
constexpr int64_t kDay = 86400;

// Painting and ShowSked share this test; if they differed, the row index ShowSked counts would not
// match the row drawn. A done sked stays hidden whatever the setting.
bool shown(const tagSKED& s) { return !s.done && !(SKED_getHidePast() && s.timeState == SKED_PAST); }

uint32_t darker(uint32_t colour)
{
    // Each channel loses 32 and stops at 0, so 177 becomes 145 and 16 becomes 0 instead of going
    // negative and spoiling the packed colour.
    auto part = [&](int shift) { return std::max(0, int((colour >> shift) & 255) - 32); };
    return childwnd::rgb(part(0), part(8), part(16));
}

// Black text on light rows, white on dark ones.
QColor textColour(uint32_t background)
{
    // Red is in the low byte, the same order darker() uses.
    const int r = background & 255, g = (background >> 8) & 255, b = (background >> 16) & 255;
    // With this scale the text turns black once the largest and smallest channel add up to 212.
    // Grey 106 gives 212 * 240 + 255 = 51135 and black text; grey 105 gives 50655 and white text.
    const int lightness = (std::max({r, g, b}) + std::min({r, g, b})) * 240 + 255;
    return lightness >= 51000 ? Qt::black : Qt::white;
}

// Builds one row as fixed-width columns; a line longer than the buffer is cut by snprintf.
std::string rowText(const tagSKED& s, int64_t now)
{
    const time_t seconds = time_t(s.time);
    struct tm utc {};
    gmtime_r(&seconds, &utc);
    // The sign counts elapsed seconds, not calendar days: at 23:00 a sked for 01:00 has no sign
    // although it falls on the next date, while one exactly 24 hours ahead gets "+".
    const char sign = s.time - now >= kDay ? '+' : now - s.time >= kDay ? '-' : ' ';
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%c%02d:%02d", sign, utc.tm_hour, utc.tm_min);
    const char* mode = RULES_getModeTextOf(s.mode, -1);
    char line[256];
    // The frequency is divided by ten for display, so 140250 prints as 14025.0. Locator contests
    // get a frequency column four characters wider. Callsign and note may lack a terminating zero,
    // so both are copied with a bounded length.
    std::snprintf(line, sizeof line, RULES_isLocatorContest() ? "%6s %12.1f %4s %-14s %s" : "%6s %8.1f %4s %-14s %s", timeText,
                  s.frequency / 10.0, mode ? mode : "", std::string(s.callsign, strnlen(s.callsign, sizeof s.callsign)).c_str(),
                  std::string(s.note, strnlen(s.note, sizeof s.note)).c_str());
    return line;
}

// Turns the radio index into the number a grab carries: index 1 gives 2, any other value gives 1.
int currentRadioNumber() { return RADIO_getCurrentRadio() == 1 ? 2 : 1; }

} // namespace

// The four-character pattern keeps the locator in group 1, because its second group also takes the
// delimiter that follows. In "JO62/P" group 1 is "JO62" without the slash.
CSkedWnd::CSkedWnd()
    : m_locator6(std::make_unique<CRegExp>("[A-R][A-R]\\d\\d[A-X][A-X]")),
      m_locator4(std::make_unique<CRegExp>("([A-R][A-R]\\d\\d)([<>/\\-]|\\b|,|$)"))
{
}

CSkedWnd::~CSkedWnd() = default;

bool CSkedWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_SKED);
    setSettingsSection("Sked");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_SKED, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    // Size 0 loads the stored size instead of saving one.
    SetFontSize(0);
    // Any stored order other than "0" sorts by band, whereas past skeds are hidden only when the
    // stored value is exactly "1".
    SKED_setSortMode(APP_readSetting("Sked", "DisplayOrder", "0") == "0" ? SKED_SORT_BY_TIME : SKED_SORT_BY_BAND, 0);
    SKED_setHidePast(APP_readSetting("Sked", "OldSkedsHidden", "0") == "1" ? 1 : 0, 0);
    return true;
}

void CSkedWnd::RegisterColors()
{
    RegisterColor(SKED_COLOR_BACKGROUND, childwnd::rgb(0xB1, 0xEA, 0xFD), 0, "Background");
    RegisterColor(SKED_COLOR_PAST, childwnd::rgb(0xC0, 0xC0, 0xC0), 0, "Past sked");
    RegisterColor(SKED_COLOR_DUE, childwnd::rgb(0xFF, 0xFF, 0x60), 0, "Near current time sked");
    RegisterColor(SKED_COLOR_LINE, childwnd::rgb(0, 0, 0), 0, "Line");
    LoadColors();
}

void CSkedWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 0);
    // A new font changes the line height, so the scroll range has to be computed again even if the
    // number of rows stays the same.
    m_rows = -1;
    update();
}

// Limits the position before setting the bar. With 10 rows of 16 pixels in a client height of 100,
// a position of 90 exceeds 60 and becomes 61, the same end that Scroll uses. When the rows are
// shorter than the window the result is negative and becomes 0.
void CSkedWnd::setScroll(int position, int rows)
{
    const int h = LineHeight();
    const int content = rows * h;
    const int page = ClientRect().height();
    if (position > content - page)
        position = content - page + 1;
    position = std::max(0, position);
    SetScrollBar(Qt::Vertical, content, position, h);
}

void CSkedWnd::PaintClient(QPainter& p, const QRect& client)
{
    const std::vector<uint32_t>& colours = Colors();
    p.save();
    p.translate(client.topLeft());
    p.fillRect(QRect(0, 0, client.width(), client.height()), COLOR_toQColor(colours[SKED_COLOR_BACKGROUND]));
    p.setFont(ContentFont());
    // Both records describe this paint alone, so they are emptied before any row is added.
    m_hits.RemoveAll();
    m_drawn.clear();
    const int h = LineHeight();
    const int64_t now = SKED_getUtcTime();
    int top = -ScrollPosition(Qt::Vertical);
    int rows = 0;
    int previousBand = -1;
    for (int i = 0; i < SKED_getCount(); ++i) {
        tagSKED* s = SKED_getAt(i);
        if (!shown(*s))
            continue;
        // Rows are counted before the visibility test below, because the scroll range needs the
        // whole list and not just the part on screen.
        ++rows;
        const int rowTop = top;
        top += h;
        if (rowTop < -h || rowTop > client.height())
            continue;
        uint32_t colour = colours[s->timeState == SKED_PAST ? SKED_COLOR_PAST
                                  : s->timeState == SKED_DUE ? SKED_COLOR_DUE
                                                             : SKED_COLOR_BACKGROUND];
        // The pointer is only compared here, so a highlighted sked that has left the list does no
        // harm to the painting.
        if (s == m_highlighted)
            colour = darker(colour);
        const QRect row(0, rowTop, client.width(), h);
        p.fillRect(row, COLOR_toQColor(colour));
        p.setPen(textColour(colour));
        const std::string text = rowText(*s, now);
        DrawTextAt(p, text, 3, rowTop);
        bool separator = false;
        // previousBand is -1 until a row has been drawn, so the first drawn row gets no line above
        // it.
        if (SKED_getSortMode() == SKED_SORT_BY_BAND && previousBand != -1 && s->band != previousBand && rowTop > h) {
            p.setPen(COLOR_toQColor(colours[SKED_COLOR_LINE]));
            DrawLine(p, 0, rowTop, client.width(), rowTop);
            separator = true;
        }
        previousBand = s->band;
        m_hits.SetAt(childwnd::Rect{0, rowTop, client.width(), rowTop + h}, s);
        m_drawn.push_back({text, colour, separator});
    }
    p.restore();
    // The scroll range follows the row count found while painting. Another paint is requested only
    // if the position moved; by then m_rows equals the count, so the repainting settles instead of
    // looping.
    if (rows != m_rows) {
        m_rows = rows;
        const int before = ScrollPosition(Qt::Vertical);
        setScroll(before, rows);
        if (ScrollPosition(Qt::Vertical) != before)
            update();
    }
}

// The index counts the shown skeds above the match, so the third shown row at 16 pixels a line
// scrolls to 32. SKED_isSame lets a caller pass a copy that is not the list's own object.
void CSkedWnd::ShowSked(const tagSKED& sked)
{
    int index = 0;
    for (int i = 0; i < SKED_getCount(); ++i) {
        const tagSKED* s = SKED_getAt(i);
        if (!shown(*s))
            continue;
        if (s == &sked || SKED_isSame(*s, sked)) {
            // The rows are counted afresh because the list may have changed since the last paint.
            // Resetting m_rows then lets that next paint limit the position through setScroll.
            int rows = 0;
            for (int j = 0; j < SKED_getCount(); ++j)
                rows += shown(*SKED_getAt(j)) ? 1 : 0;
            m_rows = -1;
            SetScrollBar(Qt::Vertical, rows * LineHeight(), index * LineHeight(), LineHeight());
            update();
            return;
        }
        ++index;
    }
}

tagSKED* CSkedWnd::SkedAt(int x, int y) const
{
    // This pointer is compared with the list's entries and not dereferenced, so one left over from
    // an earlier paint is harmless.
    void* value = nullptr;
    if (!m_hits.Lookup(x, y, value))
        return nullptr;
    // The rows are those of the last paint: the list may have been closed since.
    for (int i = 0; i < SKED_getCount(); ++i)
        if (SKED_getAt(i) == value)
            return SKED_getAt(i);
    return nullptr;
}

// Sends the sked to the current radio as a bandmap spot. For the sub VFO the callsign and locator
// stay empty and just frequency and mode go along.
void CSkedWnd::grab(tagSKED& sked, bool subVfo)
{
    // Zeroing the spot keeps its strings terminated, since each strncpy below leaves the last byte
    // untouched.
    tagBANDMAP_SPOT spot {};
    spot.dwFrequency = sked.frequency;
    spot.nMode = sked.mode;
    if (!subVfo) {
        std::strncpy(spot.szCall, sked.callsign, sizeof spot.szCall - 1);
        // The locator a note names travels with the grab in locator contests.
        if (RULES_isLocatorContest() && sked.note[0]) {
            // The patterns accept capitals only, so the note is upper-cased first. This happens in
            // the sked itself, and the row shows the capitals from then on.
            for (char* c = sked.note; c < sked.note + sizeof sked.note && *c; ++c)
                *c = char(std::toupper(static_cast<unsigned char>(*c)));
            const std::string note(sked.note, strnlen(sked.note, sizeof sked.note));
            std::string locator;
            // The longer pattern goes first so that "JO62QM" is sent in full; a note with no
            // locator leaves the field empty.
            if (m_locator6->Match(note))
                locator = m_locator6->GetGroup(0);
            else if (m_locator4->Match(note))
                locator = m_locator4->GetGroup(1);
            std::strncpy(spot.szLocator, locator.c_str(), sizeof spot.szLocator - 1);
        }
    }
    const int radio = currentRadioNumber();
    // The radio number and the sub VFO flag travel combined in one argument.
    BANDMAP_sendGrab(uintptr_t(radio) | (subVfo ? uintptr_t(GRAB_SUB_VFO) : 0), &spot);
}

void CSkedWnd::ActivateAt(int x, int y, Qt::KeyboardModifiers modifiers)
{
    tagSKED* s = SkedAt(x, y);
    if (!s) {
        OnCommand(CMD_ADD);
        return;
    }
    // With Alt held and no VFO B the double click does nothing; it must not fall through and move
    // the main VFO.
    if (modifiers & Qt::AltModifier) {
        if (RADIO_hasVfoB(RADIO_getCurrentRadio()))
            grab(*s, true);
        return;
    }
    grab(*s, false);
}

void CSkedWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && ClientRect().contains(event->pos())) {
        const QPoint at = event->pos() - ClientRect().topLeft();
        ActivateAt(at.x(), at.y(), event->modifiers());
        return;
    }
    CChildWnd::mouseDoubleClickEvent(event);
}

void CSkedWnd::BuildMenu(QMenu& menu, tagSKED* sked)
{
    // OnCommand acts on this sked, so the menu has to be built before a command that needs one;
    // null turns such commands into no-ops.
    m_menuSked = sked;
    // A checked value of -1 makes a plain item, while 0 or 1 makes a checkable one in that state.
    auto add = [this, &menu](const char* text, int command, bool enabled, int checked = -1) {
        QAction* a = menu.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setEnabled(enabled);
        if (checked >= 0) {
            a->setCheckable(true);
            a->setChecked(checked != 0);
        }
    };
    const bool locked = SKED_getLockedSked() != 0;
    const bool vfoB = RADIO_hasVfoB(RADIO_getCurrentRadio()) != 0;
    add("Pass frequency to SUB VFO", CMD_PASS_FREQUENCY, sked && vfoB);
    menu.addSeparator();
    add("Sort by time", CMD_SORT_BY_TIME, true, SKED_getSortMode() == SKED_SORT_BY_TIME);
    add("Sort by band", CMD_SORT_BY_BAND, true, SKED_getSortMode() == SKED_SORT_BY_BAND);
    add("Hide past skeds", CMD_HIDE_PAST, true, SKED_getHidePast());
    menu.addSeparator();
    add("Add...", CMD_ADD, true);
    // A past sked can be deleted but not modified.
    add("Modify...", CMD_MODIFY, sked && !locked && sked->timeState != SKED_PAST);
    add("Delete", CMD_DELETE, sked && !locked);
}

void CSkedWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (!ClientRect().contains(event->pos())) {
        CChildWnd::contextMenuEvent(event);
        return;
    }
    const QPoint at = event->pos() - ClientRect().topLeft();
    tagSKED* s = SkedAt(at.x(), at.y());
    // The row stays darker until TrackContextMenu returns, and is then repainted in its normal
    // colour.
    m_highlighted = s;
    update();
    QMenu menu(this);
    BuildMenu(menu, s);
    menu.addSeparator();
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
    m_highlighted = nullptr;
    update();
}

void CSkedWnd::OnCommand(int command)
{
    // The remembered sked may have gone with the list (a log closed meanwhile).
    bool known = false;
    // Looks for the remembered pointer in the list without dereferencing it; with no remembered
    // sked the loop does not run at all.
    for (int i = 0; i < SKED_getCount() && m_menuSked; ++i)
        known |= SKED_getAt(i) == m_menuSked;
    tagSKED* s = known ? m_menuSked : nullptr;
    switch (command) {
    case CMD_PASS_FREQUENCY:
        if (s)
            grab(*s, true);
        return;
    case CMD_SORT_BY_TIME:
    case CMD_SORT_BY_BAND: {
        const int mode = command == CMD_SORT_BY_BAND ? SKED_SORT_BY_BAND : SKED_SORT_BY_TIME;
        APP_writeSettingInt("Sked", "DisplayOrder", mode);
        SKED_setSortMode(mode, 1);
        update();
        return;
    }
    case CMD_HIDE_PAST: {
        const int hide = SKED_getHidePast() ? 0 : 1;
        APP_writeSetting("Sked", "OldSkedsHidden", hide ? "1" : "0");
        SKED_setHidePast(hide, 1);
        m_rows = -1;
        update();
        return;
    }
    case CMD_ADD:
        // Posted to the main window instead of opening the dialog here, so the frame's own test
        // for an open log applies.
        platform::postMessage(QX_WM_COMMAND, CMD_TAKE_SKED, 0);
        return;
    case CMD_MODIFY:
        // The lock is tested again because another station may have taken it while the menu was
        // open.
        if (s && !SKED_getLockedSked())
            SKEDUI_modifySked(this, *s);
        update();
        return;
    case CMD_DELETE:
        if (s && !SKED_getLockedSked())
            SKEDUI_deleteSked(*s);
        update();
        return;
    default:
        return;
    }
}

void CSkedWnd::Scroll(int delta, Qt::KeyboardModifiers modifiers)
{
    const int h = LineHeight();
    // m_rows can be -1 before a paint has counted the rows, and that must not give a negative
    // height.
    const int content = std::max(0, m_rows) * h;
    const int range = std::max(0, content - ClientRect().height() + 1);
    int position = ScrollPosition(Qt::Vertical);
    if (modifiers & Qt::ShiftModifier) {
        position = delta > 0 ? 0 : range;
    } else {
        // Small wheel movements add up until they reach a full notch of 120: four events of 30
        // make one step.
        m_wheel += delta;
        const int steps = m_wheel / 120;
        if (steps == 0)
            return;
        if ((steps > 0 && position == 0) || (steps < 0 && position >= range))
            return;
        m_wheel = 0;
        // With 3 lines of 16 pixels, one notch down goes from 0 to 48. If the range is 61, the
        // next notch would reach 96 and stops at 61.
        position = std::clamp(position - steps * QApplication::wheelScrollLines() * h, 0, range);
    }
    SetScrollBar(Qt::Vertical, content, position, h);
    update();
}

void CSkedWnd::wheelEvent(QWheelEvent* event)
{
    // With Control held the wheel belongs to the base class and does not scroll the rows.
    if (event->modifiers() & Qt::ControlModifier) {
        CChildWnd::wheelEvent(event);
        return;
    }
    event->accept();
    Scroll(event->angleDelta().y(), event->modifiers());
}
