// The main window's calls into the log's life cycle: opening and closing (the log's
// opener), storing the QSO being edited (the entry line's store), and the operator logged
// in at this computer (the operators' module).
#pragma once
#include <string>

// Closes the current log and everything built on it; with a non-empty path then opens
// that log (openFlag set: without the contest configuration dialog for an existing log).
// Returns 0 on failure (after a message).
int LOGCALL_openLog(const std::string& path, int openFlag);

// Before a log or the program is closed: stores the QSO being edited on an existing log
// line. True when nothing is pending or it was stored; false when the store refused it.
bool LOGCALL_storeEditedQso();

// Logs the current operator out (tells the LAN, runs the log-out scripts); a log that is
// closed keeps nobody logged in.
void LOGCALL_logoutOperator();

// The logged-in operator's callsign, empty when nobody is logged in.
std::string LOGCALL_loggedOperator();
