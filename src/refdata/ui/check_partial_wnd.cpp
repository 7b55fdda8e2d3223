/*
 * Shows the check-partial matches, either as a list of calls painted by CScpListWnd or as one line
 * of exchange database entries for each contest band. IsBandListMode makes that choice at each
 * paint, and it also decides which menu items are enabled and whether a double-click is accepted.
 * Option commands change the search settings, and some of them start a new forced search for the
 * call in the entry line. While the window exists, it supplies its display capacity to the frame
 * through a callback. The text of the painted band lines is kept in m_bandLines.
 */
#include "refdata/ui/check_partial_wnd.h"

#include "app/qx_app.h"
#include "app/window_table.h"
#include "foundation/frame_window_access.h"
#include "foundation/settings_ids.h"
#include "foundation/string_table.h"
#include "station/entry_state.h"
#include "refdata/exchange_db.h"
#include "refdata/scp/scp_search.h"
#include "refdata/ui/scp_file_dialogs.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/ui/color_picker.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

// Both conditions must hold for the exchange database to supply the results. The count and the
// items ask this same question, so an index below the count refers to the same source as long as
// the contest rules stay unchanged.
bool databaseList()
{
    return RULES_isVhfContest() && RULES_isLocatorContest();
}

} // namespace

int CHECKPARTIAL_getResultCount()
{
    return databaseList() ? DTB_getUniqueListCount() : SCP_getPartialResultCount();
}

int CHECKPARTIAL_getResult(int index, std::string& out)
{
    return databaseList() ? DTB_getUniqueListItem(index, out) : SCP_getPartialResult(index, out);
}

CCheckPartialWnd::CCheckPartialWnd()
    : CScpListWnd({COLOR_BACKGROUND, COLOR_NOT_WORKED, COLOR_DUPE, COLOR_NOT_WORKED_HERE, COLOR_UNIQUE_BACKGROUND,
                   COLOR_UNIQUE_TEXT},
                  false)
{
    // The callback captures this window, which is why the destructor has to replace it: a later
    // call would otherwise reach a destroyed object.
    FRAME_setCheckPartialCapacityProvider([this] { return GetDisplayCapacity(); });
}

CCheckPartialWnd::~CCheckPartialWnd()
{
    FRAME_setCheckPartialCapacityProvider(nullptr);
}

bool CCheckPartialWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_CHECKPARTIAL);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_CHECKPARTIAL, e->titleBar,
                          e->resizable, e->vScroll, e->hScroll))
        return false;
    // Reached only when the window exists; a failed creation returns without setting the font or
    // reading the exchange option.
    SetFontSize(0);
    int flag = 0;
    QxApp().GetSettingBool(SECTION_CheckPartial, KEY_CheckPartial_DisplayExchange, 0, flag);
    m_showExchange = flag != 0;
    return true;
}

void CCheckPartialWnd::RegisterColors()
{
    RegisterColor(COLOR_BACKGROUND, childwnd::rgb(0, 0, 160), 0, "Background");
    RegisterColor(COLOR_NOT_WORKED, childwnd::rgb(255, 255, 255), 0, "Not worked");
    RegisterColor(COLOR_DUPE, childwnd::rgb(255, 128, 128), 0, "Dupe");
    RegisterColor(COLOR_NOT_WORKED_HERE, childwnd::rgb(0, 255, 0), 0, "Not worked on the band/mode");
    RegisterColor(COLOR_REVERSE_CHECK, childwnd::rgb(255, 255, 255), 0, "Reverse check text");
    RegisterColor(COLOR_PREFIXES, childwnd::rgb(255, 255, 0), 0, "Prefixes");
    RegisterColor(COLOR_UNIQUE_BACKGROUND, childwnd::rgb(255, 255, 0), 0, "Background [UNIQUE]");
    RegisterColor(COLOR_UNIQUE_TEXT, childwnd::rgb(0, 0, 0), 0, "Text [UNIQUE]");
    LoadColors();
}

