// Stand-in for the QSO notes, which the log subsystem will provide: the LAN hands them
// notes of other stations and the NOTES text command opens them. The store does not exist
// yet, so nothing is kept or opened. Replace this file with the real notes. The operators
// the LAN reports are the operators module's.
#pragma once
#include "log/index/operators.h"

// Saves a QSO note (key "%s@%d@%ld" of station, log id and unique id).
void NOTE_save(const char* station, int number, const char* date, const char* time, int band, int mode,
               const char* callsign, const char* text, const char* key, int, int);
// Opens the notes of a notes file; null: those of the current log.
void NOTE_loadFile(const char* path);
