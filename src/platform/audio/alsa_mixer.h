// The microphone line of a sound card's mixer, for muting the live microphone while a
// recorded message plays: the ALSA simple control "Mic" (its playback switch) of the card
// behind an output device. Only a device that names its card ("... (hw:1,0)") has one;
// pulse, pipewire, the default device and plugin PCMs have none.
#pragma once
#include <string>

namespace platform::audio {

// The ALSA card number in an output device's name; -1 when the name gives none.
int alsaCardOfDeviceName(const std::string& name);
// True when the output device's card has a microphone switch.
bool hasMicrophoneSwitch(int outputDevice);
// Switches the microphone line on (heard) or off; false and the library's text on failure.
bool setMicrophoneSwitch(int outputDevice, bool on, std::string& error);

} // namespace platform::audio
