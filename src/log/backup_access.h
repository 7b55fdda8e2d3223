// Minimal service of the background backup writer for the "Backup contest" command,
// until the writer lands: it says that no backup can be made and starts nothing.
#pragma once

// Copies the log (and the QTCs when qtcBackupPath is given) on a thread of its own;
// 0 when no backup was started.
int BACKUP_start(const char* backupPath, const char* qtcBackupPath);
