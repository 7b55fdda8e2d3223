/*
 * Turns text into a sealed frame and a received frame back into tokens and numbers. Outgoing text
 * is escaped first where it goes inside quotes, then the whole message is sealed. Incoming frames
 * are tested by their sum, unsealed into a plain buffer and tokenized there in place, so the
 * tokens live only as long as that buffer. Unsealing does not test the sum itself. The routines
 * keep no state between calls; a bad frame is reported through a posted message and the trace.
 */
#include "network/lan_frame.h"

#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "network/network_trace.h"

#include <climits>
#include <cstring>

namespace {

constexpr unsigned char kEscapePrefix = 0x7F;
constexpr unsigned char kTopBit = 0x80;
constexpr unsigned kBadChecksumString = 58553; // "Network received bad checksum"

// A fixed list, independent of the locale: a Windows-1252 byte such as 0xA0 stays part of its
// token.
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Sign and magnitude as atoi reads them; the magnitude saturates at UINT64_MAX.
const char* readNumber(const char* p, bool& negative, uint64_t& magnitude)
{
    negative = false;
    magnitude = 0;
    if (!p)
        return p;
    while (isBlank(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned d = unsigned(*p - '0');
        // Tested before multiplying, so the product cannot wrap. Once saturated, the magnitude
        // stays at the maximum through all further digits.
        if (magnitude > (UINT64_MAX - d) / 10)
            magnitude = UINT64_MAX;
        else
            magnitude = magnitude * 10 + d;
    }
    return p;
}

} // namespace

std::string& PROTOCOL_escape(std::string& out, const char* text)
{
    out.clear();
    if (!text)
        return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char b = *p;
        if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b >= 0x80) {
            // Always three digits, so a digit that follows in the text is not read as part of the
            // escape: 0xE9 then "5" becomes \3515, which decodes as \351 and "5". The surrounding
            // quotes are left to the caller.
            const char octal[4] = {'\\', char('0' + (b >> 6)), char('0' + ((b >> 3) & 7)), char('0' + (b & 7))};
            out.append(octal, 4);
        } else {
            out += char(b);
        }
    }
    return out;
}

void PROTOCOL_seal(std::string& message)
{
    // The text ends at its first NUL, as the formatted C string would.
    const size_t length = strnlen(message.data(), message.size());
    std::string frame;
    frame.reserve(length + length / 8 + 2);
    unsigned sum = 0;
    // The sum covers the bytes as they travel, prefixes included, because the receiver adds them
    // up before unfolding the pairs.
    auto emit = [&](unsigned char b) {
        frame += char(b);
        sum += b;
    };
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(message[i]);
        if (b < kEscapePrefix) {
            emit(b);
        } else if (b == 0xFF || b == 0x80) {
            // 0xFF cannot travel; 0x80 would travel as 0x7F NUL, and the NUL would cut the
            // frame before its checksum and spoil the next frame too: both are dropped.
            continue;
        } else {
            // 0xE9 travels as 0x7F 0x69. 0x7F itself must be paired too, as 0x7F 0x7F, or it would
            // be taken for a prefix.
            emit(kEscapePrefix);
            emit(b & 0x7F);
        }
    }
    // No body byte has bit 7 set, so this bit marks the end of the frame. For the body "A" the sum
    // is 0x41 and the byte sent is 0xC1.
    frame += char((sum & 0xFF) | kTopBit);
    message.swap(frame);
}

const char* PROTOCOL_findFrameEnd(const char* text)
{
    if (!text)
        return nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    unsigned sum = 0;
    while (*p && !(*p & kTopBit))
        sum += *p++;
    return *p && *p == ((sum & 0xFF) | kTopBit) ? reinterpret_cast<const char*>(p) : nullptr;
}

bool PROTOCOL_isFrameWellFormed(const char* frame)
{
    const char* end = PROTOCOL_findFrameEnd(frame);
    // Relies on the NUL after the checksum byte; anything else there makes the frame bad even when
    // its sum is right.
    return end && end[1] == 0;
}

void NETWORK_reportBadFrame(const char* frame)
{
    // The main window shows the string in the status slot and repaints the entry line.
    platform::postMessage(QXM_STATUS_STRING, kBadChecksumString, QX_STATUS_SLOT_NETWORK);
    NETWORK_traceDrop("bad checksum", frame);
}

int NETWORK_checkChecksum(const char* frame)
{
    if (PROTOCOL_isFrameWellFormed(frame))
        return 1;
    NETWORK_reportBadFrame(frame);
    return 0;
}

size_t PROTOCOL_unseal(const char* frame, char* out)
{
    // At most 1022 body bytes remain after the decrement and a pair folds into one byte, so the
    // text and its NUL fit in LAN_MAX_FRAME bytes.
    size_t taken = frame ? strnlen(frame, LAN_MAX_FRAME) : 0;
    if (taken > 0)
        --taken; // the checksum byte (or, for an oversize frame, the last body byte kept)
    size_t n = 0;
    for (size_t i = 0; i < taken; ++i) {
        const unsigned char b = static_cast<unsigned char>(frame[i]);
        if (b != kEscapePrefix) {
            out[n++] = char(b);
            continue;
        }
        if (i + 1 >= taken)
            break; // a lone prefix at the end: nothing stands for it
        const unsigned char x = static_cast<unsigned char>(frame[++i]);
        // Adding 0x80 restores the top bit (0x69 gives 0xE9); a second 0x7F stands for itself.
        out[n++] = char(x == kEscapePrefix ? kEscapePrefix : static_cast<unsigned char>(x + kTopBit));
    }
    out[n] = 0;
    return n;
}

