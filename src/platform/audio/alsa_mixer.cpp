/*
 * Mutes or opens the "Mic" playback switch on the ALSA card behind an output device. The device
 * number is looked up in the current list of output names, the name yields a card number, and that
 * card's mixer is searched for the control. Each call opens the mixer afresh and closes it before
 * returning, so nothing is kept between calls.
 */
#include "platform/audio/alsa_mixer.h"

#include "platform/audio/audio_devices.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <memory>

namespace platform::audio {
namespace {

constexpr const char* kMicrophoneControl = "Mic";

struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerHandle = std::unique_ptr<snd_mixer_t, MixerCloser>;

// The card's mixer with its microphone playback switch; null and the text when there is none.
MixerHandle openMicrophone(int outputDevice, snd_mixer_elem_t*& element, std::string& error)
{
    element = nullptr;
    const std::vector<std::string> names = outputDeviceNames();
    const int card = outputDevice >= 0 && size_t(outputDevice) < names.size()
                         ? alsaCardOfDeviceName(names[size_t(outputDevice)])
                         : -1;
    if (card < 0) {
        error = "no mixer";
        return nullptr;
    }
    snd_mixer_t* raw = nullptr;
    int rc = snd_mixer_open(&raw, 0);
    if (rc < 0) {
        error = snd_strerror(rc);
        return nullptr;
    }
    // The handle owns the mixer from here, so the early returns below close it. The element found
    // later belongs to this mixer and must not be used once the handle is gone.
    MixerHandle mixer(raw);
    const std::string hw = "hw:" + std::to_string(card);
    // The order matters: the elements exist only after the load, which needs an attached card and
    // the registered simple-element class.
    if ((rc = snd_mixer_attach(raw, hw.c_str())) < 0 || (rc = snd_mixer_selem_register(raw, nullptr, nullptr)) < 0 ||
        (rc = snd_mixer_load(raw)) < 0) {
        error = snd_strerror(rc);
        return nullptr;
    }
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, kMicrophoneControl);
    element = snd_mixer_find_selem(raw, id);
    if (!element || !snd_mixer_selem_has_playback_switch(element)) {
        element = nullptr;
        error = "no microphone line";
        return nullptr;
    }
    return mixer;
}

} // namespace

int alsaCardOfDeviceName(const std::string& name)
{
    // The last "(hw:" counts, in case the description itself contains one. In "USB (hw:1,0)" the
    // number starts 4 characters further on and strtol stops at the comma, giving 1.
    const size_t at = name.rfind("(hw:");
    if (at == std::string::npos)
        return -1;
    char* end = nullptr;
    const long card = std::strtol(name.c_str() + at + 4, &end, 10);
    // An unmoved end pointer means no digits followed, as in "(hw:PCH)", which gives -1 rather
    // than card 0.
    return end != name.c_str() + at + 4 && card >= 0 && card < 64 ? int(card) : -1;
}

bool hasMicrophoneSwitch(int outputDevice)
{
    snd_mixer_elem_t* element = nullptr;
    std::string ignored;
    return openMicrophone(outputDevice, element, ignored) != nullptr;
}

bool setMicrophoneSwitch(int outputDevice, bool on, std::string& error)
{
    snd_mixer_elem_t* element = nullptr;
    MixerHandle mixer = openMicrophone(outputDevice, element, error);
    if (!mixer)
        return false;
    const int rc = snd_mixer_selem_set_playback_switch_all(element, on ? 1 : 0);
    if (rc < 0) {
        error = snd_strerror(rc);
        return false;
    }
    return true;
}

} // namespace platform::audio
