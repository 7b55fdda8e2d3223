// The station status list: one record per station of the multi-station network, this
// station's own included, fed by STATUS: messages and by the slow timer step. It keeps the
// list in the chosen display order, ages out stations that fell silent, broadcasts this
// station's own record when it changes (and at least every fifteenth step), and can keep
// the network activity file (".ntk") of stations appearing and disappearing. UI thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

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

enum : int {
    STATUS_LIFE_STEPS = 120,     // lifeCounter after every update
    STATUS_TIMEOUT_LIFE = 59,    // at or below: shown as timed out
    STATUS_MAX_STATIONS = 64,    // newcomers beyond this are ignored
    STATUS_SORT_BY_NAME = 0,
    STATUS_SORT_BY_FREQUENCY = 1,
    STATUS_SORT_BY_BAND = 2,
};

enum : int {
    STATUS_EVENT_START = 0,
    STATUS_EVENT_END = 1,
    STATUS_EVENT_CONNECTION = 2,
    STATUS_EVENT_DISCONNECTION = 3,
};

enum : uint8_t {
    STATION_FLAG_RUN2 = 1,
    STATION_FLAG_MULT = 2,
    STATION_FLAG_SUPPORT = 4,
    STATION_FLAG_NO_ENTRY = 0xFF,
};

void STATUS_init(const std::string& logPath);
void STATUS_free();
int STATUS_isOpen();
// keepTxFields 1 (received STATUS): the stored transmit fields survive the copy; 0 (own
// record): the record is taken whole and broadcast when it changed.
void STATUS_updateStation(const tagNETSTATION_STATUS& record, int keepTxFields);
void STATUS_onTimer();
tagNETSTATION_STATUS* STATUS_findStation(const char* name);
tagNETSTATION_STATUS* STATUS_getOwnRecord();
tagNETSTATION_STATUS* STATUS_getByIndex(int index);
int STATUS_getCount();
// 1 and the name of the first run station (display order) on that band and mode.
int STATUS_getStationOnBandMode(int band, int mode, std::string& name);
// Radio-1 frequency of a station on that band and mode, run stations first, then support,
// multiplier, multiplier-support stations; 0 when none.
uint32_t STATUS_getStationFreqOnBandMode(int band, int mode);
int STATUS_isLogging();
void STATUS_setLogging(int on);
int STATUS_getSortOrder();
void STATUS_setSortOrder(int order);
void STATUS_sort();
void STATUS_addToLog(int event, const tagNETSTATION_STATUS* record);
// The activity file of the open log; empty while closed.
const std::string& STATUS_getLogFilePath();

// Station names and operators that came from outside: control bytes become blanks.
void STATUS_cleanText(char* text);

// The millisecond tick count the transmit fields use (steady clock, wraps at 32 bits).
// Tests install a clock of their own; an empty function restores the steady clock.
uint32_t STATUS_tickCount();
void STATUS_setTickSource(std::function<uint32_t()> source);
