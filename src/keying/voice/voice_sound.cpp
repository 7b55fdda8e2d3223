/*
 * Plays and records WAV files through the audio layer's streams and reports start, level and end
 * to a callback. For playing, a thread reads the file into a ring of buffers and queues them to
 * the device, and dvkPlayDone counts each one back; for recording, dvkCaptured writes the device's
 * blocks to the file. All of it works on one state object whose lock guards the callbacks, the
 * free count and the recording file. LIBDVK_init has to run first, as the start calls refuse
 * without it, and a start first ends what would be in its way.
 */
#include "keying/voice/voice_sound.h"

#include "audio/recorder_state.h"
#include "keying/voice/voice_wav.h"
#include "foundation/system_services.h"
#include "platform/audio/alsa_mixer.h"
#include "platform/audio/audio_devices.h"
#include "platform/hook_default.h"
#include "platform/message_box.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace {

constexpr int kDvkReadBytes = 1024;
constexpr auto kDvkStep = std::chrono::milliseconds(10);
// A device that stops taking audio must not hold a stopped playback for ever.
constexpr int kDvkStopDrainSteps = 100;

// Nobody listening to the events of a recording or a playback.
void dvkIgnore(int, int, int) {}

struct tagLIBDVK_STATE {
    std::mutex lock; // callbacks, free play buffers, the recording file
    int inputDevice = -1, outputDevice = -1;
    // stopPlaying is a request to the play thread, which lowers it at its end; playing stays true
    // until the device is closed.
    std::atomic<bool> initialised{false}, recording{false}, playing{false}, stopPlaying{false};
    // Asked of the output device's card at the first microphone switch.
    enum class Mixer { Unknown, Absent, Present };
    std::mutex mixerLock;
    Mixer mixer = Mixer::Unknown;
    // The thread that called LIBDVK_init. dvkShowBox compares against it to tell
    // LIBMP3_reportError whether the error arose there.
    std::thread::id ownerThread;
    LIBDVK_CALLBACK recordCallback = dvkIgnore, playCallback = dvkIgnore;
    std::unique_ptr<WavOutFile> recordFile;
    std::unique_ptr<platform::audio::CaptureStream> capture;
    std::unique_ptr<platform::audio::PlaybackStream> playback;
    // Used as a ring: playIndex is the buffer being filled, playFill the bytes in it, and the
    // index travels to the device as the tag that comes back in dvkPlayDone.
    std::array<std::array<uint8_t, LIBDVK_BUFFER_BYTES>, LIBDVK_PLAY_BUFFERS> playBuffers{};
    int playIndex = 0;
    int playFill = 0;
    // Buffers not held by the device. When it is back at LIBDVK_PLAY_BUFFERS, all that was queued
    // has been played or handed back.
    int freePlayBuffers = LIBDVK_PLAY_BUFFERS;
    int playBits = 16;
    std::unique_ptr<WavInFile> playFile;
    std::thread playThread;
};

tagLIBDVK_STATE& dvk()
{
    static tagLIBDVK_STATE state;
    return state;
}

// The callback is copied under the lock and called without it. It may thus call functions that
// take the same lock, which a std::mutex does not allow twice on one thread, and it survives being
// replaced meanwhile.
void dvkCall(LIBDVK_CALLBACK tagLIBDVK_STATE::*which, int code, int value)
{
    LIBDVK_CALLBACK callback;
    {
        std::lock_guard lock(dvk().lock);
        callback = dvk().*which;
    }
    callback(code, value, 0);
}

void dvkShowBox(const std::string& text)
{
    const bool owner = std::this_thread::get_id() == dvk().ownerThread;
    LIBMP3_reportError(text, owner);
}

int dvkFreeBuffers()
{
    std::lock_guard lock(dvk().lock);
    return dvk().freePlayBuffers;
}

