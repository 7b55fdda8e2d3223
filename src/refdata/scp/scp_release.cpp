#include "refdata/scp/scp_release.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "# RELEASE dddd.dd.dd.dd" anywhere in the line, the tag in any case.
bool findRelease(const std::string& line, std::string& release)
{
    static const char kTag[] = "# RELEASE ";
    const size_t tagLength = sizeof kTag - 1;
    for (size_t at = 0; at + tagLength <= line.size(); ++at) {
        bool tag = true;
        for (size_t i = 0; tag && i < tagLength; ++i)
            tag = std::toupper(uint8_t(line[at + i])) == kTag[i];
        if (!tag)
            continue;
        const std::string candidate = line.substr(at + tagLength, 13);
        static const char kShape[] = "dddd.dd.dd.dd";
        bool ok = candidate.size() == 13;
        for (size_t i = 0; ok && i < 13; ++i)
            ok = kShape[i] == 'd' ? std::isdigit(uint8_t(candidate[i])) != 0 : candidate[i] == '.';
        if (ok) {
            release = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

bool SCP_readFileRelease(const std::string& path, tagDATA_FILE_RELEASE& out)
{
    out = {};
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    char buffer[257];
    bool found = false, custom = false;
    while (std::fgets(buffer, sizeof buffer, f)) {
        if (buffer[0] != '#')
            continue;
        std::string line = buffer;
        line.erase(std::min(line.find('\n'), line.size()));
        line.erase(std::min(line.find('\r'), line.size()));
        if (line == "# CUSTOM") {
            custom = true;
            break;
        }
        std::string release;
        if (line.size() > 22 && findRelease(line, release)) {
            std::memcpy(out.release, release.c_str(), release.size() + 1);
            found = true;
            break;
        }
    }
    std::fclose(f);
    if (found)
        return true;
    // No release line: the file's date, as the shared reader gives it.
    const bool ok = TOOLS_readDataFileRelease(path, out);
    if (custom)
        out.custom = 1;
    return ok;
}

bool SCP_parseReleaseRecord(char* record, tagDATA_FILE_RELEASE& release)
{
    if (std::strlen(record) != 11 || record[2] != 'R' || std::strncmp(record, "VER", 3) != 0)
        return false;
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
    std::snprintf(text, sizeof text, "%04d.%02d.%02d.00", year, month, day);
    std::memcpy(release.release, text, sizeof release.release - 1);
    release.release[sizeof release.release - 1] = 0;
    release.dated = 0;
    record[0] = 0;
    return true;
}
