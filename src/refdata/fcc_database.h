// The US and Canadian callsign database (FCC.IDX and FCC.DTA in the databases folder):
// a callsign's key finds its block through the index kept in memory, the block is read
// from FCC.DTA (kept open) and the entry's row gives the state or province, the CQ zone,
// the ITU zone or the section text, by the table kind the log opened it with. The
// UPDATEFCC command downloads both files again. UI thread only.
#pragma once
#include <cstdint>

// 0 when the callsign cannot be keyed (a "/", an unknown first letter, no digit, a
// suffix of more than three letters).
uint32_t FCC_makeKey(const char* callsign);

// Table kinds: 0 state or province, 1 CQ zone, 2 ITU zone, 3 section text.
// 1 when both files opened and the index was read whole; the kind is kept for reloads.
int FCC_load(int kind);
void FCC_free();
int FCC_isLoaded();
// The selected table's text for the callsign; "" when not loaded, not keyed or not found.
const char* FCC_lookup(const char* callsign);
// The row of the last look-up (0 when the call was not found).
int FCC_getLastRow();
// The text of the kind-0 code's row in the kind's column; null when the code is unknown.
const char* FCC_getTableText(const char* code, int kind);
// The zone of a state or province as a number (kind 1 CQ, 2 ITU); 0 when unknown.
int FCC_getStateZone(const char* state, int kind);
// Asks, downloads both files from the FCC host and loads them again; 1 when they were
// replaced. A failure leaves the installed pair in place and loaded as it was.
int FCC_download();
