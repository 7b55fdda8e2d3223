#include "app/log_lifecycle_calls.h"

#include "app/frame_messages.h"
#include "app/qx_app.h"
#include "app/zorder.h"
#include "log/log_accessors.h"
#include "log/log_file.h"
#include "platform/message_box.h"

#include <sys/stat.h>

int LOGCALL_openLog(const std::string& path, int openFlag)
{
    if (!LOG_getFilePath().empty())
        LOG_closeFile();
    // Whether header writes are held back belongs to the log that was open.
    LOG_setHeaderSaveSuppressed(0);
    QxApp().SetLogPath("");
    if (path.empty())
        return 1;
    struct stat st {};
    if (openFlag == 0 || ::stat(path.c_str(), &st) != 0) {
        platform::messageBox("Creating a log and the contest set-up are not available in this version.\n\n" + path,
                             "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
        return 0;
    }
    LOG_setFilePath(path);
    if (!LOG_loadHeader() || !LOG_loadQSOs()) {
        LOG_closeFile();
        return 0;
    }
    QxApp().SetLogPath(path);
    ZORDER_load([](int slot) {
        LogRect rect;
        uint8_t state = 0;
        return LOG_getWindowLayout(slot, rect, state);
    });
    platform::postMessage(QXM_SCRIPT_EVENT, QX_SCRIPT_ON_FILE_OPEN, 0);
    return 1;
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
