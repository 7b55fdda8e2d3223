// The recorder engine with the real encoder and files over a fake sound card: files chosen,
// continued and rotated, marks, the closing mark, level events, failed starts, the stop.
#include "recorder_test_support.h"

#include <cmath>
#include <dirent.h>

using namespace qxtest;

namespace {

class RecorderEngineTest : public RecorderTest {
protected:
    void clearFolder()
    {
        if (DIR* d = opendir(dir.path().c_str())) {
            while (const dirent* e = readdir(d))
                if (std::string(e->d_name).find(".mp3") != std::string::npos)
                    unlink(dir.file(e->d_name).c_str());
            closedir(d);
        }
    }
    // mpg123 decodes the whole file without a complaint; returns the PCM.
    std::vector<int16_t> decoded(const std::string& path)
    {
        const std::string raw = path + ".raw";
        const auto [status, out] = runCommand("mpg123 -q -s '" + path + "' > '" + raw + "'");
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("rror"), std::string::npos) << out;
        const std::string bytes = readFile(raw);
        unlink(raw.c_str());
        std::vector<int16_t> pcm(bytes.size() / 2);
        std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
        return pcm;
    }
    // Runs of tone (true) and silence in quarter-N windows (N = rate / 16 samples, mono).
    static std::vector<std::pair<bool, int>> toneRuns(const std::vector<int16_t>& pcm, int rate)
    {
        const size_t window = size_t(rate / 64);
        std::vector<std::pair<bool, int>> runs;
        for (size_t at = 0; at + window <= pcm.size(); at += window) {
            double sum = 0;
            for (size_t i = at; i < at + window; ++i)
                sum += double(pcm[i]) * pcm[i];
            const bool tone = std::sqrt(sum / double(window)) > 5000;
            if (!runs.empty() && runs.back().first == tone)
                ++runs.back().second;
            else
                runs.emplace_back(tone, 1);
        }
        return runs;
    }
};

} // namespace

