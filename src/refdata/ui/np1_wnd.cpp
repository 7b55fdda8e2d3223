/*
 * Connects a list window to the N+1 search: the window tells the search whether it is active and
 * how many entries fit, and the base class gets the results through the overridden accessors.
 * Showing the window activates the search and requests a new result; hiding it deactivates the
 * search. Menu choices go through OnCommand, which changes one option and then requests the search
 * again.
 */
#include "refdata/ui/np1_wnd.h"

#include "app/qx_app.h"
#include "app/window_table.h"
#include "foundation/settings_ids.h"
#include "refdata/scp/scp_search.h"
#include "refdata/ui/scp_file_dialogs.h"

#include <QContextMenuEvent>
#include <QMenu>

CNp1Wnd::CNp1Wnd()
    : CScpListWnd({COLOR_BACKGROUND, COLOR_NOT_WORKED, COLOR_DUPE, COLOR_NOT_WORKED_HERE, COLOR_UNIQUE_BACKGROUND,
                   COLOR_UNIQUE_TEXT},
                  true)
{
    // The lambda holds this window's address, so the destructor has to take the provider back; a
    // later call would otherwise reach a destroyed object.
    SCP_setNp1CapacityProvider([this] { return GetDisplayCapacity(); });
}

CNp1Wnd::~CNp1Wnd()
{
    SCP_setNp1WindowActive(0);
    SCP_setNp1CapacityProvider(nullptr);
}

bool CNp1Wnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_NP1);
    // On failure the display setting is not read and m_showExchange keeps its earlier value.
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, e->title, e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_NP1, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    SetFontSize(0);
    int flag = 0;
    QxApp().GetSettingBool(SECTION_NP1, KEY_NP1_DisplayExchange, 0, flag);
    m_showExchange = flag != 0;
    return true;
}

// Gives each colour index passed on by the constructor its default and caption. LoadColors comes
// last, so a new colour must be registered above it.
void CNp1Wnd::RegisterColors()
{
    RegisterColor(COLOR_BACKGROUND, childwnd::rgb(0, 0, 160), 0, "Background");
    RegisterColor(COLOR_NOT_WORKED, childwnd::rgb(255, 255, 255), 0, "Not worked");
    RegisterColor(COLOR_DUPE, childwnd::rgb(255, 128, 128), 0, "Dupe");
    RegisterColor(COLOR_NOT_WORKED_HERE, childwnd::rgb(0, 255, 0), 0, "Not worked on the band/mode");
    RegisterColor(COLOR_UNIQUE_BACKGROUND, childwnd::rgb(255, 255, 0), 0, "Background [UNIQUE]");
    RegisterColor(COLOR_UNIQUE_TEXT, childwnd::rgb(0, 0, 0), 0, "Text [UNIQUE]");
    LoadColors();
}

void CNp1Wnd::OnFrameHook()
{
    // The search is marked active before the request is made; OnShowWindowHook keeps the same
    // order.
    SCP_setNp1WindowActive(1);
    SCP_requestNp1(nullptr, 1, 0);
    ShowNoActivate();
}

void CNp1Wnd::OnShowWindowHook(int nCmdShow)
{
    // Show commands other than SW_HIDE and SW_SHOW leave the search state alone and are just
    // passed on to ShowInfoWindow.
    if (nCmdShow == SW_HIDE) {
        SCP_setNp1WindowActive(0);
    } else if (nCmdShow == SW_SHOW) {
        SCP_setNp1WindowActive(1);
        SCP_requestNp1(nullptr, 1, 0);
    }
    ShowInfoWindow(nCmdShow);
}

void CNp1Wnd::OnCommand(int command)
{
    // Cases ending in break go on to the new search request at the end; the used files dialog and
    // unknown commands return without it.
    switch (command) {
    case CMD_LOG_ONLY:
        SCP_setNp1LogOnly(!SCP_isNp1LogOnly());
        break;
    case CMD_DISPLAY_EXCHANGE:
        m_showExchange = !m_showExchange;
        QxApp().WriteSettingBool(SECTION_NP1, KEY_NP1_DisplayExchange, m_showExchange ? 1 : 0);
        // Entries change in width with the exchange, so the column width is reset to -1 before the
        // repaint.
        m_columnWidth = -1;
        update();
        break;
    case CMD_LIMIT_SEARCHES:
        SCP_setNp1LimitSearches(!SCP_getNp1LimitSearches());
        break;
    case CMD_USED_FILES:
        SCPUI_runUsedFilesDialog(this);
        return;
    default:
        return;
    }
    SCP_requestNp1(nullptr, 1, 0);
}

int CNp1Wnd::resultCount() const
{
    return SCP_getNp1ResultCount();
}

bool CNp1Wnd::result(int index, std::string& out) const
{
    return SCP_getNp1Result(index, out) != 0;
}

bool CNp1Wnd::limitSearches() const
{
    return SCP_getNp1LimitSearches() != 0;
}

void CNp1Wnd::contextMenuEvent(QContextMenuEvent* event)
{
    // Clicks outside the client area get the plain CChildWnd menu without the N+1 entries.
    if (!ClientRect().contains(event->pos())) {
        CChildWnd::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    auto add = [&](const char* text, int command, bool checked) {
        // command is captured by value because it is a parameter of add and is gone by the time
        // the menu runs.
        QAction* a = menu.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setCheckable(true);
        a->setChecked(checked);
    };
    add("In log only", CMD_LOG_ONLY, SCP_isNp1LogOnly());
    add("Display exchange", CMD_DISPLAY_EXCHANGE, m_showExchange);
    add("Limit searches to the avail. space", CMD_LIMIT_SEARCHES, SCP_getNp1LimitSearches());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Used files list..."), this, [this] { OnCommand(CMD_USED_FILES); });
    menu.addSeparator();
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    menu.exec(event->globalPos());
}
