// The --version and -h/--help options both programs answer before they open a display or
// a window.
#pragma once

// "--version" among a program's arguments: prints "<program> (Quoxtera) <version>" on
// standard output and answers true; the program then ends.
bool TOOLS_printVersionIfAsked(int argc, const char* const* argv, const char* program);

// "-h" or "--help" among a program's arguments: prints the usage on standard output and
// answers true; the program then ends.
bool TOOLS_printUsageIfAsked(int argc, const char* const* argv, const char* usage);
