// The EZMaster's wire format over byte buffers: frames built byte for byte, frames cut from
// a stream (split, garbage before a header, two in one read, a trailer inside the content),
// the control replies (short ones too), the entry lines and the parity exchange.
#include "control/so2r/ezmaster_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The separator depends on whether out is still empty, so the first byte gets no leading blank and
// an empty buffer gives an empty string.
std::string hex(const Bytes& b)
{
    std::string out;
    // Room for the longest piece, a blank, two digits and the closing zero.
    char t[4];
    for (uint8_t x : b) {
        std::snprintf(t, sizeof t, out.empty() ? "%02X" : " %02X", x);
        out += t;
    }
    return out;
}

} // namespace

// The layout checked here is channel, F8, channel, F8, then the content, then F8, channel, F8,
// channel. The first content byte is passed on its own and the remaining ones as pointer and
// count, so null with 0 gives a one-byte content and a frame of 4 + 1 + 4 = 9 bytes.
TEST(EzmasterFrames, FramesAreBuiltByteForByte)
{
    Bytes out;
    EZMASTER_buildFrame(0xFF, 5, nullptr, 0, out);
    EXPECT_EQ(hex(out), "FF F8 FF F8 05 F8 FF F8 FF");
    // Needed because the builder adds to what the buffer already holds; the next comparison
    // expects the second frame alone.
    out.clear();
    const uint8_t rest[] = {0x00, 0x04, 0x55};
    EZMASTER_buildFrame(0xFE, 0x02, rest, 3, out);
    EXPECT_EQ(hex(out), "FE F8 FE F8 02 00 04 55 F8 FE F8 FE");
    // Appends: two frames in one buffer.
    EZMASTER_buildFrame(0xFA, 'A', nullptr, 0, out);
    EXPECT_EQ(hex(out), "FE F8 FE F8 02 00 04 55 F8 FE F8 FE FA F8 FA F8 41 F8 FA F8 FA");
}

