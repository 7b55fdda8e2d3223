// Text commands typed in the callsign field. The command table is not part of the build
// yet: until it is, no text is a command (the QSO is stored as typed). The text-command
// unit of the entry line replaces this file.
#pragma once

struct tagQSO_v4;

// The command's code when text is a text command (then run), else 0.
int LOG_processTextCommand(const char* text, tagQSO_v4* qso, int remote);
