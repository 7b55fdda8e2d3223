/*
 * Answers 0 for whatever text it gets, null included.
 */
#include "refdata/callsign_exceptions_access.h"

int CALLSIGN_isException(const char*)
{
    return 0;
}
