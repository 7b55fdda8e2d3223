// What the radios tell the station above them: the radio info the LAN and the UDP
// listeners get, the entry line that follows the radio chosen, a refused entry on the entry
// window's status line, the Multi-Keyer clocked through a radio's port; and what they ask
// of it: the CW speed. The start-up wiring (app/station_hooks.cpp) installs them, so the
// radio layer includes none of those; a hook not installed does nothing.
#pragma once

class CSerial;

struct tagRADIO_UP_HOOKS {
    void (*sendRadioInfo)(int radio, int force) = [](int, int) {};
    void (*selectEntryRadio)(int radio) = [](int) {};
    void (*showEntryStatus)(const char* text) = [](const char*) {};
    void (*openMultiKeyer)(CSerial* port) = [](CSerial*) {};
    void (*stopMultiKeyer)() = [] {};
    int (*isMultiKeyerActive)() = [] { return 0; };
    void (*setMultiKeyerTxRadio)(int radio, int send) = [](int, int) {};
    // The CW speed the keyer sends at, which the radio state reports in CW.
    int (*cwSpeed)() = [] { return 0; };
};

tagRADIO_UP_HOOKS& RADIO_upHooks();
