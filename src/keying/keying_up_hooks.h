// What the CW and RTTY message macros ask of the station above the keyers: take a partner's
// or a real-time call into the entry line, and mark the exchange sent for the scripts; and
// the exchange guess the RTTY display asks of the log for a call it shows. The start-up
// wiring (app/station_hooks.cpp) installs them, so the keyers include neither the entry
// line, the log's guessing nor the scripts; a hook not installed does nothing.
#pragma once

struct tagQSO_v4;

struct tagKEYING_UP_HOOKS {
    void (*grabPartnerToEntry)() = [] {};
    // kind 0: a partner's call, 1: a real-time call; slot counts from 0.
    void (*applyToEntry)(int kind, int slot) = [](int, int) {};
    void (*setExchangeSent)() = [] {};
    void (*resetExchangeSent)() = [] {};
    // Writes the exchange the station is likely to send into qso (see LOG_guessExchange).
    void (*guessExchange)(tagQSO_v4* qso, int force, int lookupMode) = [](tagQSO_v4*, int, int) {};
};

tagKEYING_UP_HOOKS& KEYING_upHooks();
