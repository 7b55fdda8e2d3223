/*
 * Both bodies are empty, so calling either one changes nothing.
 */
#include "scripting/lua_log_services.h"

void LUA_init() { }
void LUA_shutdown() { }
