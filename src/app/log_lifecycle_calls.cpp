/*
 * Forwards calls to the log, entry and operator modules, adding only guards and result conversion.
 */
#include "app/log_lifecycle_calls.h"

#include "foundation/frame_messages.h"
#include "log/entry/entry_store.h"
#include "log/entry/field_checks.h"
#include "log/operators.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"

#include <cstring>

int LOGCALL_openLog(const std::string& path, int openFlag)
{
    return LOG_openLog(path, openFlag);
}

bool LOGCALL_storeEditedQso()
{
    const int count = LOG_getQsoCount();
    // With 5 QSOs only cursor indexes 0 to 4 are existing lines; a cursor beyond them has nothing
    // to store here.
    if (count <= 0 || LOG_getCursorIndex() >= count)
        return true;
    const int failed = LOG_storeQso(0);
    // Zero is a field too, so only a negative result means success.
    if (failed < 0)
        return true;
    LOG_showFieldError(failed, 0);
    return false;
}

void LOGCALL_logoutOperator()
{
    if (OPERATOR_isInitialised())
        OPERATOR_logout(0);
}

std::string LOGCALL_loggedOperator()
{
    const tagOPERATOR* op = OPERATOR_getLoggedOperator();
    // Bounded by the array size, since a callsign may fill it without a terminating zero.
    return op ? std::string(op->szCallsign, strnlen(op->szCallsign, sizeof op->szCallsign)) : std::string();
}
