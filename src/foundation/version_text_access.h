// Version texts. The program's version (the project's version, set in CMakeLists.txt) is
// what the program shows and writes into the files it makes (Cabrillo, ADIF, summaries,
// LAN answers). The log file's stamp is apart: the first bytes of every log header mark
// the record layout that the version check reads back, so it stays as it is while the
// program's version moves.
#pragma once
#include <string>

constexpr char LOG_VERSION_TEXT[] = "4.60.0";

// Writes the program's version text and returns 1.
int TOOLS_getVersionText(std::string& out);
