// Stand-in for the QSO notes and the operator log-in list, which the log subsystem will
// provide: the LAN hands them notes and operator log-ins of other stations. Neither store
// exists yet, so nothing is kept. Replace this file with the real notes and operators.
#pragma once

// Saves a QSO note (key "%s@%d@%ld" of station, log id and unique id).
void NOTE_save(const char* station, int number, const char* date, const char* time, int band, int mode,
               const char* callsign, const char* text, const char* key, int, int);
// An operator logged in at another station.
void OPERATOR_onNetworkLogin(const char* callsign, const char* nickname, const char* station);
// The operator of a station logged out.
void OPERATOR_clearStation(const char* station, int flag);
