// The recording file: names, the tag as written and read (by us and by id3v2), the MPEG
// frame header decoder, records written in place, and the set read back and searched.
#include "recorder_test_support.h"

#include <cstring>

using namespace qxtest;

namespace {

// A frame of MPEG-1 layer III, 128 kbit/s, 44,100 Hz (16,000 bytes per second), stereo.
std::string frame128k(bool padding = false)
{
    std::string f(padding ? 418 : 417, '\0');
    f[0] = char(0xFF);
    f[1] = char(0xFB);
    f[2] = char(padding ? 0x92 : 0x90);
    f[3] = char(0x00);
    return f;
}

std::string synchsafe(uint32_t size)
{
    return {char((size >> 21) & 0x7F), char((size >> 14) & 0x7F), char((size >> 7) & 0x7F), char(size & 0x7F)};
}

std::string textFrame(const std::string& id, const std::string& content)
{
    std::string f = id;
    const uint32_t n = uint32_t(content.size());
    f += {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    f += std::string(2, '\0');
    return f + content;
}

std::string tagOf(const std::string& body) { return std::string("ID3\x03\x00\x00", 6) + synchsafe(uint32_t(body.size())) + body; }

// A file of this program's layout: the tag with the given records, two frames, then zeros
// up to `audioBytes` of audio.
void writeSetFile(const std::string& path, const std::vector<tagLIBMP3_TIME_SYNC>& records, uint32_t audioBytes,
                  const char* owner = LIBMP3_PRIV_OWNER, const std::string& album = "RUN1")
{
    std::string table(LIBMP3_SYNC_TABLE_SIZE, '\0');
    std::memcpy(table.data(), records.data(), records.size() * sizeof(tagLIBMP3_TIME_SYNC));
    std::string body = textFrame("TPE1", std::string(1, '\0') + "F6XYZ") +
                       textFrame("TIT2", std::string(1, '\0') + " CW 000") + textFrame("TALB", std::string(1, '\0') + album) +
                       textFrame("TYER", std::string(1, '\0') + "2026") +
                       textFrame("PRIV", std::string(owner, LIBMP3_PRIV_OWNER_SIZE) + table);
    std::string file = tagOf(body) + frame128k() + frame128k(true);
    file.resize(file.size() - 835 + audioBytes, '\0');
    writeFile(path, file);
}

class RecordingFileTest : public RecorderTest {};

} // namespace

TEST_F(RecordingFileTest, FileNamesFollowTheLogName)
{
    struct Case { int number; const char* log; const char* name; };
    const Case cases[] = {{7, "Contest.qx4", "Contest-007.mp3"}, {0, "My.Log.qx4", "My.Log-000.mp3"},
                          {999, "NoExtension", "NoExtension-999.mp3"}, {12, "a.b", "a-012.mp3"}};
    for (const Case& c : cases) {
        std::string path;
        LIBMP3_makeFileName(c.number, c.log, path);
        EXPECT_EQ(path, dir.file(c.name)) << c.log;
    }
    // No log name: this station's own log until the player selects another.
    std::string own;
    LIBMP3_makeFileName(3, nullptr, own);
    EXPECT_EQ(own, dir.file("Contest-003.mp3"));
    EXPECT_EQ(LIBMP3_makeTitle("", "CW", 0), " CW 000");
    EXPECT_EQ(LIBMP3_makeTitle("HF DXpedition", "PHONE", 3), "HF DXpedition PHONE 003");
}

TEST_F(RecordingFileTest, WrittenTagHasItsLayoutAndReadsBack)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    const std::string path = dir.file("Contest-007.mp3");
    s.recordingFile = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(s.recordingFile, 0);
    const std::string title = LIBMP3_makeTitle("", "CW", 7);
    ASSERT_EQ(LIBMP3_writeTag("F6XYZ", title.c_str(), "RUN1", 2026), 0);
    const uint32_t textFrames = (11 + 5) + (11 + 7) + (11 + 4) + (11 + 4) + (11 + uint32_t(std::strlen(LIBMP3_PUBLISHER)));
    const uint32_t tagSize = textFrames + LIBMP3_PRIV_FRAME_SIZE;
    EXPECT_EQ(s.tag.tagEnd, 10 + tagSize);
    EXPECT_EQ(s.tag.firstRecordPos, 10 + textFrames + 10 + LIBMP3_PRIV_OWNER_SIZE);
    EXPECT_EQ(lseek(s.recordingFile, 0, SEEK_CUR), off_t(10 + tagSize)); // audio goes on at the end
    const std::string frames = frame128k() + frame128k(true);
    ASSERT_EQ(write(s.recordingFile, frames.data(), frames.size()), ssize_t(frames.size()));
    close(s.recordingFile);
    s.recordingFile = -1;

    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.substr(0, 6), std::string("ID3\x03\x00\x00", 6));
    EXPECT_EQ(bytes.substr(6, 4), synchsafe(tagSize));
    EXPECT_EQ(bytes.substr(10, 4), "TPE1");
    EXPECT_EQ(bytes.substr(10 + textFrames, 4), "PRIV");
    EXPECT_EQ(bytes.substr(10 + textFrames + 4, 4), std::string("\x00\x00\xBB\x9C", 4)); // 48,028

    const tagLIBMP3_TAG tag = readTagOf(path);
    EXPECT_STREQ(tag.performer, "F6XYZ");
    EXPECT_STREQ(tag.title, " CW 007"); // not a DXpedition: the title begins with a blank
    EXPECT_STREQ(tag.album, "RUN1");
    EXPECT_EQ(tag.year, 2026);
    EXPECT_EQ(tag.tagEnd, s.tag.tagEnd);
    EXPECT_EQ(tag.firstRecordPos, s.tag.firstRecordPos);

    // An independent reader sees the same frames.
    const auto [status, out] = runCommand("id3v2 -l '" + path + "'");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("F6XYZ"), std::string::npos) << out;
    EXPECT_NE(out.find("RUN1"), std::string::npos) << out;
    EXPECT_NE(out.find("2026"), std::string::npos) << out;
}

