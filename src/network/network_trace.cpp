/*
 * Keeps one set of counters for LAN frames taken and lost, and writes rate-limited stderr lines
 * about losses. The functions that touch the counters, line timers or catch-up mark hold one
 * mutex, so calls may come from different threads. NETWORK_noteCatchUp sets the mark by which
 * NETWORK_traceOverflow chooses the counter for a loss. Readers get a copy and can compare it with
 * an earlier one.
 */
#include "network/network_trace.h"

#include "network/lan_frame.h"
#include "network/lan_kinds.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
std::mutex s_mutex;
NETWORK_DROP_COUNTS s_counts;
std::chrono::steady_clock::time_point s_lastLine{};
std::chrono::steady_clock::time_point s_lastOverflowLine{};
std::chrono::steady_clock::time_point s_lastCatchUp{};
bool s_caughtUp = false;
// The answers of a synchronisation come in bursts of up to 50 QSOs a poll; a drop this
// long after one is still the catch-up's.
constexpr auto kCatchUpWindow = std::chrono::seconds(3);

// True when a line of this kind may be written now.
bool lineDue(std::chrono::steady_clock::time_point& last)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - last < std::chrono::seconds(1))
        return false;
    // Moves only when a line is written, so a steady flood still gets its lines: drops at 0, 0.4
    // and 1.1 seconds write at 0 and 1.1.
    last = now;
    return true;
}
}

void NETWORK_traceDrop(const char* reason, const char* frame)
{
    std::lock_guard lock(s_mutex);
    if (std::strcmp(reason, "bad checksum") == 0)
        ++s_counts.badChecksum;
    if (!lineDue(s_lastLine))
        return;
    // Printable head of the frame only: it came from the network.
    char head[41] = {};
    // Stops after 40 characters, leaving the zeroed last byte as terminator; a null frame leaves
    // the text empty.
    for (size_t i = 0; frame && i < sizeof head - 1 && frame[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(frame[i]);
        head[i] = (c >= 0x20 && c < 0x7F) ? char(c) : '.';
    }
    std::fprintf(stderr, "qx: LAN frame dropped (%s): %s\n", reason, head);
}

void NETWORK_countRefused()
{
    std::lock_guard lock(s_mutex);
    ++s_counts.refused;
}

void NETWORK_traceOverflow(uint32_t lost)
{
    std::lock_guard lock(s_mutex);
    // The flag is tested as well because the default time is the clock's epoch, which may itself
    // lie within the window.
    const bool catchingUp = s_caughtUp && std::chrono::steady_clock::now() - s_lastCatchUp < kCatchUpWindow;
    (catchingUp ? s_counts.lostCatchingUp : s_counts.overflow) += lost;
    if (lineDue(s_lastOverflowLine))
        std::fprintf(stderr, "qx: LAN receive buffer full%s: %u datagrams lost\n",
                     catchingUp ? " while catching up" : "", unsigned(lost));
}

void NETWORK_noteCatchUp()
{
    std::lock_guard lock(s_mutex);
    s_caughtUp = true;
    s_lastCatchUp = std::chrono::steady_clock::now();
}

void NETWORK_countGivenUp(bool chatter, uint32_t dropped)
{
    std::lock_guard lock(s_mutex);
    (chatter ? s_counts.chatterDropped : s_counts.givenUp) += dropped;
}

void NETWORK_countOverRate()
{
    std::lock_guard lock(s_mutex);
    ++s_counts.overRate;
}

void NETWORK_countAccepted(const char* frame)
{
    // Looked up before locking, which keeps the lock short. An unknown kind counts as accepted but
    // not as a QSO.
    const LAN_KIND* kind = LAN_kindOfFrame(frame, frame ? std::strlen(frame) : 0);
    const bool qso = kind && kind->carriesQso;
    std::lock_guard lock(s_mutex);
    ++s_counts.accepted;
    s_counts.acceptedQsos += qso;
}

void NETWORK_countCorruptQso()
{
    std::lock_guard lock(s_mutex);
    ++s_counts.corruptQsos;
}

NETWORK_DROP_COUNTS NETWORK_getDropCounts()
{
    std::lock_guard lock(s_mutex);
    return s_counts;
}

void NETWORK_resetDropCounts()
{
    std::lock_guard lock(s_mutex);
    s_counts = {};
    // Clearing the flag is enough to end the window; the old time is then ignored.
    s_caughtUp = false;
}
