/*
 * Shows one of two zone tables, chosen by window index, in a layout the user picks. Each paint
 * asks for a fresh view from m_source and the current mode and band, draws it, then takes both the
 * window size and the title counts from it. m_layoutComputed limits that sizing to one paint; a
 * change of font, display or option clears it so that the next paint measures again. Create must
 * run first, as it sets the table instance and base title the rest read.
 */
#include "windows/ui/zone_wnd.h"

#include "foundation/settings_by_name.h"
#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "log/file/log_accessors.h"
#include "platform/post_queue.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "windows/ui/mult_clipboard.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {
// The index is the display number in m_display, the stored setting, m_allowed and the offset from
// CMD_DISPLAY_FIRST, so the order is fixed.
const char* const kDisplayNames[] = {"According to QSO", "All bands", "All modes", "All bands and modes"};
} // namespace

bool CZoneWnd::Create(QWidget* parent, int index)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(index);
    m_source.instance = index == QX_WND_ZONE2 ? 2 : 1;
    m_section = m_source.instance == 2 ? "Zone2" : "Zone";
    setSettingsSection(m_section);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, index, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    const int titleId = m_source.TitleId();
    m_baseTitle = titleId > 0 ? APP_string(unsigned(titleId), e->title) : APP_string(unsigned(e->titleId), e->title);
    SetTitle(m_baseTitle);
    SetFontSize(0);
    const char* section = m_section.c_str();
    // The clamp keeps the stored number a valid index for m_allowed: a stored 7 becomes 3, and if
    // the rules do not allow display 3 the window falls back to 0 and stores that.
    m_display = std::clamp(APP_readSettingInt(section, "Display", 0), 0, 3);
    m_allowed = zone::ZONEVIEW_allowedDisplays(RULES_getZoneViewFlags(), RULES_isMixedMode() != 0);
    if (!m_allowed.display[m_display]) {
        m_display = 0;
        APP_writeSettingInt(section, "Display", 0);
    }
    // Without a header width neither option applies. They are switched off in memory only, so the
    // stored choices survive for rules that have headers.
    if (m_source.Width(true) < 1) {
        m_alphabetical = m_marks = false;
    } else {
        m_alphabetical = APP_readSetting(section, "Alphabetical", "0") != "0";
        // Marks and alphabetical order exclude each other; if both are stored as on, alphabetical
        // order wins.
        m_marks = !m_alphabetical && APP_readSetting(section, "Labels", "0") != "0";
    }
    m_worked = m_total = -1;
    return true;
}

bool CZoneWnd::CanShow() const { return m_source.TitleId() > 0; }

// Measures nothing itself: it marks the layout as stale, and the next paint works out the size
// through fitOnce. The reset counts make that paint write the title again, even with unchanged
// numbers.
int CZoneWnd::FitToContent(int notify, int)
{
    m_layoutComputed = false;
    m_worked = m_total = -1;
    if (notify)
        platform::postMessage(QXM_BAND_DISPLAY_CHANGED, 0, GetIndex());
    return 0;
}

void CZoneWnd::SetFontSize(int size)
{
    if (size > 0) {
        CreateContentFont("", size, 400, 0);
        SaveFontSize(size);
    } else {
        CreateContentFont("", LoadFontSize("8 0"), 400, 0);
    }
    // Both fonts are copies of the content font, so they are taken again after each change, or
    // bold entries and column names would keep the old size.
    m_bold = ContentFont();
    m_bold.setWeight(QFont::ExtraBold);
    m_vertical = ContentFont();
    m_layoutComputed = false;
}

void CZoneWnd::RegisterColors()
{
    RegisterColor(zone::BACKGROUND, childwnd::rgb(127, 127, 127), 0, "Background");
    RegisterColor(zone::ALTERNATE, childwnd::rgb(96, 96, 96), 0, "Alternate background");
    RegisterColor(zone::TEXT, childwnd::rgb(255, 255, 255), 0, "Text");
    RegisterColor(zone::NOT_WORKED, childwnd::rgb(255, 255, 255), 0, "Not worked");
    RegisterColor(zone::WORKED, childwnd::rgb(0, 0, 128), 0, "Worked");
    RegisterColor(zone::CLEAN_SWEEP, childwnd::rgb(0, 255, 0), 0, "Clean sweep");
    RegisterColor(zone::NEVER_WORKED, childwnd::rgb(255, 255, 255), 0, "Never worked");
    RegisterColor(zone::LINE, childwnd::rgb(200, 200, 200), 0, "Line");
    RegisterColor(zone::MARK, childwnd::rgb(0, 255, 255), 0, "Mark");
    LoadColors();
}

QColor CZoneWnd::colour(int index) const
{
    return index == zone::ORANGE ? QColor(255, 165, 0) : COLOR_toQColor(Colors()[size_t(index)]);
}

