// The stations of the multi-station network as this station sees them, its own included:
// one record each, in the list's display order, with the readers every subsystem uses.
// network/status_list.h keeps the list (STATUS: messages, ageing, sorting, broadcasting
// the own record) and sets it here. UI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tagNETSTATION_STATUS {
    char szName[11];
    uint8_t stationFlags; // bit 0 Run 2, bit 1 Mult, bit 2 Support; 0xFF no entry record
    int32_t band;         // -1 none
    int32_t mode;         // -1 none
    int32_t currentRadio; // 0 or 1
    struct {
        uint32_t freq;    // 100 Hz units, 0 none
        int32_t isManual; // 1: no CAT link, the entry line's frequency
    } radio[2];
    uint32_t passFreq;
    int32_t lifeCounter;
    uint8_t qsyStatus; // painted by the Status window, never sent
    char szOperator[8];
    int32_t isTransmitting;
    uint32_t txStartTick;
    int32_t txPriority;
};

enum : uint8_t {
    STATION_FLAG_RUN2 = 1,
    STATION_FLAG_MULT = 2,
    STATION_FLAG_SUPPORT = 4,
    STATION_FLAG_NO_ENTRY = 0xFF,
};

// This station's name on the network, at most 10 characters; the network sets it at start.
constexpr size_t PROTOCOL_STATION_NAME_WIDTH = 10;
const std::string& PROTOCOL_getOwnStationName();
// Sets the own name (cut to 10 characters); also the seam of tests and start-up.
void PROTOCOL_setOwnStationName(const char* name);

int STATUS_isOpen();
tagNETSTATION_STATUS* STATUS_findStation(const char* name);
tagNETSTATION_STATUS* STATUS_getOwnRecord();
tagNETSTATION_STATUS* STATUS_getByIndex(int index);
int STATUS_getCount();
// Whether another station is on the network to send a remote command to (the own record
// is one of the list).
bool STATUS_hasOtherStation();
// 1 and the name of the first run station (display order) on that band and mode.
int STATUS_getStationOnBandMode(int band, int mode, std::string& name);
// Radio-1 frequency of a station on that band and mode, run stations first, then support,
// multiplier, multiplier-support stations; 0 when none.
uint32_t STATUS_getStationFreqOnBandMode(int band, int mode);

// For the status list: its records, and whether it is kept (a log is open).
std::vector<std::unique_ptr<tagNETSTATION_STATUS>>& STATION_statusList();
void STATION_setStatusListOpen(int open);
