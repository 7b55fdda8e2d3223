// What the radios tell the station above them: the radio info the LAN and the UDP
// listeners get, the entry line that follows the radio chosen, a refused entry on the entry
// window's status line, the Multi-Keyer clocked through a radio's port; and what they ask
// of it: the CW speed. The start-up wiring (app/station_hooks.cpp) installs them, so the
// radio layer includes none of those; a hook not installed does nothing.
#pragma once

class CSerial;

struct tagRADIO_UP_HOOKS {
    void (*sendRadioInfo)(int radio, int force) = nullptr;
    void (*selectEntryRadio)(int radio) = nullptr;
    void (*showEntryStatus)(const char* text) = nullptr;
    void (*openMultiKeyer)(CSerial* port) = nullptr;
    void (*stopMultiKeyer)() = nullptr;
    int (*isMultiKeyerActive)() = nullptr;
    void (*setMultiKeyerTxRadio)(int radio, int send) = nullptr;
    // The CW speed the keyer sends at, which the radio state reports in CW.
    int (*cwSpeed)() = nullptr;
};

tagRADIO_UP_HOOKS& RADIO_upHooks();

inline void RADIO_sendRadioInfo(int radio, int force)
{
    if (auto f = RADIO_upHooks().sendRadioInfo)
        f(radio, force);
}