TEST_F(RecorderEngineTest, RecordsMarksContinuesAndRotates)
{
    const int64_t t0 = kRecorderEpoch;
    // 320 s at 8,000 bytes a second: file 000 passes the rotate size of 1 MiB.
    ASSERT_EQ(start(320, 1, 16000, 64000, 1), 0);
    EXPECT_EQ(LIBMP3_isRecording(), 1);
    std::string name;
    EXPECT_TRUE(LIBMP3_getRecordingFileName(name));
    EXPECT_EQ(name, mp3(0));
    waitEncoded(320);
    EXPECT_GT(LIBMP3_getRecordingFileSize(), uint64_t(1) << 20);
    ASSERT_EQ(LIBMP3_onStopRecording(), 0);
    EXPECT_EQ(LIBMP3_isRecording(), 0);
    EXPECT_FALSE(LIBMP3_getRecordingFileName(name));
    EXPECT_EQ(LIBMP3_getRecordingFileSize(), 0u);

    tagLIBMP3_TAG tag0 = readTagOf(mp3(0));
    std::vector<tagLIBMP3_TIME_SYNC> r0 = readRecords(mp3(0));
    ASSERT_EQ(r0.size(), 3u);
    EXPECT_EQ(r0[0].time, t0);
    EXPECT_EQ(r0[0].offset, 0u);
    EXPECT_EQ(r0[0].kind, 1u);
    EXPECT_EQ(r0[1].time, t0 + 300);
    EXPECT_EQ(r0[1].kind, 2u);
    EXPECT_NEAR(double(r0[1].offset), 300.0 * 8000, 2000);
    EXPECT_EQ(r0[2].time, t0 + 320); // the closing mark ends the audio
    EXPECT_EQ(r0[2].kind, 2u);
    EXPECT_EQ(int64_t(r0[2].offset), fileSize(mp3(0)) - tag0.tagEnd);
    EXPECT_NEAR(double(decoded(mp3(0)).size()), 320.0 * 16000, 0.2 * 16000);

    // Events: started, the levels of the tone (12,000 >> 8 in both bytes), stopping, stopped.
    const std::vector<int> codes = recordEvents.codes();
    EXPECT_EQ(codes, (std::vector<int>{1, 3, 2, 2}));
    const std::vector<int> levels = recordEvents.valuesOf(3);
    EXPECT_EQ(levels.size(), size_t(320 * 32000 / 128));
    EXPECT_EQ(levels[1000], 46 | 46 << 8);

    // File 000 is full: the next run starts 001 with a tag of its own.
    record(10, 1, 16000, 64000, 1);
    EXPECT_STREQ(readTagOf(mp3(1)).title, " CW 001");
    std::vector<tagLIBMP3_TIME_SYNC> r1 = readRecords(mp3(1));
    ASSERT_EQ(r1.size(), 2u);
    EXPECT_EQ(r1[0].time, t0 + 320);
    EXPECT_EQ(r1[0].offset, 0u);
    EXPECT_EQ(r1[1].time, t0 + 330);

    // 001 is small and ours: the next run continues it after the break sign.
    record(5, 1, 16000, 64000, 1);
    const tagLIBMP3_TAG tag1 = readTagOf(mp3(1));
    r1 = readRecords(mp3(1));
    ASSERT_EQ(r1.size(), 4u);
    EXPECT_EQ(r1[2].kind, 1u);
    EXPECT_EQ(r1[2].time, t0 + 330);
    EXPECT_NEAR(double(r1[2].offset - r1[1].offset), 8000, 1200); // the one-second marker
    EXPECT_EQ(r1[3].time, t0 + 335);
    EXPECT_EQ(int64_t(r1[3].offset), fileSize(mp3(1)) - tag1.tagEnd);
    EXPECT_EQ(fileSize(mp3(2)), -1);
    const std::vector<int16_t> pcm = decoded(mp3(1));
    EXPECT_NEAR(double(pcm.size()), 16.0 * 16000, 0.3 * 16000);
    // The marker between the two runs is the break sign: long, short, short, short, long
    // (tones of 3N and N in quarters of N, each give or take a window at its edges).
    const std::vector<std::pair<bool, int>> runs = toneRuns(pcm, 16000);
    const int sign[] = {12, 4, 4, 4, 4, 4, 4, 4, 12};
    bool found = false;
    for (size_t i = 0; i + std::size(sign) <= runs.size() && !found; ++i) {
        bool match = runs[i].first;
        for (size_t k = 0; k < std::size(sign) && match; ++k)
            match = std::abs(runs[i + k].second - sign[k]) <= 1;
        found = match;
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(RecorderEngineTest, FileChoiceFollowsTheLastFileOfTheSet)
{
    struct Case {
        const char* what;
        int channels, bitRate;   // of the existing file 004
        const char* album;       // its station
        bool enlarge;            // past the rotate size
        int wantedChannels;      // of the new run
        int expected;            // file that takes the run
    };
    const Case cases[] = {
        {"ours, small", 1, 64000, "RUN1", false, 1, 4},
        {"full", 1, 64000, "RUN1", true, 1, 5},
        {"another bit rate", 1, 32000, "RUN1", false, 1, 5},
        {"another station", 1, 64000, "OTHER", false, 1, 5},
        {"stereo file, mono run", 2, 64000, "RUN1", false, 1, 5},
        {"mono file, stereo run", 1, 64000, "RUN1", false, 2, 4}, // only a mono run asks for mono
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearFolder();
        for (int i = 0; i < 4; ++i)
            writeFile(mp3(i), "not a recording");
        init(c.album);
        record(2, c.channels, 16000, c.bitRate);
        ASSERT_EQ(readRecords(mp3(4)).size(), 2u);
        if (c.enlarge) {
            ASSERT_EQ(truncate(mp3(4).c_str(), (1 << 20) + 10), 0);
        }
        init();
        record(1, c.wantedChannels, 16000, 64000, 1);
        EXPECT_EQ(readRecords(mp3(4)).size(), c.expected == 4 ? 4u : 2u);
        EXPECT_EQ(readRecords(mp3(5)).size(), c.expected == 5 ? 2u : 0u);
        EXPECT_EQ(readRecords(mp3(3)).size(), 0u); // the foreign file is left alone
        EXPECT_EQ(readFile(mp3(3)), "not a recording");
    }

    // No number left.
    clearFolder();
    for (int i = 0; i < LIBMP3_MAX_FILES; ++i)
        writeFile(mp3(i), "");
    EXPECT_EQ(LIBMP3_chooseFileNumber(), -1);
    EXPECT_EQ(start(1), LIBMP3_ERR_NO_FILE_NUMBER);
    clearFolder();
    writeFile(mp3(998), "x");
    writeFile(mp3(999), "x");
    for (int i = 0; i < 998; ++i)
        writeFile(mp3(i), "");
    EXPECT_EQ(start(1), LIBMP3_ERR_NO_FILE_NUMBER);
}

TEST_F(RecorderEngineTest, FailedStartLeavesNoNewFile)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int bitRate;
        int expected;
        std::string box;
    };
    const Case cases[] = {
        {"no codec", [] { platform::audio::setMp3CodecsAvailable(false); }, 64000, LIBMP3_ERR_NO_CODEC,
         "Exception in LIBMP3!\n\nLIBMP3_onStartRecording: No MP3 Codec found"},
        {"no such format", [] {}, 100000, LIBMP3_ERR_NO_FORMAT,
         "Exception in LIBMP3!\n\nLIBMP3_onStartRecording: Could not create the requested MP3 format"},
        {"device will not open", [this] { audio->captureOpenError = {-9996, "Invalid device"}; }, 64000,
         LIBMP3_ERR_DEVICE_OPEN, "Exception in LIBMP3!\n\nException in LIBMP3: LIBMP3_onStartRecording: waveInOpen: Invalid device"},
        {"device will not start", [this] { audio->captureStartError = {-9985, "Device unavailable"}; }, 64000,
         LIBMP3_ERR_DEVICE_START,
         "Exception in LIBMP3!\n\nException in LIBMP3: LIBMP3_onStartRecording: waveInAddBuffer: Device unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        c.arrange();
        EXPECT_EQ(start(1, 1, 16000, c.bitRate), c.expected);
        EXPECT_EQ(LIBMP3_isRecording(), 0);
        EXPECT_EQ(fileSize(mp3(0)), -1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.box);
        platform::audio::setMp3CodecsAvailable(true);
        audio->captureOpenError = audio->captureStartError = {};
    }

    // A file being continued is held, and a marker that cannot be encoded fails the start
    // instead of recording without it.
    record(2);
    const int64_t size = fileSize(mp3(0));
    platform::audio::setMp3EncodeFailure(true);
    boxes.boxes.clear();
    EXPECT_EQ(start(1), LIBMP3_ERR_MARKER);
    EXPECT_EQ(LIBMP3_isRecording(), 0);
    EXPECT_EQ(fileSize(mp3(0)), size);
    EXPECT_EQ(readRecords(mp3(0)).size(), 2u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("LIBMP3_waveInProc: acmStreamConvert"), std::string::npos);
    platform::audio::setMp3EncodeFailure(false);
    audio->captureOpenError = {-9996, "Invalid device"};
    EXPECT_EQ(start(1), LIBMP3_ERR_DEVICE_OPEN);
    EXPECT_GE(fileSize(mp3(0)), size);
    audio->captureOpenError = {};
    // The engine is whole again: the next start works (the failed one left its start record,
    // with no audio after it).
    record(1);
    EXPECT_EQ(readRecords(mp3(0)).size(), 5u);
}

TEST_F(RecorderEngineTest, StopWaitsForTheBlockBeingEncoded)
{
    std::atomic<bool> inside{false}, finished{false};
    pcmBytesPerSecond = 32000;
    audio->source = toneSource(30);
    ASSERT_EQ(LIBMP3_onStartRecording(0, 1, 16000, 64000, 690,
                                      [&](int code, int, int) {
                                          if (code == 3 && ++blocks == 500) {
                                              inside = true;
                                              std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                              finished = true;
                                          }
                                          return 0;
                                      }),
              0);
    while (!inside)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(LIBMP3_onStopRecording(), 0);
    EXPECT_TRUE(finished.load());
    const std::vector<tagLIBMP3_TIME_SYNC> records = readRecords(mp3(0));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(int64_t(records[1].offset), fileSize(mp3(0)) - readTagOf(mp3(0)).tagEnd);
    EXPECT_EQ(LIBMP3_onStopRecording(), 1); // not recording
}

TEST_F(RecorderEngineTest, CodecListsOfferTheEncoderAndTheDecoder)
{
    LIBMP3_CODEC_LIST list;
    LIBMP3_enumMp3Codecs(list, LIBMP3_WAVE_FORMAT_PCM, LIBMP3_WAVE_FORMAT_MPEGLAYER3);
    ASSERT_GT(list.size(), 1u);
    EXPECT_EQ(list[0].driver, LIBMP3_ENCODER_DRIVER);
    EXPECT_EQ(std::string(list[0].driverName).rfind("LAME", 0), 0u) << list[0].driverName;
    bool cd = false, low = false;
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list[i].driver, 0u);
        EXPECT_EQ(list[i].bytesPerSecond % 1000, 0u);
        cd |= list[i].channels == 2 && list[i].samplesPerSecond == 44100 && list[i].bytesPerSecond == 16000;
        low |= list[i].channels == 1 && list[i].samplesPerSecond == 8000 && list[i].bytesPerSecond == 1000;
    }
    EXPECT_TRUE(cd);
    EXPECT_TRUE(low);
    EXPECT_EQ(LIBMP3_findMp3Encoder(), LIBMP3_ENCODER_DRIVER);
    tagLIBMP3_WAVE_FORMAT format{};
    EXPECT_TRUE(LIBMP3_findMp3Format(LIBMP3_ENCODER_DRIVER, 85, 2, 44100, 16000, format));
    EXPECT_EQ(format.avgBytesPerSec, 16000u);
    EXPECT_FALSE(LIBMP3_findMp3Format(LIBMP3_ENCODER_DRIVER, 85, 2, 44100, 1000, format)); // 8 kbit/s is MPEG-2.5 only
    EXPECT_FALSE(LIBMP3_findMp3Format(LIBMP3_ENCODER_DRIVER, 85, 1, 44000, 0, format));

    LIBMP3_freeCodecList(list);
    EXPECT_TRUE(list.empty());
    LIBMP3_enumMp3Codecs(list, LIBMP3_WAVE_FORMAT_MPEGLAYER3, LIBMP3_WAVE_FORMAT_PCM);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].driver, LIBMP3_DECODER_DRIVER);
    EXPECT_TRUE(LIBMP3_findMp3Format(LIBMP3_DECODER_DRIVER, 1, 1, 22050, 0, format));
    EXPECT_EQ(format.blockAlign, 2);
    LIBMP3_freeCodecList(list);
    LIBMP3_enumMp3Codecs(list, 1, 1);
    EXPECT_TRUE(list.empty());

    platform::audio::setMp3CodecsAvailable(false);
    LIBMP3_enumMp3Codecs(list, 1, 85);
    LIBMP3_enumMp3Codecs(list, 85, 1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(LIBMP3_findMp3Encoder(), 0u);
}

