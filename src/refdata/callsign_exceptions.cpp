/*
 * Keeps a set of exempt callsigns read from a text file and answers whether a text is one of them.
 * Loading empties the set, registers the test with the text tools and then takes the first word of
 * each line. Lookups compare the exact text, case included, after a cheap length test.
 */
#include "refdata/callsign_exceptions.h"

#include "foundation/settings_store.h"
#include "foundation/text_utils.h"
#include "refdata/data_file_path.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

constexpr int kLineBuffer = 1024; // lines of up to 1,023 characters
constexpr size_t kCallLength = 13;

struct ExceptionList {
    std::unordered_set<std::string> calls;
    size_t shortest = 0;
    size_t longest = 0;
};
ExceptionList g_exceptions;

} // namespace

int EXCEPTIONS_load()
{
    EXCEPTIONS_free();
    // Registered before the file is opened, so the test is in place even when loading fails; it
    // then answers 0.
    TOOLS_setCallsignExceptionTest(CALLSIGN_isException);
    const std::string path = REFDATA_findFile(QxSettings().GetExtraPath(), "EXCEPTIONS.DAT");
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    int count = 0;
    char line[kLineBuffer];
    while (std::fgets(line, sizeof line, file)) {
        line[std::strcspn(line, "\r\n")] = 0;
        if (!line[0] || line[0] == '#')
            continue;
        const char* separators = " ,;\t";
        const size_t skip = std::strspn(line, separators);
        size_t length = std::strcspn(line + skip, separators);
        if (!length)
            continue;
        if (length > kCallLength)
            length = kCallLength;
        std::string call(line + skip, length);
        // The empty test lets the first entry set the minimum, since no length is below the
        // initial 0.
        if (g_exceptions.calls.empty() || length < g_exceptions.shortest)
            g_exceptions.shortest = length;
        if (length > g_exceptions.longest)
            g_exceptions.longest = length;
        g_exceptions.calls.insert(std::move(call));
        // Counts accepted lines, so a callsign listed twice counts twice though the set holds it
        // once.
        ++count;
    }
    std::fclose(file);
    return count;
}

void EXCEPTIONS_free() { g_exceptions = ExceptionList {}; }

int EXCEPTIONS_isException(const char* text)
{
    if (!text || g_exceptions.calls.empty())
        return 0;
    const size_t length = std::strlen(text);
    if (length < g_exceptions.shortest || length > g_exceptions.longest)
        return 0;
    return g_exceptions.calls.count(text) ? 1 : 0;
}

int CALLSIGN_isException(const char* callsign) { return EXCEPTIONS_isException(callsign); }
