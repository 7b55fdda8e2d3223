#include "network/sequence_id.h"

#include <map>
#include <utility>

namespace {
std::map<std::pair<std::string, uint16_t>, uint32_t> g_lastSequence;
}

void SYNC_init(const std::string&, uint16_t) { g_lastSequence.clear(); }

void SYNC_free() { g_lastSequence.clear(); }

uint32_t SYNC_registerQso(const char* stationName, uint16_t logId, const tagQSO_v4*, uint32_t sequence)
{
    uint32_t& last = g_lastSequence[{stationName ? stationName : "", logId}];
    if (sequence == 0)
        sequence = last + 1;
    if (sequence > last)
        last = sequence;
    return sequence;
}

uint32_t SYNC_getLastSequence(const char* stationName, uint16_t logId)
{
    const auto it = g_lastSequence.find({stationName ? stationName : "", logId});
    return it == g_lastSequence.end() ? 0 : it->second;
}
