// Opening and closing a log: the one operation that makes a log current. It closes and
// frees everything built on the previous log in every subsystem, and with a path reads the
// header, has the contest set-up confirmed, makes the rule set, loads the country data and
// the trackers of the contest, starts the log-bound modules of the other subsystems and
// counts every QSO into them in one pass over the file.
#pragma once
#include <string>

struct tagLOG_HEADER;

// 1 when the log is open (or, with an empty path, closed); 0 when opening failed or was
// cancelled, which leaves no log open. skipConfiguration: an existing log opens without
// the contest configuration dialog (a new log always shows it).
int LOG_openLog(const std::string& path, int skipConfiguration);

// Runs the contest configuration dialog on the header; with fromSettings the station's
// own details start from the StationInfo settings. 1 OK, 0 Cancel.
int LOG_contestSettingsDialog(tagLOG_HEADER* header, int fromSettings);
