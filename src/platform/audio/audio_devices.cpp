/*
 * Connects device streams to worker threads through byte rings, and keeps the driver that opens
 * those streams. Captured audio goes from the device into a ring, and a thread cuts it into blocks
 * for the handler. For playback, write() fills the ring, the device empties it through pull(), and
 * a thread compares the bytes taken with the end of each written buffer to report it done. Both
 * streams stop the device before they join their thread, and release the device before the ring it
 * uses.
 */
#include "platform/audio/audio_devices.h"

#include <algorithm>
#include <cstdlib>

namespace platform::audio {

std::shared_ptr<AudioDriver> makePortAudioDriver(); // portaudio_driver.cpp
void refreshPortAudio();

namespace {
// Guards both driver pointers below. The installed driver takes precedence; the PortAudio one is
// kept once made, so removing an installed driver goes back to the same object.
std::mutex driverMutex;
std::shared_ptr<AudioDriver> installed;
std::shared_ptr<AudioDriver> portAudio;

std::string trimmed(std::string name)
{
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

std::vector<std::string> trimmedAll(std::vector<std::string> names)
{
    for (std::string& n : names)
        n = trimmed(std::move(n));
    return names;
}

// Expects names that are already trimmed, as both callers pass them. With duplicate names the
// lowest index wins.
int findIn(const std::vector<std::string>& names, const std::string& name)
{
    // A name given with trailing blanks matches as the settings store it.
    const std::string wanted = trimmed(name);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted)
            return int(i);
    return -1;
}
} // namespace

std::shared_ptr<AudioDriver> installDriver(std::shared_ptr<AudioDriver> driver)
{
    std::lock_guard lock(driverMutex);
    // The swap leaves the previous driver in the parameter, so it goes back to the caller instead
    // of being destroyed under the lock.
    std::swap(driver, installed);
    return driver;
}

std::shared_ptr<AudioDriver> currentDriver()
{
    std::lock_guard lock(driverMutex);
    if (installed)
        return installed;
    if (!portAudio)
        portAudio = makePortAudioDriver();
    return portAudio;
}

void refreshDevices()
{
    refreshPortAudio();
}

std::vector<std::string> inputDeviceNames() { return trimmedAll(currentDriver()->inputNames()); }
std::vector<std::string> outputDeviceNames() { return trimmedAll(currentDriver()->outputNames()); }
int findInputDevice(const std::string& name) { return findIn(inputDeviceNames(), name); }
int findOutputDevice(const std::string& name) { return findIn(outputDeviceNames(), name); }

uint32_t peakLevels(const uint8_t* data, size_t bytes, int channels, int bitsPerSample)
{
    // With more than two channels only the first two are measured; the frame size skips the
    // others, and an incomplete last frame is ignored.
    const int stereo = channels >= 2 ? 1 : 0;
    int peak[2] = {0, 0};
    if (bitsPerSample == 8) {
        const size_t frame = size_t(std::max(channels, 1));
        for (size_t i = 0; i + frame <= bytes; i += frame)
            for (int c = 0; c <= stereo; ++c) {
                const int s = data[i + size_t(c)];
                // The lower half is measured from 127 and the upper half from 128, so 0 and 255
                // both give 127, while 127 and 128 both give 0.
                peak[c] = std::max(peak[c], s < 128 ? 127 - s : s - 128);
            }
    } else {
        const size_t frame = size_t(std::max(channels, 1)) * 2;
        for (size_t i = 0; i + frame <= bytes; i += frame)
            for (int c = 0; c <= stereo; ++c) {
                const size_t at = i + size_t(c) * 2;
                const int s = int16_t(uint16_t(data[at] | (data[at + 1] << 8)));
                // The cap is needed for -32768 alone: its magnitude shifted right by 8 is 128, one
                // above the range.
                peak[c] = std::max(peak[c], std::min(std::abs(s) >> 8, 127));
            }
    }
    if (!stereo)
        peak[1] = peak[0];
    // A left peak of 64 and a right peak of 127 give 64 + 127 * 256 = 32576.
    return uint32_t(peak[0]) | (uint32_t(peak[1]) << 8);
}

// Capture.

CaptureStream::~CaptureStream() { close(); }

bool CaptureStream::open(int device, const PcmFormat& format, size_t blockBytes, size_t ringBytes,
                         BlockHandler handler, AudioError& error)
{
    close();
    // Room for at least two blocks lets the device go on filling one while the other waits for the
    // thread.
    m_ring = std::make_unique<PcmRing>(std::max(ringBytes, blockBytes * 2));
    m_device = currentDriver()->openCapture(device, format, *m_ring, error);
    if (!m_device) {
        m_ring.reset();
        return false;
    }
    m_handler = std::move(handler);
    m_blockBytes = blockBytes;
    return true;
}

bool CaptureStream::start(AudioError& error)
{
    if (!m_device)
        return false;
    // The thread runs before the device starts, so the first block already has a reader. If the
    // device then fails to start, the thread keeps waiting until stop() or close() ends it.
    if (!m_thread.joinable()) {
        m_stop.store(false);
        m_thread = std::thread([this] { run(); });
    }
    return m_device->start(error);
}

void CaptureStream::run()
{
    std::vector<uint8_t> block(m_blockBytes);
    for (;;) {
        // The signal is taken before the flag and the ring are examined, so a change arriving
        // after those checks is not slept through.
        const uint32_t seen = m_ring->signal();
        // Read before the ring: a stop comes once the device has stopped, so every block it
        // delivered is seen and handed on (a handler that lags behind would otherwise lose
        // the last seconds of a take).
        const bool stopping = m_stop.load(std::memory_order_acquire);
        if (m_ring->available() >= m_blockBytes) {
            m_ring->pop(block.data(), m_blockBytes);
            m_handler(block.data(), m_blockBytes);
            continue;
        }
        if (stopping)
            return;
        m_ring->waitSignal(seen);
    }
}

// The device stops first so that nothing more enters the ring while the thread empties it. The
// block handler must not call this or close(), since the thread would then join itself. The device
// stays open, and start() can launch a new thread.
bool CaptureStream::stop(AudioError& error)
{
    bool ok = true;
    if (m_device)
        ok = m_device->stop(error);
    if (m_thread.joinable()) {
        m_stop.store(true, std::memory_order_release);
        m_ring->kick();
        m_thread.join();
    }
    return ok;
}

void CaptureStream::close()
{
    AudioError ignored;
    stop(ignored);
    // The device was given a reference to the ring at opening, so it has to go first.
    m_device.reset();
    m_ring.reset();
    m_handler = nullptr;
}

// Playback.

PlaybackStream::~PlaybackStream() { close(); }

bool PlaybackStream::open(int device, const PcmFormat& format, size_t queueBytes, DoneHandler done,
                          AudioError& error)
{
    close();
    m_format = format;
    m_ring = std::make_unique<PcmRing>(queueBytes);
    m_done = std::move(done);
    // Buffer ends are compared with the ring's running totals, so the count of written bytes
    // starts from the same base.
    m_written = m_ring->pushedTotal();
    m_device = currentDriver()->openPlayback(device, format, [this](uint8_t* out, size_t bytes) { return pull(out, bytes); },
                                             error);
    if (!m_device) {
        m_ring.reset();
        m_done = nullptr;
        return false;
    }
    m_stop.store(false);
    m_thread = std::thread([this] { notify(); });
    if (!m_device->start(error)) {
        close();
        return false;
    }
    return true;
}

size_t PlaybackStream::pull(uint8_t* out, size_t bytes)
{
    const size_t frame = size_t(m_format.bytesPerFrame());
    // Only whole frames are taken, so channels cannot swap places: with 4-byte frames a request
    // for 1023 bytes pops at most 1020, and the rest is filled with silence.
    const size_t wanted = frame ? bytes - bytes % frame : bytes;
    const size_t n = m_ring->pop(out, wanted);
    const int channels = m_channels.load(std::memory_order_relaxed);
    if (channels != BOTH && m_format.channels == 2) {
        // One channel's sample copied over the other's in every frame.
        const size_t sample = size_t(m_format.bitsPerSample / 8);
        const size_t from = channels == LEFT_ONLY ? 0 : sample, to = channels == LEFT_ONLY ? sample : 0;
        for (size_t i = 0; i + frame <= n; i += frame)
            std::memcpy(out + i + to, out + i + from, sample);
    }
    std::memset(out + n, m_format.bitsPerSample == 8 ? 0x80 : 0, bytes - n);
    return n;
}

bool PlaybackStream::write(const uint8_t* data, size_t bytes, uintptr_t tag)
{
    if (!m_device || bytes > m_ring->space())
        return false;
    {
        std::lock_guard lock(m_mutex);
        // The entry is queued before its bytes are pushed; otherwise the device could play them
        // before the notifying thread has anything to report. Counting from 0, buffers of 1000 and
        // 500 bytes end at 1000 and 1500, so 1200 bytes played finish only the first.
        m_written += bytes;
        m_pending.push_back({tag, m_written, bytes});
    }
    m_ring->push(data, bytes);
    return true;
}

void PlaybackStream::finishUpTo(uint64_t played)
{
    std::vector<Pending> finished;
    {
        std::lock_guard lock(m_mutex);
        while (!m_pending.empty() && m_pending.front().end <= played) {
            finished.push_back(m_pending.front());
            m_pending.pop_front();
        }
        // Still queued for whoever waits for the last report: the reports are made
        // outside the lock.
        m_reporting += finished.size();
    }
    // The handler runs without the lock, so it may call write() or queuedBuffers(). During the
    // call its own buffer still counts as queued, because the whole batch is subtracted
    // afterwards.
    for (const Pending& p : finished)
        if (m_done)
            m_done(p.tag, p.bytes);
    std::lock_guard lock(m_mutex);
    m_reporting -= finished.size();
}

void PlaybackStream::notify()
{
    for (;;) {
        const uint32_t seen = m_ring->signal();
        // Finished buffers are reported before the stop flag is tested, so a last pass is made
        // even when stopping.
        finishUpTo(m_ring->poppedTotal());
        if (m_stop.load(std::memory_order_acquire))
            return;
        m_ring->waitSignal(seen);
    }
}

size_t PlaybackStream::queuedBuffers() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size() + m_reporting;
}

void PlaybackStream::reset()
{
    if (!m_device)
        return;
    AudioError ignored;
    // Stopping the device first keeps pull() from reading the ring while it is cleared.
    m_device->stop(ignored);
    m_ring->clear(); // the notifying thread reports the dropped buffers finished
    m_ring->kick();
    m_device->start(ignored);
}

// Once the thread is joined, the remaining buffers are reported on the calling thread, while the
// handler is still set. The handler must not call this itself, because the notifying thread cannot
// join itself.
void PlaybackStream::close()
{
    if (m_device) {
        AudioError ignored;
        m_device->stop(ignored);
    }
    if (m_thread.joinable()) {
        m_stop.store(true, std::memory_order_release);
        m_ring->kick();
        m_thread.join();
    }
    if (m_ring) {
        // What was never played is handed back all the same.
        m_ring->clear();
        finishUpTo(m_ring->poppedTotal());
    }
    m_device.reset();
    m_ring.reset();
    m_done = nullptr;
    std::lock_guard lock(m_mutex);
    m_pending.clear();
}

} // namespace platform::audio
