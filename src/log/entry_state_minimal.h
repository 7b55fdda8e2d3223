// Stand-ins for the entry-line state and the exchange guesser that the N+1 window reads
// until the entry line and the exchange databases land: there is no secondary entry
// line, and no exchange can be guessed, so the guesser leaves the QSO as it is.
#pragma once
#include "log/log_recount.h" // the secondary entry QSO

struct tagQSO_v4;

int LOG_isSecondaryEntryActive();
// Fills the exchange fields of the QSO from the exchange databases and earlier QSOs.
void LOG_guessExchange(tagQSO_v4* qso, int kind, int flag);
