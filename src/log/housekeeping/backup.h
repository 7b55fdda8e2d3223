// The automatic backup: the user-interface thread copies the open log (and a WAE log's
// QTC lines) into one buffer of its own, and a writer thread puts that copy into the
// backup folder, so the operator never waits on the disk. A backup file has the layout of
// the file it copies (a log backup opens as a log). Each file goes to a temporary file
// that replaces the old backup only when it is whole, so a failed backup never destroys
// the last good one. The writer shows no window: it posts its question and its notice to
// the main window.
#pragma once
#include <functional>
#include <string>

// Starts a backup of the log (and of the QTC lines when qtcBackupPath is given and not
// empty) into those files. 1 when the writer was started; 0 when a backup is still being
// written or the memory for the copy could not be had (nothing is said: the next period
// tries again). Its completion is announced when Options/BackupCompletedNotification says
// so, and always with announce set (the operator asked for this backup).
int BACKUP_start(const char* logBackupPath, const char* qtcBackupPath, bool announce = false);

// A backup is being written.
bool BACKUP_isRunning();

// Waits for the writer, if one runs. Closing the log or the program calls it.
void BACKUP_waitForWriter();

// The backup folder, ending with '/': Files/BackupPath. A Windows drive ("a:", the old
// default, or any "x:" path) names nothing here: the folder "backup" beside the open log
// stands for it, made when missing.
std::string BACKUP_getFolder();
// The same for a location typed in the settings dialog.
std::string BACKUP_resolveFolder(const std::string& location);

// Main-window handler of QXM_BACKUP_FAILED (user-interface thread): for each backup file
// the writer could not write, asks whether the automatic backups are to be turned off;
// Yes posts QXM_BACKUP_OFF.
void BACKUP_onWriteFailed();

// Tests: called on the writer thread before it writes (a test holds the writer in it).
// Set only while no backup runs.
void BACKUP_setWriterGate(std::function<void()> gate);
