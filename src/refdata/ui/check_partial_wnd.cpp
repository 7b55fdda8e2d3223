#include "refdata/ui/check_partial_wnd.h"

#include "app/frame_messages.h"
#include "app/frame_window_access.h"
#include "app/qx_app.h"
#include "app/string_table_access.h"
#include "app/ui/main_frame.h"
#include "app/ui/qt_platform.h"
#include "app/window_table.h"
#include "foundation/settings_ids.h"
#include "log/exchange_guess.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/log_accessors.h"
#include "log/log_file.h"
#include "radio/current_radio_minimal.h"
#include "log/entry_state_minimal.h"
#include "log/log_recount.h"
#include "log/entry/entry_keys.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "refdata/scp/scp_search.h"
#include "refdata/ui/scp_file_dialogs.h"
#include "rules/rules_access.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace {

constexpr int QX_CONTEST_CQWW_DX = 200;
constexpr int QX_CONTEST_NAQP = 3500;

QColor qcolor(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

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
{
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
    SetFontSize(0);
    int flag = 0;
    QxApp().GetSettingBool(SECTION_CheckPartial, KEY_CheckPartial_DisplayExchange, 0, flag);
    m_showExchange = flag != 0;
    return true;
}

void CCheckPartialWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("10 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 0);
    m_columnWidth = -1;
    m_boldFont = QFont(QStringLiteral("andale mono"));
    m_boldFont.setStyleHint(QFont::TypeWriter);
    m_boldFont.setPointSize(size);
    m_boldFont.setWeight(QFont::ExtraBold);
    m_italicFont = QFont(QStringLiteral("andale mono"));
    m_italicFont.setStyleHint(QFont::TypeWriter);
    m_italicFont.setPointSize(size);
    m_italicFont.setItalic(true);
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
        m_columnWidth = -1;
        break;
    case CMD_MIN_CHARS_BOTH:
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
    const tagQSO_v4* entry = LOG_getEntryQso(-1);
    SCP_startSearch(entry ? entry->szLoggedCall : "", GetDisplayCapacity(), 1);
    update();
}

int CCheckPartialWnd::GetDisplayCapacity() const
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

int CCheckPartialWnd::HitTest(int x, int y) const
{
    void* value = nullptr;
    if (!m_hitMap.Lookup(x, y, value))
        return -1;
    return int(reinterpret_cast<intptr_t>(value));
}

QPoint CCheckPartialWnd::CellOrigin(int index) const
{
    return index >= 0 && index < int(m_origins.size()) ? m_origins[size_t(index)] : QPoint(-1, -1);
}

std::string CCheckPartialWnd::exchangeFor(const std::string& call, tagQSO_v4& scratch) const
{
    if (RULES_isLocatorContest()) {
        char text[32] = {};
        if (DTB_lookup(call.c_str(), text, 0))
            return text;
        return {};
    }
    const int reportLength = MODE_getDefaultRstLength(scratch.nModeID);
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
    const std::string exchange = scratch.szRcvd + reportLength;
    const std::string misc = scratch.szMiscInfo;
    switch (LOG_getContestId()) {
    case QX_CONTEST_CQWW_DX:
        return !misc.empty() ? misc : exchange;
    case QX_CONTEST_NAQP:
        return scratch.szRcvd;
    default:
        return !exchange.empty() ? exchange : misc;
    }
}

void CCheckPartialWnd::PaintClient(QPainter& p, const QRect& client)
{
    const std::vector<uint32_t>& colors = Colors();
    p.fillRect(client, qcolor(colors[COLOR_BACKGROUND]));
    p.setFont(ContentFont());
    if (m_columnWidth < 0) {
        const int characters = m_showExchange ? (RULES_isLocatorContest() ? 18 : 16) : 13;
        m_columnWidth = characters * CharWidth() + 5;
        m_columnGap = m_columnWidth / 2;
    }
    m_hitMap.RemoveAll();
    m_drawn.clear();
    m_origins.clear();
    int x = client.left() + 5, y = client.top();
    const int line = LineHeight();

    tagQSO_v4 scratch{};
    const tagQSO_v4* secondary = LOG_isSecondaryEntryActive() ? LOG_getSecondaryEntryQso() : nullptr;
    scratch.nBandID = secondary ? secondary->nBandID : LOG_getCurrentBandId();
    scratch.nModeID = secondary ? secondary->nModeID : LOG_getCurrentModeId();
    std::strncpy(scratch.szRcvd, MODE_getDefaultRst(scratch.nModeID, 0), sizeof scratch.szRcvd - 1);
    std::memcpy(scratch.szMyGrid, LOG_getHeader()->szMyGrid, sizeof scratch.szMyGrid);

    const int capacity = GetDisplayCapacity();
    const int total = CHECKPARTIAL_getResultCount();
    std::string entry;
    for (int i = 0; i < capacity && CHECKPARTIAL_getResult(i, entry); ++i) {
        QRect cell(x, y, m_columnWidth, line);
        if (i + 1 == capacity && total > capacity && !SCP_getLimitSearches()) {
            const std::string more = "[+" + std::to_string(total - i) + "]";
            p.setFont(ContentFont());
            p.setPen(qcolor(colors[COLOR_NOT_WORKED]));
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qxui::fromLocal8(more));
            m_drawn.push_back({more, COLOR_NOT_WORKED, 0});
            m_origins.push_back(cell.topLeft());
            break;
        }
        std::strncpy(scratch.szLoggedCall, entry.c_str(), 13);
        scratch.szLoggedCall[13] = 0;
        int fontKind = 0;
        int colorIndex = COLOR_NOT_WORKED;
        const bool unique = i == 0 && !entry.empty() && entry[0] == '[';
        if (unique) {
            colorIndex = COLOR_UNIQUE_TEXT;
        } else if (DUPE_countQsosWithCall(scratch.szLoggedCall) > 0) {
            const bool dupe = DUPE_isDupeBefore(&scratch, LOG_getCursorIndex());
            fontKind = dupe ? 2 : 1;
            colorIndex = dupe ? COLOR_DUPE : COLOR_NOT_WORKED_HERE;
        }
        const QFont& font = fontKind == 1 ? m_boldFont : fontKind == 2 ? m_italicFont : ContentFont();
        std::string text = entry;
        if (m_showExchange && !entry.empty() && entry[0] != '[') {
            const std::string exchange = exchangeFor(entry, scratch);
            if (!exchange.empty())
                text += " (" + exchange + ")";
        }
        p.setFont(font);
        const int width = QFontMetrics(font).horizontalAdvance(qxui::fromLocal8(text));
        m_hitMap.SetAt(childwnd::Rect{x, y, x + std::min(width, m_columnWidth), y + line},
                       reinterpret_cast<void*>(intptr_t(i)));
        if (unique)
            p.fillRect(QRect(x, y, std::min(width, m_columnWidth), line), qcolor(colors[COLOR_UNIQUE_BACKGROUND]));
        p.setPen(qcolor(colors[size_t(colorIndex)]));
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qxui::fromLocal8(text));
        m_drawn.push_back({text, colorIndex, fontKind});
        m_origins.push_back(cell.topLeft());
        if (client.right() + 1 < x + m_columnWidth + m_columnGap) {
            x = client.left() + 5;
            y += line;
        } else {
            x += m_columnWidth;
        }
    }
}

