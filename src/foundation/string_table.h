// The program's string table: texts by id, in the language chosen at start-up (the
// application reads the language's table file and hands it down here), else the built-in
// English text. Every layer asks for its texts here.
#pragma once
#include <map>
#include <string>

// Language codes as Options/Language stores them.
enum : int { LANG_FRENCH = 0, LANG_ENGLISH = 1, LANG_GERMAN = 2, LANG_SPANISH = 3, LANG_ITALIAN = 4 };

// True and the text when the id has one; false and an empty text when not.
bool APP_loadString(unsigned id, std::string& out);

// The text of the id, or the fallback when the id has none.
std::string APP_string(unsigned id, const char* fallback = "");

// Puts a language in place: its code and the texts its table translates (empty for
// English). Ids the table lacks keep their English text.
void STRINGS_setLanguage(int code, std::map<unsigned, std::string> table);

// The code of the language in place (English until one is set).
int LANG_getCurrentCode();
// The language table's text of the id; false when no table is in place or it lacks the id.
bool LANG_lookup(unsigned id, std::string& out);
