// The recorder window's texts and arithmetic: the LCD lines, the file-name scrolling, the
// size and free-space units, the spans and the seek target across them, the QSO heard at a
// play time, and the MP3 dialog's rate lists and MB/hour and MB/day.
#include "audio/ui/recorder_dialogs.h"
#include "audio/ui/recorder_display.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(RecorderDisplay, LcdTextCutsLinesAndPads)
{
    EXPECT_EQ(RECORDER_lcdText("No records\nat this time"), "No records  at this time" + std::string(12, ' '));
    EXPECT_EQ(RECORDER_lcdText("A\nB\n"), "A           B           " + std::string(12, ' '));
    EXPECT_EQ(RECORDER_lcdText(""), std::string(36, ' '));
    EXPECT_EQ(RECORDER_lcdText("MP3 error\nError 12").substr(0, 24), "MP3 error   Error 12    ");
}

TEST(RecorderDisplay, FileNameScrollsBackAndForth)
{
    int offset = 0, direction = 1;
    EXPECT_EQ(RECORDER_scrollName("ABCDEFGHIJKL", offset, direction), "ABCDEFGHIJKL");
    EXPECT_EQ(offset, 0);
    ASSERT_EQ(std::string("ABCDEFGHIJKLMN").size(), 14u);
    offset = 0, direction = 1;
    std::vector<int> offsets;
    for (int i = 0; i < 6; ++i) {
        const std::string shown = RECORDER_scrollName("ABCDEFGHIJKLMN", offset, direction);
        EXPECT_EQ(shown, std::string("ABCDEFGHIJKLMN").substr(size_t(offset), 12));
        offsets.push_back(offset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{1, 2, 1, 0, 1, 2}));
}

TEST(RecorderDisplay, SizeAndFreeUnits)
{
    const struct {
        uint64_t bytes;
        const char* size;
        const char* free;
    } cases[] = {
        {1023ull << 10, "Size: 1023kB", "Free: 0MB"},
        {1ull << 20, "Size: 1MB", "Free: 1MB"},
        {(3ull << 30) + 5, "Size: 3GB", "Free: 3GB"},
        {(3ull << 40) / 2, "Size: 1536GB", "Free: 1TB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RECORDER_sizeLine(c.bytes), c.size) << c.bytes;
        EXPECT_EQ(RECORDER_freeLine(c.bytes), c.free) << c.bytes;
    }
    // Too long for 12 characters: the label is cut and ends with ".".
    EXPECT_EQ(RECORDER_sizeLine(12345ull << 30), "Si.: 12345GB");
    EXPECT_EQ(RECORDER_fileNamePart("/logs/cqww-001.mp3"), "cqww-001.mp3");
    EXPECT_EQ(RECORDER_fileNamePart("cqww-001.mp3"), "???");
}

TEST(RecorderDisplay, RecordingLinesAlternateSizeAndFree)
{
    int offset = 0, direction = 1, cycle = 0;
    std::vector<std::string> third;
    for (int i = 0; i < 7; ++i) {
        const std::string text = RECORDER_recordingText("cqww-001.mp3", 2ull << 20, 5ull << 30, offset, direction, cycle);
        EXPECT_EQ(text.substr(0, 26), "Recording...\ncqww-001.mp3\n");
        third.push_back(text.substr(26, text.size() - 27));
    }
    EXPECT_EQ(third, (std::vector<std::string>{"Size: 2MB", "Size: 2MB", "Size: 2MB", "Free: 5GB", "Free: 5GB",
                                               "Free: 5GB", "Size: 2MB"}));
}

TEST(RecorderDisplay, PlayPositionShowsDateTimeAndCall)
{
    EXPECT_EQ(RECORDER_playPositionText(0, "F5XYZ"), std::string(36, ' '));
    const std::string text = RECORDER_playPositionText(1764288000 + 3661, "DL1AB");
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text.substr(0, 12), " 2025/11/28 ");
    EXPECT_EQ(text.substr(12, 12), "  01:01:01  ");
    EXPECT_EQ(text.substr(24, 12), " DL1AB      ");
}

namespace {

tagLIBMP3_TIME_SYNC_EX entry(uint16_t file, int64_t time, uint16_t kind, int seconds)
{
    tagLIBMP3_TIME_SYNC_EX e{};
    e.fileNumber = file, e.time = time, e.kind = kind, e.seconds = seconds;
    return e;
}

} // namespace

TEST(RecorderDisplay, SpansFollowStartsMarksAndFiles)
{
    const LIBMP3_TIME_SYNC_LIST list = {
        entry(0, 0, 2, 50),    // a mark before any start opens nothing
        entry(0, 1000, 1, 300), entry(0, 1300, 2, 100), // one run of 400 s
        entry(0, 2000, 1, 60),                          // a new start closes it
        entry(1, 2060, 2, 30),                          // another file closes the open one
        entry(1, 3000, 1, 10),
    };
    const std::vector<tagRECORDED_SPAN> spans = RECORDER_buildSpans(list);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].start, 1000);
    EXPECT_EQ(spans[0].end, 1400);
    EXPECT_EQ(spans[1].end, 2060);
    EXPECT_EQ(spans[2].fileNumber, 1);
    EXPECT_EQ(spans[2].end, 3010);
}

