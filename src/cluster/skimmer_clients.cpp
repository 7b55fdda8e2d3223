/*
 * Keeps the list of skimmer clients and pushes each radio's transmit frequency to the clients that
 * follow it. An announcement enters or refreshes a client and zeroes the radio's sent value; the
 * sending is left to SKIMMER_onTimer, which compares that value with the radio. The same tick
 * drops silent clients at whole minutes, after the frequencies have gone out.
 */
#include "cluster/skimmer_clients.h"

#include "foundation/band_utils.h"
#include "station/lan_outbox.h"
#include "radio/radio_manager.h"
#include "platform/hook_default.h"

#include <algorithm>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

struct SkimmerModule {
    // Each client has its own allocation, so a pointer from SKIMMER_getClient survives growth of
    // the list and ends only when that client is purged or the list is cleared.
    std::vector<std::unique_ptr<tagCWSKIMMER_CLIENT>> clients;
    uint32_t sent[2] = {0, 0}; // 100 Hz units; 0: nothing sent yet
    int64_t lastPurge = 0;
    std::function<int64_t()> clock = TOOLS_utcClock; // a test may install its own
};

SkimmerModule& skimmerState()
{
    static SkimmerModule s;
    return s;
}

int64_t skimmerNow()
{
    const SkimmerModule& s = skimmerState();
    return s.clock();
}

// A client last seen at 100 is still live at 135 and silent from 136.
bool skimmerSilent(const tagCWSKIMMER_CLIENT& c, int64_t at) { return c.lastSeen + SKIMMER_CLIENT_TIMEOUT < at; }

} // namespace

int SKIMMER_addClient(const char* name, int radio)
{
    if (!name || radio < 0 || radio > 1)
        return 0;
    SkimmerModule& s = skimmerState();
    const int64_t at = skimmerNow();
    bool found = false;
    for (auto& c : s.clients)
        if (c->radio == radio && strcasecmp(c->name.c_str(), name) == 0) {
            c->lastSeen = at;
            found = true;
        }
    if (!found) {
        if (s.clients.size() >= SKIMMER_MAX_CLIENTS) {
            // Make room from the silent ones first; the live ones keep their place.
            std::erase_if(s.clients, [&](const auto& c) { return skimmerSilent(*c, at); });
            if (s.clients.size() >= SKIMMER_MAX_CLIENTS)
                return 0;
        }
        s.clients.push_back(std::make_unique<tagCWSKIMMER_CLIENT>(tagCWSKIMMER_CLIENT{at, name, radio, 0}));
    }
    // The next tick tells every client of this radio where it is.
    s.sent[radio] = 0;
    return 1;
}

int SKIMMER_onTimer()
{
    SkimmerModule& s = skimmerState();
    bool changed[2] = {false, false};
    for (int radio = 0; radio < 2; ++radio) {
        // A frequency of 0 equals the reset value, so nothing is sent until the radio reports a
        // real one.
        const uint32_t f = RADIO_getTxFrequency(radio);
        if (f != s.sent[radio]) {
            s.sent[radio] = f;
            changed[radio] = true;
        }
    }
    if (changed[0] || changed[1])
        for (const auto& c : s.clients)
            if (changed[c->radio])
                NETWORK_sendCwSkimmerFreq(c->name.c_str(), c->radio, s.sent[c->radio]);
    const int64_t at = skimmerNow();
    // Ticks come several times a second; lastPurge lets only the first one in that second purge.
    if (at % 60 == 0 && at != s.lastPurge) {
        s.lastPurge = at;
        std::erase_if(s.clients, [&](const auto& c) { return skimmerSilent(*c, at); });
    }
    return 1;
}

void SKIMMER_clearClients() { skimmerState().clients.clear(); }

void SKIMMER_resetSentFreqs()
{
    SkimmerModule& s = skimmerState();
    s.sent[0] = s.sent[1] = 0;
    s.lastPurge = 0;
}

void SKIMMER_setClock(std::function<int64_t()> clock) { HOOK_install(skimmerState().clock, std::move(clock), TOOLS_utcClock); }

size_t SKIMMER_getClientCount() { return skimmerState().clients.size(); }

const tagCWSKIMMER_CLIENT* SKIMMER_getClient(size_t index)
{
    const SkimmerModule& s = skimmerState();
    return index < s.clients.size() ? s.clients[index].get() : nullptr;
}
