/*
 * Holds the one LogState that the log's units share, built on first use, with two small helpers.
 */
#include "log/store/log_state.h"

#include "foundation/last_error.h"

LogState& logState()
{
    static LogState state;
    return state;
}

int LOG_showLastError(const char* firstLine, const std::string& path, unsigned style)
{
    CLastError error;
    return error.Show(firstLine, path.c_str(), style);
}

std::string LOG_fileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "/logs/a.log" gives "a.log"; a path ending in '/' gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
