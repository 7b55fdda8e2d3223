/*
 * Checks the text frame layer of the LAN from the bytes up: escaping and sealing a message,
 * testing and removing its checksum, splitting the text into tokens and reading numbers from them.
 * Small helpers wrap the buffer-based calls so that the case tables can compare std::string
 * values. The checksum test also reads the process-wide queue of posted messages, so it empties
 * that queue before its first case.
 */
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/string_table.h"
#include "network/lan_frame.h"
#include "platform/post_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes a copy because PROTOCOL_seal works on the string itself: it appends the checksum byte and
// may rewrite or drop body bytes.
std::string sealed(std::string text)
{
    PROTOCOL_seal(text);
    return text;
}

std::string unsealed(const std::string& frame)
{
    char out[LAN_MAX_FRAME + 1];
    // The result is built from the returned length and not up to a NUL, so a wrong count shows in
    // the comparison.
    const size_t n = PROTOCOL_unseal(frame.c_str(), out);
    return std::string(out, n);
}

// The tokenizer changes the buffer and leaves pointers into it, so the tokens are copied out
// before the buffer goes. The text with its NUL must fit in 2048 bytes, as the copy does not
// check.
std::vector<std::string> tokens(std::string text)
{
    char buffer[2048];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    char* table[LAN_TOKEN_TABLE_SIZE];
    const int n = PROTOCOL_tokenize(table, buffer);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(table[i]);
    // A null pointer must follow the last token, so the table needs one slot more than the tokens
    // it can hold.
    EXPECT_EQ(table[n], nullptr);
    return out;
}

} // namespace

TEST(LanFrame, GabFromRunSealsWithItsChecksumByte)
{
    const std::string text = "GAB: \"RUN\" \"\" \"hi\"";
    ASSERT_EQ(text.size(), 18u);
    const std::string frame = sealed(text);
    // The checksum is the byte sum modulo 128 with the top bit set. These 18 characters add up to
    // 1014, which leaves 118 or 0x76, and with 0x80 added that is 0xF6.
    EXPECT_EQ(frame, text + "\xF6");
    EXPECT_TRUE(PROTOCOL_isFrameWellFormed(frame.c_str()));
    EXPECT_EQ(unsealed(frame), text);
}