TEST_F(RecordingFileTest, TagReaderTakesEveryEncodingAndRepairsOldTitles)
{
    struct Case { std::string content; const char* title; };
    const Case cases[] = {
        {std::string("\x00HF DXpedition SSB 003", 22), "HF DXpedition PHONE 003"},
        {std::string("\x00 FM 001", 8), " RTTY 001"},
        {std::string("\x00 PSK 002", 9), " DIGITAL 002"},
        {std::string("\x00 PKT 004", 9), " ALL 004"},
        {std::string("\x00 FM SSB 005", 13), " FM PHONE 005"}, // only the first repair in search order
        {std::string("\x01\xFF\xFE" "A\x00\xE9\x00", 7), "A\xE9"},            // UTF-16 LE with a mark
        {std::string("\x01\xFE\xFF\x00" "A\x00\xE9", 7), "A\xE9"},            // UTF-16 BE with a mark
        {std::string("\x02\x00" "A\x20\xAC", 5), "A\x80"},                     // UTF-16 BE, the euro sign
        {std::string("\x01\xFF\xFE\x3A\x04", 5), "?"},                         // no Windows-1252 letter
        {std::string("\x03\xEF\xBB\xBF" "Caf\xC3\xA9", 9), "Caf\xE9"},        // UTF-8 with its mark
        {std::string("\x07Plain", 6), "Plain"},                                // unknown encoding: as 0
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("t.mp3");
        writeFile(path, tagOf(textFrame("TIT2", c.content)) + frame128k() + frame128k(true));
        EXPECT_STREQ(readTagOf(path).title, c.title) << c.content;
    }
}

