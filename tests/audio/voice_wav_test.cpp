// The WAV reader and writer over files built byte by byte: the blocks a reader meets
// between the headers, the refusals with their texts, short reads and the lengths the
// writer patches at close.
#include "keying/voice/voice_wav.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// The bytes are copied as the host holds them, so the files built here are little-endian only on a
// little-endian machine.
std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string le16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// The fields fill 16 bytes for mono at 22,050 Hz; with 16 bits that means 44,100 bytes a second
// and 2 bytes a frame. A length of 18 pads with two zero bytes, and one below 16 would cut fields
// off.
std::string fmtBlock(uint16_t tag, uint32_t length, int bits = 16)
{
    std::string body = le16(tag) + le16(1) + le32(22050) + le32(22050 * uint32_t(bits) / 8) + le16(uint16_t(bits / 8)) +
                       le16(uint16_t(bits));
    body.resize(length, '\0');
    return "fmt " + le32(length) + body;
}

// The RIFF length counts the WAVE label and the blocks but not its own first 8 bytes: 4 + 24 + 208
// = 236 for the canonical case.
std::string wave(const std::string& blocks) { return "RIFF" + le32(uint32_t(4 + blocks.size())) + "WAVE" + blocks; }

// Values count up from the first one, so a sample read back also tells its position.
std::string samples(int count, int16_t first = 1)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += le16(uint16_t(first + i));
    return out;
}

std::string dataBlock(const std::string& bytes) { return "data" + le32(uint32_t(bytes.size())) + bytes; }

} // namespace

