// PortAudio itself, without a sound card: the test's HOME holds an ALSA configuration whose
// PCM "qxtest" is a file plugin over the null device (playback writes raw PCM to out.raw,
// capture reads in.raw). The null device is not paced, so the tests bound themselves by the
// amount of data, never by time.
#include "audio/recorder_engine.h"
#include "keying/voice/voice_sound.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "platform/audio/audio_devices.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <numbers>
#include <thread>

using namespace platform::audio;

namespace {

// GoogleTest runs SetUp once before the first test and TearDown once after the last, so every test
// here shares one directory, one in.raw and one out.raw. The samples stay in memory as well,
// because the capture test compares what it hears with them byte by byte.
struct AlsaHome : ::testing::Environment {
    std::unique_ptr<qxtest::TempDir> home;
    std::string input, output;
    std::vector<int16_t> tone; // in.raw: 2 s of 16-bit stereo at 44,100 Hz

    void SetUp() override
    {
        home = std::make_unique<qxtest::TempDir>();
        input = home->file("in.raw");
        output = home->file("out.raw");
        // 88,200 frames make 176,400 samples, or 352,800 bytes. The right channel is the left one
        // negated, so swapped channels or a slip by one sample show up in a byte comparison.
        for (int i = 0; i < 2 * 44100; ++i) {
            const int16_t v = int16_t(8000 * std::sin(2 * std::numbers::pi * 700 * i / 44100.0));
            tone.push_back(v);
            tone.push_back(int16_t(-v));
        }
        qxtest::writeFile(input, std::string(reinterpret_cast<const char*>(tone.data()), tone.size() * 2));
        qxtest::writeFile(home->file(".asoundrc"), "pcm.qxtest {\n  type file\n  slave.pcm \"null\"\n  file \"" + output +
                                                       "\"\n  infile \"" + input + "\"\n  format \"raw\"\n}\n");
        // This must come before the refresh: ALSA finds .asoundrc through HOME, and a device list
        // read earlier would not have qxtest in it.
        setenv("HOME", home->path().c_str(), 1);
        refreshDevices(); // PortAudio and ALSA read the configuration again
    }
    void TearDown() override
    {
        // The refresh runs while the configuration still exists; only then is the directory
        // deleted.
        refreshDevices();
        home.reset();
    }
};

// GoogleTest owns the environment and deletes it, so this pointer is only borrowed. Its members
// are filled by SetUp, not here, and may be used only inside tests.
AlsaHome* const alsa = static_cast<AlsaHome*>(::testing::AddGlobalTestEnvironment(new AlsaHome));

// Reads a raw 16-bit file and leaves out every zero sample, so silence the stream adds around or
// between buffers does not disturb a comparison. Real zeros vanish too, so the expected samples
// must hold none. An odd last byte is ignored.
std::vector<int16_t> nonSilentSamples(const std::string& path)
{
    const std::string bytes = qxtest::readFile(path);
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        if (v != 0)
            out.push_back(v);
    }
    return out;
}

} // namespace

