/*
 * Keeps the program's one shared hook set, built on first use.
 */
#include "network/network_up_hooks.h"

tagNETWORK_UP_HOOKS& NETWORK_upHooks()
{
    static tagNETWORK_UP_HOOKS hooks;
    return hooks;
}