TEST(VoiceWav, ReaderCases)
{
    qxtest::TempDir dir;
    const std::string pcm = samples(100);
    struct Case {
        const char* name;
        std::string bytes;
        const char* error; // null: read, and the first sample is 1
    };
    // Each refused case differs from the canonical file in one respect. The block past the end
    // declares 5,000 bytes but holds 2, and the LIST block's 10 bytes are exactly its text.
    const Case cases[] = {
        {"canonical", wave(fmtBlock(1, 16) + dataBlock(pcm)), nullptr},
        {"list block", wave(fmtBlock(1, 16) + "LIST" + le32(10) + "INFOabcdef" + dataBlock(pcm)), nullptr},
        {"long fmt", wave(fmtBlock(1, 18) + dataBlock(pcm)), nullptr},
        {"float encoding", wave(fmtBlock(3, 16) + dataBlock(pcm)), "uses unsupported encoding."},
        {"not riff", "RIFX" + wave(fmtBlock(1, 16) + dataBlock(pcm)).substr(4), "is corrupt or not a WAV file"},
        {"no data block", wave(fmtBlock(1, 16)), "is corrupt or not a WAV file"},
        {"data before fmt", wave(dataBlock(pcm)), "is corrupt or not a WAV file"},
        {"block past the end", wave(fmtBlock(1, 16) + "junk" + le32(5000) + "xx"), "is corrupt or not a WAV file"},
        {"bad label", wave(fmtBlock(1, 16) + std::string("\x01\x02\x03\x04", 4) + le32(0) + dataBlock(pcm)),
         "is corrupt or not a WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".wav");
        qxtest::writeFile(path, c.bytes);
        if (c.error) {
            try {
                WavInFile in(path);
                // Reached only when the constructor accepts a file it should refuse.
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "File \"" + path + "\" " + c.error);
            }
            continue;
        }
        WavInFile in(path);
        EXPECT_EQ(in.getSampleRate(), 22050);
        EXPECT_EQ(in.getNumChannels(), 1);
        EXPECT_EQ(in.getNumBits(), 16);
        EXPECT_EQ(in.getDataSizeInBytes(), 200u);
        int16_t first[2] = {};
        ASSERT_EQ(in.read(first, 2), 2);
        EXPECT_EQ(first[0], 1);
        EXPECT_EQ(first[1], 2);
        // Two samples have been read by now, so without the rewind the next one would be 3.
        in.restart();
        ASSERT_EQ(in.read(first, 1), 1);
        EXPECT_EQ(first[0], 1);
    }
    try {
        WavInFile in(dir.file("missing.wav"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Error : Unable to open file \"" + dir.file("missing.wav") + "\" for reading.");
    }
}

TEST(VoiceWav, ShortReadsStopAtTheEndOfTheData)
{
    qxtest::TempDir dir;
    const std::string path = dir.file("short.wav");
    // 1,000 data bytes, then a block the reader must never hand out as samples.
    qxtest::writeFile(path, wave(fmtBlock(1, 16) + dataBlock(samples(500)) + "LIST" + le32(4) + "tail"));
    WavInFile in(path);
    std::vector<int16_t> buffer(4096);
    // The 1,000 data bytes are 500 samples; reading on to the end of the file would add the 12
    // bytes of the LIST block as 6 more.
    EXPECT_EQ(in.read(buffer.data(), 4096), 500);
    EXPECT_TRUE(in.atEnd());
    // Reading at the end returns 0 and doesn't throw.
    EXPECT_EQ(in.read(buffer.data(), 4096), 0);
    char bytes[8];
    EXPECT_THROW(in.read(bytes, 8), std::runtime_error); // 16-bit file
}

TEST(VoiceWav, WriterPatchesTheLengthsAndReadsBack)
{
    qxtest::TempDir dir;
    const std::string path = dir.file("out.wav");
    std::vector<int16_t> pcm(44100);
    // The product passes the 16-bit range after i = 4681 (32,767) and wraps to -32,762, so both
    // signs are written.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(i * 7);
    {
        WavOutFile out(path, 22050, 16, 1);
        out.write(pcm.data(), int(pcm.size()));
        EXPECT_THROW(out.write("ab", 2), std::runtime_error); // bytes go only into 8-bit files
        out.close();
    }
    const std::string bytes = qxtest::readFile(path);
    // The size also shows that the refused 2-byte write added nothing, and it guards the copies
    // from fixed offsets below.
    ASSERT_EQ(bytes.size(), 44u + 88200u);
    uint32_t dataLength, packageLength, formatLength;
    std::memcpy(&packageLength, bytes.data() + 4, 4);
    std::memcpy(&formatLength, bytes.data() + 16, 4);
    std::memcpy(&dataLength, bytes.data() + 40, 4);
    EXPECT_EQ(dataLength, 88200u);
    // The whole file less its first 8 bytes: 88,244 - 8. The offsets 4, 16 and 40 hold only with a
    // 16-byte format block.
    EXPECT_EQ(packageLength, 88236u);
    EXPECT_EQ(formatLength, 16u);
    WavInFile in(path);
    std::vector<int16_t> back(pcm.size());
    EXPECT_EQ(in.read(back.data(), int(back.size())), int(pcm.size()));
    EXPECT_EQ(back, pcm);

    // The sound card's recordings keep the 18-byte format block; 8-bit data is unsigned.
    const std::string eight = dir.file("eight.wav");
    {
        WavOutFile out(eight, 22050, 8, 1, 18);
        // Each value is a multiple of 256, so it survives the 8-bit file: 32512 / 256 + 128 = 255
        // is stored, and (255 - 128) * 256 gives 32512 back.
        const int16_t v[3] = {0, -32768, 32512};
        out.write(v, 3);
    } // closed by the destructor
    const std::string raw = qxtest::readFile(eight);
    ASSERT_EQ(raw.size(), 46u + 3u);
    // The length is given because the zero byte in the middle would otherwise end the string.
    EXPECT_EQ(raw.substr(46), std::string("\x80\x00\xFF", 3));
    WavInFile in8(eight);
    int16_t v8[3];
    ASSERT_EQ(in8.read(v8, 3), 3);
    EXPECT_EQ(v8[0], 0);
    EXPECT_EQ(v8[1], -32768);
    EXPECT_EQ(v8[2], 32512);

    try {
        // The parent folders don't exist, so the constructor itself has to fail, naming the path.
        WavOutFile bad(dir.file("no/such/folder.wav"), 22050, 16, 1);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Error : Unable to open file \"" + dir.file("no/such/folder.wav") + "\" for writing.");
    }
}
