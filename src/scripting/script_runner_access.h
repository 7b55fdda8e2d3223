// Running a script file of the scripts folder with an argument. The Lua engine is not
// part of the build yet: until it is, no script runs and the answer is false. The
// scripting subsystem replaces this file.
#pragma once
#include <string>

// Runs the file (full path) with the argument text (empty: none). False when it did not run.
bool LUA_runScriptFile(const std::string& path, const std::string& argument);
