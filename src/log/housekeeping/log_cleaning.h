// Cleaning a log file: the file is rewritten without the QSOs the user chose to delete
// (QSOs with the station's own callsign, dupes, QSOs that score nothing) and, when asked,
// with "/QRP" taken off the logged callsigns. The old file is copied to its ".BAK" first
// and the cleaned one replaces it whole, so a failure leaves the log as it was. The
// choices come from the cleaning dialog (src/log/ui/log_cleaning_dlgs.h).
#pragma once
#include <string>

struct tagCLEANLOG_CHOICES {
    int deleteDupes = 0;
    int deleteQsoWithMyself = 0;
    int removeQrp = 0;
    int deleteZeroPoints = 0;

    bool Any() const { return deleteDupes || deleteQsoWithMyself || removeQrp || deleteZeroPoints; }
};

struct tagCLEANLOG_COUNTS {
    int withMyself = 0;
    int dupes = 0;
    int zeroPoints = 0;
    int qrpRemoved = 0;
};

// Cleans the log file as chosen and counts what changed. True when the cleaned file has
// replaced the old one; false, with the reason shown, when nothing was ticked, the file
// is not a log of this version, its ".BAK" copy failed, or it could not be rewritten (the
// file then is untouched).
bool LOG_cleanLogFile(const std::string& path, const tagCLEANLOG_CHOICES& choices, tagCLEANLOG_COUNTS& counts);

// The report of a cleaning: one line for each ticked choice, then the question whether
// to load the cleaned file.
std::string CLEANLOG_reportText(const tagCLEANLOG_CHOICES& choices, const tagCLEANLOG_COUNTS& counts);
