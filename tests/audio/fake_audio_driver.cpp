/*
 * Plays the part of a sound card with one thread for each started stream. A capture thread takes
 * samples from the driver's source and pushes them into the caller's ring; a playback thread pulls
 * queued bytes and appends them to a store that tests read back under a mutex. Both loops reach
 * the driver through a plain pointer, and capture holds the ring by reference, so both must
 * outlive the stream. The source, chunk size and pace are read by the thread without a lock and
 * must be set before the start; the sink's pause flag is atomic and may change at any moment.
 */
#include "fake_audio_driver.h"

#include <chrono>
#include <numbers>
#include <thread>

namespace qxtest {
namespace {

using namespace std::chrono;

// Runs the given body on its own thread. Stopping joins that thread, so a body has to look at the
// flag regularly and return once it is set.
class FakeStream : public platform::audio::DeviceStream {
public:
    FakeStream(std::function<void(std::atomic<bool>& stop)> body, platform::audio::AudioError startError)
        : m_body(std::move(body)), m_startError(std::move(startError))
    {
    }
    ~FakeStream() override
    {
        // Destroying a std::thread that is still joinable ends the program, so the stream always
        // stops itself first.
        platform::audio::AudioError ignored;
        stop(ignored);
    }
    bool start(platform::audio::AudioError& error) override
    {
        // A start error is reported here, after a successful open and before any thread exists, so
        // tests can tell the two failures apart.
        if (m_startError.code) {
            error = m_startError;
            return false;
        }
        // A second start while running changes nothing. After a stop the flag must be cleared
        // before the new thread begins, or its body would return at once.
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread([this] { m_body(m_stop); });
        }
        return true;
    }
    bool stop(platform::audio::AudioError&) override
    {
        // The flag is set before the join, which would otherwise wait for ever. Stopping twice, or
        // without a start, finds nothing to join.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return true;
    }

private:
    std::function<void(std::atomic<bool>&)> m_body;
    platform::audio::AudioError m_startError;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

std::unique_ptr<platform::audio::DeviceStream> FakeAudioDriver::openCapture(int device,
                                                                           const platform::audio::PcmFormat& format,
                                                                           platform::audio::PcmRing& ring,
                                                                           platform::audio::AudioError& error)
{
    // Noted before the error check, so a test can see which device was asked for even when the
    // open fails.
    lastCaptureDevice = device;
    if (captureOpenError.code) {
        error = captureOpenError;
        return nullptr;
    }
    return std::make_unique<FakeStream>(
        [this, format, &ring](std::atomic<bool>& stop) {
            std::vector<int16_t> chunk(chunkFrames * size_t(format.channels));
            const size_t frameBytes = size_t(format.bytesPerFrame());
            // At pace 1, 256 frames at 8,000 Hz last 32 ms; a pace of 2 would double that.
            const auto period = duration<double>(double(chunkFrames) / format.sampleRate * pace);
            auto next = steady_clock::now();
            while (!stop) {
                const size_t frames = source ? source(chunk.data(), chunkFrames, format.channels, format.sampleRate) : 0;
                // A missing or finished source leaves the stream open but quiet, polling until it
                // is stopped.
                if (frames == 0) {
                    std::this_thread::sleep_for(milliseconds(1));
                    continue;
                }
                const size_t bytes = frames * frameBytes;
                if (pace > 0) {
                    // Each deadline follows from the one before, not from the present time, so
                    // small delays do not add up; a late thread catches up without sleeping.
                    next += duration_cast<steady_clock::duration>(period);
                    std::this_thread::sleep_until(next);
                } else {
                    // The stop flag is watched here too, since a ring nobody empties would never
                    // have room.
                    while (!stop && ring.space() < bytes)
                        std::this_thread::sleep_for(microseconds(200));
                    if (stop)
                        break; // stopped before this chunk was heard
                }
                ring.push(chunk.data(), bytes);
                // Counted once delivered: a clock run by the count is the device's time.
                countSource(frames);
            }
        },
        captureStartError);
}

std::unique_ptr<platform::audio::DeviceStream> FakeAudioDriver::openPlayback(int device,
                                                                            const platform::audio::PcmFormat& format,
                                                                            platform::audio::PullFunction pull,
                                                                            platform::audio::AudioError& error)
{
    lastPlaybackDevice = device;
    if (playbackOpenError.code) {
        error = playbackOpenError;
        return nullptr;
    }
    return std::make_unique<FakeStream>(
        [this, format, pull](std::atomic<bool>& stop) {
            // 512 frames a pull, which is 2,048 bytes for 16-bit stereo.
            std::vector<uint8_t> buffer(size_t(format.bytesPerFrame()) * 512);
            while (!stop) {
                if (sinkPaused) {
                    std::this_thread::sleep_for(microseconds(500));
                    continue;
                }
                // Only the bytes the pull reports are stored, so an empty queue adds no silence to
                // what was played.
                const size_t n = pull(buffer.data(), buffer.size());
                if (n == 0)
                    std::this_thread::sleep_for(microseconds(200));
                else
                    addPlayed(buffer.data(), n);
            }
        },
        platform::audio::AudioError{});
}

void FakeAudioDriver::addPlayed(const uint8_t* data, size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_played.insert(m_played.end(), data, data + bytes);
    m_playedBytes += bytes;
}

std::vector<uint8_t> FakeAudioDriver::played()
{
    std::lock_guard lock(m_mutex);
    return m_played;
}

// Empties the stored samples only; the running total of played bytes goes on.
void FakeAudioDriver::clearPlayed()
{
    std::lock_guard lock(m_mutex);
    m_played.clear();
}

FakeAudioDriver::Source toneSource(double seconds, double hertz, double rightHertz, double amplitude)
{
    // The position is shared by all copies of the returned function, so a copy continues where
    // another left off.
    auto position = std::make_shared<size_t>(0);
    return [=](int16_t* pcm, size_t frames, int channels, int rate) -> size_t {
        const size_t total = size_t(seconds * rate);
        // For 4,000 frames asked for 256 at a time, fifteen calls give 3,840, the sixteenth gives
        // 160 and later ones 0. The inner minimum keeps the unsigned subtraction from wrapping if
        // a lower rate makes the total smaller than the position.
        const size_t n = std::min(frames, total - std::min(total, *position));
        for (size_t i = 0; i < n; ++i) {
            // Time is counted from the start of the source, so the wave runs on without a jump
            // between chunks.
            const double t = double(*position + i) / rate;
            pcm[i * size_t(channels)] = int16_t(amplitude * std::sin(2 * std::numbers::pi * hertz * t));
            if (channels == 2)
                pcm[i * 2 + 1] =
                    rightHertz > 0 ? int16_t(amplitude * std::sin(2 * std::numbers::pi * rightHertz * t)) : int16_t(0);
        }
        *position += n;
        return n;
    };
}

FakeAudio::FakeAudio() : m_driver(std::make_shared<FakeAudioDriver>())
{
    // The driver in place before is kept and put back by the destructor, so nested objects must
    // end in reverse order.
    m_previous = platform::audio::installDriver(m_driver);
}

FakeAudio::~FakeAudio() { platform::audio::installDriver(m_previous); }

} // namespace qxtest
