// The audio layer without a sound card: device names and the wave-device look-ups, level
// words, the lock-free ring, and the capture and playback streams over the fake card.
#include "fake_audio_driver.h"
#include "foundation/system_services.h"
#include "platform/audio/audio_devices.h"
#include "platform/audio/pcm_ring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace qxtest;
using namespace platform::audio;

TEST(AudioLayer, WaveDeviceLookupsTrimTrailingBlanks)
{
    FakeAudio audio;
    // Once trimmed, inputs 2 and 3 have the same name, which makes the choice between equals
    // visible.
    audio->inputs = {"Line In (USB)  ", "Microphone", "USB Audio CODEC ", "USB Audio CODEC"};
    audio->outputs = {"Speakers", "USB Audio CODEC   ", "Microphone"};
    EXPECT_EQ(inputDeviceNames()[0], "Line In (USB)");
    struct Case { const char* name; int in, out; };
    const Case cases[] = {
        {"USB Audio CODEC", 2, 1},  // the first of two equal names
        {"USB Audio CODEC  ", 2, 1}, // the text's own trailing blanks do not count
        {"usb audio codec", -1, -1}, // exact text
        {"Line In (USB)", 0, -1},
        {"Speakers", -1, 0},
        {"", -1, -1},
        {"Gone", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TOOLS_findWaveInDevice(c.name), c.in) << c.name;
        EXPECT_EQ(TOOLS_findWaveOutDevice(c.name), c.out) << c.name;
    }
    // A null name is accepted and finds nothing, like the empty one above.
    EXPECT_EQ(TOOLS_findWaveInDevice(nullptr), -1);
    // An output leads to the input with the same trimmed name: output 1 to input 2, output 2 to
    // input 1. "Speakers" has no such input, and 3 and -1 are no outputs; these give input 0, not
    // -1 as the name look-ups do.
    struct Pair { int output, input; };
    for (const Pair& p : {Pair{1, 2}, Pair{0, 0}, Pair{2, 1}, Pair{3, 0}, Pair{-1, 0}})
        EXPECT_EQ(TOOLS_getWaveInForWaveOut(p.output), p.input) << p.output;
}

