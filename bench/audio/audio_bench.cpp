// The contest recorder at 44.1 kHz stereo, 128 kbit/s, with the real encoder and files:
// - EncodeSpeed: a minute of tone taken as fast as the engine encodes it; seconds of audio
//   per second of processor time (goal: 20 or more on one core);
// - RingWaitWhileUiBusy: a card delivering 10 ms chunks on its own schedule for 5 s while
//   the UI thread spins on the recorder's file lock and the processor; the longest any
//   audio waited in the capture ring (ms) and the bytes dropped (goal: none on 2 cores);
// - VoiceTempoVariants: a 10-second voice message (22,050 Hz, 16 bits, mono) trimmed and
//   made into its nine SoundTouch tempo copies on one core (goal: under 2 s).
#include "audio/recorder_engine.h"
#include "audio/recorder_state.h"
#include "keying/voice/voice_tempo.h"
#include "keying/voice/voice_wav.h"
#include "fake_audio_driver.h"

#include "bench_stats.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100, kChannels = 2, kBitRate = 128000;
constexpr double kPcmBytesPerSecond = 2.0 * kChannels * kRate;

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Folder {
    std::string path;
    Folder()
    {
        std::string name = qxbench::scratchBase() + "/qx_audio_bench_XXXXXX";
        path = mkdtemp(name.data());
        path += '/';
        LIBMP3_init(path.c_str(), "Bench.qx4", "F6XYZ", "", "CW", "RUN1", 2026);
    }
    ~Folder()
    {
        LIBMP3_shutdown();
        std::filesystem::remove_all(path);
    }
};

void BM_EncodeSpeed(benchmark::State& state)
{
    qxtest::FakeAudio audio;
    // A smoke run encodes six seconds: the recorder takes its ring at its own pace, so a
    // minute lasts seconds of wall time.
    const double seconds = qxbench::smokeRun() ? 6 : 60;
    double audioSeconds = 0, cpu = 0;
    for (auto _ : state) {
        Folder folder;
        std::atomic<uint64_t> blocks{0};
        audio->source = qxtest::toneSource(seconds, 1000, 440);
        const double before = processSeconds();
        if (LIBMP3_onStartRecording(0, kChannels, kRate, kBitRate, 690, [&](int code, int, int) {
                blocks += code == 3;
                return 0;
            }) != 0) {
            state.SkipWithError("the recording did not start");
            return;
        }
        const uint64_t wanted = uint64_t(seconds * kPcmBytesPerSecond) / 128;
        while (blocks.load() < wanted)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        LIBMP3_onStopRecording();
        cpu += processSeconds() - before;
        audioSeconds += seconds;
    }
    state.counters["audio_s_per_cpu_s"] = audioSeconds / cpu;
}
BENCHMARK(BM_EncodeSpeed)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(3))->UseRealTime();

void BM_RingWaitWhileUiBusy(benchmark::State& state)
{
    qxtest::FakeAudio audio;
    audio->pace = 1;
    audio->chunkFrames = kRate / 100;
    size_t maxWaiting = 0;
    uint64_t dropped = 0;
    for (auto _ : state) {
        Folder folder;
        audio->source = qxtest::toneSource(3600, 1000, 440);
        if (LIBMP3_onStartRecording(0, kChannels, kRate, kBitRate, 690, nullptr) != 0) {
            state.SkipWithError("the recording did not start");
            return;
        }
        // The UI thread: asks the file size (the recorder's lock) and burns the processor.
        // A smoke run does it for half a second, fifty chunks.
        const auto end = std::chrono::steady_clock::now() + (qxbench::smokeRun() ? std::chrono::milliseconds(500)
                                                                                  : std::chrono::milliseconds(5000));
        volatile uint64_t sink = 0;
        while (std::chrono::steady_clock::now() < end) {
            sink = sink + LIBMP3_getRecordingFileSize();
            for (int i = 0; i < 20000; ++i)
                sink = sink + uint64_t(i);
        }
        maxWaiting = std::max(maxWaiting, LIBMP3_state().capture.maxWaitingBytes());
        dropped += LIBMP3_state().capture.droppedBytes();
        LIBMP3_onStopRecording();
    }
    state.counters["max_wait_ms"] = double(maxWaiting) / kPcmBytesPerSecond * 1000;
    state.counters["dropped_bytes"] = double(dropped);
}
BENCHMARK(BM_RingWaitWhileUiBusy)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();


void BM_VoiceTempoVariants(benchmark::State& state)
{
    std::string name = qxbench::scratchBase() + "/qx_voice_bench_XXXXXX";
    const std::string folder = std::string(mkdtemp(name.data())) + "/";
    const std::string file = folder + "msg1.wav";
    // A voice-like signal: two formant tones under a syllable-rate envelope.
    std::vector<int16_t> pcm(size_t(10.2 * 22050));
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = double(i) / 22050, envelope = 0.5 + 0.5 * std::sin(2 * 3.14159265 * 4 * t);
        pcm[i] = int16_t(envelope * (6000 * std::sin(2 * 3.14159265 * 500 * t) + 3000 * std::sin(2 * 3.14159265 * 1500 * t)));
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            WavOutFile out(file, 22050, 16, 1);
            out.write(pcm.data(), int(pcm.size()));
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        SOUNDTOUCH_makeFiles(file);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["seconds"] = seconds;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_VoiceTempoVariants)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(3))->UseRealTime();

} // namespace