// Hands the current play buffer to the device and waits for a free one.
void dvkWriteBuffer()
{
    tagLIBDVK_STATE& s = dvk();
    const int index = s.playIndex;
    {
        // Counted down before the write, because the device's thread can report the buffer done
        // before write returns.
        std::lock_guard lock(s.lock);
        --s.freePlayBuffers;
    }
    if (!s.playback->write(s.playBuffers[size_t(index)].data(), LIBDVK_BUFFER_BYTES, uintptr_t(index))) {
        std::lock_guard lock(s.lock);
        ++s.freePlayBuffers; // cannot happen with ten buffers queued at most; never lose the count
    }
    // Buffers are played in order, so the first to come free is the next one in the ring. A stop
    // ends the wait, as the device may not return any more.
    while (dvkFreeBuffers() == 0 && !s.stopPlaying.load())
        std::this_thread::sleep_for(kDvkStep);
    s.playIndex = (index + 1) % LIBDVK_PLAY_BUFFERS;
    s.playFill = 0;
}

void dvkQueue(const uint8_t* data, int bytes)
{
    tagLIBDVK_STATE& s = dvk();
    while (bytes > 0) {
        // A piece may straddle two buffers: with 300 bytes of room left, 1024 bytes fill it with
        // 300, send it, and carry on with the other 724 in the next.
        const int n = std::min(bytes, LIBDVK_BUFFER_BYTES - s.playFill);
        std::memcpy(s.playBuffers[size_t(s.playIndex)].data() + s.playFill, data, size_t(n));
        s.playFill += n;
        data += n;
        bytes -= n;
        if (s.playFill == LIBDVK_BUFFER_BYTES)
            dvkWriteBuffer();
    }
}

void dvkPlayThread()
{
    tagLIBDVK_STATE& s = dvk();
    std::array<uint8_t, kDvkReadBytes> chunk{};
    // 8-bit PCM is unsigned with its middle at 0x80, 16-bit is signed around 0. The wrong filler
    // would be heard as a click.
    const uint8_t silence = s.playBits == 8 ? 0x80 : 0;
    while (!s.stopPlaying.load()) {
        const int n = s.playFile->readData(chunk.data(), kDvkReadBytes);
        if (n <= 0)
            break;
        // The last piece is filled up: 200 bytes read are followed by 824 bytes of silence.
        if (n < kDvkReadBytes)
            std::memset(chunk.data() + n, silence, size_t(kDvkReadBytes - n));
        dvkQueue(chunk.data(), kDvkReadBytes);
    }
    // The device takes whole buffers, so a part-filled last one is completed with silence; without
    // this the end of the message would be lost. After a stop it is left out.
    if (!s.stopPlaying.load() && s.playFill > 0) {
        std::memset(s.playBuffers[size_t(s.playIndex)].data() + s.playFill, silence, size_t(LIBDVK_BUFFER_BYTES - s.playFill));
        dvkWriteBuffer();
    }
    if (s.stopPlaying.load())
        s.playback->reset(); // what is queued is handed back at once
    // Waits for the device to return its buffers. A normal end has no time limit, so long messages
    // finish; after a stop the wait is given up after 100 steps of 10 ms, about a second.
    for (int steps = 0; dvkFreeBuffers() < LIBDVK_PLAY_BUFFERS; ++steps) {
        if (s.stopPlaying.load() && steps >= kDvkStopDrainSteps)
            break;
        std::this_thread::sleep_for(kDvkStep);
    }
    s.playback->close();
    {
        std::lock_guard lock(s.lock);
        // Set by hand, because a wait given up after a stop leaves the count short.
        s.freePlayBuffers = LIBDVK_PLAY_BUFFERS;
        s.playFill = 0;
        s.playFile.reset();
    }
    // Both flags fall before the ended event, so a listener that asks LIBDVK_isPlaying gets 0. The
    // callback is removed after it has had that event.
    s.stopPlaying.store(false);
    s.playing.store(false);
    dvkCall(&tagLIBDVK_STATE::playCallback, LIBDVK_EVENT_ENDED, 0);
    std::lock_guard lock(s.lock);
    HOOK_install(s.playCallback, {}, dvkIgnore);
}

