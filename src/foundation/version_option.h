// The command-line options both programs answer before they open a display or a window:
// --version, -h/--help, and a line they refuse (an option of no known name, or one that
// takes a value with none after it), which would otherwise be taken for something else.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

// "--version" among a program's arguments: prints "<program> (Quoxtera) <version>" on
// standard output and answers true; the program then ends.
bool TOOLS_printVersionIfAsked(int argc, const char* const* argv, const char* program);

// "-h" or "--help" among a program's arguments: prints the usage on standard output and
// answers true; the program then ends.
bool TOOLS_printUsageIfAsked(int argc, const char* const* argv, const char* usage);

// What is wrong with a program's arguments ("unknown option --bogus", "option -a needs a
// value"), or an empty text when start-up may read them. argv[0] is the program. The options
// it knows besides -h, --help and --version are those whose value is the next argument,
// whatever it begins with, and those that stand alone; any other argument that begins with
// '-' is refused, and the others (a log's name) are the program's to read.
std::string TOOLS_commandLineFault(int argc, const char* const* argv, std::initializer_list<std::string_view> withValue,
                                   std::initializer_list<std::string_view> alone);

// A fault of the command line: prints "<program>: <fault>", an empty line and the usage on
// standard error and answers true; the program then ends with status 2. No fault: false.
bool TOOLS_refuseCommandLine(const std::string& fault, const char* program, const char* usage);
