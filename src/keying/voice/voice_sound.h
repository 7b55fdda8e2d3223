// LIBDVK_: the voice keyer's sound card. Records a message from the input device into a
// PCM WAVE file in full 2,048-byte buffers, plays a WAVE file on the output device through
// ten 2,048-byte buffers on a play thread of its own, and reports peak levels while doing
// either. The audio layer (platform/audio) stands for the devices.
//
// Callbacks (code, value, 0): 1 started, 2 ended, 3 the peak level (0..127) of a buffer.
// They run on the audio layer's threads and on the play thread.
//
// Microphone muting uses the "Mic" switch of the output device's ALSA card; a device
// without one (pulse, pipewire, a plugin PCM) is "no mixer": LIBDVK_enableMicrophone
// answers 1 and touches nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

using LIBDVK_CALLBACK = std::function<void(int code, int value, int reserved)>;

enum : int { LIBDVK_EVENT_STARTED = 1, LIBDVK_EVENT_ENDED = 2, LIBDVK_EVENT_LEVEL = 3 };
constexpr int LIBDVK_BUFFER_BYTES = 2048;
constexpr int LIBDVK_CAPTURE_BUFFERS = 20;
constexpr int LIBDVK_PLAY_BUFFERS = 10;

// Devices are the audio layer's numbers per direction (-1: the default device;
// LIBDVK_INPUT_OF_OUTPUT: the input device named as the output device). Nothing here
// touches the sound library: the input device is looked up when the first recording
// starts and the mixer when the microphone is first switched, so a log opens without
// loading it.
constexpr int LIBDVK_INPUT_OF_OUTPUT = -2;
int LIBDVK_init(int inputDevice, int outputDevice);
void LIBDVK_shutdown();
int LIBDVK_enableMicrophone(int enable);
int LIBDVK_onStartRecording(const std::string& path, int samplesPerSecond, int bitsPerSample, LIBDVK_CALLBACK callback);
int LIBDVK_onStopRecording();
int LIBDVK_onStartPlaying(const std::string& path, LIBDVK_CALLBACK callback);
void LIBDVK_onStopPlaying();
int LIBDVK_isRecording();
int LIBDVK_isPlaying();
// Play buffers not queued at the device (10 when idle).
int LIBDVK_getFreePlayBuffers();
// The level of a buffer: 16-bit the largest magnitude >> 8, 8-bit the largest distance from 128.
int LIBDVK_peakLevel(const uint8_t* data, size_t bytes, int bitsPerSample);
// "Exception in LIBDVK: %s: %s": shown at once on the thread that initialised the module,
// queued for it from any other.
void LIBDVK_showMmError(const std::string& step, const std::string& errorText);