void CCheckPartialWnd::DoubleClickAt(int x, int y)
{
    if (databaseList() && DTB_hasPartialMatches())
        return;
    const int index = HitTest(x, y);
    std::string text;
    if (index < 0 || !CHECKPARTIAL_getResult(index, text) || text.empty() || text[0] == '[')
        return;
    int radio = RADIO_getCurrentRadio();
    if (LOG_isSecondaryEntryActive())
        radio = 1 - radio;
    // Sent, not posted: the text lives only for the call.
    if (auto* frame = qobject_cast<qxui::CQxFrame*>(Context().mainWindow ? Context().mainWindow->window() : nullptr))
        frame->OnMessage(platform::PostedMessage{QXM_FILL_CALLSIGN, uintptr_t(1 + radio), reinterpret_cast<intptr_t>(text.c_str())});
}

void CCheckPartialWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    DoubleClickAt(event->position().toPoint().x(), event->position().toPoint().y());
    CChildWnd::mouseDoubleClickEvent(event);
}

void CCheckPartialWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (!ClientRect().contains(event->pos())) {
        CChildWnd::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    const bool bandLists = databaseList() && DTB_hasPartialMatches();
    auto add = [this](QMenu& into, const char* text, int command, bool checked, bool enabled) {
        QAction* a = into.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setCheckable(true);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    add(menu, "In log only", CMD_LOG_ONLY, SCP_isLogOnly(), !bandLists);
    add(menu, "Display exchange", CMD_DISPLAY_EXCHANGE, m_showExchange, !bandLists);
    QMenu* minimum = menu.addMenu(QStringLiteral("Start search after 2 characters"));
    minimum->setEnabled(!bandLists);
    add(*minimum, "Apply to both log and database search", CMD_MIN_CHARS_BOTH, SCP_getMinChars() == 2, true);
    add(*minimum, "Apply to log-only search", CMD_MIN_CHARS_LOG_ONLY, SCP_getMinCharsInLogOnly() == 2, true);
    add(menu, "Limit searches to the avail. space", CMD_LIMIT_SEARCHES, SCP_getLimitSearches(), !bandLists);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Used files list..."), this, [this] { OnCommand(CMD_USED_FILES); });
    menu.addSeparator();
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    menu.exec(event->globalPos());
}
