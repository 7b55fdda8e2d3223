// The Multi-Keyer's command language as bytes: values cut into 5-bit data groups (0xE0 +
// group, least significant first) followed by a command byte, the keyer's timing units
// (2340 / WPM), its mode bits and its character codes. Pure functions: the link and the
// send thread (multikeyer.h) put these bytes on the modem lines.
#pragma once
#include <cstdint>
#include <vector>

using MultiKeyerBytes = std::vector<uint8_t>;

// Command bytes.
enum : uint8_t {
    MULTIKEYER_CMD_ABORT = 0xC0,
    MULTIKEYER_CMD_HEADPHONE_LATCH = 0xC1,
    MULTIKEYER_CMD_SPEED = 0xC2,
    MULTIKEYER_CMD_WEIGHT = 0xC3,
    MULTIKEYER_CMD_BUFFERED_SPEED = 0xC4,
    MULTIKEYER_CMD_MESSAGE_START = 0xC5,
    MULTIKEYER_CMD_MODE = 0xC6,
    MULTIKEYER_CMD_BAND_OUTPUT = 0xC7,
    MULTIKEYER_CMD_PTT_ON = 0xC8,
    MULTIKEYER_CMD_PTT_OFF = 0xC9,
    MULTIKEYER_CMD_CONSTANT = 0xCA,
    MULTIKEYER_CMD_PTT_LEAD = 0xCD,
    MULTIKEYER_CMD_SWITCH = 0xCE,
    MULTIKEYER_CMD_UNLATCHED_START = 0xCF,
};
constexpr uint8_t MULTIKEYER_DATA = 0xE0; // a data byte is 0xE0 + a 5-bit group
constexpr uint8_t MULTIKEYER_GROUP_TOGGLE = 0x08, MULTIKEYER_GROUP_TUNE = 0x10;

// Mode bits (command 0xC6).
enum : int {
    MULTIKEYER_MODE_SIDETONE_SENT = 0x01,
    MULTIKEYER_MODE_SIDETONE_PADDLES = 0x02,
    MULTIKEYER_MODE_TX_RADIO1 = 0x04,
    MULTIKEYER_MODE_HEADPHONE_SPLIT = 0x08,
    MULTIKEYER_MODE_AUTO_LETTER_SPACE = 0x10,
};

// The keyer counts element time in units of 2340 / WPM; it takes 7 to 50 WPM.
constexpr int MULTIKEYER_TIME_BASE = 2340;
constexpr int MULTIKEYER_MIN_WPM = 7, MULTIKEYER_MAX_WPM = 50;
constexpr int MULTIKEYER_DEFAULT_WPM = 20; // stands in for a speed of 0
constexpr int MULTIKEYER_WEIGHT_NORMAL = 30;

// `groups` data bytes of `value` (arithmetic shifts, so a negative value keeps its sign
// bits), then the command byte.
MultiKeyerBytes MULTIKEYER_encodeCommand(uint8_t command, int value = 0, int groups = 0);
// Speed (0xC2) of the WPM, held to 7..50.
MultiKeyerBytes MULTIKEYER_encodeSpeed(int wpm);
// Weight (0xC3): dit/dah ratio x10 at the keyer's speed (0 stands for 20 WPM).
MultiKeyerBytes MULTIKEYER_encodeWeight(int weight, int keyerWpm);
// Speed change inside a message (0xC4); empty when the keyer cannot take it (below 19 WPM).
MultiKeyerBytes MULTIKEYER_encodeBufferedSpeed(int wpm);
// PTT lead time (0xCD) of the PTT ON delay in ms.
MultiKeyerBytes MULTIKEYER_encodePttLead(int delayMs);
// The constant sent at start (0xCA).
MultiKeyerBytes MULTIKEYER_encodeConstant();
// Band output of radio index 0 or 1 (0xC7); empty for bands other than "160" to "10".
MultiKeyerBytes MULTIKEYER_encodeBandOutput(int radio, int band);
// Mode byte (0xC6).
MultiKeyerBytes MULTIKEYER_encodeMode(int modeBits);
// The sidetone flags are on unless their setting says "yes" (see multikeyer.h).
int MULTIKEYER_modeBits(int autoLetterSpace, int headphoneSplit, int txRadio, int sidetonePaddles,
                        int sidetoneSent);

// The keyer's byte for a character (its low seven bits index the table); 0 for none.
uint8_t MULTIKEYER_charCode(unsigned char c);
// The character an "&" pair stands for ("KN" is "#"), 0 when the pair is none of them.
char MULTIKEYER_prosignOf(char first, char second);