TEST_F(RecordingFileTest, TagReaderNeverReadsPastTheTag)
{
    const std::string path = dir.file("t.mp3");
    // The second frame claims more bytes than the tag holds; the audio after the tag holds
    // what would be a TALB frame.
    const std::string body = textFrame("TPE1", std::string(1, '\0') + "F6XYZ") + "TIT2" + std::string("\x00\x00\x10\x00", 4) +
                             std::string(2, '\0') + std::string(1, '\0') + "x";
    writeFile(path, tagOf(body) + textFrame("TALB", std::string(1, '\0') + "WRONG") + frame128k());
    tagLIBMP3_TAG tag = readTagOf(path);
    EXPECT_STREQ(tag.performer, "F6XYZ");
    EXPECT_STREQ(tag.title, "");
    EXPECT_STREQ(tag.album, "");

    // A zero byte ends the frames as padding does; frames past the twentieth are not read.
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += textFrame("TXXX", std::string(1, '\0') + "x");
    writeFile(path, tagOf(many + textFrame("TALB", std::string(1, '\0') + "LATE")) + frame128k());
    EXPECT_STREQ(readTagOf(path).album, "");
    writeFile(path, tagOf(std::string(4, '\0') + textFrame("TALB", std::string(1, '\0') + "PAD")) + frame128k());
    EXPECT_STREQ(readTagOf(path).album, "");

    // Refusals: 3 for another version or a huge tag, 2 for a file shorter than its tag.
    struct Case { std::string bytes; int result; };
    const Case cases[] = {
        {std::string("ID3\x04\x00\x00", 6) + synchsafe(10) + std::string(10, '\0'), 3},
        {std::string("ID3\x03\x00\x00", 6) + synchsafe(1000000) + std::string(10, '\0'), 3},
        {std::string("RIFF\x03\x00\x00\x00\x00\x00", 10), 3},
        {std::string("ID3\x03\x00\x00", 6) + synchsafe(5000) + std::string(100, '\0'), 2},
    };
    for (const Case& c : cases) {
        writeFile(path, c.bytes);
        const int fd = open(path.c_str(), O_RDONLY);
        EXPECT_EQ(LIBMP3_readTag(fd, tag), c.result);
        close(fd);
    }
}

TEST(RecordingFrames, HeaderDecoderFollowsTheMpegTables)
{
    struct Case { uint8_t b1, b2, b3; bool valid; uint8_t version = 0, layer = 0; uint32_t bitRate = 0, rate = 0, length = 0, mode = 0; };
    const Case cases[] = {
        {0xFB, 0x90, 0x00, true, 3, 2, 128000, 44100, 417, 0},  // MPEG-1 layer III
        {0xFB, 0x92, 0xC0, true, 3, 2, 128000, 44100, 418, 3},  // padded, mono
        {0xFB, 0xE4, 0x00, true, 3, 2, 320000, 48000, 960, 0},
        {0xF3, 0x80, 0xC0, true, 2, 2, 64000, 22050, 208, 3},   // MPEG-2 layer III: coefficient 72
        {0xE3, 0x18, 0xC0, true, 0, 2, 8000, 8000, 72, 3},      // MPEG-2.5
        {0xFF, 0x10, 0x00, true, 3, 0, 32000, 44100, 32, 0},    // MPEG-1 layer I: slots of 4
        {0xF5, 0x80, 0x00, true, 2, 1, 64000, 22050, 417, 0},   // MPEG-2 layer II: coefficient 144
        {0xFB, 0xF0, 0x00, false},                              // bit-rate index 15
        {0xFB, 0x9C, 0x00, false},                              // sample-rate index 3
        {0xF9, 0x90, 0x00, false},                              // reserved layer
        {0xEB, 0x90, 0x00, false},                              // reserved version
        {0xFB, 0x00, 0x00, false},                              // free format: no frame length
    };
    for (const Case& c : cases) {
        const uint8_t header[4] = {0xFF, c.b1, c.b2, c.b3};
        tagLIBMP3_FRAME_INFO f{};
        ASSERT_EQ(LIBMP3_decodeFrameHeader(header, f), c.valid) << int(c.b1) << " " << int(c.b2);
        if (!c.valid)
            continue;
        EXPECT_EQ(f.version, c.version);
        EXPECT_EQ(f.layer, c.layer);
        EXPECT_EQ(f.bitRate, c.bitRate);
        EXPECT_EQ(f.sampleRate, c.rate);
        EXPECT_EQ(f.frameLength, c.length);
        EXPECT_EQ(f.channelMode, c.mode);
        EXPECT_EQ(f.bytesPerSecond, c.bitRate / 8);
    }
}