// A finished play buffer (the audio layer's notifying thread).
void dvkPlayDone(uintptr_t tag, size_t)
{
    // The level is worked out before the buffer is counted free, because from then on the play
    // thread may overwrite it. Buffers returned after playing has ended report no level.
    tagLIBDVK_STATE& s = dvk();
    const int level =
        tag < LIBDVK_PLAY_BUFFERS ? LIBDVK_peakLevel(s.playBuffers[tag].data(), LIBDVK_BUFFER_BYTES, s.playBits) : 0;
    {
        std::lock_guard lock(s.lock);
        ++s.freePlayBuffers;
    }
    if (s.playing.load())
        dvkCall(&tagLIBDVK_STATE::playCallback, LIBDVK_EVENT_LEVEL, level);
}

// A full capture buffer (the audio layer's block thread).
void dvkCaptured(const uint8_t* block, size_t bytes, int bits)
{
    tagLIBDVK_STATE& s = dvk();
    if (!s.recording.load())
        return; // delivered after the stop
    {
        std::lock_guard lock(s.lock);
        // The stop or an earlier write error may have taken the file away; the block is then
        // dropped.
        if (!s.recordFile)
            return;
        // An exception must not leave the audio layer's thread. After a write error the file is
        // given up and later blocks are ignored until the recording is stopped.
        try {
            if (bits == 8)
                s.recordFile->write(reinterpret_cast<const char*>(block), int(bytes));
            else
                s.recordFile->write(reinterpret_cast<const int16_t*>(block), int(bytes / 2));
        } catch (const std::exception& e) {
            s.recordFile.reset();
            LIBMP3_reportError(std::string("Exception in LIBDVK_waveInProc: ") + e.what(), false);
            return;
        }
    }
    dvkCall(&tagLIBDVK_STATE::recordCallback, LIBDVK_EVENT_LEVEL, LIBDVK_peakLevel(block, bytes, bits));
}

} // namespace

// Gives 0..127. 8-bit samples are measured from the middle: 0 and 255 both give 127. For 16 bits
// the largest amount is divided by 256: 16384 gives 64, and -32768 gives 128, which is cut to 127.
// A single odd byte at the end is left out.
int LIBDVK_peakLevel(const uint8_t* data, size_t bytes, int bitsPerSample)
{
    int peak = 0;
    if (bitsPerSample == 8) {
        for (size_t i = 0; i < bytes; ++i)
            peak = std::max(peak, data[i] < 128 ? 127 - data[i] : data[i] - 128);
        return std::min(peak, 127);
    }
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        int16_t v;
        std::memcpy(&v, data + i, 2);
        peak = std::max(peak, v < 0 ? -int(v) : int(v));
    }
    return std::min(peak >> 8, 127);
}

void LIBDVK_showMmError(const std::string& step, const std::string& errorText)
{
    dvkShowBox("Exception in LIBDVK: " + step + ": " + errorText);
}

// A second call shuts the first set-up down, so it can be used to change devices. No device is
// opened here, and initialised is set last because the other calls test it.
int LIBDVK_init(int inputDevice, int outputDevice)
{
    tagLIBDVK_STATE& s = dvk();
    if (s.initialised.load())
        LIBDVK_shutdown();
    s.inputDevice = inputDevice;
    s.outputDevice = outputDevice;
    s.ownerThread = std::this_thread::get_id();
    s.recording.store(false);
    s.playing.store(false);
    s.stopPlaying.store(false);
    {
        std::lock_guard lock(s.lock);
        s.freePlayBuffers = LIBDVK_PLAY_BUFFERS;
        s.playIndex = 0;
        s.playFill = 0;
        HOOK_install(s.recordCallback, {}, dvkIgnore);
        HOOK_install(s.playCallback, {}, dvkIgnore);
    }
    {
        std::lock_guard lock(s.mixerLock);
        // Another output device may sit on another card, so the microphone switch has to be looked
        // for again.
        s.mixer = tagLIBDVK_STATE::Mixer::Unknown;
    }
    s.capture = std::make_unique<platform::audio::CaptureStream>();
    s.playback = std::make_unique<platform::audio::PlaybackStream>();
    s.initialised.store(true);
    return 0;
}

