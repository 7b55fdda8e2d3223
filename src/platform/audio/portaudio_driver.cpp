// PortAudio behind the audio layer: the devices of the default host API (ALSA on Linux),
// numbered per direction the way the program's settings count them.
#include "platform/audio/audio_devices.h"

#include <portaudio.h>

namespace platform::audio {
namespace {

std::mutex paMutex;
bool paReady = false;
PaError paInitError = paNoError;
int openStreams = 0; // under paMutex: PortAudio is not restarted under an open stream

bool ensureInitialised(AudioError* error)
{
    std::lock_guard lock(paMutex);
    if (!paReady) {
        paInitError = Pa_Initialize();
        paReady = paInitError == paNoError;
    }
    if (!paReady && error)
        *error = {paInitError, Pa_GetErrorText(paInitError)};
    return paReady;
}

// The PortAudio indexes of the default host API's devices that have channels that way.
std::vector<PaDeviceIndex> devicesOf(bool input)
{
    std::vector<PaDeviceIndex> out;
    if (!ensureInitialised(nullptr))
        return out;
    const PaHostApiIndex api = Pa_GetDefaultHostApi();
    const PaHostApiInfo* info = api >= 0 ? Pa_GetHostApiInfo(api) : nullptr;
    if (!info)
        return out;
    for (int i = 0; i < info->deviceCount; ++i) {
        const PaDeviceIndex index = Pa_HostApiDeviceIndexToDeviceIndex(api, i);
        const PaDeviceInfo* d = index >= 0 ? Pa_GetDeviceInfo(index) : nullptr;
        if (d && (input ? d->maxInputChannels : d->maxOutputChannels) > 0)
            out.push_back(index);
    }
    return out;
}

std::vector<std::string> namesOf(bool input)
{
    std::vector<std::string> names;
    for (PaDeviceIndex index : devicesOf(input))
        names.emplace_back(Pa_GetDeviceInfo(index)->name);
    return names;
}

class PaStreamHolder : public DeviceStream {
public:
    PaStreamHolder()
    {
        std::lock_guard lock(paMutex);
        ++openStreams;
    }
    ~PaStreamHolder() override
    {
        if (m_stream)
            Pa_CloseStream(m_stream);
        std::lock_guard lock(paMutex);
        --openStreams;
    }
    bool start(AudioError& error) override { return check(Pa_StartStream(m_stream), error); }
    bool stop(AudioError& error) override
    {
        if (Pa_IsStreamStopped(m_stream) == 1)
            return true;
        return check(Pa_StopStream(m_stream), error);
    }

    bool open(int device, const PcmFormat& format, bool input, AudioError& error)
    {
        if (!ensureInitialised(&error))
            return false;
        const std::vector<PaDeviceIndex> devices = devicesOf(input);
        PaStreamParameters p{};
        p.device = device >= 0 && size_t(device) < devices.size()
                       ? devices[size_t(device)]
                       : (input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice());
        if (p.device == paNoDevice)
            return check(paInvalidDevice, error);
        const PaDeviceInfo* info = Pa_GetDeviceInfo(p.device);
        p.channelCount = format.channels;
        p.sampleFormat = format.bitsPerSample == 8 ? paUInt8 : paInt16;
        p.suggestedLatency = input ? info->defaultHighInputLatency : info->defaultHighOutputLatency;
        return check(Pa_OpenStream(&m_stream, input ? &p : nullptr, input ? nullptr : &p, format.sampleRate,
                                   paFramesPerBufferUnspecified, paNoFlag, &PaStreamHolder::callback, this),
                     error);
    }

    PcmRing* ring = nullptr;
    PullFunction pull;
    size_t bytesPerFrame = 2;

private:
    static int callback(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* self)
    {
        auto* s = static_cast<PaStreamHolder*>(self);
        const size_t bytes = size_t(frames) * s->bytesPerFrame;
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
        error = {e, Pa_GetErrorText(e)};
        return false;
    }

    PaStream* m_stream = nullptr;
};

class PortAudioDriver : public AudioDriver {
public:
    std::vector<std::string> inputNames() override { return namesOf(true); }
    std::vector<std::string> outputNames() override { return namesOf(false); }
    std::unique_ptr<DeviceStream> openCapture(int device, const PcmFormat& format, PcmRing& ring,
                                              AudioError& error) override
    {
        auto s = std::make_unique<PaStreamHolder>();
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
    std::lock_guard lock(paMutex);
    if (openStreams > 0)
        return;
    if (paReady)
        Pa_Terminate();
    paReady = false;
}

} // namespace platform::audio
