/*
 * Builds the byte strings of the keyer's commands and looks up its character codes. Each command
 * encoder works out one integer and passes it to MULTIKEYER_encodeCommand with a fixed number of
 * groups, which sets how many bits survive. An encoder with no valid command for its input returns
 * an empty vector. The character table is built at compile time, and nothing here keeps state
 * between calls.
 */
#include "keying/multikeyer/multikeyer_codes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr int kMkGroupBits = 5, kMkGroupMask = 0x1F;
constexpr int kMkSpeedGroups = 5, kMkWeightGroups = 2, kMkBufferedSpeedGroups = 2, kMkPttLeadGroups = 3;
constexpr int kMkConstantGroups = 4, kMkOneGroup = 1;
constexpr int kMkConstant = 0x1040;
constexpr int kMkBufferedSpeedLimit = 128, kMkBufferedSpeedBase = 0x300;
constexpr int kMkWeightLimit = 31, kMkPttLeadMax = 255, kMkPttLeadLow = 0x1F;
constexpr int kMkBandFirst = 1, kMkBandLast = 9, kMkBandRadio1 = 0x10; // "160" .. "10"

// Rounded down after the speed is held to the range: 20 WPM gives 117, and 60 counts as 50 and
// gives 46.
int mkUnitsOf(int wpm) { return MULTIKEYER_TIME_BASE / std::clamp(wpm, MULTIKEYER_MIN_WPM, MULTIKEYER_MAX_WPM); }

// Letters and digits: element i is bit i (1 a dah), one 1 bit above the last element.
constexpr uint8_t mkMorseCode(const char* elements)
{
    // ".-" sets bit 1 for the dah and bit 2 as the end mark, 2 + 4 = 6. Without the mark "." and
    // ".." would both be 0.
    int code = 0, i = 0;
    for (; elements[i]; ++i)
        if (elements[i] == '-')
            code |= 1 << i;
    return uint8_t(code | 1 << i);
}

constexpr const char* kMkLetters[26] = {".-", "-...", "-.-.", "-..", ".", "..-.", "--.", "....", "..", ".---",
                                      "-.-", ".-..", "--", "-.", "---", ".--.", "--.-", ".-.", "...", "-",
                                      "..-", "...-", ".--", "-..-", "-.--", "--.."};
constexpr const char* kMkDigits[10] = {"-----", ".----", "..---", "...--", "....-",
                                     ".....", "-....", "--...", "---..", "----."};

constexpr std::array<uint8_t, 128> mkBuildTable()
{
    // Starts all zero, so a character not set below has code 0.
    std::array<uint8_t, 128> t{};
    for (int i = 0; i < 26; ++i)
        t['A' + i] = t['a' + i] = mkMorseCode(kMkLetters[i]);
    for (int i = 0; i < 10; ++i)
        t['0' + i] = mkMorseCode(kMkDigits[i]);
    t[0x09] = 0x2A;
    t[0x1B] = 0x68;
    t['#'] = 0x2D;
    t['$'] = 0x68;
    t['\''] = 0x2A;
    t['+'] = 0x1A;
    t[','] = 0x73;
    t['-'] = 0x31;
    t['.'] = 0x6A;
    t['/'] = 0x29;
    t[':'] = 0x78;
    t[';'] = 0x55;
    t['?'] = 0x4C;
    t['@'] = 0x2A;
    t['['] = 0x68;
    t[']'] = 0x22;
    t['^'] = 0x01;
    t[0x7F] = 0x80;
    return t;
}

constexpr std::array<uint8_t, 128> kMkCharCodes = mkBuildTable();

struct MkProsign {
    char first, second, stands;
};
// Pairs are in capitals because the lookup raises its input first. `stands` needs an entry in the
// table above, since it is what gets keyed.
constexpr MkProsign kMkProsigns[] = {{'S', 'K', '['}, {'V', 'A', '['}, {'A', 'R', '@'}, {'A', 'S', ']'},
                                 {'A', 'A', '+'}, {'B', 'T', '-'}, {'K', 'N', '#'}};

} // namespace

MultiKeyerBytes MULTIKEYER_encodeCommand(uint8_t command, int value, int groups)
{
    MultiKeyerBytes out;
    out.reserve(size_t(groups) + 1);
    // For 44 in two groups, 44 & 31 = 12 gives 0xEC and 44 >> 5 = 1 gives 0xE1. Bits beyond the
    // last group are cut without notice, so the count must suit the value's range.
    for (int i = 0; i < groups; ++i, value >>= kMkGroupBits)
        out.push_back(uint8_t(MULTIKEYER_DATA + (value & kMkGroupMask)));
    out.push_back(command);
    return out;
}