TEST_F(RecorderEngineTest, LifecycleAndTheNamedInputDevice)
{
    // The input device comes from [MP3] InDeviceName; an unknown name takes the default.
    audio->inputs = {"Line In", "USB Audio CODEC "};
    QxSettings().WriteSettingString(SECTION_MP3, KEY_MP3_InDeviceName, "USB Audio CODEC");
    record(1);
    EXPECT_EQ(audio->lastCaptureDevice.load(), 1);
    QxSettings().WriteSettingString(SECTION_MP3, KEY_MP3_InDeviceName, "Gone");
    record(1);
    EXPECT_EQ(audio->lastCaptureDevice.load(), -1);

    // Shutting down while recording closes the file with its closing mark.
    ASSERT_EQ(start(5), 0);
    waitEncoded(1);
    LIBMP3_shutdown();
    EXPECT_EQ(LIBMP3_isRecording(), 0);
    const std::vector<tagLIBMP3_TIME_SYNC> records = readRecords(mp3(0));
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(int64_t(records.back().offset), fileSize(mp3(0)) - readTagOf(mp3(0)).tagEnd);
    EXPECT_EQ(LIBMP3_onStopRecording(), 1);
    EXPECT_EQ(LIBMP3_onStartRecording(0, 1, 16000, 64000, 690, nullptr), LIBMP3_ERR_FILE_OPEN); // not initialised
}
