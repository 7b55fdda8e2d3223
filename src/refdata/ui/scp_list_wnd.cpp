/*
 * Lays out a list of calls in columns, colours each by its state in the log and turns a double
 * click into a call for the entry line. DescribeParts() does the work: it walks the results
 * supplied by the derived window, builds one picture part a cell and records text, origin and hit
 * area on the way. PaintClient() draws those same parts, and HitTest(), CellOrigin() and
 * DrawnCells() answer from what the last walk recorded. A font change only marks the column width
 * as unknown; the next walk measures it before asking how many cells fit.
 */
#include "refdata/ui/scp_list_wnd.h"
#include "foundation/ui/client_picture.h"

#include "foundation/ui/main_frame_base.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/fixed_field.h"
#include "foundation/frame_messages.h"
#include "station/entry_state.h"
#include "log/exchange_guess.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "radio/radio_manager.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor qcolor(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The exchange a call is expected to send, guessed into the scratch QSO.
std::string exchangeFor(const std::string& call, tagQSO_v4& scratch)
{
    // Here the text comes straight from the exchange database and scratch is left alone; a call it
    // does not know shows no exchange.
    if (RULES_isLocatorContest()) {
        char text[32] = {};
        if (DTB_lookup(call.c_str(), text, 0))
            return text;
        return {};
    }
    const int reportLength = MODE_getDefaultRstLength(scratch.nModeID);
    // scratch is reused for cell after cell, so what was guessed for the previous call must go.
    // The report at the front of szRcvd is kept, which is why clearing starts behind it.
    std::memset(scratch.szRcvd + reportLength, 0, sizeof scratch.szRcvd - size_t(reportLength));
    std::memset(scratch.szMiscInfo, 0, sizeof scratch.szMiscInfo);
    tagCTY_ENTITY entity{};
    if (CTY_lookupCallsign(call.c_str(), &entity)) {
        scratch.nCqZone = entity.nCqZone;
        scratch.nItuZone = entity.nItuZone;
        scratch.nEntity = entity.nEntity;
        scratch.byContinent = uint8_t(entity.nContinent);
        LOG_guessExchange(&scratch, 1, 0);
    } else {
        scratch.nCqZone = scratch.nItuZone = scratch.nEntity = 0;
        scratch.byContinent = 0;
    }
    // With a report length of 3, a szRcvd of "59914" yields the exchange "14". InfoFirst prefers
    // szMiscInfo, AfterReport prefers the exchange, and both fall back on the other field when
    // their first choice is empty; Whole returns "59914" with the report.
    const std::string exchange = scratch.szRcvd + reportLength;
    const std::string misc = scratch.szMiscInfo;
    switch (RULES_getScpExchange()) {
    case RulesScpExchange::InfoFirst: return !misc.empty() ? misc : exchange;
    case RulesScpExchange::Whole: return scratch.szRcvd;
    case RulesScpExchange::AfterReport: break;
    }
    return !exchange.empty() ? exchange : misc;
}

} // namespace

CScpListWnd::CScpListWnd(const Palette& palette, bool countByFullCall)
    : m_palette(palette), m_countByFullCall(countByFullCall)
{
    // The list is told as parts, one a cell: a key typed repaints the cells whose call changed.
    setToldByParts();
}

CScpListWnd::~CScpListWnd() = default;

