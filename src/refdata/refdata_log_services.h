// Minimal stand-in for the reference data the log opens and frees that no module of the
// build provides yet: the US callsign database, the grid-square polygons and the extra
// data files. Nothing is loaded, so a US call is never found.
#pragma once

void FCC_open(int kind);
void FCC_close();
// the empty text: not found
const char* FCC_lookup(const char* callsign);
void GRIDS_load();
void GRIDS_free();
void EXTRAINFO_load(const char* logPath);
void EXTRAINFO_free();
