/*
 * Keeps the single hook table that installers fill and callers share.
 */
#include "control/control_up_hooks.h"

tagCONTROL_UP_HOOKS& CONTROL_upHooks()
{
    static tagCONTROL_UP_HOOKS hooks;
    return hooks;
}