void CScpListWnd::SetFontSize(int size)
{
    // Size 0 asks for the stored size; any other value is stored as the new one.
    if (size == 0)
        size = LoadFontSize("10 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 0);
    // The width depends on the character width of the font just created, so it has to be measured
    // again.
    m_columnWidth = -1;
    // The same face as the window font: the serif choice picks one of the two.
    const QString face = IsSerif() ? QStringLiteral("courier new") : QStringLiteral("andale mono");
    m_boldFont = QFont(face);
    m_boldFont.setStyleHint(QFont::TypeWriter);
    m_boldFont.setPointSize(size);
    m_boldFont.setWeight(QFont::ExtraBold);
    m_italicFont = QFont(face);
    m_italicFont.setStyleHint(QFont::TypeWriter);
    m_italicFont.setPointSize(size);
    m_italicFont.setItalic(true);
    // Two columns of calls, six rows: where the windows are crowded, the window is placed
    // that small rather than over another.
    const QRect client = ClientRect();
    setMinimumSize(24 * CharWidth() + width() - client.width(), 6 * LineHeight() + height() - client.height());
}

// Counts a partly visible last column when more than the gap, half a column, remains. With a
// client 300 wide and columns of 109, 295 / 109 gives 2 with 77 left; 77 is above the gap of 54,
// so 3 columns count. The extra row likewise covers a cut-off last line.
int CScpListWnd::GetDisplayCapacity() const
{
    if (m_columnWidth < 0)
        return 0;
    const QRect client = ClientRect();
    int columns = (client.width() - 5) / m_columnWidth;
    if ((client.width() - 5) % m_columnWidth > m_columnGap)
        ++columns;
    const int rows = (client.height() - 1) / std::max(1, LineHeight()) + 1;
    return std::max(0, columns) * rows;
}

int CScpListWnd::HitTest(int x, int y) const
{
    void* value = nullptr;
    // The map stores the index itself as a pointer, so index 0 is a null pointer; only the return
    // value of Lookup() tells a hit from a miss.
    if (!m_hitMap.Lookup(x, y, value))
        return -1;
    return int(reinterpret_cast<intptr_t>(value));
}

// Returns (-1, -1) for an index that was not drawn.
QPoint CScpListWnd::CellOrigin(int index) const
{
    return index >= 0 && index < int(m_origins.size()) ? m_origins[size_t(index)] : QPoint(-1, -1);
}

void CScpListWnd::measureColumns()
{
    if (m_columnWidth >= 0)
        return;
    // The width is in characters, with more room when the exchange follows the call. Without it,
    // characters 8 pixels wide give 13 * 8 + 5 = 109 and a gap of 54.
    const int characters = m_showExchange ? (RULES_isLocatorContest() ? 18 : 16) : 13;
    m_columnWidth = characters * CharWidth() + 5;
    m_columnGap = m_columnWidth / 2;
}

void CScpListWnd::PaintClient(QPainter& p, const QRect& client)
{
    std::vector<CPicturePart> parts;
    QColor background;
    std::string shown;
    // Named with its class, so the call is not virtual and a derived override does not take part
    // in this path.
    CScpListWnd::DescribeParts(client, parts, background, shown);
    p.fillRect(client, background);
    p.setFont(ContentFont());
    for (const CPicturePart& part : parts)
        part.Draw(p);
}

bool CScpListWnd::DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background, std::string&)
{
    const std::vector<uint32_t>& colors = Colors();
    background = qcolor(colors[size_t(m_palette.background)]);
    // Must precede GetDisplayCapacity(), which returns 0 while the width is unknown and would
    // leave the list empty.
    measureColumns();
    m_hitMap.RemoveAll();
    m_drawn.clear();
    m_origins.clear();
    int x = client.left() + 5, y = client.top();
    const int line = LineHeight();
    // A cell's part reaches a little past its column: a glyph's ink may.
    auto cellPart = [&parts](const QRect& cell) -> CPicturePart& { return parts.emplace_back(cell.adjusted(-3, 0, 3, 0)); };

    tagQSO_v4 scratch{};
    // While the secondary entry is active, dupes are judged on its band and mode instead of the
    // current ones.
    const tagQSO_v4* secondary = LOG_isSecondaryEntryActive() ? LOG_getSecondaryEntryQso() : nullptr;
    scratch.nBandID = secondary ? secondary->nBandID : LOG_getCurrentBandId();
    scratch.nModeID = secondary ? secondary->nModeID : LOG_getCurrentModeId();
    // exchangeFor() keeps this report and writes only behind it, so it is set once for the whole
    // list.
    TOOLS_copyField(scratch.szRcvd, MODE_getDefaultRst(scratch.nModeID, 0));
    std::memcpy(scratch.szMyGrid, LOG_getHeader()->szMyGrid, sizeof scratch.szMyGrid);

    const int capacity = GetDisplayCapacity();
    const int total = resultCount();
    std::string entry;
    for (int i = 0; i < capacity && result(i, entry); ++i) {
        QRect cell(x, y, m_columnWidth, line);
        // The last cell gives way to the count of results not drawn, its own included: with room
        // for 12 and 20 results, 11 calls are drawn and i is 11, so it reads "[+9]". It gets no
        // hit area.
        if (i + 1 == capacity && total > capacity && !limitSearches()) {
            const std::string more = "[+" + std::to_string(total - i) + "]";
            cellPart(cell).Text(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                qcolor(colors[size_t(m_palette.notWorked)]), qxui::fromLocal8(more));
            m_drawn.push_back({more, m_palette.notWorked, 0});
            m_origins.push_back(cell.topLeft());
            break;
        }
        TOOLS_copyField(scratch.szLoggedCall, entry.c_str());
        int fontKind = 0;
        int colorIndex = m_palette.notWorked;
        // A first entry that starts with '[' is not a plain call, so it has its own colours and
        // skips the log lookup and the exchange.
        const bool unique = i == 0 && !entry.empty() && entry[0] == '[';
        if (unique) {
            colorIndex = m_palette.uniqueText;
        } else if (DUPE_countQsosWithCall(m_countByFullCall ? entry.c_str() : scratch.szLoggedCall) > 0) {
            // The call is in the log: italic if it would be a dupe on the band and mode in
            // scratch, bold if it was worked but would not be one here. Calls not in the log keep
            // the window font.
            const bool dupe = DUPE_isDupeBefore(&scratch, LOG_getCursorIndex());
            fontKind = dupe ? 2 : 1;
            colorIndex = dupe ? m_palette.dupe : m_palette.notWorkedHere;
        }
        const QFont& font = fontKind == 1 ? m_boldFont : fontKind == 2 ? m_italicFont : ContentFont();
        std::string text = entry;
        if (m_showExchange && !entry.empty() && entry[0] != '[') {
            const std::string exchange = exchangeFor(entry, scratch);
            if (!exchange.empty())
                text += " (" + exchange + ")";
        }
        const QString shown = qxui::fromLocal8(text);
        const int width = QFontMetrics(font).horizontalAdvance(shown);
        // The clickable area ends with the text, or with the column if the text is longer, so a
        // click in the blank rest of a cell hits nothing.
        m_hitMap.SetAt(childwnd::Rect{x, y, x + std::min(width, m_columnWidth), y + line},
                       reinterpret_cast<void*>(intptr_t(i)));
        // The reference points into parts and may dangle once another cell is added, so each part
        // is completed before the next.
        CPicturePart& part = cellPart(cell);
        if (fontKind)
            part.Font(font);
        if (unique)
            part.Fill(QRect(x, y, std::min(width, m_columnWidth), line), qcolor(colors[size_t(m_palette.uniqueBackground)]));
        part.Text(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qcolor(colors[size_t(colorIndex)]), shown);
        m_drawn.push_back({text, colorIndex, fontKind});
        m_origins.push_back(cell.topLeft());
        // Wraps when less than the gap would remain for another column. At a width of 300 and
        // columns of 109, cells start at 5, 114 and 223; after the third, 223 + 109 + 54 exceeds
        // 300 and a new row begins.
        if (client.right() + 1 < x + m_columnWidth + m_columnGap) {
            x = client.left() + 5;
            y += line;
        } else {
            x += m_columnWidth;
        }
    }
    return true;
}

void CScpListWnd::DoubleClickAt(int x, int y)
{
    if (!acceptsDoubleClick())
        return;
    const int index = HitTest(x, y);
    std::string text;
    // Refuses a miss, an index the result list no longer has, and a bracketed entry, so only a
    // call goes on.
    if (index < 0 || !result(index, text) || text.empty() || text[0] == '[')
        return;
    int radio = RADIO_getCurrentRadio();
    // The secondary entry belongs to the other radio; 1 - radio swaps 0 and 1, and the message
    // carries the number counted from 1.
    if (LOG_isSecondaryEntryActive())
        radio = 1 - radio;
    // Sent, not posted: the text lives only for the call.
    if (auto* frame = qobject_cast<qxui::CQxFrameBase*>(Context().mainWindow ? Context().mainWindow->window() : nullptr))
        frame->OnMessage(platform::PostedMessage{QXM_FILL_CALLSIGN, uintptr_t(1 + radio), reinterpret_cast<intptr_t>(text.c_str())});
}

void CScpListWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    DoubleClickAt(event->position().toPoint().x(), event->position().toPoint().y());
    CChildWnd::mouseDoubleClickEvent(event);
}
