// The program's string table: texts by id, in the language chosen at start (a loaded
// language table first, app/language.h), else the built-in English text.
#pragma once
#include <string>

// True and the text when the id has one; false and an empty text when not.
bool APP_loadString(unsigned id, std::string& out);

// The text of the id, or the fallback when the id has none.
std::string APP_string(unsigned id, const char* fallback = "");