TEST_F(RecordingFileTest, FrameInfoNeedsTwoMatchingHeaders)
{
    const std::string path = dir.file("f.mp3");
    struct Case { std::string bytes; int result; uint32_t bitRate; };
    const Case cases[] = {
        {std::string("\xFF\xE0junk", 6) + frame128k() + frame128k(true), 0, 128000}, // garbage before
        {frame128k() + std::string(417, '\0'), 3, 0},                                    // no second header
        {std::string(3800, 'x') + frame128k() + frame128k(), 3, 0},                      // second beyond 4,096
        {frame128k().substr(0, 4) + std::string(413, 'x') + "\xFF\xF3\x80\xC0" + std::string(300, 'x'), 3, 0},
    };
    for (const Case& c : cases) {
        writeFile(path, c.bytes);
        const int fd = open(path.c_str(), O_RDONLY);
        tagLIBMP3_FRAME_INFO f{};
        EXPECT_EQ(LIBMP3_readFrameInfo(fd, f), c.result);
        if (c.result == 0) {
            EXPECT_EQ(f.bitRate, c.bitRate);
        }
        close(fd);
    }
}

TEST_F(RecordingFileTest, RecordsAreWrittenInPlaceOneMarkPerRequest)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    const std::string path = mp3(0);
    std::vector<tagLIBMP3_TIME_SYNC> old = {{kRecorderEpoch - 900, 0, 1}, {kRecorderEpoch - 600, 4800, 2}};
    writeSetFile(path, old, 9600);
    s.recordingFile = open(path.c_str(), O_RDWR);
    s.tag = readTagOf(path);
    int64_t now = kRecorderEpoch;
    LIBMP3_setClock([&] { return now; });

    EXPECT_EQ(LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_START, 0), 0);
    const uint32_t audio = uint32_t(fileSize(path) - s.tag.tagEnd);
    now += 299;
    EXPECT_EQ(LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_MARK, 0), 1); // not due
    now += 1;
    EXPECT_EQ(LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_MARK, 0), 1);
    now += 10;
    EXPECT_EQ(LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_MARK, 1), 1); // forced
    std::vector<tagLIBMP3_TIME_SYNC> records = readRecords(path);
    ASSERT_EQ(records.size(), 5u); // one record per request
    EXPECT_EQ(records[2].time, kRecorderEpoch);
    EXPECT_EQ(records[2].offset, audio);
    EXPECT_EQ(records[2].kind, 1u);
    EXPECT_EQ(records[3].time, kRecorderEpoch + 300);
    EXPECT_EQ(records[3].kind, 2u);
    EXPECT_EQ(records[4].time, kRecorderEpoch + 310);
    EXPECT_EQ(fileSize(path) - s.tag.tagEnd, audio); // nothing was appended
    close(s.recordingFile);

    // 2,999 records used: no mark takes the last one, a start does; a full table takes none.
    std::vector<tagLIBMP3_TIME_SYNC> full(2999, {kRecorderEpoch, 0, 2});
    full[0].kind = 1;
    writeSetFile(path, full, 1000);
    s.recordingFile = open(path.c_str(), O_RDWR);
    s.tag = readTagOf(path);
    s.tag.nextRecordPos = s.tag.firstRecordPos + 2999 * 16;
    LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_MARK, 1);
    EXPECT_EQ(readRecords(path).size(), 2999u);
    LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_START, 0);
    EXPECT_EQ(readRecords(path).size(), 3000u);
    LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_START, 0);
    LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_MARK, 1);
    EXPECT_EQ(readRecords(path).size(), 3000u);
    EXPECT_EQ(s.tag.nextRecordPos, 0u);
    close(s.recordingFile);
    s.recordingFile = -1;
}

