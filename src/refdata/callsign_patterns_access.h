// The callsign-syntax patterns (CALLSIGN.PAT) that check a typed callsign. Not part of the
// build yet: until they are no patterns are loaded and nothing is checked. The reference
// data subsystem replaces this file.
#pragma once

struct tagQSO_v4;

int CALLSIGN_getPatterns();            // 0: none loaded
int CALLSIGN_checkQso(const tagQSO_v4* qso); // number of the first broken rule, 0 none
int CALLSIGN_getRuleKind(int rule);    // 1 warning, 2 error
const char* CALLSIGN_getRuleText(int rule);
