/*
 * Builds and reads EZMaster frames without keeping state between calls. The link passes the front
 * of its received stream to the cutter, which finds the bounds of the content, and hands control
 * content on to the reply parser. Outgoing content goes through the frame builder. The small
 * lookups and the settings-line parser translate between stored channel settings and the device's
 * codes.
 */
#include "control/so2r/ezmaster_frames.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kEzChannels[] = {EZ_CHANNEL_CONTROL, EZ_CHANNEL_WINKEY, EZ_CHANNEL_RADIO_A,
                                 EZ_CHANNEL_RADIO_B, EZ_CHANNEL_RS232,  EZ_CHANNEL_COM};
constexpr uint8_t kEzDataChannels[EZ_DATA_CHANNELS] = {EZ_CHANNEL_RADIO_A, EZ_CHANNEL_RADIO_B, EZ_CHANNEL_RS232,
                                                     EZ_CHANNEL_COM};
// Indexed by data channel - 1, in step with kEzDataChannels: channel 1 takes 62, channel 4 takes
// 60.
constexpr uint8_t kEzSerialCommands[EZ_DATA_CHANNELS] = {62, 63, 61, 60};

bool ezIsHeader(const uint8_t* b, uint8_t channel)
{
    return b[0] == channel && b[1] == EZ_FRAME_MARK && b[2] == channel && b[3] == EZ_FRAME_MARK;
}

bool ezIsTrailer(const uint8_t* b, uint8_t channel)
{
    return b[0] == EZ_FRAME_MARK && b[1] == channel && b[2] == EZ_FRAME_MARK && b[3] == channel;
}

} // namespace

uint8_t EZMASTER_dataChannelByte(int channel)
{
    return channel >= 1 && channel <= EZ_DATA_CHANNELS ? kEzDataChannels[channel - 1] : 0;
}

int EZMASTER_dataChannelOf(uint8_t channelByte)
{
    for (int i = 0; i < EZ_DATA_CHANNELS; ++i)
        if (kEzDataChannels[i] == channelByte)
            return i + 1;
    return 0;
}

uint8_t EZMASTER_serialCommandOf(int channel)
{
    return channel >= 1 && channel <= EZ_DATA_CHANNELS ? kEzSerialCommands[channel - 1] : 0;
}

int EZMASTER_deviceParity(int storedParity)
{
    if (storedParity == 1)
        return 2;
    if (storedParity == 2)
        return 1;
    return storedParity;
}

// Appends without clearing out. The frame is n + 9 bytes long: content 05 31 on channel FF becomes
// FF F8 FF F8 05 31 F8 FF F8 FF.
void EZMASTER_buildFrame(uint8_t channel, uint8_t first, const uint8_t* rest, int n, std::vector<uint8_t>& out)
{
    out.insert(out.end(), {channel, EZ_FRAME_MARK, channel, EZ_FRAME_MARK, first});
    if (rest && n > 0)
        out.insert(out.end(), rest, rest + n);
    out.insert(out.end(), {EZ_FRAME_MARK, channel, EZ_FRAME_MARK, channel});
}

tagEZ_CUT EZMASTER_cutFrame(const uint8_t* bytes, int n)
{
    tagEZ_CUT cut;
    // Eight bytes or fewer cannot hold a frame with content, so the answer is EZCUT_WAIT.
    if (!bytes || n <= EZ_FRAME_HEADER + EZ_FRAME_TRAILER)
        return cut;
    for (uint8_t channel : kEzChannels) {
        if (!ezIsHeader(bytes, channel))
            continue;
        // The first matching trailer wins. With two content bytes it is found at 6, so
        // contentLength is 2 and consumed is 10.
        for (int at = EZ_FRAME_HEADER; at + EZ_FRAME_TRAILER <= n; ++at)
            if (ezIsTrailer(bytes + at, channel)) {
                cut.result = EZCUT_FRAME;
                cut.channel = channel;
                cut.contentStart = EZ_FRAME_HEADER;
                cut.contentLength = at - EZ_FRAME_HEADER;
                cut.consumed = at + EZ_FRAME_TRAILER;
                return cut;
            }
        return cut; // the trailer has not come yet
    }
    cut.result = EZCUT_SKIP;
    return cut;
}

tagEZ_REPLY EZMASTER_parseControlReply(const uint8_t* content, int n)
{
    tagEZ_REPLY reply;
    if (!content || n < 1)
        return reply;
    reply.code = content[0];
    const uint8_t* data = content + 1;
    const int count = n - 1;
    switch (reply.code) {
    case EZ_REPLY_VERSION: {
        // Longer text is cut to six characters, which leaves room for the closing zero; a reply
        // without text gives an empty version.
        const int length = count < EZ_VERSION_MAX ? count : EZ_VERSION_MAX;
        std::memcpy(reply.version, data, size_t(length > 0 ? length : 0));
        reply.version[length > 0 ? length : 0] = 0;
        reply.hasVersion = true;
        break;
    }
    case EZ_REPLY_EVENT:
        reply.toggleRadio = count >= 1 && data[0] == EZ_EVENT_TOGGLE_RADIO;
        break;
    case EZ_REPLY_TRANSMIT:
        // A short reply carries no flag: taking a byte past it would read stale data.
        if (count >= 2) {
            reply.hasTransmit = true;
            reply.transmitting = data[1] != 0;
        }
        break;
    case EZ_REPLY_SELECTED:
        if (count >= 1) {
            reply.hasSelected = true;
            reply.selected = data[0] ? 1 : 0;
        }
        break;
    case EZ_REPLY_FOOTSWITCH:
        if (count >= 1) {
            reply.hasFootSwitch = true;
            reply.footSwitch = data[0] != 0;
        }
        break;
    default: break;
    }
    return reply;
}

tagEZ_CHANNEL_SERIAL EZMASTER_parseChannelLine(const char* text, int defaultChannel)
{
    tagEZ_CHANNEL_SERIAL line;
    line.channel = defaultChannel;
    if (!text)
        return line;
    int v[5];
    char extra = 0;
    // The sixth conversion catches surplus text: "9600 8 0 0" converts four items and "4 1 0 0 2
    // x" six, so both keep the defaults, while trailing blanks still give five.
    if (std::sscanf(text, "%d %d %d %d %d %c", &v[0], &v[1], &v[2], &v[3], &v[4], &extra) == 5) {
        line.speed = v[0];
        line.bits = v[1];
        line.parity = v[2];
        line.stop = v[3];
        line.channel = v[4];
    }
    return line;
}
