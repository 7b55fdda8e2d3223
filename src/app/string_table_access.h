// Minimal stand-in for the application's string table (texts by resource id) until the
// main frame brings the language tables: it knows the English texts of the ids that the
// foundation's own messages use, and no others.
#pragma once
#include <string>

// True and the text when the string table holds the id; false and an empty text when not.
bool APP_loadString(unsigned id, std::string& out);
