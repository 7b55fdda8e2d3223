/*
 * Answers 0 for every script and leaves all status untouched.
 */
#include "scripting/esm_script_access.h"

int LUA_runScript(int, int) { return 0; }
void LUA_resetQsoStatus() {}
