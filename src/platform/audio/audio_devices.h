// The sound card: device names, a capture stream that hands 16-bit (or 8-bit) PCM to a
// thread of ours in fixed blocks, and a playback stream that reports each buffer the
// device has finished. PortAudio stands behind it; tests install a driver of their own
// (a PCM source and a sink). The driver's callback only moves bytes through a lock-free
// ring, so the device never waits on disk, an encoder or a lock of ours.
#pragma once
#include "platform/audio/pcm_ring.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::audio {

struct PcmFormat {
    int channels = 1;
    int sampleRate = 44100;
    int bitsPerSample = 16; // 16 (signed) or 8 (unsigned)
    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    int bytesPerSecond() const { return bytesPerFrame() * sampleRate; }
};

// A driver's failure: its number and the library's own text.
struct AudioError {
    int code = 0;
    std::string text;
};

// One open device stream of a driver. Capture streams push what they hear into the ring
// given at opening; playback streams call the pull function for what they play.
class DeviceStream {
public:
    virtual ~DeviceStream() = default;
    virtual bool start(AudioError& error) = 0;
    // Stops the device; no callback runs after it returns.
    virtual bool stop(AudioError& error) = 0;
};

// Fills `bytes` bytes of device output; returns the bytes that came from the queue (the
// rest has been filled with silence).
using PullFunction = std::function<size_t(uint8_t* out, size_t bytes)>;

class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    // Device names in the driver's order; the index is the device number.
    virtual std::vector<std::string> inputNames() = 0;
    virtual std::vector<std::string> outputNames() = 0;
    // device -1 = the default device. Null with the error filled on failure.
    virtual std::unique_ptr<DeviceStream> openCapture(int device, const PcmFormat& format, PcmRing& ring,
                                                      AudioError& error) = 0;
    virtual std::unique_ptr<DeviceStream> openPlayback(int device, const PcmFormat& format, PullFunction pull,
                                                       AudioError& error) = 0;
};

// Installs the driver every stream and name look-up uses; null goes back to PortAudio.
// Returns the previous one (null when it was PortAudio).
std::shared_ptr<AudioDriver> installDriver(std::shared_ptr<AudioDriver> driver);
std::shared_ptr<AudioDriver> currentDriver();
// Makes PortAudio list the devices again (a device plugged in since, or a changed ALSA
// configuration); does nothing while a stream is open.
void refreshDevices();

// Device names with trailing blanks removed.
std::vector<std::string> inputDeviceNames();
std::vector<std::string> outputDeviceNames();
// The first device whose name (trailing blanks removed) equals the text; -1 when none.
int findInputDevice(const std::string& name);
int findOutputDevice(const std::string& name);

// Peak levels of a PCM block as the level meters take them: the low byte the left (or
// mono) peak, the next byte the right peak (mono: the same value), each 0 to 127. 16-bit
// samples: the largest magnitude shifted right by 8; 8-bit: the largest distance from 128.
uint32_t peakLevels(const uint8_t* data, size_t bytes, int channels, int bitsPerSample);

// Capture: the device fills the ring; a thread of ours cuts it into blocks of a fixed size
// and hands each to the block handler, in order.
class CaptureStream {
public:
    using BlockHandler = std::function<void(const uint8_t* block, size_t bytes)>;
    CaptureStream() = default;
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    // ringBytes: how much audio may wait for the handler before the device's new audio is
    // dropped.
    bool open(int device, const PcmFormat& format, size_t blockBytes, size_t ringBytes, BlockHandler handler,
              AudioError& error);
    bool start(AudioError& error);
    // Stops the device, then the block thread once it has handed on every whole block the
    // device delivered before (a part block left over is dropped).
    bool stop(AudioError& error);
    void close();
    bool isOpen() const { return m_device != nullptr; }

    // Bytes the device delivered that found the ring full, and the longest the ring ever
    // held (the longest wait of a block, in bytes of audio).
    uint64_t droppedBytes() const { return m_ring ? m_ring->droppedBytes() : 0; }
    size_t maxWaitingBytes() const { return m_ring ? m_ring->maxFill() : 0; }

private:
    void run();

    std::unique_ptr<PcmRing> m_ring;
    std::unique_ptr<DeviceStream> m_device;
    BlockHandler m_handler;
    size_t m_blockBytes = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// Playback: buffers written in order, each reported finished (with its tag) once the
// device has played it, from a thread of ours. Stereo output can carry one channel in
// both (the selection applies to everything not yet played).
class PlaybackStream {
public:
    enum Channels { BOTH = 0, LEFT_ONLY = 1, RIGHT_ONLY = 2 };
    using DoneHandler = std::function<void(uintptr_t tag, size_t bytes)>;
    PlaybackStream() = default;
    ~PlaybackStream();
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    // queueBytes: the most audio the caller keeps queued at once.
    bool open(int device, const PcmFormat& format, size_t queueBytes, DoneHandler done, AudioError& error);
    // Queues a copy of the buffer; false when it does not fit (more queued than opened for).
    bool write(const uint8_t* data, size_t bytes, uintptr_t tag);
    // Drops everything queued (each buffer is reported finished) and goes on playing what
    // is written next.
    void reset();
    void close();
    bool isOpen() const { return m_device != nullptr; }
    void setChannels(Channels channels) { m_channels.store(channels, std::memory_order_relaxed); }
    // Buffers written and not yet reported finished.
    size_t queuedBuffers() const;

private:
    size_t pull(uint8_t* out, size_t bytes);
    void notify();
    void finishUpTo(uint64_t played);

    PcmFormat m_format;
    std::unique_ptr<PcmRing> m_ring;
    std::unique_ptr<DeviceStream> m_device;
    DoneHandler m_done;
    std::atomic<int> m_channels{BOTH};
    std::atomic<uint64_t> m_played{0}; // bytes of queued audio the device has taken
    mutable std::mutex m_mutex; // the queue of written buffers
    struct Pending { uintptr_t tag; uint64_t end; size_t bytes; };
    std::deque<Pending> m_pending;
    size_t m_reporting = 0; // buffers taken off the queue whose report is still being made
    uint64_t m_written = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

} // namespace platform::audio
