/*
 * Checks small text and value helpers, mostly through tables of inputs and expected results. Some
 * helpers change a string or buffer in place, others fill one supplied by the caller or only
 * return a verdict, so the tests work on local copies. The later cases turn to limits: how far a
 * search may read, and how a fixed-width field is filled.
 */
#include "foundation/fixed_field.h"
#include "foundation/text_utils.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(TextUtils, GroupThousands)
{
    // Only the digits before the first other character are grouped, in threes from the right. "12
    // 345 pts" starts with the short run 12 and stays as it is, so text that is already grouped
    // gains no further blanks.
    const char* cases[][2] = {
        {"999", "999"}, {"1000", "1 000"}, {"1234567", "1 234 567"}, {"12345.67", "12 345.67"},
        {"1234 pts", "1 234 pts"}, {"12 345 pts", "12 345 pts"}, {"", ""}, {"123456.7.8", "123 456.7.8"},
    };
    for (const auto& c : cases) {
        std::string text = c[0];
        TOOLS_groupThousands(text);
        EXPECT_EQ(text, c[1]) << c[0];
    }
}

TEST(TextUtils, Callsigns)
{
    // A known ending or a single digit behind the slash is removed. An unknown one such as /X
    // stays, and so does a prefix, because the part behind its slash is the call itself.
    const char* suffixes[][2] = {
        {"QQ1XYZ/P", "QQ1XYZ"}, {"QQ2AB/7", "QQ2AB"}, {"QQ1XYZ/QRP", "QQ1XYZ"}, {"QQ1XYZ/MM", "QQ1XYZ"},
        {"QQ/QQ1XYZ", "QQ/QQ1XYZ"}, {"QQ1XYZ/AM", "QQ1XYZ"}, {"QQ1XYZ", "QQ1XYZ"}, {"QQ1XYZ/X", "QQ1XYZ/X"},
    };
    for (const auto& c : suffixes) {
        char out[32];
        EXPECT_STREQ(TOOLS_removeCallsignSuffix(out, c[0]), c[1]) << c[0];
    }
    // A digit has to stand inside the call: "5QXYZ" has one only in front and "QXYZ5" only at the
    // end, but "5Q1XYZ" passes. Two slashes are allowed, three are not, and no part between
    // slashes may be empty.
    const struct {
        const char* call;
        int valid;
    } calls[] = {
        {"QQ1XYZ", 1}, {"5QXYZ", 0}, {"QXYZ5", 0}, {"QQ1/XYZ", 1}, {"QQ1//XYZ", 0}, {"QQ1XYZ/", 0},
        {"QQ1.XY", 0}, {"QXY", 0}, {"Q1", 0}, {"5Q1XYZ", 1}, {"QQ/QQ1XYZ/P", 1}, {"Q/Q/Q1XYZ/P", 0}, {"QQ1?", 0},
    };
    for (const auto& c : calls)
        EXPECT_EQ(TOOLS_isCallsign(c.call), c.valid) << c.call;
    EXPECT_EQ(TOOLS_isMaritimeMobile("QQ1XYZ/mm"), 1);
    // A suffix with no call before it does not count.
    EXPECT_EQ(TOOLS_isMaritimeMobile("/MM"), 0);
    EXPECT_EQ(TOOLS_isMobile("QQ1XYZ/M"), 1);
    EXPECT_EQ(TOOLS_isMobile("/M"), 0);
    EXPECT_EQ(TOOLS_isPrecedence('Q'), 1);
    EXPECT_EQ(TOOLS_isPrecedence('q'), 0);
    // A strchr search through a list of letters would find its terminator and accept this
    // character.
    EXPECT_EQ(TOOLS_isPrecedence('\0'), 0);
}

TEST(TextUtils, CharacterClasses)
{
    EXPECT_EQ(TOOLS_isAlphabetic("Abc"), 1);
    EXPECT_EQ(TOOLS_isAlphabetic(""), 1);
    EXPECT_EQ(TOOLS_isAlphabetic("ab1"), 0);
    EXPECT_EQ(TOOLS_isNumber("12 3", 0), 0);
    // The second argument allows blanks among the digits.
    EXPECT_EQ(TOOLS_isNumber("12 3", 1), 1);
    EXPECT_EQ(TOOLS_isNumber("", 0), 1);
    // The decimal check accepts digits with at most one point, so a lone "." passes. The float
    // check needs a real number, but takes a sign and an exponent. Both refuse empty text and a
    // leading blank.
    const struct {
        const char* text;
        int decimal, floating;
    } cases[] = {
        {"12.5", 1, 1}, {"1.2.3", 0, 0}, {"", 0, 0}, {".", 1, 0}, {"-1.5", 0, 1}, {" 1.5", 0, 0}, {"1e3", 0, 1},
        {"1,5", 0, 0}, {"12", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TOOLS_isDecimalNumber(c.text), c.decimal) << c.text;
        EXPECT_EQ(TOOLS_isFloatNumber(c.text), c.floating) << c.text;
    }
    EXPECT_EQ(TOOLS_isFloatNumber(nullptr), 0);
}

