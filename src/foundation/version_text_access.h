// The program's version text: the constant stamped on every log header the program
// writes, and the text (string 57614, which a language table may restate) that the code
// writes into files and messages. The main window's own copy is the one shown on screen.
#pragma once
#include <string>

constexpr char LOG_VERSION_TEXT[] = "4.60.0";

// Writes the version text and returns 1.
int TOOLS_getVersionText(std::string& out);
