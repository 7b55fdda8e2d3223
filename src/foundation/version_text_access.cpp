/*
 * Copies the program's version constant into the caller's string, replacing its content.
 */
#include "foundation/version_text_access.h"

#include "foundation/program_version.h"

int TOOLS_getVersionText(std::string& out)
{
    out = QX_PROGRAM_VERSION;
    return 1;
}