// Commands that leave the switch by break run a new search and repaint. Those that return skip
// both, so a changed minimum length is not applied to the shown list from here.
void CCheckPartialWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_LOG_ONLY:
        SCP_setLogOnly(!SCP_isLogOnly());
        break;
    case CMD_LIMIT_SEARCHES:
        SCP_setLimitSearches(!SCP_getLimitSearches());
        break;
    case CMD_DISPLAY_EXCHANGE:
        m_showExchange = !m_showExchange;
        QxApp().WriteSettingBool(SECTION_CheckPartial, KEY_CheckPartial_DisplayExchange, m_showExchange ? 1 : 0);
        // The exchange changes how much text a cell holds, so the measured column width is thrown
        // away.
        m_columnWidth = -1;
        break;
    case CMD_MIN_CHARS_BOTH:
        // Toggles between 2 and 3; a value other than 2 becomes 2.
        SCP_setMinChars(SCP_getMinChars() == 2 ? 3 : 2);
        return;
    case CMD_MIN_CHARS_LOG_ONLY:
        SCP_setMinCharsInLogOnly(SCP_getMinCharsInLogOnly() == 2 ? 3 : 2);
        return;
    case CMD_USED_FILES:
        SCPUI_runUsedFilesDialog(this);
        return;
    default:
        return;
    }
    // Without an entry QSO the search gets an empty text. It is forced because the call may be the
    // same as in the last search while the options differ.
    const tagQSO_v4* entry = LOG_getEntryQso(-1);
    SCP_startSearch(entry ? entry->szLoggedCall : "", GetDisplayCapacity(), 1);
    update();
}

int CCheckPartialWnd::resultCount() const
{
    return CHECKPARTIAL_getResultCount();
}

bool CCheckPartialWnd::result(int index, std::string& out) const
{
    return CHECKPARTIAL_getResult(index, out) != 0;
}

bool CCheckPartialWnd::limitSearches() const
{
    return SCP_getLimitSearches() != 0;
}

// The exchange database's band lists are not calls to put into the entry line.
bool CCheckPartialWnd::acceptsDoubleClick() const
{
    return !IsBandListMode();
}

// Sets each check mark from the setting's present value. In band-list mode the search options are
// disabled and only the used files list stays available.
void CCheckPartialWnd::BuildMenu(QMenu& menu)
{
    const bool bandLists = IsBandListMode();
    auto add = [this](QMenu& into, const char* text, int command, bool checked, bool enabled) {
        QAction* a = into.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(true);
        // setChecked does not emit triggered, so setting the mark here does not run the command.
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    add(menu, "In log only", CMD_LOG_ONLY, SCP_isLogOnly(), !bandLists);
    add(menu, "Display exchange", CMD_DISPLAY_EXCHANGE, m_showExchange, !bandLists);
    QMenu* minimum = menu.addMenu(QStringLiteral("Start search after 2 characters"));
    minimum->setEnabled(!bandLists);
    // Checked means that the minimum is 2. The two items are always enabled themselves because the
    // submenu that holds them is disabled as a whole.
    add(*minimum, "Apply to both log and database search", CMD_MIN_CHARS_BOTH, SCP_getMinChars() == 2, true);
    add(*minimum, "Apply to log-only search", CMD_MIN_CHARS_LOG_ONLY, SCP_getMinCharsInLogOnly() == 2, true);
    add(menu, "Limit searches to the avail. space", CMD_LIMIT_SEARCHES, SCP_getLimitSearches(), !bandLists);
    menu.addSeparator();
    QAction* files = menu.addAction(QStringLiteral("Used files list..."), this, [this] { OnCommand(CMD_USED_FILES); });
    files->setData(int(CMD_USED_FILES));
}

void CCheckPartialWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this](QMenu& menu) { BuildMenu(menu); });
}

bool CCheckPartialWnd::IsBandListMode() { return DTB_hasPartialMatches() != 0; }

bool CCheckPartialWnd::DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background,
                                     std::string& shown)
{
    // The band lists paint themselves; the list of calls is told as parts.
    if (IsBandListMode())
        return false;
    // Drops the lines of an earlier band-list painting, which no longer match what the window
    // shows.
    m_bandLines.clear();
    return CScpListWnd::DescribeParts(client, parts, background, shown);
}

