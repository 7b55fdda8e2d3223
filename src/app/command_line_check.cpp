#include "app/command_line_check.h"

#include <string_view>

std::string APP_commandLineFault(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-a" || arg == "--alternate-appdata" || arg == "-i" || arg == "--alternate-ini") {
            // The value is the next argument, whatever it begins with.
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return "option " + std::string(arg) + " needs a value";
            ++i;
            continue;
        }
        if (arg == "-n" || arg == "--noautoload" || arg == "-h" || arg == "--help" || arg == "--version")
            continue;
        if (arg.starts_with('-'))
            return "unknown option " + std::string(arg);
    }
    return {};
}
