// Sequence ids of logged QSOs for log synchronisation: each station numbers its QSOs
// 1, 2, 3 ... within a log id. The log registers every QSO it loads or stores here; a
// QSO without a number gets the next one of its station. The rest of synchronisation
// (requests, finding a QSO by its key) belongs to the network subsystem.
#pragma once
#include <cstdint>
#include <string>

struct tagQSO_v4;

// Starts numbering for a log: forgets every station's numbers.
void SYNC_init(const std::string& ownStationName, uint16_t logId);
void SYNC_free();

// Records the QSO under its station and sequence number and returns that number; with
// number 0 it gives the station's next number (one above the highest registered).
uint32_t SYNC_registerQso(const char* stationName, uint16_t logId, const tagQSO_v4* qso, uint32_t sequence);

// The highest number registered for a station and log id; 0 when none.
uint32_t SYNC_getLastSequence(const char* stationName, uint16_t logId);