TEST(AudioLayer, PeakLevels)
{
    auto pcm16 = [](std::vector<int16_t> samples) {
        std::vector<uint8_t> bytes(samples.size() * 2);
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        return bytes;
    };
    struct Case { std::vector<uint8_t> bytes; int channels, bits; uint32_t level; };
    // The left peak is in the low byte and the right one in the next; mono fills both. A 16-bit
    // peak is divided by 256: 0x4000 gives 64 and -0x1FF gives 1. An 8-bit sample counts by its
    // distance from 128, so 140 gives 12. Both -32768 and an 8-bit 0 would reach 128 and are held
    // at 127.
    const Case cases[] = {
        {pcm16({0, 100, 32767}), 1, 16, 127 | 127 << 8},
        {pcm16({-32768, 5}), 1, 16, 127 | 127 << 8},
        {pcm16({0x4000, 0x100, -0x2000, -0x1FF}), 2, 16, 64 | 1 << 8},
        {pcm16({0, 0}), 2, 16, 0},
        {{128, 0, 255, 130}, 2, 8, 127 | 127 << 8},
        {{128, 120, 140}, 1, 8, 12 | 12 << 8},
        {{}, 1, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(peakLevels(c.bytes.data(), c.bytes.size(), c.channels, c.bits), c.level);
}

TEST(AudioLayer, RingKeepsOrderAcrossThreadsAndDropsWholeChunks)
{
    PcmRing ring(4096);
    EXPECT_EQ(ring.capacity(), 4096u);
    std::vector<uint8_t> big(5000);
    EXPECT_EQ(ring.push(big.data(), big.size()), 0u); // never split: frames stay whole
    EXPECT_EQ(ring.droppedBytes(), 5000u);

    // Values go in seven at a time (28 bytes) and come out five at a time (20 bytes), so reads
    // straddle writes and both cross the end of the ring at changing places.
    const uint32_t total = 200000;
    std::thread producer([&] {
        for (uint32_t i = 0; i < total;) {
            uint32_t chunk[7];
            for (uint32_t& v : chunk)
                v = i++;
            // Waiting for room first means no push is refused; a dropped chunk would look like an
            // ordering error.
            while (ring.space() < sizeof chunk)
                std::this_thread::yield();
            ring.push(chunk, sizeof chunk);
        }
    });
    uint32_t expected = 0;
    bool inOrder = true;
    // The producer rounds up to whole chunks and writes 200,004 values. The loop runs while fewer
    // than 199,997 are read, and its last read ends at 200,000, so it never waits for values that
    // will not come.
    while (expected < total - total % 7) {
        // The signal is read before the fill level. A push that lands between the check and the
        // wait has then already changed it, and the wait returns at once instead of missing the
        // wake-up.
        const uint32_t seen = ring.signal();
        uint32_t v[5];
        if (ring.available() >= sizeof v) {
            ring.pop(v, sizeof v);
            for (uint32_t x : v)
                inOrder &= x == expected++;
        } else {
            ring.waitSignal(seen);
        }
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_LE(ring.maxFill(), 4096u);
}

TEST(AudioLayer, StreamsOverTheFakeCard)
{
    FakeAudio audio;
    // Capture: fixed blocks, in order, everything the source made.
    audio->source = toneSource(0.5, 1000, 0, 1000);
    std::vector<uint8_t> captured;
    std::atomic<size_t> blocks{0};
    CaptureStream capture;
    AudioError error;
    // Half a second at 8,000 Hz is 4,000 frames, or 8,000 bytes: 80 blocks of 100. That is more
    // than the 4,000 bytes asked for the ring, so the card has to wait for the handler on the way.
    ASSERT_TRUE(capture.open(-1, {1, 8000, 16}, 100, 4000, [&](const uint8_t* b, size_t n) {
        EXPECT_EQ(n, 100u);
        captured.insert(captured.end(), b, b + n);
        ++blocks;
    }, error));
    ASSERT_TRUE(capture.start(error));
    while (blocks < 80)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(capture.stop(error));
    capture.close();
    EXPECT_EQ(captured.size(), 8000u);
    EXPECT_EQ(capture.droppedBytes(), 0u);
    std::vector<int16_t> expected(4000);
    // A fresh source starts again at its first frame, while the card's own has run out. One
    // request for 4,000 frames gives the same samples as many small ones.
    toneSource(0.5, 1000, 0, 1000)(expected.data(), 4000, 1, 8000);
    EXPECT_EQ(std::memcmp(captured.data(), expected.data(), 8000), 0);

    // Playback: every buffer reported once, in order, after the device took it; a reset
    // hands back what is queued.
    PlaybackStream playback;
    std::vector<uintptr_t> done;
    std::mutex mutex;
    // Paused before anything is written, so the eight buffers of 1,000 bytes stay queued and fill
    // the 8,000 exactly; the ninth write is then sure to find no room.
    audio->sinkPaused = true;
    ASSERT_TRUE(playback.open(-1, {2, 8000, 16}, 8000, [&](uintptr_t tag, size_t) {
        std::lock_guard lock(mutex);
        done.push_back(tag);
    }, error));
    std::vector<uint8_t> buffer(1000, 7);
    for (uintptr_t tag = 0; tag < 8; ++tag)
        ASSERT_TRUE(playback.write(buffer.data(), buffer.size(), tag));
    EXPECT_FALSE(playback.write(buffer.data(), buffer.size(), 8)); // more than it was opened for
    EXPECT_EQ(playback.queuedBuffers(), 8u);
    audio->sinkPaused = false;
    while (playback.queuedBuffers() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(done, (std::vector<uintptr_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
    EXPECT_EQ(audio->played(), std::vector<uint8_t>(8000, 7));
    audio->sinkPaused = true;
    ASSERT_TRUE(playback.write(buffer.data(), buffer.size(), 8));
    ASSERT_TRUE(playback.write(buffer.data(), buffer.size(), 9));
    // Buffers 8 and 9 cannot reach the paused sink. The reset must still report them, which makes
    // ten reports, while the played bytes stay at 8,000.
    playback.reset();
    while (playback.queuedBuffers() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    playback.close();
    std::lock_guard lock(mutex);
    EXPECT_EQ(done.size(), 10u);
    EXPECT_EQ(audio->played().size(), 8000u);
}

TEST(AudioLayer, AStopHandsOnWhatTheDeviceDeliveredToAHandlerThatLagsBehind)
{
    // A handler slower than the device (an encoder on a busy machine): the ring fills, and
    // a stop once the device has delivered everything still hands every block on.
    FakeAudio audio;
    audio->source = toneSource(0.5, 1000, 0, 1000);
    std::vector<uint8_t> captured;
    CaptureStream capture;
    AudioError error;
    // At 5 ms or more a block, the 80 blocks need at least 400 ms, far longer than the unpaced
    // card needs to fill the ring.
    ASSERT_TRUE(capture.open(-1, {1, 8000, 16}, 100, 4000, [&](const uint8_t* b, size_t n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        captured.insert(captured.end(), b, b + n);
    }, error));
    ASSERT_TRUE(capture.start(error));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The card counts frames only after pushing them, so at 4,000 the whole source has been
    // through the ring's push. Stopping earlier would make the card give up the chunk it was
    // waiting to deliver, and the total would fall short.
    while (audio->sourceFrames() < 4000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(audio->sourceFrames(), 4000u) << "the fake card never delivered its source";
    ASSERT_TRUE(capture.stop(error));
    EXPECT_EQ(capture.droppedBytes(), 0u);
    capture.close();
    EXPECT_EQ(captured.size(), 8000u);
}
