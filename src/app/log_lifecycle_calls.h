// The main window's calls into the log's life cycle (opening, closing, storing the QSO
// being edited, logging the operator out). The log opener of the QSO log is not part of
// the build yet: these calls do what the log's existing functions can do and report
// "not available" for the rest, so nothing pretends to have been done. The real opener
// replaces this file.
#pragma once
#include <string>

// Closes the current log and everything built on it; with a non-empty path then opens
// that log. Returns 0 on failure (after a message). A log file that does not exist, or an
// opening that asks for the contest set-up (openFlag 0), needs the contest set-up dialog,
// which is not available: the call says so and returns 0.
int LOGCALL_openLog(const std::string& path, int openFlag);

// Before a log or the program is closed: stores the QSO being edited on an existing log
// line. True when nothing is pending or it was stored; false when the store refused it.
bool LOGCALL_storeEditedQso();

// Logs the current operator out (runs the log-out scripts).
void LOGCALL_logoutOperator();

// The logged-in operator's callsign, empty when nobody is logged in.
std::string LOGCALL_loggedOperator();