void LIBDVK_shutdown()
{
    tagLIBDVK_STATE& s = dvk();
    if (!s.initialised.load())
        return;
    if (s.recording.load())
        LIBDVK_onStopRecording();
    // joinable covers a playback that ended by itself, whose thread still has to be joined. The
    // streams go after this, since that thread uses them.
    if (s.playing.load() || s.playThread.joinable())
        LIBDVK_onStopPlaying();
    s.capture.reset();
    s.playback.reset();
    {
        std::lock_guard lock(s.mixerLock);
        s.mixer = tagLIBDVK_STATE::Mixer::Unknown;
    }
    s.initialised.store(false);
}

// Returns 0 when switched and 1 when not. The card is asked once for its switch and the answer
// kept, so a card without one fails quietly at each call instead of raising an error box.
int LIBDVK_enableMicrophone(int enable)
{
    tagLIBDVK_STATE& s = dvk();
    if (!s.initialised.load())
        return 1;
    {
        std::lock_guard lock(s.mixerLock);
        if (s.mixer == tagLIBDVK_STATE::Mixer::Unknown)
            s.mixer = platform::audio::hasMicrophoneSwitch(s.outputDevice) ? tagLIBDVK_STATE::Mixer::Present
                                                                            : tagLIBDVK_STATE::Mixer::Absent;
        if (s.mixer == tagLIBDVK_STATE::Mixer::Absent)
            return 1;
    }
    std::string error;
    if (!platform::audio::setMicrophoneSwitch(s.outputDevice, enable != 0, error)) {
        LIBDVK_showMmError("LIBDVK_enableMicrophone: Could not get Mixer Line Info", error);
        return 1;
    }
    return 0;
}

int LIBDVK_onStartRecording(const std::string& path, int samplesPerSecond, int bitsPerSample, LIBDVK_CALLBACK callback)
{
    tagLIBDVK_STATE& s = dvk();
    if (!s.initialised.load())
        return 1;
    if (s.recording.load())
        LIBDVK_onStopRecording();
    if (s.playing.load() || s.playThread.joinable())
        LIBDVK_onStopPlaying();
    std::unique_ptr<WavOutFile> file;
    // The file is made before the device is opened, so a path that cannot be written leaves the
    // device untouched.
    try {
        file = std::make_unique<WavOutFile>(path, samplesPerSecond, bitsPerSample, 1, 18);
    } catch (const std::exception&) {
        dvkShowBox("Exception in LIBDVK_onStartRecording: Write Error");
        return 1;
    }
    {
        std::lock_guard lock(s.lock);
        s.recordFile = std::move(file);
    }
    // The result replaces the marker, so the lookup is made once for each LIBDVK_init.
    if (s.inputDevice == LIBDVK_INPUT_OF_OUTPUT)
        s.inputDevice = TOOLS_getWaveInForWaveOut(s.outputDevice);
    const platform::audio::PcmFormat format{1, samplesPerSecond, bitsPerSample};
    platform::audio::AudioError error;
    auto handler = [bits = bitsPerSample](const uint8_t* block, size_t bytes) { dvkCaptured(block, bytes, bits); };
    const bool opened = s.capture->open(s.inputDevice, format, LIBDVK_BUFFER_BYTES,
                                        size_t(LIBDVK_BUFFER_BYTES) * LIBDVK_CAPTURE_BUFFERS, handler, error);
    if (opened) {
        {
            std::lock_guard lock(s.lock);
            HOOK_install(s.recordCallback, callback, dvkIgnore);
        }
        // Sent before the device starts, so that the listener is ready, with PTT keyed in the
        // voice keyer's case, when the first block is taken.
        dvkCall(&tagLIBDVK_STATE::recordCallback, LIBDVK_EVENT_STARTED, 0);
        // Recording before the device starts: its first blocks belong to the message.
        s.recording.store(true);
    }
    if (!opened || !s.capture->start(error)) {
        s.recording.store(false);
        LIBDVK_showMmError(opened ? "waveInAddBuffer in LIBDVK_onStartRecording" : "waveInOpen in LIBDVK_onStartRecording",
                           error.text);
        s.capture->close();
        std::lock_guard lock(s.lock);
        HOOK_install(s.recordCallback, {}, dvkIgnore);
        // The device error has been shown already; a further one from closing the file is
        // swallowed and the result stays 1.
        try {
            s.recordFile->close();
        } catch (...) {
        }
        s.recordFile.reset();
        return 1;
    }
    return 0;
}

