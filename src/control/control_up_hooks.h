// What station control asks of the subsystems above it: the band-change script the transmit
// lines start, what the radios and the keyers report, the radio info the LAN hears, the
// TXSTATE: broadcast the interlock follows, and the WinKeyer chip's protocol behind the
// EZMaster's WinKey channel. The start-up wiring (app/station_hooks.cpp) installs them, so
// station control includes no radio manager, keyer, network or scripting; a hook not
// installed does nothing and answers as a station without radios or keyers.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// The WinKeyer chip's host protocol, reached by the EZMaster link whose box carries one: the
// builders write into the caller's buffer (pointer, capacity) and return the count; `write`
// puts bytes on the link.
using CONTROL_WinkeyWrite = std::function<void(const uint8_t* bytes, int count)>;
struct tagCONTROL_WINKEY_CHIP {
    void (*init)() = [] {};
    void (*shutdown)() = [] {};
    void (*setVersion)(int version) = [](int) {};
    int (*getKeyerSpeed)() = [] { return 0; };
    int (*isSending)() = [] { return 0; };
    int (*buildHostClose)(uint8_t* out, int capacity) = [](uint8_t*, int) { return 0; };
    int (*buildOpenSequence)(uint8_t* out, int capacity) = [](uint8_t*, int) { return 0; };
    int (*buildSetup)(uint8_t* out, int capacity) = [](uint8_t*, int) { return 0; };
    int (*buildPotSpeed)(uint8_t* out, int capacity) = [](uint8_t*, int) { return 0; };
    int (*buildMode)(uint8_t* out, int capacity) = [](uint8_t*, int) { return 0; };
    int (*buildWeight)(uint8_t* out, int capacity) = [](uint8_t*, int) { return 0; };
    int (*buildTuneOn)(uint8_t* out) = [](uint8_t*) { return 0; };
    int (*abort)(uint8_t* out, int capacity, int emitClear) = [](uint8_t*, int, int) { return 0; };
    int (*queueText)(int radio, const std::string& text, uint8_t* out, int capacity, int join) =
        [](int, const std::string&, uint8_t*, int, int) { return 0; };
    int (*onChipByte)(uint8_t byte, int programSpeed, std::atomic<int>& breakIn, const CONTROL_WinkeyWrite& write) =
        [](uint8_t, int, std::atomic<int>&, const CONTROL_WinkeyWrite&) { return 0; };
    void (*writeSpeed)(int wpm, int breakIn, const CONTROL_WinkeyWrite& write) =
        [](int, int, const CONTROL_WinkeyWrite&) {};
    void (*insertText)(const std::string& text) = [](const std::string&) {};
    void (*setCallsign)(int radio, const std::string& text, int editPosition) = [](int, const std::string&, int) {};
    void (*markCallChanged)(int radio) = [](int) {};
};

struct tagCONTROL_UP_HOOKS {
    // Runs the script file with its argument text.
    void (*runScriptFile)(const std::string& path, const char* argument) = [](const std::string&, const char*) {};

    // The radios: the one selected, a radio's band, frequency and receive frequency.
    int (*currentRadio)() = [] { return 0; };
    int (*radioBand)(int radio) = [](int) { return 0; };
    uint32_t (*radioFrequency)(int radio) = [](int) { return uint32_t(0); };
    uint32_t (*radioRxFrequency)(int radio) = [](int) { return uint32_t(0); };
    // The radios' own PTT and CW keying over their CAT ports, on the radio that transmits.
    void (*radioPttOn)(int radio) = [](int) {};
    void (*radioPttOff)() = [] {};
    void (*radioCwLinesOn)() = [] {};
    void (*radioCwLinesOff)() = [] {};
    // The radio info the LAN and the UDP listeners get.
    void (*sendRadioInfo)(int radio, int force) = [](int, int) {};

    // The keyers' transmit state where a keyer, not the lines, knows it: the digital
    // back-end's modem while it is the live back-end, an open WinKey port's report while the
    // live back-end is CW; -1 when that keyer is not the one in charge.
    int (*digitalKeyerTransmitting)() = [] { return -1; };
    int (*winkeyPortTransmitting)() = [] { return -1; };
    // The Multi-Keyer's band output; stopping the message being sent; stopping the CW
    // being keyed when the ports close.
    void (*setMultiKeyerBandOutput)(int radio, int band) = [](int, int) {};
    void (*stopKeyer)() = [] {};
    void (*abortMorse)() = [] {};

    // The last transmit state this station broadcast on the LAN.
    int (*isTxStateTransmitting)() = [] { return 0; };

    // The scripts' QSO status goes back to its start when a radio's S&P/Run mode changes.
    void (*resetQsoStatus)() = [] {};

    tagCONTROL_WINKEY_CHIP winkey;
};

tagCONTROL_UP_HOOKS& CONTROL_upHooks();
