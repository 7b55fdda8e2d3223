// The EZMaster's wire format, over plain byte buffers: frame building, cutting whole frames
// out of a received stream, the control replies, the serial-channel commands and the
// settings line of a data channel. No port, no thread, no state: the link module
// (ezmaster_link.h) and its fuzz target call these.
//
// A frame is: channel, F8, channel, F8, content (at least one byte), F8, channel, F8,
// channel. Nothing in the content is escaped: a content holding its channel's trailer
// ends the frame there.
#pragma once
#include <cstdint>
#include <vector>

// Channel bytes.
enum : uint8_t {
    EZ_CHANNEL_CONTROL = 0xFF,
    EZ_CHANNEL_WINKEY = 0xFE,
    EZ_CHANNEL_RADIO_A = 0xFC, // data channel 1
    EZ_CHANNEL_RADIO_B = 0xFD, // data channel 2
    EZ_CHANNEL_RS232 = 0xFB,   // data channel 3
    EZ_CHANNEL_COM = 0xFA,     // data channel 4
};
constexpr uint8_t EZ_FRAME_MARK = 0xF8;
constexpr int EZ_FRAME_HEADER = 4, EZ_FRAME_TRAILER = 4;
constexpr int EZ_DATA_CHANNELS = 4;

// Control commands.
enum : uint8_t {
    EZ_CMD_VERSION = 5,
    EZ_CMD_SELECT_RADIO = 20,
    EZ_CMD_DVK_MESSAGE = 30,
    EZ_CMD_DVK_STOP = 31,
    EZ_CMD_BAND_OUTPUTS = 40,
    EZ_CMD_RX_RADIO = 50,
    EZ_CMD_STEREO = 51,
    EZ_CMD_HEADPHONE_LATCH = 53,
    EZ_CMD_AUDIO_ROUTING = 55,
    EZ_CMD_SERIAL_CHANNEL4 = 60, // then channel 3, 1, 2
    EZ_CMD_WINKEY_66 = 66,
    EZ_CMD_WINKEY_68 = 68,
    EZ_CMD_WINKEY_71 = 71,
    EZ_CMD_LINK_74 = 74,
    EZ_CMD_WINKEY_112 = 112,
};

// Control replies (first content byte).
enum : uint8_t {
    EZ_REPLY_VERSION = 5,
    EZ_REPLY_EVENT = 9,
    EZ_REPLY_TRANSMIT = 15,
    EZ_REPLY_SELECTED = 20,
    EZ_REPLY_FOOTSWITCH = 21,
};
constexpr uint8_t EZ_EVENT_TOGGLE_RADIO = 7;
constexpr int EZ_VERSION_MAX = 6;

// The channel byte of data channel 1..4; 0 for another number.
uint8_t EZMASTER_dataChannelByte(int channel);
// The data channel 1..4 of a channel byte; 0 for another byte.
int EZMASTER_dataChannelOf(uint8_t channelByte);
// The serial-parameters command of data channel 1..4 (63/62 for 2/1, 61 for 3, 60 for 4).
uint8_t EZMASTER_serialCommandOf(int channel);
// The parity code the device takes for the stored one: even and odd are swapped.
int EZMASTER_deviceParity(int storedParity);

// One frame: header, first, rest[0..n), trailer, appended to out.
void EZMASTER_buildFrame(uint8_t channel, uint8_t first, const uint8_t* rest, int n, std::vector<uint8_t>& out);

// What the front of a received stream holds.
enum EzCut : int {
    EZCUT_WAIT = 0,  // a header lines up but its trailer has not arrived, or too few bytes
    EZCUT_FRAME = 1, // a whole frame: channel, content [contentStart, contentStart+contentLength), consumed
    EZCUT_SKIP = 2,  // no header at the front: drop one byte
};
struct tagEZ_CUT {
    int result = EZCUT_WAIT;
    uint8_t channel = 0;
    int contentStart = 0, contentLength = 0, consumed = 0;
};
// Looks at bytes[0..n) (the caller limits n to what it looks at) and says what is at the front.
tagEZ_CUT EZMASTER_cutFrame(const uint8_t* bytes, int n);

// A control reply, parsed. Fields a reply does not carry stay as they are.
struct tagEZ_REPLY {
    uint8_t code = 0;
    bool hasVersion = false;
    char version[EZ_VERSION_MAX + 1] = {};
    bool toggleRadio = false;
    bool hasTransmit = false, transmitting = false;
    bool hasSelected = false;
    int selected = 0;
    bool hasFootSwitch = false, footSwitch = false;
};
tagEZ_REPLY EZMASTER_parseControlReply(const uint8_t* content, int n);

// The settings line of a data-channel entry ("%d %d %d %d %d" = speed bits parity stop
// channel); a line that is not exactly five integers gives the defaults with the
// entry's default channel.
struct tagEZ_CHANNEL_SERIAL {
    int speed = 4, bits = 1, parity = 0, stop = 0, channel = 1;
};
tagEZ_CHANNEL_SERIAL EZMASTER_parseChannelLine(const char* text, int defaultChannel);