MultiKeyerBytes MULTIKEYER_encodeSpeed(int wpm)
{
    const int t = mkUnitsOf(wpm);
    // Two fields in 25 bits: the low 8 bits of t above 4 * t in 17 bits. At 20 WPM t is 117 and 4
    // * t is 468, which gives F4 EE E0 F4 EE C2.
    const int value = ((t % 256) << 17) + ((4 * t) % (1 << 17));
    return MULTIKEYER_encodeCommand(MULTIKEYER_CMD_SPEED, value, kMkSpeedGroups);
}

MultiKeyerBytes MULTIKEYER_encodeWeight(int weight, int keyerWpm)
{
    const int t = MULTIKEYER_TIME_BASE / (keyerWpm ? keyerWpm : MULTIKEYER_DEFAULT_WPM);
    // Weight 27 at 20 WPM gives 117 * -3 / 30 = -11, then -44 after the factor 4, sent as F4 FE
    // C3. The limit keeps the value within -124 to 124, which fits two groups with its sign.
    const int d = std::clamp(t * (weight - MULTIKEYER_WEIGHT_NORMAL) / MULTIKEYER_WEIGHT_NORMAL, -kMkWeightLimit,
                             kMkWeightLimit);
    return MULTIKEYER_encodeCommand(MULTIKEYER_CMD_WEIGHT, int(int16_t(4 * d)), kMkWeightGroups);
}

MultiKeyerBytes MULTIKEYER_encodeBufferedSpeed(int wpm)
{
    const int t = mkUnitsOf(wpm);
    // 18 WPM is 130 units and is refused; 19 is 123 and goes out as 123 + 768 = 891, bytes FB FB
    // C4.
    if (t >= kMkBufferedSpeedLimit)
        return {};
    return MULTIKEYER_encodeCommand(MULTIKEYER_CMD_BUFFERED_SPEED, t + kMkBufferedSpeedBase, kMkBufferedSpeedGroups);
}

MultiKeyerBytes MULTIKEYER_encodePttLead(int delayMs)
{
    // 50 ms gives 100, and 100 * 128 + 31 = 12831 goes out as FF F0 EC CD. From 128 ms on the
    // value stays at 255, whose 32671 still fits three groups.
    const int p = std::clamp(2 * delayMs, 0, kMkPttLeadMax);
    return MULTIKEYER_encodeCommand(MULTIKEYER_CMD_PTT_LEAD, p * 128 + kMkPttLeadLow, kMkPttLeadGroups);
}

MultiKeyerBytes MULTIKEYER_encodeConstant()
{
    return MULTIKEYER_encodeCommand(MULTIKEYER_CMD_CONSTANT, kMkConstant, kMkConstantGroups);
}

MultiKeyerBytes MULTIKEYER_encodeBandOutput(int radio, int band)
{
    if (band < kMkBandFirst || band > kMkBandLast)
        return {};
    // Band 5 becomes 0xF5 for radio 0 and 0xE5 for radio 1.
    return MULTIKEYER_encodeCommand(MULTIKEYER_CMD_BAND_OUTPUT, band + (radio == 0 ? kMkBandRadio1 : 0), kMkOneGroup);
}

MultiKeyerBytes MULTIKEYER_encodeMode(int modeBits)
{
    return MULTIKEYER_encodeCommand(MULTIKEYER_CMD_MODE, modeBits, kMkOneGroup);
}

int MULTIKEYER_modeBits(int autoLetterSpace, int headphoneSplit, int txRadio, int sidetonePaddles, int sidetoneSent)
{
    // Radio 0 with both sidetones on and the rest off gives 4 + 2 + 1 = 7, sent as E7 C6.
    return (autoLetterSpace ? MULTIKEYER_MODE_AUTO_LETTER_SPACE : 0) |
           (headphoneSplit ? MULTIKEYER_MODE_HEADPHONE_SPLIT : 0) | (txRadio == 0 ? MULTIKEYER_MODE_TX_RADIO1 : 0) |
           (sidetonePaddles ? MULTIKEYER_MODE_SIDETONE_PADDLES : 0) |
           (sidetoneSent ? MULTIKEYER_MODE_SIDETONE_SENT : 0);
}

uint8_t MULTIKEYER_charCode(unsigned char c) { return kMkCharCodes[c & 0x7F]; }

char MULTIKEYER_prosignOf(char first, char second)
{
    // The casts matter: toupper is undefined for a negative char.
    const char a = char(std::toupper((unsigned char)first)), b = char(std::toupper((unsigned char)second));
    for (const MkProsign& p : kMkProsigns)
        if (p.first == a && p.second == b)
            return p.stands;
    return 0;
}
