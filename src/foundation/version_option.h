// The --version option both programs answer before they open a display or a window.
#pragma once

// "--version" among a program's arguments: prints "<program> (Quoxtera) <version>" on
// standard output and answers true; the program then ends.
bool TOOLS_printVersionIfAsked(int argc, const char* const* argv, const char* program);
