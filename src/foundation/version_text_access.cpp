#include "foundation/version_text_access.h"

#include "foundation/string_table.h"

int TOOLS_getVersionText(std::string& out)
{
    out = APP_string(57614, LOG_VERSION_TEXT);
    return 1;
}
