/*
 * Looks through argv from index 1 for exact option words. The two ask functions print at the first
 * match and only report true; ending the program is left to the caller. A fault text from
 * TOOLS_commandLineFault goes on to TOOLS_refuseCommandLine, where an empty one lets start-up
 * continue.
 */
#include "foundation/version_option.h"

#include "foundation/version_text_access.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

bool TOOLS_printVersionIfAsked(int argc, const char* const* argv, const char* program)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::string version;
            TOOLS_getVersionText(version);
            std::printf("%s (Quoxtera) %s\n", program, version.c_str());
            return true;
        }
    return false;
}

bool TOOLS_printUsageIfAsked(int argc, const char* const* argv, const char* usage)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s\n", usage);
            return true;
        }
    return false;
}

std::string TOOLS_commandLineFault(int argc, const char* const* argv, std::initializer_list<std::string_view> withValue,
                                   std::initializer_list<std::string_view> alone)
{
    auto among = [](std::string_view arg, std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), arg) != names.end();
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (among(arg, withValue)) {
            // An empty argument counts as a missing value, just like the end of the line.
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return "option " + std::string(arg) + " needs a value";
            // Steps over the value, so in "-a -5" the -5 is not refused as an unknown option.
            ++i;
            continue;
        }
        if (among(arg, alone) || arg == "-h" || arg == "--help" || arg == "--version")
            continue;
        // A lone - is refused here too.
        if (arg.starts_with('-'))
            return "unknown option " + std::string(arg);
    }
    return {};
}

bool TOOLS_refuseCommandLine(const std::string& fault, const char* program, const char* usage)
{
    if (fault.empty())
        return false;
    std::fprintf(stderr, "%s: %s\n\n%s\n", program, fault.c_str(), usage);
    return true;
}
