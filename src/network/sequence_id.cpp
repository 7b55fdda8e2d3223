#include "network/sequence_id.h"

#include "foundation/string_table.h"
#include "log/qso_record.h"
#include "network/log_sync.h"
#include "platform/message_box.h"

#include <cstring>
#include <map>
#include <unordered_map>

namespace {

struct SyncSequence {
    uint32_t count = 0;
    uint32_t maxNumber = 0;
    int isLocal = 0;
    std::vector<const tagQSO_v4*> qsos;
};

// Ordered, so that announcements walk the keys in a stable order.
std::map<std::string, SyncSequence, std::less<>> g_sequences;
// A log holds long runs of QSOs of one station: its entry is looked up once per run.
SyncSequence* g_lastUsed = nullptr;
std::string g_lastKey;
// Where each registered record sits, so that a record leaving the log empties its slot.
std::unordered_map<const tagQSO_v4*, std::pair<SyncSequence*, uint32_t>> g_slots;

std::string g_ownStation;
std::string g_ownKey;
uint16_t g_ownLogId = 0;
bool g_errorShown = false;

SyncSequence& sequenceOf(const std::string& key)
{
    if (g_lastUsed && g_lastKey == key)
        return *g_lastUsed;
    g_lastUsed = &g_sequences[key];
    g_lastKey = key;
    return *g_lastUsed;
}

void reportOwnError()
{
    if (g_errorShown)
        return;
    g_errorShown = true;
    platform::messageBox(APP_string(57774, "An error of synchronization was detected in the LOG.\nThis machine will not be "
                                           "able to serve the external requests of synchronization."),
                         "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace

std::string SYNC_makeKey(const char* stationName, uint16_t logId)
{
    return std::string(stationName ? stationName : "") + "@" + std::to_string(logId);
}

std::string SYNC_stationOfKey(const std::string& key)
{
    const size_t at = key.rfind('@');
    return at == std::string::npos ? key : key.substr(0, at);
}

void SYNC_init(const std::string& ownStationName, uint16_t logId)
{
    SYNC_free();
    g_ownStation = ownStationName;
    g_ownLogId = logId;
    g_ownKey = SYNC_makeKey(ownStationName.c_str(), logId);
    g_errorShown = false;
    SYNC_startLog();
}

void SYNC_free()
{
    g_sequences.clear();
    g_slots.clear();
    g_lastUsed = nullptr;
    g_lastKey.clear();
    SYNC_stopLog();
}

uint32_t SYNC_registerQso(const char* stationName, uint16_t logId, const tagQSO_v4* qso, uint32_t sequence)
{
    const char* name = stationName ? stationName : "";
    SyncSequence& s = sequenceOf(SYNC_makeKey(name, logId));
    ++s.count;
    if (sequence != 0) {
        if (sequence != s.count && logId == g_ownLogId && g_ownStation == name)
            reportOwnError();
        s.isLocal = qso && (qso->byEntryFlags & QSO_ENTRY_LOCAL_UNIQUE_ID) ? 1 : 0;
    } else {
        s.isLocal = 1;
        sequence = s.qsos.empty() ? 1 : uint32_t(s.qsos.size());
    }
    if (sequence < s.qsos.size() && s.qsos[sequence]) {
        --s.count;
        return sequence;
    }
    if (sequence >= s.qsos.size())
        s.qsos.resize(size_t(sequence) + 1, nullptr);
    s.qsos[sequence] = qso;
    if (qso)
        g_slots[qso] = {&s, sequence};
    if (sequence > s.maxNumber)
        s.maxNumber = sequence;
    return sequence;
}

void SYNC_forgetQso(const tagQSO_v4* qso)
{
    const auto it = g_slots.find(qso);
    if (it == g_slots.end())
        return;
    SyncSequence& s = *it->second.first;
    if (it->second.second < s.qsos.size() && s.qsos[it->second.second] == qso) {
        s.qsos[it->second.second] = nullptr;
        if (s.count)
            --s.count;
    }
    g_slots.erase(it);
}

uint32_t SYNC_getLastSequence(const char* stationName, uint16_t logId)
{
    const auto it = g_sequences.find(SYNC_makeKey(stationName, logId));
    return it == g_sequences.end() ? 0 : it->second.maxNumber;
}

const tagQSO_v4* SYNC_findQso(const char* name, int64_t number, int logId)
{
    const std::string key = logId < 0 ? std::string(name ? name : "") : SYNC_makeKey(name, uint16_t(logId));
    const auto it = g_sequences.find(key);
    if (it == g_sequences.end() || number < 1 || number >= int64_t(it->second.qsos.size()))
        return nullptr;
    return it->second.qsos[size_t(number)];
}

int SYNC_findStationKey(const char* key)
{
    const auto it = g_sequences.find(key ? key : "");
    return it == g_sequences.end() ? 0 : it->second.isLocal;
}

const std::vector<const tagQSO_v4*>* SYNC_getSequence(const char* key)
{
    const auto it = g_sequences.find(key ? key : "");
    return it == g_sequences.end() ? nullptr : &it->second.qsos;
}

const std::string& SYNC_getOwnKey() { return g_ownKey; }
const std::string& SYNC_getOwnStation() { return g_ownStation; }

std::vector<tagSYNC_KEY_INFO> SYNC_listKeys()
{
    std::vector<tagSYNC_KEY_INFO> out;
    out.reserve(g_sequences.size());
    for (const auto& [key, s] : g_sequences)
        out.push_back({key, s.count, s.maxNumber, s.isLocal});
    return out;
}

int SYNC_isErrorShown() { return g_errorShown ? 1 : 0; }
