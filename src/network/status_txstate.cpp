/*
 * Follows the transmit lines and turns each change into TXSTATE: messages, then repeats the
 * current state at a rate that falls with time. A change enters through TXSTATE_onTxOn or
 * TXSTATE_onTxOff, called from outside or by the timer step; both send at once and arm a burst
 * that the timer works off. They share s_isTransmitting with the timer, so a change already
 * announced by a direct call is not announced again.
 */
#include "network/status_txstate.h"

#include "log/file/log_accessors.h"
#include "network/protocol_messages.h"
#include "network/status_list.h"
#include "control/transmit/interlock.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_manager.h"

#include <cstdint>

namespace {

int32_t s_isTransmitting = 0;
int32_t s_burstLeft = 0;
uint32_t s_lastSentTick = 0;
uint32_t s_txOnTick = 0;
uint32_t s_txOffTick = 0;

constexpr int32_t kBurst = 2;           // repeats after the change itself
constexpr uint32_t kBurstGapMs = 100;
constexpr uint32_t kFastGapMs = 500;
constexpr uint32_t kTxFastForMs = 1000; // after going on
constexpr uint32_t kRxFastForMs = 2000; // after going off
constexpr uint32_t kTxSteadyMs = 1000;
constexpr uint32_t kRxSteadyMs = 5000;

void send(uint32_t now)
{
    NETWORK_sendTxState(s_isTransmitting, LOG_getCurrentBandId(), LOG_getCurrentModeId(), INTERLOCK_getPriority());
    s_lastSentTick = now;
}

} // namespace

void TXSTATE_init()
{
    s_isTransmitting = 0;
    s_burstLeft = 0;
    s_lastSentTick = s_txOnTick = s_txOffTick = 0;
}

void TXSTATE_close() { s_isTransmitting = 0; }

int TXSTATE_isTransmitting() { return s_isTransmitting; }

void TXSTATE_onTxOn(int)
{
    const uint32_t now = STATUS_tickCount();
    s_isTransmitting = 1;
    send(now);
    s_txOnTick = now;
    s_burstLeft = kBurst;
}

void TXSTATE_onTxOff()
{
    const uint32_t now = STATUS_tickCount();
    s_isTransmitting = 0;
    s_txOffTick = now;
    send(now);
    s_burstLeft = kBurst;
}

void TXSTATE_onTimer()
{
    const bool transmitting = PORTS_isTransmitting() != 0;
    if (transmitting && !s_isTransmitting)
        TXSTATE_onTxOn(RADIO_getCurrentRadio());
    else if (!transmitting && s_isTransmitting)
        TXSTATE_onTxOff();
    const uint32_t now = STATUS_tickCount();
    // Unsigned subtraction stays right when the tick count wraps: a last send at 4294967290 and a
    // now of 94 give 100.
    const uint32_t elapsed = now - s_lastSentTick;
    if (s_burstLeft > 0) {
        if (elapsed < kBurstGapMs)
            return;
        --s_burstLeft;
        send(now);
        return;
    }
    // The gap depends on the time since the change, not on the last send: on at 1000, sends fall
    // at 1000, 1100, 1200 and 1700, then at 2700.
    uint32_t gap;
    if (s_isTransmitting)
        gap = now - s_txOnTick < kTxFastForMs ? kFastGapMs : kTxSteadyMs;
    else
        gap = now - s_txOffTick < kRxFastForMs ? kFastGapMs : kRxSteadyMs;
    if (elapsed >= gap)
        send(now);
}
