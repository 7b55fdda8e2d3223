// The recorder's test bench: a temporary log folder, the settings file, a fake sound card
// whose tone the real encoder writes, a clock that runs with the audio encoded (each
// 128-byte block the engine reports advances it), and helpers that read the files back.
#pragma once
#include "audio/recorder_engine.h"
#include "audio/recorder_state.h"
#include "fake_audio_driver.h"
#include "foundation/settings_store.h"
#include "platform/audio/mp3_codec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qxtest {

constexpr int64_t kRecorderEpoch = 1700000000; // 2023-11-14 22:13:20 UTC

inline int64_t fileSize(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// The used records of a file's table (by the reader of this unit's own layout).
inline std::vector<tagLIBMP3_TIME_SYNC> readRecords(const std::string& path)
{
    std::vector<tagLIBMP3_TIME_SYNC> out;
    const int fd = open(path.c_str(), O_RDONLY);
    tagLIBMP3_TAG tag{};
    if (fd >= 0 && LIBMP3_readTag(fd, tag) == 0 && tag.firstRecordPos)
        for (uint32_t i = 0; i < LIBMP3_SYNC_RECORD_COUNT; ++i) {
            tagLIBMP3_TIME_SYNC r{};
            if (pread(fd, &r, sizeof r, tag.firstRecordPos + i * sizeof r) != sizeof r || r.kind == 0)
                break;
            out.push_back(r);
        }
    if (fd >= 0)
        close(fd);
    return out;
}

inline tagLIBMP3_TAG readTagOf(const std::string& path)
{
    tagLIBMP3_TAG tag{};
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        LIBMP3_readTag(fd, tag);
        close(fd);
    }
    return tag;
}

// Runs a command and gives its output (stdout and stderr) and exit status.
inline std::pair<int, std::string> runCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return {-1, out};
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    return {pclose(p), out};
}

class RecorderTest : public ::testing::Test {
protected:
    struct Events {
        std::mutex mutex;
        std::vector<std::pair<int, int>> list;
        void add(int code, int value)
        {
            std::lock_guard lock(mutex);
            list.emplace_back(code, value);
        }
        std::vector<int> codes()
        {
            std::lock_guard lock(mutex);
            std::vector<int> out;
            for (auto& e : list)
                if (out.empty() || out.back() != e.first || e.first < 3)
                    out.push_back(e.first);
            return out;
        }
        std::vector<int> valuesOf(int code)
        {
            std::lock_guard lock(mutex);
            std::vector<int> out;
            for (auto& e : list)
                if (e.first == code)
                    out.push_back(e.second);
            return out;
        }
        void clear()
        {
            std::lock_guard lock(mutex);
            list.clear();
        }
    };

    void SetUp() override
    {
        SETTINGS_initNames();
        QxSettings().SetIniPath(dir.file("qx.ini"));
        useBlockClock();
        init();
    }
    // The records' clock: the epoch plus the audio encoded so far.
    void useBlockClock()
    {
        LIBMP3_setClock([this] { return kRecorderEpoch + int64_t(blocks.load() * 128 / std::max(pcmBytesPerSecond.load(), 1)); });
    }
    void TearDown() override
    {
        LIBMP3_shutdown();
        LIBMP3_setClock(nullptr);
        platform::audio::setMp3CodecsAvailable(true);
        platform::audio::setMp3EncodeFailure(false);
        QxSettings().SetIniPath("");
    }

    void init(const std::string& album = "RUN1", const std::string& performer = "F6XYZ", const std::string& kind = "",
              const std::string& category = "CW", int year = 2026, const std::string& log = "Contest.qx4")
    {
        LIBMP3_shutdown();
        ASSERT_EQ(LIBMP3_init(dir.path().c_str(), log.c_str(), performer.c_str(), kind.c_str(), category.c_str(),
                              album.c_str(), year),
                  0);
    }

    // Starts a recording of `seconds` of tone (left 1 kHz, right 440 Hz when stereo).
    int start(double seconds, int channels = 1, int rate = 16000, int bitRate = 64000, int rotateMiB = 690)
    {
        pcmBytesPerSecond = 2 * channels * rate;
        audio->source = toneSource(seconds, 1000, channels == 2 ? 440 : 0);
        startBlocks = blocks.load();
        return LIBMP3_onStartRecording(0, channels, rate, bitRate, rotateMiB, [this](int code, int value, int) {
            if (code == 3)
                ++blocks;
            recordEvents.add(code, value);
            return 0;
        });
    }

    // Waits until the engine has encoded that much audio of the current run.
    void waitEncoded(double seconds)
    {
        const uint64_t wanted = uint64_t(seconds * pcmBytesPerSecond.load()) / 128;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (blocks.load() - startBlocks < wanted && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GE(blocks.load() - startBlocks, wanted);
    }

    // A whole run: start, encode all of it, stop.
    void record(double seconds, int channels = 1, int rate = 16000, int bitRate = 64000, int rotateMiB = 690)
    {
        ASSERT_EQ(start(seconds, channels, rate, bitRate, rotateMiB), 0);
        waitEncoded(seconds);
        ASSERT_EQ(LIBMP3_onStopRecording(), 0);
    }

    std::string mp3(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "Contest-%03d.mp3", number);
        return dir.file(name);
    }

    TempDir dir;
    FakeAudio audio;
    MessageBoxRecorder boxes;
    std::atomic<uint64_t> blocks{0};
    uint64_t startBlocks = 0;
    std::atomic<int> pcmBytesPerSecond{32000};
    Events recordEvents;
};

} // namespace qxtest
