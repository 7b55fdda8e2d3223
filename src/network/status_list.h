// The station status list: one record per station of the multi-station network, this
// station's own included, fed by STATUS: messages and by the slow timer step. It keeps the
// list in the chosen display order, ages out stations that fell silent, broadcasts this
// station's own record when it changes (and at least every fifteenth step), and can keep
// the network activity file (".ntk") of stations appearing and disappearing. UI thread only.
#pragma once
#include "station/status_list_state.h"

#include <cstdint>
#include <functional>
#include <string>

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

void STATUS_init(const std::string& logPath);
void STATUS_free();
// keepTxFields 1 (received STATUS): the stored transmit fields survive the copy; 0 (own
// record): the record is taken whole and broadcast when it changed.
void STATUS_updateStation(const tagNETSTATION_STATUS& record, int keepTxFields);
void STATUS_onTimer();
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
