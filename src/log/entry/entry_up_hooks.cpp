/*
 * Keeps the single hook table behind one accessor, created on first use.
 */
#include "log/entry/entry_up_hooks.h"

tagENTRY_UP_HOOKS& LOG_entryUpHooks()
{
    static tagENTRY_UP_HOOKS hooks;
    return hooks;
}
