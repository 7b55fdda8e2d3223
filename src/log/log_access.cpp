/*
 * Keeps this computer's station name in one static buffer shared by getter and setter; the log
 * getters here return 0 and the note and operator calls do nothing.
 */
#include "log/log_access.h"

#include <cstring>

namespace {
char s_stationName[11] = "";
}

const char* LOG_getStationName() { return s_stationName; }

void LOG_setStationName(const char* name)
{
    // Ten characters at most; null stores an empty name.
    std::strncpy(s_stationName, name ? name : "", sizeof s_stationName - 1);
    s_stationName[sizeof s_stationName - 1] = 0;
}

int LOG_getContestId() { return 0; }
int LOG_getModeCategoryId() { return 0; }
uint64_t LOG_getFirstQsoTime() { return 0; }
int LOG_isTimeDistributor() { return 0; }

void NOTE_save(const char*, int, const char*, const char*, int, int, const char*, const char*, const char*, int, int) {}
void OPERATOR_onNetworkLogin(const char*, const char*, const char*) {}
void OPERATOR_clearStation(const char*, int) {}
