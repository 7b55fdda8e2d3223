// The main window's calls into the log's life cycle (opening, closing, storing the QSO
// being edited, logging the operator out). Opening and closing go to the log's opener;
// the entry line's store and the operators are not part of the build yet: those calls
// report "not available" rather than pretend.
#pragma once
#include <string>

// Closes the current log and everything built on it; with a non-empty path then opens
// that log (openFlag set: without the contest configuration dialog for an existing log).
// Returns 0 on failure (after a message).
int LOGCALL_openLog(const std::string& path, int openFlag);

// Before a log or the program is closed: stores the QSO being edited on an existing log
// line. True when nothing is pending or it was stored; false when the store refused it.
bool LOGCALL_storeEditedQso();

// Logs the current operator out (runs the log-out scripts).
void LOGCALL_logoutOperator();

// The logged-in operator's callsign, empty when nobody is logged in.
std::string LOGCALL_loggedOperator();
