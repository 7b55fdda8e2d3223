/*
 * Adds a shared offset, zero at start, to the steady clock, so later readings include every
 * advance.
 */
#include "network/lan_clock.h"

#include <atomic>

namespace {
std::atomic<std::chrono::steady_clock::rep> s_ahead{0};
}

std::chrono::steady_clock::time_point LAN_now()
{
    return std::chrono::steady_clock::now() + std::chrono::steady_clock::duration(s_ahead.load());
}

void LAN_advanceClock(std::chrono::steady_clock::duration step) { s_ahead += step.count(); }
