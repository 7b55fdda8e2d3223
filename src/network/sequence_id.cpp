#include "network/sequence_id.h"

#include <map>
#include <utility>

namespace {
using Key = std::pair<std::string, uint16_t>;
std::map<Key, uint32_t> g_lastSequence;
// A log holds long runs of QSOs of one station: its entry is looked up once per run.
std::map<Key, uint32_t>::iterator g_lastUsed = g_lastSequence.end();

uint32_t& lastSequenceOf(const char* stationName, uint16_t logId)
{
    const char* name = stationName ? stationName : "";
    if (g_lastUsed != g_lastSequence.end() && g_lastUsed->first.second == logId && g_lastUsed->first.first == name)
        return g_lastUsed->second;
    g_lastUsed = g_lastSequence.try_emplace(Key{name, logId}, 0).first;
    return g_lastUsed->second;
}
} // namespace

void SYNC_init(const std::string&, uint16_t) { SYNC_free(); }

void SYNC_free()
{
    g_lastSequence.clear();
    g_lastUsed = g_lastSequence.end();
}

uint32_t SYNC_registerQso(const char* stationName, uint16_t logId, const tagQSO_v4*, uint32_t sequence)
{
    uint32_t& last = lastSequenceOf(stationName, logId);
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
