// The File menu's log output commands: "Create log files..." (the options dialog, then
// every chosen file written beside the log or where the user says) and "Backup contest"
// (the backup copy and, when asked, a LogSearch file in the backup folder).
#pragma once
#include <string>

class QWidget;

namespace qxui {
class CQxFrame;

void FRAME_createLogFiles(CQxFrame& frame);
// asked: the operator's own request (the menu item, BACKUPNOW), which always says how it
// went; the automatic backup's period does not.
void FRAME_backupContest(CQxFrame& frame, bool asked);

// The name proposed for the log files: the log file's name without a final ".qx4" in
// any letter case.
std::string FRAME_logFilesBaseName(const std::string& logFileName);
} // namespace qxui
