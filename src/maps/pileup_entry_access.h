// The pile-up (partner) list as the entry line uses it. The partner window is not part of
// the build yet: until it is, the list is empty, nothing is sent in real time and adding
// or clearing does nothing. The maps subsystem replaces this file.
#pragma once

void PILEUP_sendRealTime();
void PILEUP_add(const char* callsign);
void PILEUP_clear();
