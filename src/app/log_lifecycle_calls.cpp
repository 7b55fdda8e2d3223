#include "app/log_lifecycle_calls.h"

#include "app/frame_messages.h"
#include "log/log_file.h"
#include "log/log_open.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"

int LOGCALL_openLog(const std::string& path, int openFlag)
{
    return LOG_openLog(path, openFlag);
}

bool LOGCALL_storeEditedQso()
{
    const int count = LOG_getQsoCount();
    if (count <= 0 || LOG_getCursorIndex() >= count)
        return true;
    // Editing a past QSO needs the entry line's store, which is not built yet: keep the
    // log open rather than drop the edit.
    platform::messageBox("Storing the QSO being edited is not available in this version.", "Quoxtera",
                         platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void LOGCALL_logoutOperator() {}

std::string LOGCALL_loggedOperator()
{
    return {};
}
