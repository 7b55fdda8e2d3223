/*
 * Shows an error box with the path, which must not be null, and returns 0.
 */
#include "log/backup_access.h"

#include "platform/message_box.h"

int BACKUP_start(const char* backupPath, const char*)
{
    platform::messageBox(std::string("Backup is not available in this version; ") + backupPath + " was not written.",
                         "Quoxtera", platform::MB_ICONERROR);
    return 0;
}
