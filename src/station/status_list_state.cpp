#include "station/status_list_state.h"

#include <cstring>

namespace {

struct StatusListState {
    std::vector<std::unique_ptr<tagNETSTATION_STATUS>> list;
    bool open = false;
    std::string ownName;
};

StatusListState& statusListState()
{
    static StatusListState s;
    return s;
}

} // namespace

std::vector<std::unique_ptr<tagNETSTATION_STATUS>>& STATION_statusList() { return statusListState().list; }
void STATION_setStatusListOpen(int open) { statusListState().open = open != 0; }

void PROTOCOL_setOwnStationName(const char* name)
{
    statusListState().ownName.assign(name ? name : "", name ? strnlen(name, PROTOCOL_STATION_NAME_WIDTH) : 0);
}

const std::string& PROTOCOL_getOwnStationName() { return statusListState().ownName; }

int STATUS_isOpen() { return statusListState().open ? 1 : 0; }

tagNETSTATION_STATUS* STATUS_findStation(const char* name)
{
    if (!name)
        return nullptr;
    for (auto& r : statusListState().list)
        if (std::strcmp(r->szName, name) == 0)
            return r.get();
    return nullptr;
}

tagNETSTATION_STATUS* STATUS_getOwnRecord() { return STATUS_findStation(statusListState().ownName.c_str()); }

tagNETSTATION_STATUS* STATUS_getByIndex(int index)
{
    if (!statusListState().open || index < 0 || index >= int(statusListState().list.size()))
        return nullptr;
    return statusListState().list[size_t(index)].get();
}

int STATUS_getCount() { return int(statusListState().list.size()); }

bool STATUS_hasOtherStation() { return STATUS_getCount() > 1; }

int STATUS_getStationOnBandMode(int band, int mode, std::string& name)
{
    name.clear();
    for (const auto& r : statusListState().list)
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
        for (const auto& r : statusListState().list)
            if (r->band == band && r->mode == mode && (r->stationFlags & kKind) == wanted)
                return r->radio[0].freq;
    return 0;
}