void CCheckPartialWnd::PaintClient(QPainter& p, const QRect& client)
{
    if (!IsBandListMode()) {
        m_bandLines.clear();
        CScpListWnd::PaintClient(p, client);
        return;
    }
    paintBandLists(p, client);
}

// Paints an optional header line and then one line for each contest band, or for each band and
// mode. Cell 0 holds the label and the entries follow from cell 1. The text of each line is also
// joined with spaces and stored in painting order.
void CCheckPartialWnd::paintBandLists(QPainter& p, const QRect& client)
{
    const std::vector<uint32_t>& colors = Colors();
    auto colour = [&colors](int index) { return COLOR_toQColor(colors[size_t(index)]); };
    p.fillRect(client, colour(COLOR_BACKGROUND));
    p.setFont(ContentFont());
    // Has to come before the divisions below: OnCommand may have left m_columnWidth at -1.
    measureColumns();
    m_bandLines.clear();
    const int line = LineHeight();
    const int left = client.left() + 5;
    // Cells of one line: as many columns as fit, one more when the rest exceeds half a column.
    int cells = std::max(1, (client.width() - 5) / m_columnWidth);
    // The rest is compared with columnGap(). A width of 325 and columns of 100 give 3 cells and a
    // rest of 20, so a fourth, partly visible cell is added when the gap is below 20.
    if ((client.width() - 5) % m_columnWidth > columnGap())
        ++cells;
    int y = client.top();
    auto draw = [&](int cell, const std::string& text, int colorIndex) {
        p.setPen(colour(colorIndex));
        p.drawText(QRect(left + cell * m_columnWidth, y, m_columnWidth, line),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qxui::fromLocal8(text));
    };
    // The header takes up a line, and an entry in m_bandLines, even when it has no texts, so the
    // bands then start one line lower.
    if (RULES_getZoneKind() != 0) {
        std::string joined, text;
        for (int i = 0; i < std::min(cells, DTB_getHeaderCount()) && DTB_getHeaderText(i, text); ++i) {
            draw(i, text, COLOR_PREFIXES);
            joined += (i ? " " : "") + text;
        }
        m_bandLines.push_back(joined);
        y += line;
    }
    const bool perMode = DTB_isPerMode() != 0;
    for (int band = 0; band < 28; ++band) {
        if (!RULES_isContestBand(band))
            continue;
        // Without separate modes the loop runs once, with mode 0, and the contest mode test is
        // skipped.
        for (int mode = 0; mode < (perMode ? 8 : 1); ++mode) {
            if (perMode && !RULES_isContestMode(mode))
                continue;
            // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 59 and a line
            // height of 20, the line at 40 still fits and the one at 60 ends the painting. Lines
            // that do not fit are missing from m_bandLines too.
            if (y + line > client.bottom() + 1)
                return;
            char label[64];
            if (perMode)
                std::snprintf(label, sizeof label, "%s %s:", RULES_getBandName(band), RULES_getModeTextOf(mode, -1));
            else
                std::snprintf(label, sizeof label, "%s :", RULES_getBandName(band));
            draw(0, label, COLOR_REVERSE_CHECK);
            std::string joined = label;
            const int count = DTB_getBandEntryCount(band, perMode ? mode : 0);
            std::string entry;
            for (int i = 0, cell = 1; i < count; ++i, ++cell) {
                // The last cell shows how many entries are left unless just one remains, which is
                // then drawn itself. With 4 cells and 5 entries, cells 1 and 2 show entries and
                // cell 3 shows "[+3]".
                if (cell == cells - 1 && count - i > 1) {
                    const std::string more = "[+" + std::to_string(count - i) + "]";
                    draw(cell, more, COLOR_NOT_WORKED);
                    joined += " " + more;
                    break;
                }
                // With a single cell there is room for the label only, and this test ends the loop
                // at the first entry.
                if (cell >= cells || !DTB_getBandEntry(band, perMode ? mode : 0, i, entry))
                    break;
                draw(cell, entry, COLOR_NOT_WORKED);
                joined += " " + entry;
            }
            m_bandLines.push_back(joined);
            y += line;
        }
    }
}
