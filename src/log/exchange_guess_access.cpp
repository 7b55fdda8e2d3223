/*
 * Takes the call and leaves the QSO exactly as it is.
 */
#include "log/exchange_guess_access.h"

void LOG_guessExchange(tagQSO_v4*, int, int) {}