void CZoneWnd::setCounts(int worked, int total)
{
    if (worked == m_worked && total == m_total)
        return;
    m_worked = worked;
    m_total = total;
    SetTitle(zone::ZONEVIEW_title(m_baseTitle, worked, total));
}

void CZoneWnd::fitOnce(int width, int height)
{
    if (m_layoutComputed)
        return;
    // Set before the call is queued, so that paints arriving before the resize do not queue
    // another. Qt drops the queued call if this window is destroyed first.
    m_layoutComputed = true;
    // Not from inside the paint: the new size paints again.
    QMetaObject::invokeMethod(this, [this, width, height] { SetClientSize(width, height); }, Qt::QueuedConnection);
}

void CZoneWnd::PaintClient(QPainter& p, const QRect& client)
{
    p.fillRect(client, colour(zone::BACKGROUND));
    p.setFont(ContentFont());
    p.translate(client.topLeft());
    if (m_display == zone::ACCORDING_TO_QSO)
        paintCompact(p, client);
    else
        paintGrid(p, client);
    p.translate(-client.topLeft());
}

void CZoneWnd::paintCompact(QPainter& p, const QRect&)
{
    const zone::Compact c = zone::ZONEVIEW_compact(m_source, m_marks, m_alphabetical, LOG_getCurrentModeId(),
                                                   LOG_getCurrentBandId(), Context().privateFeatures);
    // cellWidth is in characters. With 4 characters of 7 pixels a cell is 28 wide, so cell 2
    // starts at x 3 + 56 = 59, and a longest line of 10 cells asks for a width of 283.
    const int cell = c.cellWidth * CharWidth();
    for (const zone::CompactCell& e : c.cells) {
        p.setFont(e.bold ? m_bold : ContentFont());
        p.setPen(colour(e.colour));
        DrawTextAt(p, e.text, 3 + e.cell * cell, 3 + e.line * LineHeight());
    }
    p.setFont(ContentFont());
    fitOnce(c.longestLine * cell + 3, (c.lines + 1) * LineHeight() + 6);
    setCounts(c.worked, c.total);
}

void CZoneWnd::paintGrid(QPainter& p, const QRect& client)
{
    const zone::Grid g = zone::ZONEVIEW_grid(m_source, m_display, m_alphabetical, LOG_getCurrentModeId(),
                                             LOG_getCurrentBandId(), Context().privateFeatures);
    // With 7 pixel characters and a line height of 14, rows are 16 high, columns 14 wide and
    // labels 35 wide, or 70 for all bands and modes. A longest name of 3 gives a header of 25, and
    // 40 rows make a block of 25 + 640 + 4 = 669.
    const int cw = CharWidth();
    const int rowHeight = LineHeight() + 2;
    const int labelWidth = (m_display == zone::ALL_BANDS_AND_MODES ? 10 : 5) * cw;
    const int columnWidth = std::max(LineHeight(), 12);
    const int separatorWidth = 6;
    size_t longestName = 1;
    for (const auto& block : g.blocks)
        for (const zone::GridColumn& c : block)
            longestName = std::max(longestName, c.name.size());
    const int nameHeight = int(longestName) * cw + 4;
    const int blockHeight = nameHeight + int(g.rows.size()) * rowHeight + 4;
    int widest = 0;
    int top = 2;
    for (const auto& block : g.blocks) {
        // Rows: alternate background, labels.
        for (size_t r = 0; r < g.rows.size(); ++r) {
            const int y = top + nameHeight + int(r) * rowHeight;
            if (r % 2 == 0)
                p.fillRect(QRect(0, y, client.width(), rowHeight), colour(zone::ALTERNATE));
            p.setPen(colour(zone::TEXT));
            DrawTextAt(p, g.rows[r].label, 3, y + 1);
        }
        int x = labelWidth;
        for (const zone::GridColumn& c : block) {
            // A separator takes 6 pixels, with lines at x + 1 and x + 4, and skips the name, the
            // squares and the normal column advance.
            if (c.separator) {
                p.setPen(colour(zone::LINE));
                DrawLine(p, x + 1, top, x + 1, top + blockHeight - 4);
                DrawLine(p, x + separatorWidth - 2, top, x + separatorWidth - 2, top + blockHeight - 4);
                x += separatorWidth;
                continue;
            }
            p.save();
            p.setFont(m_vertical);
            p.setPen(colour(c.nameColour));
            // After the turn by -90 the text runs upwards, so the origin sits at the bottom of the
            // header. save and restore keep the turn and the font away from the squares drawn
            // next.
            p.translate(x + (columnWidth - LineHeight()) / 2, top + nameHeight - 2);
            p.rotate(-90);
            p.drawText(QRect(0, 0, nameHeight - 2, LineHeight()), Qt::AlignLeft | Qt::TextSingleLine,
                       qxui::fromLocal8(c.name));
            p.restore();
            for (size_t r = 0; r < c.cells.size(); ++r) {
                if (!c.cells[r])
                    continue;
                // Zero was skipped above; 2 is orange and other values take the clean sweep
                // colour. The 8 pixel square is centred: in a column 14 wide it starts 3 pixels
                // in.
                const int y = top + nameHeight + int(r) * rowHeight + (rowHeight - 8) / 2;
                p.fillRect(QRect(x + (columnWidth - 8) / 2, y, 8, 8),
                           colour(c.cells[r] == 2 ? zone::ORANGE : zone::CLEAN_SWEEP));
            }
            x += columnWidth;
        }
        widest = std::max(widest, x);
        top += blockHeight;
        p.setPen(colour(zone::LINE));
        DrawLine(p, 0, top - 2, client.width(), top - 2);
    }
    fitOnce(widest + 4, top + 2);
    setCounts(g.worked, g.cells);
}