int LIBDVK_onStopRecording()
{
    tagLIBDVK_STATE& s = dvk();
    if (!s.initialised.load() || !s.recording.load())
        return 0;
    platform::audio::AudioError error;
    // The block being written is finished; what the device captured after this is not.
    s.recording.store(false);
    s.capture->stop(error);
    // Sent while the callback is still installed; it is removed further down.
    dvkCall(&tagLIBDVK_STATE::recordCallback, LIBDVK_EVENT_ENDED, 0);
    s.capture->close();
    std::unique_ptr<WavOutFile> file;
    {
        std::lock_guard lock(s.lock);
        // Taken out under the lock and closed without it, so a late block finds no file instead of
        // one being closed. It is null when a write error has already dropped it.
        file = std::move(s.recordFile);
        HOOK_install(s.recordCallback, {}, dvkIgnore);
    }
    if (file) {
        try {
            file->close();
        } catch (const std::exception& e) {
            LIBDVK_showMmError("LIBDVK_onStopRecording", e.what());
        }
    }
    return 0;
}

int LIBDVK_onStartPlaying(const std::string& path, LIBDVK_CALLBACK callback)
{
    tagLIBDVK_STATE& s = dvk();
    if (!s.initialised.load())
        return 1;
    // A playback that ended by itself leaves a joinable thread, and assigning a new std::thread
    // over that would end the program. Resetting the ring below also relies on the old thread
    // being gone.
    if (s.playing.load() || s.playThread.joinable())
        LIBDVK_onStopPlaying();
    {
        std::lock_guard lock(s.lock);
        s.freePlayBuffers = LIBDVK_PLAY_BUFFERS;
        s.playIndex = 0;
        s.playFill = 0;
    }
    if (access(path.c_str(), R_OK) != 0)
        return 1; // no file: nothing to say, the keyer goes on
    std::unique_ptr<WavInFile> file;
    try {
        file = std::make_unique<WavInFile>(path);
    } catch (const std::exception&) {
        dvkShowBox("Error reading PCM wave format record in LIBDVK_onStartPlaying");
        return 1;
    }
    s.playBits = file->getNumBits() == 8 ? 8 : 16;
    const platform::audio::PcmFormat format{file->getNumChannels(), file->getSampleRate(), s.playBits};
    platform::audio::AudioError error;
    if (!s.playback->open(s.outputDevice, format, size_t(LIBDVK_BUFFER_BYTES) * LIBDVK_PLAY_BUFFERS, dvkPlayDone,
                          error)) {
        LIBDVK_showMmError("Error opening the Wave Output Device in LIBDVK_onStartPlaying", error.text);
        return 1;
    }
    {
        std::lock_guard lock(s.lock);
        s.playFile = std::move(file);
        HOOK_install(s.playCallback, std::move(callback), dvkIgnore);
    }
    // Sent on the caller's thread before the play thread exists, so the ended event cannot
    // overtake it.
    dvkCall(&tagLIBDVK_STATE::playCallback, LIBDVK_EVENT_STARTED, 0);
    s.stopPlaying.store(false);
    // Set before the thread starts: the thread clears it at the end, and after a very short file a
    // later store would leave it true with nothing playing.
    s.playing.store(true);
    s.playThread = std::thread(dvkPlayThread);
    return 0;
}

void LIBDVK_onStopPlaying()
{
    tagLIBDVK_STATE& s = dvk();
    if (s.playing.load())
        s.stopPlaying.store(true);
    // A callback on the play thread may call this, and a thread cannot join itself; then just the
    // request is left for it.
    if (s.playThread.joinable() && s.playThread.get_id() != std::this_thread::get_id())
        s.playThread.join();
    // The thread may have finished between the test and the request; the flag is lowered so that
    // it does not linger.
    s.stopPlaying.store(false);
}

int LIBDVK_isRecording() { return dvk().recording.load() ? 1 : 0; }
int LIBDVK_isPlaying() { return dvk().playing.load() ? 1 : 0; }
int LIBDVK_getFreePlayBuffers() { return dvkFreeBuffers(); }
