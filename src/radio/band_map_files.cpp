/*
 * Feeds text files named in the settings to line callbacks and parses what their lines have in
 * common. A caller runs through a section's file names, reads each file line by line, and gets
 * colours and frequencies out of a line with the two parsers. No state is kept between calls.
 */
#include "radio/band_map_files.h"

#include "foundation/color_names.h"
#include "foundation/file_utils.h"
#include "foundation/settings_store.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void BANDFILES_forEachFile(const char* section, const std::function<void(const std::string&)>& read)
{
    for (int i = 0; i < 10; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "File%0d", i);
        std::string name;
        QxSettings().GetSettingStringByName(section, key, "", name);
        if (name.empty())
            break;
        read(name);
    }
}

bool BANDFILES_readLines(const std::string& fileName, const std::function<void(char* line)>& line)
{
    const std::string folder = QxSettings().GetExtraPath();
    std::string path;
    // When the search finds nothing the plain path is tried, so the open below decides whether the
    // file counts as missing.
    if (!TOOLS_findFileNoCase(folder, fileName, path))
        path = folder + fileName;
    FILE* file = std::fopen(path.c_str(), "rt");
    if (!file)
        return false;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file))
        line(buffer);
    std::fclose(file);
    return true;
}

bool BANDFILES_readColour(const char* line, const char* keyword, uint32_t& colour)
{
    const char* found = std::strstr(line, keyword);
    if (!found)
        return false;
    std::string name(found + std::strlen(keyword));
    name = name.substr(0, name.find_first_of("\r\n"));
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    uint32_t value = 0;
    if (COLOR_lookupName(name.c_str(), value))
        colour = value;
    // An unknown name still counts as a colour line, so a caller can stop trying other keywords.
    return true;
}

bool BANDFILES_khzToUnits(const char* token, uint32_t& units)
{
    char* end = nullptr;
    const double khz = std::strtod(token, &end);
    if (end == token)
        return false;
    const double value = std::trunc(khz * 10.0);
    // The negated range also rejects NaN, which strtod accepts; 14025.57 passes and becomes
    // 140255.
    if (!(value >= 0.0 && value <= 4294967295.0))
        return false;
    units = uint32_t(value);
    return true;
}