char* PROTOCOL_unquote(char* p)
{
    // The write position never passes the read position, since an escape takes more bytes than it
    // yields. That is what makes decoding in place possible.
    char* w = p;
    bool ended = false; // a decoded NUL ended the token's visible text
    // After a decoded NUL the scan goes on without writing, so the closing quote is still found
    // and the next token starts in the right place.
    auto put = [&](char c) {
        if (ended)
            return;
        if (c == 0)
            ended = true;
        *w++ = c;
    };
    while (*p) {
        const unsigned char c = static_cast<unsigned char>(*p++);
        if (c == '"') {
            if (!ended)
                *w = 0;
            return p;
        }
        if (c != '\\') {
            put(char(c));
            continue;
        }
        const unsigned char e = static_cast<unsigned char>(*p);
        if (e == 0)
            return nullptr;
        ++p;
        switch (e) {
        case 'a': put('\a'); break;
        case 'b': put('\b'); break;
        case 'f': put('\f'); break;
        case 'n': put('\n'); break;
        case 'r': put('\r'); break;
        case 't': put('\t'); break;
        case 'v': put('\v'); break;
        case 'x': {
            unsigned value = 0;
            // Takes every hex digit that follows and keeps the low eight bits: \x1234 gives 0x34.
            for (int d; (d = hexValue(static_cast<unsigned char>(*p))) >= 0; ++p)
                value = ((value << 4) | unsigned(d)) & 0xFF;
            put(char(value));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned value = unsigned(e - '0');
                // Up to three octal digits in all, the form the escape routine writes: \351 is
                // 3*64 + 5*8 + 1 = 233, or 0xE9.
                for (int k = 0; k < 2 && *p >= '0' && *p <= '7'; ++k, ++p)
                    value = value * 8 + unsigned(*p - '0');
                put(char(value & 0xFF));
            } else {
                put(char(e));
            }
        }
    }
    if (!ended)
        *w = 0;
    return p;
}

int PROTOCOL_tokenize(char** tokens, char* text)
{
    int n = 0;
    char* p = text;
    // Text beyond the 31st token is ignored, which leaves the last table entry free for the null.
    while (p && n < LAN_MAX_TOKENS) {
        while (isBlank(static_cast<unsigned char>(*p)))
            ++p;
        if (!*p)
            break;
        char* next;
        if (*p == '"') {
            tokens[n] = p + 1;
            next = PROTOCOL_unquote(p + 1);
            if (!next) {
                // A text ending right after a backslash voids the whole line, including tokens
                // already found.
                tokens[0] = nullptr;
                return 0;
            }
        } else {
            tokens[n] = p;
            next = p;
            while (*next && !isBlank(static_cast<unsigned char>(*next)))
                ++next;
        }
        ++n;
        // The text's own NUL already ends this token; stepping past it would read beyond the text.
        if (!*next)
            break;
        *next = 0;
        p = next + 1;
    }
    tokens[n] = nullptr;
    return n;
}

int32_t PROTOCOL_toInt(const char* token)
{
    bool negative;
    uint64_t magnitude;
    readNumber(token, negative, magnitude);
    // The lowest value is returned directly, as its magnitude 2147483648 does not fit a signed
    // 32-bit number to be negated.
    if (negative)
        return magnitude >= uint64_t(INT32_MAX) + 1 ? INT32_MIN : -int32_t(magnitude);
    return magnitude > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(magnitude);
}

uint32_t PROTOCOL_toUInt(const char* token)
{
    bool negative;
    uint64_t magnitude;
    readNumber(token, negative, magnitude);
    const uint32_t low = uint32_t(magnitude > UINT32_MAX ? UINT32_MAX : magnitude);
    // The negation is modulo 2^32, so "-1" gives 4294967295.
    return negative ? uint32_t(0u - low) : low;
}

uint64_t PROTOCOL_toTime(const char* token)
{
    bool negative;
    uint64_t magnitude;
    readNumber(token, negative, magnitude);
    return negative ? 0 : magnitude;
}

bool PROTOCOL_frameBeginsWith(const char* frame, size_t length, const char* word)
{
    const size_t n = std::strlen(word);
    // The length is compared first, so memcmp stays inside a frame shorter than the word.
    return frame && length >= n && std::memcmp(frame, word, n) == 0;
}

void PROTOCOL_copyField(char* field, size_t width, const char* text)
{
    // Null text counts as empty and leaves an empty field. The bytes after the terminator keep
    // their old content.
    const size_t n = text ? strnlen(text, width) : 0;
    if (n)
        memcpy(field, text, n);
    field[n] = 0;
}
