/*
 * Holds the one hook table, built at the first call.
 */
#include "radio/radio_up_hooks.h"

tagRADIO_UP_HOOKS& RADIO_upHooks()
{
    static tagRADIO_UP_HOOKS hooks;
    return hooks;
}
