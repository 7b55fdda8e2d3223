/*
 * Helpers for callsign and number tests, UTF-8 checks and conversion, quote escaping, byte search
 * and colour or angle arithmetic. The one piece of state callers can change is the hook
 * g_isException, which TOOLS_isCallsign asks before it applies its own shape rules. TOOLS_isUtf8
 * and TOOLS_utf8ToAnsi walk their bytes with the same utf8SequenceLength, so they agree on what is
 * malformed.
 */
#include "foundation/text_utils.h"

#include "platform/text_encoding.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// No exception list until the reference data installs its test (atomic: other threads may
// test calls while it is installed).
int noException(const char*) { return 0; }
std::atomic<int (*)(const char*)> g_isException {&noException};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ASCII only: an accented byte of an 8-bit code page is no letter here, so TOOLS_isAlphabetic
// refuses it.
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool endsWithNoCase(const char* text, const char* suffix)
{
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    // The length test comes first because text + n - m would otherwise point before the start of a
    // short text.
    return n >= m && strcasecmp(text + n - m, suffix) == 0;
}

// Length of the well-formed UTF-8 sequence at p (1 for a plain byte), 0 when malformed.
size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    size_t extra;
    if (*p < 0x80)
        return 1;
    if ((*p & 0xE0) == 0xC0)
        extra = 1;
    else if ((*p & 0xF0) == 0xE0)
        extra = 2;
    else if ((*p & 0xF8) == 0xF0)
        extra = 3;
    else
        return 0;
    // The lead byte promises extra more bytes. With two bytes left and a three-byte lead (extra
    // 2), 2 <= 2 holds and the cut-off sequence is refused before p[2] could be read past end.
    if (size_t(end - p) <= extra)
        return 0;
    for (size_t i = 1; i <= extra; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return extra + 1;
}

} // namespace

void TOOLS_groupThousands(std::string& text)
{
    std::string number = text, tail;
    size_t cut = text.find('.');
    // Without a decimal point the last blank starts the tail, so " pts" is set aside and not
    // grouped with the digits.
    if (cut == std::string::npos)
        cut = text.rfind(' ');
    if (cut != std::string::npos) {
        number = text.substr(0, cut);
        tail = text.substr(cut);
    }
    if (number.find(' ') != std::string::npos)
        return;
    std::string groups;
    // Takes three digits off the end per turn: "1234567" gives groups " 567", then " 234 567", and
    // leaves "1" in front.
    while (number.size() > 3) {
        groups = " " + number.substr(number.size() - 3) + groups;
        number.resize(number.size() - 3);
    }
    text = number + groups + tail;
}

char* TOOLS_removeCallsignSuffix(char* out, const char* callsign)
{
    static const char* const kSuffixes[] = {"/P", "/M", "/R", "/A", "/MM", "/AM", "/LH", "/QRP"};
    size_t length = std::strlen(callsign);
    bool cut = false;
    for (const char* suffix : kSuffixes) {
        const size_t n = std::strlen(suffix);
        // The strict comparison keeps a bare "/P" as it is, since nothing would be left of it. The
        // match is case-sensitive.
        if (length > n && std::strcmp(callsign + length - n, suffix) == 0) {
            length -= n;
            cut = true;
            break;
        }
    }
    // One suffix at most goes: "K1ABC/5/P" has already lost its "/P" and keeps "/5".
    if (!cut && length > 2 && callsign[length - 2] == '/' && isDigit(callsign[length - 1]))
        length -= 2;
    // memmove lets out and callsign be the same buffer. A separate out needs room for the whole
    // call and its terminator.
    std::memmove(out, callsign, length);
    out[length] = '\0';
    return out;
}

// The release store pairs with the acquire load in TOOLS_isCallsign: a thread that sees the new
// test also sees the data written before it was installed.
void TOOLS_setCallsignExceptionTest(int (*isException)(const char*))
{
    // The one habit, on an atomic hook: an empty test puts the default back.
    g_isException.store(isException ? isException : &noException, std::memory_order_release);
}

int TOOLS_isCallsign(const char* text)
{
    const size_t length = std::strlen(text);
    if (length < 3)
        return 0;
    // Asked after the length test but before the shape rules, so an exception may break those
    // rules but still needs three characters.
    if (g_isException.load(std::memory_order_acquire)(text))
        return 1;
    int letters = 0, digits = 0, slashes = 0;
    size_t lastDigit = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '.' || c == '?')
            return 0;
        if (c == '/') {
            if (i > 0 && text[i - 1] == '/')
                return 0;
            ++slashes;
        } else if (isDigit(c)) {
            ++digits;
            lastDigit = i;
        } else if (isLetter(c)) {
            ++letters;
        }
    }
    if (letters < 2 || digits < 1 || slashes > 2 || text[length - 1] == '/')
        return 0;
    // A single digit must stand inside the text: "K1ABC" passes, while "1ABC" and "ABC1" do not.
    if (digits == 1 && (lastDigit == 0 || lastDigit == length - 1))
        return 0;
    return 1;
}

int TOOLS_isMaritimeMobile(const char* text)
{
    return std::strlen(text) > 3 && endsWithNoCase(text, "/MM");
}

// "K1ABC/MM" ends in "MM" and not in "/M", so a maritime mobile call is not reported as mobile
// too.
int TOOLS_isMobile(const char* text)
{
    return std::strlen(text) > 2 && endsWithNoCase(text, "/M");
}

int TOOLS_isPrecedence(char c)
{
    // strchr also finds the terminator of the list, so '\0' has to be excluded first.
    return c != '\0' && std::strchr("ABQUMS", c) != nullptr;
}

