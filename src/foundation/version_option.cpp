#include "foundation/version_option.h"

#include "foundation/version_text_access.h"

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
