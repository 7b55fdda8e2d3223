/*
 * Turns a language code into a loaded string table. LANG_select derives the file name from the
 * code, reads the whole file, has LANG_parseTable build a map from id to text and hands that map
 * to the string table. A code without a table name stays with English.
 */
#include "app/language.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
std::string unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}
} // namespace

int LANG_defaultCode(const std::string& systemLanguage)
{
    // Only the first two letters count, so "de_AT" gives "de"; an empty name falls through to
    // English.
    const std::string primary = systemLanguage.substr(0, 2);
    if (primary == "de")
        return LANG_GERMAN;
    if (primary == "es")
        return LANG_SPANISH;
    if (primary == "fr")
        return LANG_FRENCH;
    if (primary == "it")
        return LANG_ITALIAN;
    return LANG_ENGLISH;
}

std::string LANG_tableName(int code)
{
    switch (code) {
    case LANG_FRENCH: return "qxfra";
    case LANG_GERMAN: return "qxdeu";
    case LANG_SPANISH: return "qxesp";
    case LANG_ITALIAN: return "qxita";
    default: return {};
    }
}

std::string LANG_fileName(int code)
{
    const std::string name = LANG_tableName(code);
    return name.empty() ? name : name + ".lng";
}

std::map<unsigned, std::string> LANG_parseTable(const std::string& text)
{
    std::map<unsigned, std::string> table;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        char* end = nullptr;
        const unsigned long id = std::strtoul(line.c_str(), &end, 10);
        // "70000 Text" is skipped because ids end at 65535, and so is "12" with no blank or tab
        // after it.
        if (end == line.c_str() || (*end != ' ' && *end != '\t') || id > 0xFFFF)
            continue;
        table[unsigned(id)] = unescape(std::string(end + 1));
    }
    return table;
}

bool LANG_select(int code, const std::string& folder)
{
    // English goes in first, so both early returns below leave it in place.
    STRINGS_setLanguage(LANG_ENGLISH, {});
    const std::string file = LANG_fileName(code);
    if (file.empty())
        return true;
    std::ifstream in(folder + file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    STRINGS_setLanguage(code, LANG_parseTable(text.str()));
    return true;
}
