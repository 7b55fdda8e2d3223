// What the CW and RTTY message macros ask of the station above the keyers: take a partner's
// or a real-time call into the entry line, and mark the exchange sent for the scripts; and
// the exchange guess the RTTY display asks of the log for a call it shows. The start-up
// wiring (app/station_hooks.cpp) installs them, so the keyers include neither the entry
// line, the log's guessing nor the scripts; a hook not installed does nothing.
#pragma once

struct tagQSO_v4;

struct tagKEYING_UP_HOOKS {
    void (*grabPartnerToEntry)() = nullptr;
    // kind 0: a partner's call, 1: a real-time call; slot counts from 0.
    void (*applyToEntry)(int kind, int slot) = nullptr;
    void (*setExchangeSent)() = nullptr;
    void (*resetExchangeSent)() = nullptr;
    // Writes the exchange the station is likely to send into qso (see LOG_guessExchange).
    void (*guessExchange)(tagQSO_v4* qso, int force, int lookupMode) = nullptr;
};

tagKEYING_UP_HOOKS& KEYING_upHooks();

inline void KEYING_grabPartnerToEntry()
{
    if (auto f = KEYING_upHooks().grabPartnerToEntry)
        f();
}

inline void KEYING_applyToEntry(int kind, int slot)
{
    if (auto f = KEYING_upHooks().applyToEntry)
        f(kind, slot);
}

inline void KEYING_setExchangeSent()
{
    if (auto f = KEYING_upHooks().setExchangeSent)
        f();
}

inline void KEYING_resetExchangeSent()
{
    if (auto f = KEYING_upHooks().resetExchangeSent)
        f();
}

inline void KEYING_guessExchange(tagQSO_v4* qso, int force, int lookupMode)
{
    if (auto f = KEYING_upHooks().guessExchange)
        f(qso, force, lookupMode);
}
