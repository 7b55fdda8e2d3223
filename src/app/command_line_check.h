// The check of qx's command line before anything starts: start-up takes every word it
// does not know for the name of a log, so a mistyped option would open (or make) a log
// of that name. An option of no known name, or an -a or -i with nothing after it, is a
// fault the program reports with its usage instead.
#pragma once
#include <string>

// What is wrong with the arguments ("unknown option --bogus", "option -a needs a value"),
// or an empty text when start-up may read them. argv[0] is the program.
std::string APP_commandLineFault(int argc, const char* const* argv);
