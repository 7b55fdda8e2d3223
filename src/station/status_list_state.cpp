#include "station/status_list_state.h"

#include <cstring>

namespace {

struct StatusListState {
    std::vector<std::unique_ptr<tagNETSTATION_STATUS>> list;
    bool open = false;
    std::string ownName;
};

StatusListState& st()
{
    static StatusListState s;
    return s;
}

} // namespace

std::vector<std::unique_ptr<tagNETSTATION_STATUS>>& STATION_statusList() { return st().list; }
void STATION_setStatusListOpen(int open) { st().open = open != 0; }

void PROTOCOL_setOwnStationName(const char* name)
{
    st().ownName.assign(name ? name : "", name ? strnlen(name, PROTOCOL_STATION_NAME_WIDTH) : 0);
}

const std::string& PROTOCOL_getOwnStationName() { return st().ownName; }

int STATUS_isOpen() { return st().open ? 1 : 0; }

tagNETSTATION_STATUS* STATUS_findStation(const char* name)
{
    if (!name)
        return nullptr;
    for (auto& r : st().list)
        if (std::strcmp(r->szName, name) == 0)
            return r.get();
    return nullptr;
}

tagNETSTATION_STATUS* STATUS_getOwnRecord() { return STATUS_findStation(st().ownName.c_str()); }

tagNETSTATION_STATUS* STATUS_getByIndex(int index)
{
    if (!st().open || index < 0 || index >= int(st().list.size()))
        return nullptr;
    return st().list[size_t(index)].get();
}

int STATUS_getCount() { return int(st().list.size()); }

int STATUS_getStationOnBandMode(int band, int mode, std::string& name)
{
    name.clear();
    for (const auto& r : st().list)
        if (r->band == band && r->mode == mode && (r->stationFlags & (STATION_FLAG_MULT | STATION_FLAG_SUPPORT)) == 0) {
            name = r->szName;
            return 1;
        }
    return 0;
}

uint32_t STATUS_getStationFreqOnBandMode(int band, int mode)
{
    constexpr uint8_t kKind = STATION_FLAG_MULT | STATION_FLAG_SUPPORT;
    for (uint8_t wanted : {uint8_t(0), uint8_t(STATION_FLAG_SUPPORT), uint8_t(STATION_FLAG_MULT), kKind})
        for (const auto& r : st().list)
            if (r->band == band && r->mode == mode && (r->stationFlags & kKind) == wanted)
                return r->radio[0].freq;
    return 0;
}