TEST(TextUtils, Utf8DetectionAndConversion)
{
    // Plain ASCII gives 0, as it has no multi-byte sequence. One bad byte spoils the whole text,
    // even after a good sequence, and so does a sequence cut short at the end.
    const struct {
        const char* bytes;
        int utf8;
    } cases[] = {
        {"plain", 0}, {"F6\xC3\xA9", 1}, {"\xE2\x82\xAC 5", 1}, {"\xF0\x9F\x98\x80", 1}, {"F6\xE9", 0},
        {"\xC3", 0}, {"\xC3\xA9\xE9", 0}, {"\xE2\x82", 0}, {"\xF8\x80\x80\x80\x80", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOOLS_isUtf8(c.bytes, int(std::strlen(c.bytes))), c.utf8) << c.bytes;

    char text[32] = "F6\xC3\xA9 \xE2\x82\xAC";
    TOOLS_utf8ToAnsi(text, sizeof text);
    // Two bytes become E9 and three become 80, the euro sign in Windows-1252, so the result is
    // shorter than the input and fits the same buffer.
    EXPECT_STREQ(text, "F6\xE9 \x80");
    char latin[32] = "F6\xE9";
    TOOLS_utf8ToAnsi(latin, sizeof latin);
    EXPECT_STREQ(latin, "F6\xE9"); // not UTF-8: untouched
}

TEST(TextUtils, BuffersAndQuotes)
{
    char text[32] = "abc   ";
    TOOLS_trimTrailingBlanks(text);
    EXPECT_STREQ(text, "abc");
    EXPECT_STREQ(TOOLS_truncate(text, 2), "ab");
    // The text already has only two characters, and a larger limit leaves it alone.
    EXPECT_STREQ(TOOLS_truncate(text, 5), "ab");

    const char data[] = "abcabd";
    // The search has to get past "abc" at 0, which shares two characters with the pattern.
    EXPECT_EQ(TOOLS_findBytes(data, "abd", 6, 3), data + 3);
    EXPECT_EQ(TOOLS_findBytes(data, "abd", 5, 3), nullptr); // would need a byte past the data
    EXPECT_EQ(TOOLS_findBytes(data, "a", 0, 1), nullptr);
    // An empty pattern finds nothing, unlike with strstr, which would return the start.
    EXPECT_EQ(TOOLS_findBytes(data, "a", 6, 0), nullptr);

    const char* quotes[][2] = {{"\"hi\"", "\\\"hi\\\""}, {"\"", "\\\""}, {"hi\"", "hi\\\""}, {"hi", "hi"}, {"", ""}};
    for (const auto& c : quotes) {
        std::string escaped = c[0];
        TOOLS_escapeQuotes(escaped);
        EXPECT_EQ(escaped, c[1]) << c[0];
        // Unescaping must give back the original, including a quote at either end.
        TOOLS_unescapeQuotes(escaped);
        EXPECT_EQ(escaped, c[0]) << c[0];
    }
}

TEST(TextUtils, Values)
{
    EXPECT_EQ(TOOLS_getShadedColor(0xFFFFFF), 0xDFDFDFu);
    EXPECT_EQ(TOOLS_getShadedColor(0x000000), 0x202020u);
    // Each channel moves by 0x20 towards the middle: 0x80 still goes up to 0xA0, while 0x81 goes
    // down to 0x61.
    EXPECT_EQ(TOOLS_getShadedColor(0x800081), 0xA02061u);
    // Results lie in 0 to 359. For -725 the C++ remainder is -5, which needs another 360 to become
    // 355.
    const int azimuths[][2] = {{-1, 359}, {360, 0}, {725, 5}, {0, 0}, {-725, 355}};
    for (const auto& a : azimuths)
        EXPECT_EQ(TOOLS_normalizeAzimuth(a[0]), a[1]) << a[0];
    std::string bits;
    TOOLS_formatBits(0xA5, 8, bits);
    EXPECT_EQ(bits, "10100101");
    // 0x18001 has 17 bits; the count of 16 drops the top one. The string is replaced, not appended
    // to.
    TOOLS_formatBits(0x18001, 16, bits);
    EXPECT_EQ(bits, "1000000000000001");
}

// A record field is written whole: text cut to width-1, terminated, the rest zeros, whatever
// the field held before; the source is read no further than the field can take.
TEST(TextUtils, CopyField)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"DL1ABC", "DL1ABC"}, {"DL1ABCDE", "DL1ABCDE"}, {"DL1ABCDEF", "DL1ABCDE"}, {"", ""}, {nullptr, ""},
    };
    for (const Case& c : cases) {
        // Room for eight characters and the terminator, so "DL1ABCDE" just fits and a ninth
        // character is cut.
        char field[9];
        // The filler makes any byte the copy fails to write visible in the loop below.
        std::memset(field, 'x', sizeof field);
        TOOLS_copyField(field, c.text);
        const size_t length = std::strlen(c.expected);
        EXPECT_EQ(std::string(field, length), c.expected) << (c.text ? c.text : "(null)");
        for (size_t i = length; i < sizeof field; ++i)
            EXPECT_EQ(field[i], '\0') << (c.text ? c.text : "(null)") << " byte " << i;
    }

    // An unterminated source as wide as the text part of the field, and a copy behind a kept
    // prefix (a report before the received exchange).
    const char source[5] = {'1', '4', 'A', 'B', 'C'};
    char rcvd[8];
    std::memset(rcvd, 'x', sizeof rcvd);
    std::memcpy(rcvd, "59", 2);
    // A pointer carries no array size, so the width is passed: 6 bytes remain behind "59", which
    // allows 5 characters. Reading a sixth would leave source, which has no terminator.
    TOOLS_copyField(rcvd + 2, sizeof rcvd - 2, source);
    // The explicit length of 8 brings the terminator into the comparison.
    EXPECT_EQ(std::string(rcvd, sizeof rcvd), std::string("5914ABC\0", 8));
}
