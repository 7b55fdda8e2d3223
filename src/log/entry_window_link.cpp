#include "log/entry_window_link.h"

#include "log/log_recount.h"
#include "station/entry_state.h"

namespace {

tagENTRY_WINDOW_LINK* makeLink()
{
    static tagENTRY_WINDOW_LINK link;
    STATION_setKeyboardLink(&link);
    return &link;
}

} // namespace

tagENTRY_WINDOW_LINK& LOG_entryWindowLink()
{
    static tagENTRY_WINDOW_LINK* link = makeLink();
    return *link;
}

bool LOG_hasEntryWindow()
{
    return bool(LOG_entryWindowLink().repaint);
}

void LOG_setStatusText(int slot, const std::string& text, int kind)
{
    if (auto& f = LOG_entryWindowLink().setStatusText)
        f(slot, text, kind);
}

void LOG_clearStatusTexts(int radio)
{
    if (auto& f = LOG_entryWindowLink().clearStatusTexts)
        f(radio < 0 || radio == LOG_getActiveRadio());
}

void LOG_repaintEntryWindow()
{
    if (auto& f = LOG_entryWindowLink().repaint)
        f();
}

int LOG_getVisibleLines()
{
    auto& f = LOG_entryWindowLink().visibleLines;
    return f ? f() : 10;
}

void LOG_startEntryTimer(int ms)
{
    if (auto& f = LOG_entryWindowLink().startEntryTimer)
        f(ms);
}

void LOG_killEntryTimer()
{
    if (auto& f = LOG_entryWindowLink().killEntryTimer)
        f();
}

bool LOG_isWindowVisible(int index)
{
    auto& f = LOG_entryWindowLink().windowVisible;
    return f && f(index);
}