TEST_F(RecordingFileTest, SetIsReadBackAndSearched)
{
    const int64_t t0 = kRecorderEpoch;
    // 000: a start and a mark at 16,000 bytes per second, 6,000,000 bytes of audio and no
    // closing mark (as after a crash); 001 missing; 002 foreign; 003 without MPEG frames;
    // 004 ended by a closing mark.
    writeSetFile(mp3(0), {{t0, 0, 1}, {t0 + 300, 4800000, 2}}, 6000000);
    writeSetFile(mp3(2), {{t0 + 400, 0, 1}}, 16000, "someone-else@example.invalid");
    writeSetFile(mp3(3), {{t0 + 450, 0, 1}}, 16000);
    {
        std::string bytes = readFile(mp3(3));
        const size_t audio = bytes.size() - 16000;
        bytes.replace(audio, 4, "\0\0\0\0", 4);
        writeFile(mp3(3), bytes);
    }
    writeSetFile(mp3(4), {{t0 + 500, 0, 1}, {t0 + 510, 160000, 2}}, 160000);

    LIBMP3_TIME_SYNC_LIST list;
    LIBMP3_listTimeSyncs("Contest.qx4", list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].fileNumber, 0);
    EXPECT_EQ(list[0].length, 4800000);
    EXPECT_EQ(list[0].seconds, 300);
    EXPECT_EQ(list[1].length, 1200000);
    EXPECT_EQ(list[1].seconds, 75);
    EXPECT_EQ(list[2].fileNumber, 4);
    EXPECT_EQ(list[2].seconds, 10);
    EXPECT_EQ(list[3].length, 0);
    EXPECT_EQ(list[3].seconds, 0);
    LIBMP3_freeTimeSyncList(list);
    EXPECT_TRUE(list.empty());

    LIBMP3_listTimeSyncs("Contest.qx4", LIBMP3_state().timeSyncList);
    struct Case { int64_t time; bool found; uint32_t offset; uint16_t file; };
    const Case cases[] = {
        {t0 - 50, true, 0, 0},          // before the first record: the first entry
        {t0 + 10, true, 0, 0},
        {t0 + 300, true, 4800000, 0},   // the mark's own second
        {t0 + 374, true, 4800000, 0},   // the audio after the last mark of a crashed run
        {t0 + 450, true, 4800000, 0},   // between the files: the entry before the next one
        {t0 + 505, true, 0, 4},
        {t0 + 510, false, 160000, 4},   // the closing mark's time: outside
        {t0 + 900, false, 160000, 4},
    };
    for (const Case& c : cases) {
        tagLIBMP3_TIME_SYNC_EX e{};
        EXPECT_EQ(LIBMP3_findTimeSync(c.time, e), c.found) << c.time - t0;
        EXPECT_EQ(e.offset, c.offset) << c.time - t0;
        EXPECT_EQ(e.fileNumber, c.file) << c.time - t0;
    }
    // With the crashed file alone, the last record's audio ends the recordings.
    unlink(mp3(4).c_str());
    LIBMP3_listTimeSyncs("Contest.qx4", LIBMP3_state().timeSyncList);
    tagLIBMP3_TIME_SYNC_EX e{};
    EXPECT_TRUE(LIBMP3_findTimeSync(t0 + 374, e));
    EXPECT_FALSE(LIBMP3_findTimeSync(t0 + 375, e));
    LIBMP3_freeTimeSyncList(LIBMP3_state().timeSyncList);
    EXPECT_FALSE(LIBMP3_findTimeSync(t0, e));
}