TEST(RecorderDisplay, SeekTargetWithinAndAcrossSpans)
{
    const std::vector<tagRECORDED_SPAN> spans = {{0, 1000, 1400}, {0, 2000, 2100}, {1, 3000, 3003}};
    const struct {
        int64_t p;
        int n;
        int64_t expected;
    } cases[] = {
        {1100, 5, 1105},   // inside
        {1100, -30, 1070},
        {1390, 30, 2020},  // 10 s before the end continues 20 s into the next span
        {2010, -30, 1380}, // back across into the previous span
        {1010, -30, 1000}, // the first span's start
        {1394, 5, 1395},   // within 3 s of the end: 5 s before it
        {2098, 5, 3000},   // across into a span of 3 s: its start
        {3001, 5, 3000},   // a last span shorter than 5 s: its start
        {2098, 2000, 3000},
        {500, 5, 3000},    // outside every span: the last one's end - 5 (its start here)
        {500, -5, 3000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RECORDER_computeSeekTarget(spans, c.p, c.n), c.expected) << c.p << " " << c.n;
    const std::vector<tagRECORDED_SPAN> one = {{0, 1000, 1400}};
    EXPECT_EQ(RECORDER_computeSeekTarget(one, 1398, 5), 1395); // 2 s before the end of the last span
    EXPECT_EQ(RECORDER_computeSeekTarget({}, 1398, 5), 1398);
    // Overlapping spans never loop for ever.
    const std::vector<tagRECORDED_SPAN> overlapping = {{0, 1000, 1400}, {0, 1000, 1400}};
    (void)RECORDER_computeSeekTarget(overlapping, 1390, 100);
}

TEST(RecorderDisplay, QsoWindowFindsTheQsoHeard)
{
    std::vector<int64_t> times;
    for (int i = 0; i < 100; ++i)
        times.push_back(10000 + 60 * i);
    const auto timeOf = [&times](int i) { return times[size_t(i)]; };
    CRecorderQsoWindow window;
    // A play time equal to a QSO's starts the window six QSOs before it.
    window.Load(times[50], 100, timeOf);
    EXPECT_EQ(window.First(), 44);
    EXPECT_EQ(window.Size(), 15);
    window.Load(times[3], 100, timeOf);
    EXPECT_EQ(window.First(), 0);
    CRecorderQsoWindow small;
    small.Load(times[9], 10, timeOf);
    EXPECT_EQ(small.First(), 0);
    EXPECT_EQ(small.Size(), 10);

    CRecorderQsoWindow w;
    EXPECT_EQ(w.Find(times[50] - 20, 100, timeOf), 50); // within 30 s before it
    EXPECT_EQ(w.Find(times[50] + 29, 100, timeOf), 50);
    EXPECT_EQ(w.Find(times[50] + 59, 100, timeOf), 51); // 30 s before the next one
    EXPECT_EQ(w.Find(times[70] + 10, 100, timeOf), 70); // far away: reloaded
    EXPECT_EQ(w.Find(times[0] - 100, 100, timeOf), -1);
    EXPECT_EQ(w.Find(times[99] + 1000, 100, timeOf), -1);
    // A gap between QSOs: heard nothing once 60 s have passed.
    std::vector<int64_t> gap = {1000, 1060, 5000, 5060, 5120};
    const auto gapOf = [&gap](int i) { return gap[size_t(i)]; };
    CRecorderQsoWindow g;
    EXPECT_EQ(g.Find(1100, 5, gapOf), 1);
    EXPECT_EQ(g.Find(2000, 5, gapOf), -1);
}

TEST(RecorderDisplay, MeterThresholds)
{
    EXPECT_EQ(RECORDER_meterThreshold(0), 9);
    EXPECT_EQ(RECORDER_meterThreshold(14), 107);
    EXPECT_EQ(RECORDER_meterGroup(7), 0);
    EXPECT_EQ(RECORDER_meterGroup(8), 1);
    EXPECT_EQ(RECORDER_meterGroup(12), 2);
}

TEST(Mp3Configuration, RatesAsTheCodecDeclaresThem)
{
    auto driver = [](uint32_t id, const char* name) {
        tagLIBMP3_DRIVER_FORMAT_DETAILS d;
        d.driver = id;
        std::strcpy(d.driverName, name);
        return d;
    };
    auto format = [](int channels, uint32_t rate, uint32_t bytes) {
        tagLIBMP3_DRIVER_FORMAT_DETAILS f;
        f.channels = uint16_t(channels), f.samplesPerSecond = rate, f.bytesPerSecond = bytes;
        return f;
    };
    const LIBMP3_CODEC_LIST list = {driver(1, "A"),         format(2, 44100, 16000), format(2, 22050, 8000),
                                    format(2, 44100, 12000), format(1, 16000, 4000),  format(1, 8000, 2000),
                                    driver(2, "B"),         format(1, 11025, 1000)};
    EXPECT_EQ(MP3CFG_sampleRates(list, "A", 2), (std::vector<uint32_t>{22050, 44100})); // 44100 once
    EXPECT_EQ(MP3CFG_sampleRates(list, "A", 1), (std::vector<uint32_t>{8000, 16000}));
    EXPECT_EQ(MP3CFG_sampleRates(list, "B", 1), (std::vector<uint32_t>{11025}));
    EXPECT_TRUE(MP3CFG_sampleRates(list, "C", 1).empty());
    EXPECT_EQ(MP3CFG_byteRates(list, "A", 2, 44100), (std::vector<uint32_t>{12000, 16000}));
    EXPECT_EQ(MP3CFG_megabytesPerHour(16000), 54u);
    EXPECT_EQ(MP3CFG_megabytesPerDay(16000), 1318u);
}
