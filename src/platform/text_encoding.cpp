/*
 * Converts text between Windows-1252 bytes and UTF-8, one character at a time. Both directions
 * share one table for bytes 0x80 to 0x9F, read by index one way and searched the other; outside
 * that range byte and code point are equal. Undefined bytes therefore survive a round trip.
 */
#include "platform/text_encoding.h"

#include <cstdint>

namespace platform {
namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined,
// which map to the C1 control of the same value.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are the most needed, since the callers pass only table entries and byte values.
// 0x20AC gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

char toCp1252(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return char(cp);
    // A zero entry matches its own position: 0x81 finds index 1 and returns byte 0x81. Code point
    // 0x80 finds nothing, as that slot holds 0x20AC, and becomes '?'.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp || (kHigh[i] == 0 && cp == uint32_t(0x80 + i)))
            return char(0x80 + i);
    return '?';
}
} // namespace

std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80)
            out += char(c);
        else if (c < 0xA0)
            appendUtf8(out, kHigh[c - 0x80] ? kHigh[c - 0x80] : c);
        else
            appendUtf8(out, c);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = text[i];
        // Continuation bytes expected after this lead byte: 1 to 3, 0 for a byte that cannot lead,
        // -1 from 0xF8 up.
        int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? (c < 0xF0 ? 2 : -1) : c >= 0xC0 ? 1 : 0;
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        bool valid = extra > 0 && i + extra < text.size() + 1 && i + extra <= text.size();
        uint32_t cp = 0;
        if (valid) {
            // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07. E2 82 AC builds 0x2,
            // 0x82, then 0x20AC, which is written as byte 0x80.
            cp = c & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) {
                const unsigned char cc = text[i + k];
                if ((cc & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        if (!valid) {
            out += char(c); // stray byte: taken as Latin-1
            // Only this byte is consumed, so the next one is examined afresh: C3 41 gives C3, then
            // "A".
            ++i;
            continue;
        }
        out += toCp1252(cp);
        i += 1 + extra;
    }
    return out;
}

} // namespace platform
