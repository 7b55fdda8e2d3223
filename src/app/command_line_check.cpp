/*
 * Hands the shared checker two option lists: those that need a value, then plain switches.
 */
#include "app/command_line_check.h"

#include "foundation/version_option.h"

std::string APP_commandLineFault(int argc, const char* const* argv)
{
    return TOOLS_commandLineFault(argc, argv, {"-a", "--alternate-appdata", "-i", "--alternate-ini"},
                                  {"-n", "--noautoload"});
}
