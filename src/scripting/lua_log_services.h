// Minimal stand-in for the script engine the log starts and stops, until Lua scripting is
// built: no engine runs, so there is nothing to start or close.
#pragma once

void LUA_init();
void LUA_shutdown();
