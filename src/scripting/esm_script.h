// The embedded "esm" script: Enter-Sends-Message, the message each Enter sends by the state
// of the QSO (CQ, exchange, TU, own call, query), in Lua against the scripting API so that a
// user "esm.qxs" can replace it.
#pragma once

// The script text (no argument; its result is QX_LUA_IGNORE_KEY or QX_LUA_PROCESS_KEY).
const char* ESM_getScriptText();