bool CZoneWnd::canCopy() const
{
    return !(m_display == zone::ALL_BANDS_AND_MODES || (m_display == zone::ACCORDING_TO_QSO && RULES_getBandCount() > 1));
}

void CZoneWnd::BuildMenu(QMenu& menu)
{
    auto add = [this](QMenu& into, const char* text, int command, bool checkable, bool checked, bool enabled) {
        // command is captured by value because the action fires after this helper has returned.
        // setCheckable comes before setChecked, as Qt ignores a check on an action that is not
        // checkable.
        QAction* a = into.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(checkable);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    const bool headers = m_source.Width(true) >= 1;
    add(menu, "Copy as image", CMD_COPY_IMAGE, false, false, true);
    add(menu, "Copy as text", CMD_COPY_AS_TEXT, false, false, canCopy());
    menu.addSeparator();
    for (int d = 0; d < 4; ++d)
        add(menu, kDisplayNames[d], CMD_DISPLAY_FIRST + d, true, m_display == d, m_allowed.display[d]);
    QMenu* options = menu.addMenu(QStringLiteral("Display options"));
    // Only paintCompact uses m_marks, so the item is greyed in the grid displays.
    add(*options, "Marks", CMD_MARKS, true, m_marks, headers && m_display == 0);
    add(*options, "Alphabetical order", CMD_ALPHABETICAL, true, m_alphabetical, headers);
    AppendBandsMenuItem(menu);
    // The bands item is found by its position, so nothing may be added between it and this test.
    // Displays 0 and 2 do not spread the entries over bands.
    if (!menu.actions().isEmpty() && (m_display == 0 || m_display == 2))
        menu.actions().back()->setEnabled(false);
}

void CZoneWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    BuildMenu(menu);
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}

void CZoneWnd::OnCommand(int command)
{
    const char* section = m_section.c_str();
    if (command >= CMD_DISPLAY_FIRST && command < CMD_DISPLAY_FIRST + 4) {
        const int d = command - CMD_DISPLAY_FIRST;
        // Tested here as well as in the menu, so a command from elsewhere obeys the rules too:
        // 33702 gives d = 2, refused unless m_allowed.display[2] is set.
        if (!m_allowed.display[d])
            return;
        m_display = d;
        APP_writeSettingInt(section, "Display", d);
        FitToContent(0, 0);
        update();
        return;
    }
    switch (command) {
    case CMD_COPY_IMAGE:
        // repaint draws at once, where update would wait for the event loop, so the copy shows the
        // current state.
        repaint();
        CopyImageToClipboard(true);
        return;
    case CMD_COPY_AS_TEXT: {
        mult::Copy copy;
        if (zone::ZONEVIEW_copy(m_source, m_baseTitle, m_display, LOG_getCurrentModeId(), LOG_getCurrentBandId(), copy))
            MULT_setClipboard(copy.text, copy.sylk);
        return;
    }
    case CMD_MARKS:
        m_marks = !m_marks;
        if (m_marks)
            m_alphabetical = false;
        break;
    case CMD_ALPHABETICAL:
        m_alphabetical = !m_alphabetical;
        if (m_alphabetical)
            m_marks = false;
        break;
    default: return;
    }
    // Only the two option commands get here. Both settings are written because turning one on can
    // turn the other off.
    APP_writeSetting(section, "Labels", m_marks ? "1" : "0");
    APP_writeSetting(section, "Alphabetical", m_alphabetical ? "1" : "0");
    FitToContent(0, 0);
    update();
}

void CZoneWnd::ShowComputed()
{
    if (!m_layoutComputed)
        repaint();
    ShowNoActivate();
}

void CZoneWnd::ShowWindowComputed(int command)
{
    // Hiding needs no layout, so SW_HIDE goes straight on.
    if (!m_layoutComputed && command != SW_HIDE)
        repaint();
    ShowInfoWindow(command);
}
