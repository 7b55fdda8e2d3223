/*
 * Builds the strings the log writers need. Both printf-style functions share vappend, which
 * appends to a string without a length limit. The clock sits behind a function pointer, so every
 * caller of OUTPUT_now sees a replacement at once.
 */
#include "output/output_text.h"

#include "foundation/band_utils.h"
#include "foundation/version_text_access.h"
#include "platform/hook_default.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace {
int64_t (*g_clock)() = TOOLS_utcClock; // a test may install its own

void vappend(std::string& out, const char* format, va_list args)
{
    char buffer[512];
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    if (size_t(n) < sizeof buffer) {
        out.append(buffer, size_t(n));
    } else {
        const size_t at = out.size();
        // vsnprintf also writes a closing NUL, hence one extra byte that the last resize cuts off
        // again.
        out.resize(at + size_t(n) + 1);
        std::vsnprintf(out.data() + at, size_t(n) + 1, format, copy);
        out.resize(at + size_t(n));
    }
    va_end(copy);
}
} // namespace

void OUTPUT_appendf(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vappend(out, format, args);
    va_end(args);
}

std::string OUTPUT_format(const char* format, ...)
{
    std::string out;
    va_list args;
    va_start(args, format);
    vappend(out, format, args);
    va_end(args);
    return out;
}

std::string OUTPUT_fixed(double value, int width, int precision)
{
    char buffer[64];
    // to_chars ignores the locale. For example, 3.14159 with width 6 and precision 2 gives "3.14",
    // then two blanks in front.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    std::string text(buffer, result.ptr);
    if (int(text.size()) < width)
        text.insert(0, size_t(width) - text.size(), ' ');
    return text;
}

bool OUTPUT_utc(int64_t time, struct tm& out)
{
    const time_t t = time_t(time);
    return gmtime_r(&t, &out) != nullptr;
}

int64_t OUTPUT_now() { return g_clock(); }

void OUTPUT_setClock(int64_t (*clock)()) { HOOK_install(g_clock, clock, &TOOLS_utcClock); }

std::string OUTPUT_versionText()
{
    std::string version;
    TOOLS_getVersionText(version);
    return version;
}
