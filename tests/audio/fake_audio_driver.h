// A sound card without hardware for the recorder's tests and benchmark: the capture side
// plays a PCM source into the audio layer's ring (as fast as it is taken, or paced like a
// device), the playback side takes what is queued at once (or not at all while paused) and
// keeps it.
#pragma once
#include "platform/audio/audio_devices.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

class FakeAudioDriver : public platform::audio::AudioDriver {
public:
    // Fills up to `frames` interleaved frames; returns how many (0: the source has ended and
    // the device delivers nothing more).
    using Source = std::function<size_t(int16_t* pcm, size_t frames, int channels, int sampleRate)>;

    std::vector<std::string> inputs{"Fake input"}, outputs{"Fake output"};
    Source source;
    size_t chunkFrames = 256;
    // 0: every chunk waits for room in the ring (nothing is lost); 1: delivered on a
    // device's schedule whatever the ring holds (full ring: the chunk is dropped).
    double pace = 0;
    platform::audio::AudioError captureOpenError, captureStartError, playbackOpenError;
    std::atomic<int> lastCaptureDevice{-2}, lastPlaybackDevice{-2};
    std::atomic<bool> sinkPaused{false};
    // Device lists asked for, either direction.
    std::atomic<int> nameLists{0};

    std::vector<std::string> inputNames() override
    {
        ++nameLists;
        return inputs;
    }
    std::vector<std::string> outputNames() override
    {
        ++nameLists;
        return outputs;
    }
    std::unique_ptr<platform::audio::DeviceStream> openCapture(int device, const platform::audio::PcmFormat& format,
                                                               platform::audio::PcmRing& ring,
                                                               platform::audio::AudioError& error) override;
    std::unique_ptr<platform::audio::DeviceStream> openPlayback(int device, const platform::audio::PcmFormat& format,
                                                                platform::audio::PullFunction pull,
                                                                platform::audio::AudioError& error) override;

    // What the sink has played so far (queued audio only, no silence).
    std::vector<uint8_t> played();
    void clearPlayed();
    uint64_t playedBytes() const { return m_playedBytes.load(); }
    uint64_t sourceFrames() const { return m_sourceFrames.load(); }

    void addPlayed(const uint8_t* data, size_t bytes);
    void countSource(size_t frames) { m_sourceFrames += frames; }

private:
    std::mutex m_mutex;
    std::vector<uint8_t> m_played;
    std::atomic<uint64_t> m_playedBytes{0}, m_sourceFrames{0};
};

// A source of `seconds` of tone: left (or mono) a sine of `hertz`, right silent (or another
// tone when rightHertz is set).
FakeAudioDriver::Source toneSource(double seconds, double hertz = 1000, double rightHertz = 0, double amplitude = 12000);

// Installs a fake driver for the life of the object.
class FakeAudio {
public:
    FakeAudio();
    ~FakeAudio();
    FakeAudioDriver& operator*() { return *m_driver; }
    FakeAudioDriver* operator->() { return m_driver.get(); }

private:
    std::shared_ptr<FakeAudioDriver> m_driver;
    std::shared_ptr<platform::audio::AudioDriver> m_previous;
};

} // namespace qxtest
