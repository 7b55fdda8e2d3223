// PortAudio behind the audio layer: the devices of the default host API (ALSA on Linux),
// numbered per direction the way the program's settings count them.
//
// The library, with the JACK and Berkeley DB libraries it pulls in, is loaded when sound is
// first used rather than at every start; and while it probes the cards, ALSA and JACK
// write their complaints about absent devices and servers to the terminal, which says
// nothing to a user who has not asked for sound: they are kept quiet during the probe.
#include "platform/audio/audio_devices.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

namespace platform::audio {
namespace {

// The pointer types come from portaudio.h through decltype, so each signature matches its
// declaration there. The Pa_ pointers may be called only when loaded is true; the two JACK hooks
// need a null check of their own.
struct PortAudioLibrary {
    bool loaded = false;
    decltype(&::Pa_Initialize) initialize = nullptr;
    decltype(&::Pa_Terminate) terminate = nullptr;
    decltype(&::Pa_GetErrorText) errorText = nullptr;
    decltype(&::Pa_GetDefaultHostApi) defaultHostApi = nullptr;
    decltype(&::Pa_GetHostApiInfo) hostApiInfo = nullptr;
    decltype(&::Pa_HostApiDeviceIndexToDeviceIndex) hostApiDeviceIndex = nullptr;
    decltype(&::Pa_GetDeviceInfo) deviceInfo = nullptr;
    decltype(&::Pa_GetDefaultInputDevice) defaultInputDevice = nullptr;
    decltype(&::Pa_GetDefaultOutputDevice) defaultOutputDevice = nullptr;
    decltype(&::Pa_OpenStream) openStream = nullptr;
    decltype(&::Pa_StartStream) startStream = nullptr;
    decltype(&::Pa_StopStream) stopStream = nullptr;
    decltype(&::Pa_IsStreamStopped) isStreamStopped = nullptr;
    decltype(&::Pa_CloseStream) closeStream = nullptr;
    // JACK's reporting hooks, when PortAudio brought JACK in.
    void (*jackSetErrorFunction)(void (*)(const char*)) = nullptr;
    void (*jackSetInfoFunction)(void (*)(const char*)) = nullptr;
};

// Stores null when the symbol is absent; the type to cast to is deduced from the field passed in.
template <typename Function> bool bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The static local runs the load once, on the first call, and later calls get the same table. A
// failed load is remembered too, so a library installed meanwhile is found only after a restart.
// The handle is never closed, which keeps the pointers valid for the life of the process.
const PortAudioLibrary& pa()
{
    static const PortAudioLibrary library = [] {
        PortAudioLibrary p;
        void* handle = ::dlopen("libportaudio.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return p;
        // The chain stops at the first missing symbol: loaded stays false and the pointers after
        // it stay null.
        p.loaded = bind(handle, "Pa_Initialize", p.initialize) && bind(handle, "Pa_Terminate", p.terminate) &&
                   bind(handle, "Pa_GetErrorText", p.errorText) && bind(handle, "Pa_GetDefaultHostApi", p.defaultHostApi) &&
                   bind(handle, "Pa_GetHostApiInfo", p.hostApiInfo) &&
                   bind(handle, "Pa_HostApiDeviceIndexToDeviceIndex", p.hostApiDeviceIndex) &&
                   bind(handle, "Pa_GetDeviceInfo", p.deviceInfo) &&
                   bind(handle, "Pa_GetDefaultInputDevice", p.defaultInputDevice) &&
                   bind(handle, "Pa_GetDefaultOutputDevice", p.defaultOutputDevice) &&
                   bind(handle, "Pa_OpenStream", p.openStream) && bind(handle, "Pa_StartStream", p.startStream) &&
                   bind(handle, "Pa_StopStream", p.stopStream) && bind(handle, "Pa_IsStreamStopped", p.isStreamStopped) &&
                   bind(handle, "Pa_CloseStream", p.closeStream);
        // Looked up through PortAudio's own dependencies; absent when it was built without JACK.
        bind(handle, "jack_set_error_function", p.jackSetErrorFunction);
        bind(handle, "jack_set_info_function", p.jackSetInfoFunction);
        return p;
    }();
    return library;
}

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

// Start-up of PortAudio with ALSA's and JACK's reports of missing cards and servers kept
// out of the terminal; ALSA reports again afterwards, for the streams the user opens.
PaError initialiseQuietly()
{
    // The handlers go in before Pa_Initialize because the cards are probed inside that call.
    // JACK's stay in place afterwards; only ALSA's is reset.
    const PortAudioLibrary& p = pa();
    ::snd_lib_error_set_handler(&quietAlsa);
    if (p.jackSetErrorFunction)
        p.jackSetErrorFunction(&quietJack);
    if (p.jackSetInfoFunction)
        p.jackSetInfoFunction(&quietJack);
    const PaError result = p.initialize();
    ::snd_lib_error_set_handler(nullptr);
    return result;
}

const char* errorText(PaError e) { return pa().loaded ? pa().errorText(e) : "The sound library (PortAudio) is not installed."; }

// Guards the three variables below. It is not recursive, so ensureInitialised, and devicesOf which
// calls it, must not be entered with it held.
std::mutex paMutex;
bool paReady = false;
PaError paInitError = paNoError;
int openStreams = 0; // under paMutex: PortAudio is not restarted under an open stream

// Starts PortAudio on first need and again after refreshPortAudio. A failed start leaves paReady
// false, so the next call tries anew. The error pointer may be null when only the answer matters.
bool ensureInitialised(AudioError* error)
{
    std::lock_guard lock(paMutex);
    if (!paReady) {
        paInitError = pa().loaded ? initialiseQuietly() : paNotInitialized;
        paReady = paInitError == paNoError;
    }
    if (!paReady && error)
        *error = {paInitError, errorText(paInitError)};
    return paReady;
}

// The PortAudio indexes of the default host API's devices that have channels that way.
std::vector<PaDeviceIndex> devicesOf(bool input)
{
    std::vector<PaDeviceIndex> out;
    if (!ensureInitialised(nullptr))
        return out;
    const PaHostApiIndex api = pa().defaultHostApi();
    // A negative host API index is an error code and must not be passed on as an index.
    const PaHostApiInfo* info = api >= 0 ? pa().hostApiInfo(api) : nullptr;
    if (!info)
        return out;
    // Positions in the result are the device numbers the program uses. If devices 0, 1 and 2 are
    // playback only, capture only and both, the input list is {1, 2}, so input device 1 is
    // PortAudio's 2.
    for (int i = 0; i < info->deviceCount; ++i) {
        const PaDeviceIndex index = pa().hostApiDeviceIndex(api, i);
        const PaDeviceInfo* d = index >= 0 ? pa().deviceInfo(index) : nullptr;
        if (d && (input ? d->maxInputChannels : d->maxOutputChannels) > 0)
            out.push_back(index);
    }
    return out;
}

// Keeps the order of devicesOf, so a name's position is the number open() takes, as long as the
// device list has not changed in between.
std::vector<std::string> namesOf(bool input)
{
    std::vector<std::string> names;
    for (PaDeviceIndex index : devicesOf(input))
        names.emplace_back(pa().deviceInfo(index)->name);
    return names;
}

// One stream in one direction: capture sets ring, playback sets pull, and the callback serves
// whichever is set. PortAudio keeps this object's address as callback data, so it must stay put
// while the stream exists.
class PaStreamHolder : public DeviceStream {
public:
    // Counted from construction, before open() touches the library, so refreshPortAudio cannot
    // terminate PortAudio halfway through an open. A failed open is uncounted by the destructor.
    PaStreamHolder()
    {
        std::lock_guard lock(paMutex);
        ++openStreams;
    }
    ~PaStreamHolder() override
    {
        // The stream is closed before the count drops, so PortAudio is still running for the
        // close, and before ring and pull are destroyed, so the callback cannot meet dead members.
        if (m_stream)
            pa().closeStream(m_stream);
        std::lock_guard lock(paMutex);
        --openStreams;
    }
    bool start(AudioError& error) override { return check(pa().startStream(m_stream), error); }
    bool stop(AudioError& error) override
    {
        // Stopping a stopped stream is an error to PortAudio, so that case answers true here. A
        // negative result, an error, falls through to stopStream.
        if (pa().isStreamStopped(m_stream) == 1)
            return true;
        return check(pa().stopStream(m_stream), error);
    }

    bool open(int device, const PcmFormat& format, bool input, AudioError& error)
    {
        if (!ensureInitialised(&error))
            return false;
        const std::vector<PaDeviceIndex> devices = devicesOf(input);
        PaStreamParameters p{};
        // A number outside the current list selects the system default: with three devices, both
        // -1 and 3 do.
        p.device = device >= 0 && size_t(device) < devices.size()
                       ? devices[size_t(device)]
                       : (input ? pa().defaultInputDevice() : pa().defaultOutputDevice());
        if (p.device == paNoDevice)
            return check(paInvalidDevice, error);
        const PaDeviceInfo* info = pa().deviceInfo(p.device);
        p.channelCount = format.channels;
        // 8-bit PCM is unsigned; every other sample size is opened as signed 16-bit.
        p.sampleFormat = format.bitsPerSample == 8 ? paUInt8 : paInt16;
        // The high latency figure asks for larger buffers, which ride out late callbacks at the
        // price of delay.
        p.suggestedLatency = input ? info->defaultHighInputLatency : info->defaultHighOutputLatency;
        // The parameters go in for one direction and null for the other, which makes the stream
        // one-way. With the buffer size unspecified, the frame count may differ from one callback
        // to the next.
        return check(pa().openStream(&m_stream, input ? &p : nullptr, input ? nullptr : &p, format.sampleRate,
                                   paFramesPerBufferUnspecified, paNoFlag, &PaStreamHolder::callback, this),
                     error);
    }

    // Borrowed, not owned: the ring must outlive this stream.
    PcmRing* ring = nullptr;
    PullFunction pull;
    size_t bytesPerFrame = 2;

private:
    // Runs on PortAudio's own thread, so it must not block. Bytes follow from the frames of this
    // call: 256 frames of 16-bit stereo, 4 bytes each, make 1024.
    static int callback(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* self)
    {
        auto* s = static_cast<PaStreamHolder*>(self);
        const size_t bytes = size_t(frames) * s->bytesPerFrame;
        // A chunk that does not fit is dropped whole by the ring and counted there, so the result
        // is not needed here.
        if (s->ring && in)
            s->ring->push(in, bytes);
        if (s->pull && out)
            s->pull(static_cast<uint8_t*>(out), bytes);
        return paContinue;
    }
    static bool check(PaError e, AudioError& error)
    {
        if (e == paNoError)
            return true;
        error = {e, errorText(e)};
        return false;
    }

    PaStream* m_stream = nullptr;
};

// Holds no state of its own; what the streams share is in the variables under paMutex.
class PortAudioDriver : public AudioDriver {
public:
    std::vector<std::string> inputNames() override { return namesOf(true); }
    std::vector<std::string> outputNames() override { return namesOf(false); }
    std::unique_ptr<DeviceStream> openCapture(int device, const PcmFormat& format, PcmRing& ring,
                                              AudioError& error) override
    {
        auto s = std::make_unique<PaStreamHolder>();
        // The callback reads ring and bytesPerFrame without a lock, so both are set before the
        // stream is opened.
        s->ring = &ring;
        s->bytesPerFrame = size_t(format.bytesPerFrame());
        if (!s->open(device, format, true, error))
            return nullptr;
        return s;
    }
    std::unique_ptr<DeviceStream> openPlayback(int device, const PcmFormat& format, PullFunction pull,
                                               AudioError& error) override
    {
        auto s = std::make_unique<PaStreamHolder>();
        s->pull = std::move(pull);
        s->bytesPerFrame = size_t(format.bytesPerFrame());
        if (!s->open(device, format, false, error))
            return nullptr;
        return s;
    }
};

} // namespace

std::shared_ptr<AudioDriver> makePortAudioDriver() { return std::make_shared<PortAudioDriver>(); }

void refreshPortAudio()
{
    // Held throughout, so no stream can be counted in between the check and the terminate.
    std::lock_guard lock(paMutex);
    if (openStreams > 0)
        return;
    if (paReady)
        pa().terminate();
    // The next ensureInitialised call starts PortAudio afresh, and it then probes the devices
    // again; plugged or removed cards show up that way.
    paReady = false;
}

} // namespace platform::audio
