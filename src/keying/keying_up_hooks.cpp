/*
 * Keeps one shared hook table, made on the first call.
 */
#include "keying/keying_up_hooks.h"

tagKEYING_UP_HOOKS& KEYING_upHooks()
{
    static tagKEYING_UP_HOOKS hooks;
    return hooks;
}
