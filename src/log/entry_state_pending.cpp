/*
 * With 5 QSOs logged, cursor index 5 means a new one is being typed.
 */
#include "log/entry_state_pending.h"

#include "log/log_file.h"

int LOG_isEnteringNewQso() { return LOG_getCursorIndex() == LOG_getQsoCount() ? 1 : 0; }
