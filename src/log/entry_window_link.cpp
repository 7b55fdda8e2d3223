/*
 * Passes status texts, repaints, timer requests and visibility queries on to the entry window
 * through one shared link object.
 */
#include "log/entry_window_link.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/log_recount.h"

tagENTRY_WINDOW_LINK& LOG_entryWindowLink()
{
    // Built on the first call, so callers running during static initialization get a constructed
    // link too.
    static tagENTRY_WINDOW_LINK link;
    return link;
}

bool LOG_hasEntryWindow() { return LOG_entryWindowLink().hasWindow; }

bool LOG_savedCutNumbersDisabled()
{
    // Preset to the same 1 that is passed as the default.
    int disabled = 1;
    QxSettings().GetSettingBool(SECTION_Options, KEY_Options_DisableCwCutNumbersTranslation, 1, disabled);
    return disabled != 0;
}

void LOG_setStatusText(int slot, const std::string& text, int kind) { LOG_entryWindowLink().setStatusText(slot, text, kind); }

void LOG_clearStatusTexts(int radio)
{
    // A negative radio counts as the active one: with radio 1 active, -1 and 1 pass true, 0 passes
    // false.
    LOG_entryWindowLink().clearStatusTexts(radio < 0 || radio == LOG_getActiveRadio());
}

void LOG_repaintEntryWindow() { LOG_entryWindowLink().repaint(); }

int LOG_getVisibleLines() { return LOG_entryWindowLink().visibleLines(); }

void LOG_startEntryTimer(int ms) { LOG_entryWindowLink().startEntryTimer(ms); }

void LOG_killEntryTimer() { LOG_entryWindowLink().killEntryTimer(); }

bool LOG_isWindowVisible(int index) { return LOG_entryWindowLink().windowVisible(index); }
