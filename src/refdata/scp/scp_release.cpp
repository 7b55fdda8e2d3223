/*
 * Gets the release of a check-partial file, either from the shared data-file reader or from a
 * dated record met among the calls, which it then blanks.
 */
#include "refdata/scp/scp_release.h"

#include <cstdio>
#include <cstring>

bool SCP_readFileRelease(const std::string& path, tagDATA_FILE_RELEASE& out)
{
    return TOOLS_readDataFileRelease(path, out, true);
}

bool SCP_parseReleaseRecord(char* record, tagDATA_FILE_RELEASE& release)
{
    if (std::strlen(record) != 11 || record[2] != 'R' || std::strncmp(record, "VER", 3) != 0)
        return false;
    // Gives -1 at the first non-digit, so a record without a numeric date is refused and left
    // unchanged.
    auto number = [&](int from, int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = record[from + i];
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const int year = number(3, 4), month = number(7, 2), day = number(9, 2);
    if (year < 0 || month < 0 || day < 0)
        return false;
    char text[32];
    // "VER20240115" becomes "2024.01.15.00".
    std::snprintf(text, sizeof text, "%04d.%02d.%02d.00", year, month, day);
    std::memcpy(release.release, text, sizeof release.release - 1);
    release.release[sizeof release.release - 1] = 0;
    release.dated = 0;
    record[0] = 0;
    return true;
}