TEST(AudioDevices, NamedAlsaDeviceIsListedAndCaptures)
{
    const int in = TOOLS_findWaveInDevice("qxtest"), out = TOOLS_findWaveOutDevice("qxtest");
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    EXPECT_EQ(TOOLS_getWaveInForWaveOut(out), in);

    std::vector<uint8_t> captured;
    std::mutex mutex;
    CaptureStream capture;
    AudioError error;
    // The handler stops storing once a whole tone is held, though blocks go on arriving. With
    // 128-byte blocks, 2,756 of them make 352,768 bytes, so one more is taken and 352,896 are
    // held; hence the check for at least the tone's size, not exactly it.
    ASSERT_TRUE(capture.open(in, {2, 44100, 16}, 128, 1 << 20, [&](const uint8_t* b, size_t n) {
        std::lock_guard lock(mutex);
        if (captured.size() < alsa->tone.size() * 2)
            captured.insert(captured.end(), b, b + n);
    }, error)) << error.text;
    ASSERT_TRUE(capture.start(error)) << error.text;
    // Polls at most 5,000 times, so a device that delivers nothing fails the test instead of
    // hanging it. The lock is released before the sleep to let the handler append.
    for (int i = 0; i < 5000; ++i) {
        {
            std::lock_guard lock(mutex);
            if (captured.size() >= alsa->tone.size() * 2)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The checks below read the captured bytes without the lock, so they depend on no handler call
    // coming after the close.
    capture.stop(error);
    capture.close();
    ASSERT_GE(captured.size(), alsa->tone.size() * 2);
    // Compares from the very first byte: the capture has to begin at the start of in.raw and lose
    // nothing on the way.
    EXPECT_EQ(std::memcmp(captured.data(), alsa->tone.data(), alsa->tone.size() * 2), 0);
}

TEST(AudioDevices, PlaybackReachesTheDeviceBufferByBuffer)
{
    // The tests share out.raw; what an earlier one played would otherwise be compared too.
    unlink(alsa->output.c_str());
    PlaybackStream playback;
    AudioError error;
    std::atomic<int> done{0};
    std::vector<int16_t> written;
    // The 40 buffers of 2,048 bytes come to 81,920, far below the 1 MiB asked for here, so each
    // write fits even if the device has taken nothing yet.
    ASSERT_TRUE(playback.open(TOOLS_findWaveOutDevice("qxtest"), {2, 44100, 16}, 1 << 20,
                              [&](uintptr_t, size_t) { ++done; }, error))
        << error.text;
    for (int b = 0; b < 40; ++b) {
        std::vector<int16_t> buffer(1024);
        // The count runs on from buffer to buffer: sample 0 is 1, sample 29,999 is 30,000 and
        // sample 30,000 is 1 again. A lost, repeated or swapped buffer therefore changes the
        // sequence.
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = int16_t(1 + (b * 1024 + int(i)) % 30000); // never 0, which silence is
        written.insert(written.end(), buffer.begin(), buffer.end());
        ASSERT_TRUE(playback.write(reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size() * 2, uintptr_t(b)));
    }
    for (int i = 0; i < 5000 && done < 40; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    playback.close();
    // Checked after the close, so a buffer reported a second time while closing would also be
    // caught.
    EXPECT_EQ(done.load(), 40);
    EXPECT_EQ(nonSilentSamples(alsa->output), written);
}

TEST(AudioDevices, RecorderAndPlayerOnTheAlsaDevice)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    SETTINGS_initNames();
    // Settings go to a file in the temporary directory, and the device names are written before
    // the engine is initialised.
    QxSettings().SetIniPath(dir.file("qx.ini"));
    QxSettings().WriteSettingString(SECTION_MP3, KEY_MP3_InDeviceName, "qxtest");
    QxSettings().WriteSettingString(SECTION_MP3, KEY_MP3_OutDeviceName, "qxtest");
    ASSERT_EQ(LIBMP3_init(dir.path().c_str(), "Dev.qx4", "F6XYZ", "", "CW", "RUN1", 2026), 0);

    // The device delivers as fast as it is read; a few thousand blocks make a file. The
    // records' clock runs with the audio encoded.
    std::atomic<int> blocks{0};
    // A second of 16-bit stereo at 44,100 Hz is 176,400 bytes. After 3,000 blocks of 128 bytes,
    // 384,000 / 176,400 gives 2 in whole seconds, so the clock reads 1700000002 however fast the
    // device ran.
    LIBMP3_setClock([&] { return int64_t(1700000000) + blocks.load() * 128 / 176400; });
    ASSERT_EQ(LIBMP3_onStartRecording(0, 2, 44100, 128000, 690, [&](int code, int, int) {
        blocks += code == 3;
        return 0;
    }), 0);
    for (int i = 0; i < 10000 && blocks < 3000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(LIBMP3_onStopRecording(), 0);
    EXPECT_GE(blocks.load(), 3000);
    const std::string file = dir.file("Dev-000.mp3");
    std::string out;
    {
        // mpg123 decodes the whole file without playing it (-t) and prints only its complaints
        // (-q), which 2>&1 brings into the pipe.
        FILE* p = popen(("mpg123 -q -t '" + file + "' 2>&1").c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        EXPECT_EQ(pclose(p), 0) << out;
    }
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;

    // And back out through the same device.
    unlink(alsa->output.c_str());
    std::atomic<bool> ended{false};
    std::vector<int> codes;
    std::mutex mutex;
    LIBMP3_TIME_SYNC_LIST list;
    LIBMP3_listTimeSyncs("Dev.qx4", list);
    ASSERT_EQ(list.size(), 2u);
    // Playback is asked for by run name and time, not by file name; the time comes from the first
    // record the recording left.
    ASSERT_EQ(LIBMP3_startPlaying("RUN1", list[0].time, [&](int code, int, int) {
        std::lock_guard lock(mutex);
        // Code 3 and immediate repeats are left out, so the list holds only the changes of state,
        // which must begin with 1 and finish with 2.
        if (code != 3 && (codes.empty() || codes.back() != code))
            codes.push_back(code);
        ended = ended || code == 2;
        return 0;
    }), 0);
    for (int i = 0; i < 10000 && !ended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LIBMP3_stopPlaying();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(codes.front(), 1);
        EXPECT_EQ(codes.back(), 2);
    }
    // MP3 is lossy, so the samples cannot be compared with in.raw; it is enough that plenty of
    // sound came out.
    EXPECT_GT(nonSilentSamples(alsa->output).size(), 1000u);
    EXPECT_TRUE(boxes.boxes.empty());
    LIBMP3_shutdown();
    // The clock refers to a local counter of this test and must not remain installed after it
    // returns.
    LIBMP3_setClock(nullptr);
    QxSettings().SetIniPath("");
}

// The voice keyer's sound layer on the same device: a message recorded in whole buffers
// from in.raw, then played back into out.raw sample for sample.
TEST(AudioDevices, VoiceMessageRecordedAndPlayedOnTheAlsaDevice)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const int in = TOOLS_findWaveInDevice("qxtest"), out = TOOLS_findWaveOutDevice("qxtest");
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    ASSERT_EQ(LIBDVK_init(in, out), 0);
    EXPECT_EQ(LIBDVK_enableMicrophone(0), 1); // a plugin PCM has no mixer
    std::atomic<int> levels{0};
    std::atomic<bool> ended{false};
    const std::string path = dir.file("msg1.wav");
    ASSERT_EQ(LIBDVK_onStartRecording(path, 22050, 16, [&](int code, int, int) { levels += code == 3; }), 0);
    for (int i = 0; i < 5000 && levels < 10; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LIBDVK_onStopRecording();
    const std::string recorded = qxtest::readFile(path);
    // The header takes 46 bytes: 12 for RIFF and WAVE, 8 + 18 for the format chunk and 8 for the
    // data chunk's own header. The data length is thus at offset 42 and the samples start at 46.
    ASSERT_GT(recorded.size(), 46u);
    uint32_t dataLength = 0;
    std::memcpy(&dataLength, recorded.data() + 42, 4);
    // Recording stops between buffers, never inside one: the length is a multiple of 2,048, and
    // ten level reports mean at least 20,480 bytes.
    EXPECT_EQ(dataLength % 2048, 0u);
    EXPECT_GE(dataLength, 10u * 2048);
    std::vector<int16_t> samples(dataLength / 2);
    std::memcpy(samples.data(), recorded.data() + 46, dataLength);
    // The played side is read without its zeros, so the recorded side must lose them as well; a
    // sine does pass through 0.
    std::erase(samples, int16_t(0));
    ASSERT_FALSE(samples.empty());

    unlink(alsa->output.c_str());
    ASSERT_EQ(LIBDVK_onStartPlaying(path, [&](int code, int, int) { ended = ended || code == 2; }), 0);
    for (int i = 0; i < 10000 && !ended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(ended.load());
    LIBDVK_shutdown();
    EXPECT_EQ(nonSilentSamples(alsa->output), samples);
    EXPECT_TRUE(boxes.boxes.empty());
}