int TOOLS_isAlphabetic(const char* text)
{
    for (; *text; ++text)
        if (!isLetter(*text))
            return 0;
    return 1;
}

// An empty text counts as a number here, as it counts as alphabetic above; TOOLS_isDecimalNumber
// turns it away.
int TOOLS_isNumber(const char* text, int allowBlanks)
{
    for (; *text; ++text)
        if (!isDigit(*text) && !(allowBlanks && *text == ' '))
            return 0;
    return 1;
}

int TOOLS_isDecimalNumber(const char* text)
{
    if (!*text)
        return 0;
    int dots = 0;
    for (; *text; ++text) {
        if (*text == '.') {
            if (++dots > 1)
                return 0;
        } else if (!isDigit(*text)) {
            return 0;
        }
    }
    return 1;
}

int TOOLS_isFloatNumber(const char* text)
{
    // strtod skips leading white space by itself, so it has to be refused beforehand.
    if (!text || !*text || std::isspace((unsigned char)*text))
        return 0;
    // Made once and kept for the life of the program. Under a locale with a decimal comma, plain
    // strtod would stop at the point of "1.5".
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    char* end = nullptr;
    strtod_l(text, &end, cLocale);
    return end != text && *end == '\0';
}

int TOOLS_isUtf8(const char* bytes, int length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + (length > 0 ? length : 0);
    bool multiByte = false;
    while (p < end) {
        const size_t n = utf8SequenceLength(p, end);
        if (n == 0)
            return 0;
        multiByte = multiByte || n > 1;
        p += n;
    }
    return multiByte ? 1 : 0;
}

void TOOLS_utf8ToAnsi(char* buffer, int size)
{
    if (size <= 0)
        return;
    const size_t length = strnlen(buffer, size_t(size));
    const auto* p = reinterpret_cast<const unsigned char*>(buffer);
    // The whole text is checked before a byte is written, so a malformed sequence near the end
    // still leaves the buffer untouched.
    for (const auto* end = p + length; p < end;) {
        const size_t n = utf8SequenceLength(p, end);
        if (n == 0)
            return;
        p += n;
    }
    const std::string converted = platform::utf8ToCp1252(std::string_view(buffer, length));
    // Through at most 1,024 wide characters, as the program always converted.
    const size_t n = std::min({converted.size(), size_t(size - 1), size_t(1023)});
    std::memcpy(buffer, converted.data(), n);
    buffer[n] = '\0';
}

void TOOLS_trimTrailingBlanks(char* buffer)
{
    size_t n = std::strlen(buffer);
    while (n > 0 && buffer[n - 1] == ' ')
        --n;
    buffer[n] = '\0';
}

char* TOOLS_truncate(char* buffer, int length)
{
    if (length >= 0 && std::strlen(buffer) > size_t(length))
        buffer[length] = '\0';
    return buffer;
}

const char* TOOLS_findBytes(const char* data, const char* pattern, int dataLength, int patternLength)
{
    if (dataLength <= 0 || patternLength <= 0 || patternLength > dataLength)
        return nullptr;
    for (int i = 0; i + patternLength <= dataLength; ++i)
        if (std::memcmp(data + i, pattern, size_t(patternLength)) == 0)
            return data + i;
    return nullptr;
}

void TOOLS_escapeQuotes(std::string& text)
{
    if (!text.empty() && text[0] == '"')
        text.insert(0, 1, '\\');
    // The size is taken after the first insertion: a lone quote is now two characters long and is
    // not escaped twice, while a pair of quotes is three and gets its second backslash.
    if (text.size() > 2 && text.back() == '"')
        text.insert(text.size() - 1, 1, '\\');
}

void TOOLS_unescapeQuotes(std::string& text)
{
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '"')
        text.erase(0, 1);
    if (text.size() >= 2 && text[text.size() - 2] == '\\' && text.back() == '"')
        text.erase(text.size() - 2, 1);
}

uint32_t TOOLS_getShadedColor(uint32_t colour)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF;
        // 128 becomes 160 and 129 becomes 97, so a channel stays within 0 to 255 and does not
        // carry into its neighbour.
        result |= (c <= 128 ? c + 32 : c - 32) << shift;
    }
    return result;
}

int TOOLS_normalizeAzimuth(int angle)
{
    // The remainder keeps the sign of the angle: -10 gives -10, then 350. The last remainder
    // brings 370 back to 10.
    return ((angle % 360) + 360) % 360;
}

void TOOLS_formatBits(unsigned value, int bitCount, std::string& out)
{
    out.clear();
    // Value 5 with bitCount 8 gives "00000101". The count must not exceed the width of unsigned,
    // or the shift is undefined.
    for (int bit = bitCount - 1; bit >= 0; --bit)
        out += (value >> bit) & 1 ? '1' : '0';
}

void TOOLS_quoteIniValue(std::string& value)
{
    if (!value.empty() && value.front() == '"')
        value.insert(value.begin(), '\\');
    if (value.size() > 2 && value.back() == '"')
        value.insert(value.end() - 1, '\\');
}

void TOOLS_unquoteIniValue(std::string& value)
{
    if (value.size() >= 2 && value[0] == '\\' && value[1] == '"')
        value.erase(0, 1);
    // The size test keeps size() - 2 from wrapping round on a value of one character or none.
    if (value.size() >= 2 && value.compare(value.size() - 2, 2, "\\\"") == 0)
        value.erase(value.size() - 2, 1);
}
