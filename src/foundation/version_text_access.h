// The program's version text (string 57614) for the code that writes it into files and
// messages. The main window's own copy is the one shown on screen.
#pragma once
#include <string>

// Writes the version text and returns 1.
int TOOLS_getVersionText(std::string& out);
