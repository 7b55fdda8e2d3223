#include "log/entry/entry_caret_access.h"

bool LOG_getEntryCaret(tagENTRY_CARET&)
{
    return false;
}
