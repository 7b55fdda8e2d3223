// The user-interface language. English is built into the program; French, German,
// Spanish and Italian are string tables read from files named after the language
// ("qxfra.lng", "qxdeu.lng", "qxesp.lng", "qxita.lng") in the program's folder. A loaded
// table answers the ids it holds; every other id keeps its English text.
#pragma once
#include "foundation/string_table.h"

#include <map>
#include <string>

// The default code for the system's language (ISO 639 name such as "de" or "de_AT").
int LANG_defaultCode(const std::string& systemLanguage);
// "qxfra", "qxdeu", "qxesp", "qxita"; empty for English and for unknown codes.
std::string LANG_tableName(int code);
std::string LANG_fileName(int code);

// A table file's text: one string a line, "<id> <text>", the text with the escapes \n, \t
// and \\; empty lines and lines starting with '#' are skipped, and so are lines whose id
// is not a number. A later line for the same id wins.
std::map<unsigned, std::string> LANG_parseTable(const std::string& text);

// Puts the language of the code in place (hands it down to the string table), its table
// read from the folder. English (and any code without a table) needs no file. False, with
// English in place, when the file cannot be read.
bool LANG_select(int code, const std::string& folder);
