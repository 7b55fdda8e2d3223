/*
 * Answers false for every path and argument without running anything.
 */
#include "scripting/script_runner_access.h"

bool LUA_runScriptFile(const std::string&, const std::string&)
{
    return false;
}
