/*
 * Fixed answers: no secondary entry is active, and guessing leaves the QSO untouched.
 */
#include "log/entry_state_minimal.h"

int LOG_isSecondaryEntryActive() { return 0; }


void LOG_guessExchange(tagQSO_v4*, int, int) {}
