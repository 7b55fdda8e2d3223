/*
 * Keeps one shared set of window hooks, created with its defaults on first use, and provides the
 * default error display.
 */
#include "scripting/script_ui_hooks.h"

#include "platform/message_box.h"

tagSCRIPT_UI_HOOKS& SCRIPT_uiHooks()
{
    static tagSCRIPT_UI_HOOKS hooks;
    return hooks;
}

bool SCRIPT_showErrorInMessageBox(const std::string& message, bool)
{
    platform::messageBox(message, "Script Error", platform::MB_OK | platform::MB_ICONERROR);
    return false;
}