TEST(LanFrame, EscapingAndSealingKeepEveryByteButFF)
{
    struct Case {
        const char* name;
        std::string in, escaped;
    } cases[] = {
        {"quote and backslash", "a\"b\\c", "a\\\"b\\\\c"},
        {"high byte as three octal digits", "caf\xE9", "caf\\351"},
        {"0x80 and 0xFF", "\x80\xFF", "\\200\\377"},
        {"control bytes stay", "a\tb\x01", "a\tb\x01"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(PROTOCOL_escape(out, c.in.c_str()), c.escaped) << c.name;
    }
    // Raw (unescaped) fields: high bytes travel as 0x7F pairs and come back.
    struct RawCase {
        // A high byte travels as 0x7F and then itself without the top bit, so 0xE9 becomes 7F 69.
        // 0x7F is doubled to stay distinct. 0xFF would also become 7F 7F and could not be told
        // from it, and 0x80 would become 7F 00, with a NUL inside the frame, so both are dropped.
        std::string raw, wire, back;
    } raws[] = {
        {"\xE9", "\x7F\x69", "\xE9"},
        {"\x7F", "\x7F\x7F", "\x7F"},
        {"a\xFF" "b", "ab", "ab"},
        {"a\x80" "b", "ab", "ab"},   // would cut the frame: dropped like 0xFF
        {"\xFE", "\x7F\x7E", "\xFE"},
    };
    for (const RawCase& r : raws) {
        const std::string frame = sealed(r.raw);
        EXPECT_EQ(frame.substr(0, frame.size() - 1), r.wire);
        EXPECT_TRUE(PROTOCOL_isFrameWellFormed(frame.c_str()));
        EXPECT_EQ(unsealed(frame), r.back);
        // The top bit marks the checksum byte, so no body byte before it may have that bit set.
        for (size_t i = 0; i + 1 < frame.size(); ++i)
            EXPECT_FALSE(static_cast<unsigned char>(frame[i]) & 0x80);
    }
    // Escaped text is pure ASCII and unquotes back.
    std::string escaped;
    PROTOCOL_escape(escaped, "\xE9t\xE9 \"x\"");
    // PROTOCOL_unquote starts just past an opening quote and decodes in place, so only the closing
    // quote is added and the same buffer is compared afterwards.
    std::string quotedToken = escaped + "\"";
    ASSERT_NE(PROTOCOL_unquote(quotedToken.data()), nullptr);
    EXPECT_STREQ(quotedToken.c_str(), "\xE9t\xE9 \"x\"");
}

TEST(LanFrame, ChecksumTestAndItsReport)
{
    // For "AB" the sum is 0x83, so the right checksum byte is 0x83 and the case sends 0x84. An
    // empty body adds up to 0, which makes 0x80 alone a good frame.
    struct Case {
        const char* name;
        std::string frame;
        bool ok;
    } cases[] = {
        {"empty body", "\x80", true},
        {"good", sealed("TIME: \"A\" \"\" 1"), true},
        {"wrong sum", std::string("AB") + char(0x80 | ((0x41 + 0x42 + 1) & 0x7F)), false},
        {"byte after the checksum", sealed("X") + "Y", false},
        {"no checksum byte", "GAB: \"A\"", false},
        {"empty", "", false},
    };
    platform::takePostedMessages();
    for (const Case& c : cases) {
        EXPECT_EQ(NETWORK_checkChecksum(c.frame.c_str()), c.ok ? 1 : 0) << c.name;
        // A bad frame asks the main window to show the string in the LAN's status slot.
        const auto posted = platform::takePostedMessages();
        ASSERT_EQ(posted.size(), c.ok ? 0u : 1u) << c.name;
        if (!c.ok) {
            EXPECT_EQ(posted[0].message, uint32_t(QXM_STATUS_STRING));
            EXPECT_EQ(posted[0].lParam, QX_STATUS_SLOT_NETWORK);
            std::string text;
            // The message carries the number of a string table entry and not the text, so the
            // string is loaded before it is compared.
            ASSERT_TRUE(APP_loadString(unsigned(posted[0].wParam), text));
            EXPECT_EQ(text, "Network received bad checksum");
        }
    }
}

TEST(LanFrame, UnsealTakesAtMostAFrameAndStopsAtALonePrefix)
{
    // The 0x7F has only the checksum after it and so no byte to restore; it is left out of the
    // text.
    EXPECT_EQ(unsealed(std::string("ab\x7F") + char(0x80)), "ab");
    // An oversize frame is cut to 1023 bytes and loses a body byte, never overruns.
    const std::string big(3000, 'x');
    const std::string text = unsealed(big + "\x80");
    // The real checksum is byte 3001, far past the cut, so the last x kept is removed in its place
    // and 1022 remain.
    EXPECT_EQ(text.size(), LAN_MAX_FRAME - 1);
}

TEST(LanFrame, TokenizerFollowsTheWireRules)
{
    // The byte after a closing quote is used up as if it were a separator, so d is lost from def.
    // An octal escape stops after three digits, while \x1234 takes all four and keeps the low byte
    // 0x34, the character 4. An unknown escape such as \q gives the letter itself.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain message", "GAB: \"RUN\" \"\" \"hi there\"", {"GAB:", "RUN", "", "hi there"}},
        {"any white space", " A:\t\"x\"\r\n7\v\f8 ", {"A:", "x", "7", "8"}},
        {"quote inside a bare word", "W a\"b", {"W", "a\"b"}},
        {"byte glued to a closing quote is lost", "K \"abc\"def", {"K", "abc", "ef"}},
        {"octal escape of at most three digits", "K \"\\3511\"", {"K", "\xE9" "1"}},
        {"letter escapes", "K \"\\a\\b\\f\\n\\r\\t\\v\\q\\\\\\\"\"", {"K", "\a\b\f\n\r\t\vq\\\""}},
        {"hex escape takes every hex digit", "K \"\\x41\\x1234z\"", {"K", "A4z"}},
        {"decoded NUL ends the token", "K \"ab\\0cd\" next", {"K", "ab", "next"}},
        {"unterminated quote runs to the end", "K \"abc", {"K", "abc"}},
        {"empty text", "   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokens(c.text), c.expected) << c.name;
    // A backslash at the very end fails the whole message.
    EXPECT_TRUE(tokens("K \"abc\\").empty());
    // Tokens 32 onward are ignored.
    std::string many = "K:";
    for (int i = 1; i <= 40; ++i)
        many += " " + std::to_string(i);
    const auto table = tokens(many);
    // The text has 41 tokens. The first 31 are kept, and as "K:" is one of them the last number is
    // 30.
    ASSERT_EQ(table.size(), 31u);
    EXPECT_EQ(table.back(), "30");
}

TEST(LanFrame, NumbersReadAsAtoiWithoutOverflow)
{
    // Values out of range are clamped instead of wrapping. A negative number read as unsigned is
    // negated modulo 2^32, so -7 gives 4294967289, and -99999999999 is first held at UINT32_MAX
    // and then negated to 1. As a time, a negative number gives 0.
    struct Case {
        const char* text;
        int32_t i;
        uint32_t u;
        uint64_t t;
    } cases[] = {
        {"42", 42, 42, 42},
        {"  -7x", -7, 4294967289u, 0},
        {"abc", 0, 0, 0},
        {"99999999999", INT32_MAX, UINT32_MAX, 99999999999ull},
        {"-99999999999", INT32_MIN, 1u, 0},
        {"4000000000", INT32_MAX, 4000000000u, 4000000000ull},
        {"999999999999999999999999", INT32_MAX, UINT32_MAX, UINT64_MAX},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PROTOCOL_toInt(c.text), c.i) << c.text;
        EXPECT_EQ(PROTOCOL_toUInt(c.text), c.u) << c.text;
        EXPECT_EQ(PROTOCOL_toTime(c.text), c.t) << c.text;
    }
    // The size given to PROTOCOL_copyField counts characters without the NUL, so 5 needs a field
    // of 6.
    char field[6];
    PROTOCOL_copyField(field, 5, "ABCDEFGH");
    EXPECT_STREQ(field, "ABCDE");
}
