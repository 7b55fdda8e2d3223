// The pile-up (partner) list as the entry line uses it. The partner window is not part of
// the build yet: until it is, the list is empty (every slot free, no real-time calls),
// nothing is sent in real time and adding, clearing or replacing does nothing. The maps
// subsystem replaces this file.
#pragma once

void PILEUP_sendRealTime();
void PILEUP_add(const char* callsign);
void PILEUP_clear();
// Slots 0..8; an empty text for a free slot.
const char* PILEUP_getCall(int slot);
int PILEUP_getFirstUsed(); // -1 when the list is empty
int PILEUP_getRealTime();
void PILEUP_removeAt(int slot);
void PILEUP_replaceAt(int slot, const char* callsign);
// The real-time run call and the real-time support slots, and clearing them once taken.
const char* PILEUP_getRealTimeRunCall();
const char* PILEUP_getRealTimeSupportCall(int slot);
void PILEUP_clearRealTimeRunCall();
void PILEUP_clearRealTimeSupportCall(int slot);