TEST(EzmasterFrames, TheStreamIsCutIntoFrames)
{
    struct Case {
        Bytes stream;
        int result, channel, contentLength, consumed;
    };
    // For a whole frame, consumed is the content plus four bytes on each side: "FA;" gives 4 + 3 +
    // 4 = 11. Bytes after the trailer are not counted, so the row with nine bytes and an empty
    // content consumes 8.
    const Case cases[] = {
        {{0xFC, 0xF8, 0xFC, 0xF8, 'F', 'A', ';', 0xF8, 0xFC, 0xF8, 0xFC}, EZCUT_FRAME, 0xFC, 3, 11},
        // The trailer has not come yet, or too few bytes to tell.
        {{0xFC, 0xF8, 0xFC, 0xF8, 'F', 'A', ';', 0xF8, 0xFC, 0xF8}, EZCUT_WAIT, 0, 0, 0},
        {{0xFC, 0xF8, 0xFC, 0xF8, 'F', 0xF8, 0xFC, 0xF8}, EZCUT_WAIT, 0, 0, 0},
        // Garbage, a header of another channel's trailer, a half header.
        {{'x', 0xFC, 0xF8, 0xFC, 0xF8, 'F', 0xF8, 0xFC, 0xF8, 0xFC}, EZCUT_SKIP, 0, 0, 0},
        {{0xFC, 0xF8, 0xFD, 0xF8, 'F', 0xF8, 0xFC, 0xF8, 0xFC}, EZCUT_SKIP, 0, 0, 0},
        // A content holding its trailer ends the frame there; another channel's does not.
        {{0xFB, 0xF8, 0xFB, 0xF8, 1, 0xF8, 0xFB, 0xF8, 0xFB, 2, 0xF8, 0xFB, 0xF8, 0xFB}, EZCUT_FRAME, 0xFB, 1, 9},
        {{0xFB, 0xF8, 0xFB, 0xF8, 1, 0xF8, 0xFA, 0xF8, 0xFA, 2, 0xF8, 0xFB, 0xF8, 0xFB}, EZCUT_FRAME, 0xFB, 6, 14},
        // An empty content, followed by one more byte.
        {{0xFE, 0xF8, 0xFE, 0xF8, 0xF8, 0xFE, 0xF8, 0xFE, 0x00}, EZCUT_FRAME, 0xFE, 0, 8},
        // Every channel byte.
        {{0xFF, 0xF8, 0xFF, 0xF8, 20, 1, 0xF8, 0xFF, 0xF8, 0xFF}, EZCUT_FRAME, 0xFF, 2, 10},
        {{0xFD, 0xF8, 0xFD, 0xF8, 20, 0xF8, 0xFD, 0xF8, 0xFD}, EZCUT_FRAME, 0xFD, 1, 9},
        {{0xFA, 0xF8, 0xFA, 0xF8, 20, 0xF8, 0xFA, 0xF8, 0xFA}, EZCUT_FRAME, 0xFA, 1, 9},
        {{0xF9, 0xF8, 0xF9, 0xF8, 20, 0xF8, 0xF9, 0xF8, 0xF9}, EZCUT_SKIP, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const tagEZ_CUT cut = EZMASTER_cutFrame(c.stream.data(), int(c.stream.size()));
        EXPECT_EQ(cut.result, c.result) << hex(c.stream);
        // The zeros in the wait and skip rows are fillers; only the result counts there.
        if (c.result != EZCUT_FRAME)
            continue;
        EXPECT_EQ(cut.channel, c.channel) << hex(c.stream);
        EXPECT_EQ(cut.contentStart, 4);
        EXPECT_EQ(cut.contentLength, c.contentLength) << hex(c.stream);
        EXPECT_EQ(cut.consumed, c.consumed) << hex(c.stream);
    }
    // A null buffer means wait, even with a positive length.
    EXPECT_EQ(EZMASTER_cutFrame(nullptr, 20).result, EZCUT_WAIT);
}

TEST(EzmasterFrames, ControlRepliesAreParsedAndShortOnesCarryNothing)
{
    // The bytes die when the lambda returns, so the version text compared afterwards must not
    // point into them.
    auto parse = [](Bytes b) { return EZMASTER_parseControlReply(b.data(), int(b.size())); };
    // Eight characters follow the code, and only the first six are kept.
    tagEZ_REPLY r = parse({5, 'E', 'Z', 'M', '1', '.', '2', '3', '4'});
    EXPECT_TRUE(r.hasVersion);
    EXPECT_STREQ(r.version, "EZM1.2");
    // Unlike codes 15, 20 and 21, a version reply without data still counts as received, with an
    // empty text.
    r = parse({5});
    EXPECT_TRUE(r.hasVersion);
    EXPECT_STREQ(r.version, "");
    // Only the data value 7 asks for the toggle.
    EXPECT_TRUE(parse({9, 7}).toggleRadio);
    EXPECT_FALSE(parse({9, 6}).toggleRadio);
    EXPECT_FALSE(parse({9}).toggleRadio);
    r = parse({15, 0, 1});
    EXPECT_TRUE(r.hasTransmit);
    EXPECT_TRUE(r.transmitting);
    EXPECT_FALSE(parse({15, 1, 0}).transmitting);
    EXPECT_FALSE(parse({15, 1}).hasTransmit) << "the flag is the second data byte";
    // A non-zero selection is reduced to radio index 1, so 5 gives 1.
    r = parse({20, 5});
    EXPECT_TRUE(r.hasSelected);
    EXPECT_EQ(r.selected, 1);
    EXPECT_EQ(parse({20, 0}).selected, 0);
    EXPECT_FALSE(parse({20}).hasSelected);
    EXPECT_TRUE(parse({21, 1}).footSwitch);
    EXPECT_FALSE(parse({21}).hasFootSwitch);
    // An unknown code sets none of the flags, even with data behind it.
    r = parse({99, 1, 2});
    EXPECT_FALSE(r.hasVersion || r.toggleRadio || r.hasTransmit || r.hasSelected || r.hasFootSwitch);
    EXPECT_EQ(EZMASTER_parseControlReply(nullptr, 0).code, 0);
}

TEST(EzmasterFrames, EntryLinesChannelsAndParity)
{
    struct Case {
        const char* text;
        int defaultChannel;
        int speed, bits, parity, stop, channel;
    };
    // A line counts only as a whole: four numbers, six numbers or five words give 4 1 0 0 on the
    // default channel, and nothing of the text is kept.
    for (const Case& c : {Case{"6 0 1 1 4", 1, 6, 0, 1, 1, 4}, Case{"9600 8 0 0", 2, 4, 1, 0, 0, 2},
                          Case{"1 2 3 4", 3, 4, 1, 0, 0, 3}, Case{"1 2 3 4 5 6", 1, 4, 1, 0, 0, 1},
                          Case{"", 3, 4, 1, 0, 0, 3}, Case{"a b c d e", 2, 4, 1, 0, 0, 2}}) {
        const tagEZ_CHANNEL_SERIAL s = EZMASTER_parseChannelLine(c.text, c.defaultChannel);
        EXPECT_EQ(s.speed, c.speed) << c.text;
        EXPECT_EQ(s.bits, c.bits) << c.text;
        EXPECT_EQ(s.parity, c.parity) << c.text;
        EXPECT_EQ(s.stop, c.stop) << c.text;
        EXPECT_EQ(s.channel, c.channel) << c.text;
    }
    EXPECT_EQ(EZMASTER_parseChannelLine(nullptr, 2).channel, 2);
    // Values 1 and 2 change places, while 0 stays.
    EXPECT_EQ(EZMASTER_deviceParity(0), 0);
    EXPECT_EQ(EZMASTER_deviceParity(1), 2);
    EXPECT_EQ(EZMASTER_deviceParity(2), 1);
    // Both tables are indexed by channel number, with 0 and 5 as the invalid neighbours of 1 to 4.
    // The values do not rise with the channel: channel 1 has command 62 and byte FC, channel 4 has
    // 60 and FA.
    const int commands[] = {0, 62, 63, 61, 60, 0};
    const int bytes[] = {0, 0xFC, 0xFD, 0xFB, 0xFA, 0};
    for (int k = 0; k <= 5; ++k) {
        EXPECT_EQ(EZMASTER_serialCommandOf(k), commands[k]) << k;
        EXPECT_EQ(EZMASTER_dataChannelByte(k), bytes[k]) << k;
        // The way back is tested for real channels only, since 0 stands for both invalid ends and
        // could not give back 5.
        if (bytes[k]) {
            EXPECT_EQ(EZMASTER_dataChannelOf(uint8_t(bytes[k])), k);
        }
    }
    // The control and WinKey bytes are valid in frames but belong to no data channel, hence 0.
    EXPECT_EQ(EZMASTER_dataChannelOf(0xFF), 0);
    EXPECT_EQ(EZMASTER_dataChannelOf(0xFE), 0);
}
