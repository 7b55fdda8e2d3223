#include "scripting/script_ui_hooks.h"

tagSCRIPT_UI_HOOKS& SCRIPT_uiHooks()
{
    static tagSCRIPT_UI_HOOKS hooks;
    return hooks;
}
