// The embedded scripts the entry line runs (the ESM script that sends the message fitting
// the state of the QSO) and the script status of the current QSO. The script engine is not
// part of the build yet: until it is, running an embedded script sends nothing and answers
// 0 (the QSO may be logged), and there is no status to reset. The scripting subsystem
// replaces this file.
#pragma once

constexpr int LUA_SCRIPT_ESM = 476;
int LUA_runScript(int embeddedScriptId, int argument);
void LUA_resetQsoStatus();
