// Stand-ins for the entry-line state and the exchange guesser that the N+1 window reads
// until the entry line and the exchange databases land: there is no secondary entry
// line, and no exchange can be guessed, so the guesser leaves the QSO as it is.
#pragma once

struct tagQSO_v4;

int LOG_isSecondaryEntryActive();
// The QSO typed on the secondary radio's entry line; null while there is none.
tagQSO_v4* LOG_getSecondaryEntryQso();
// Fills the exchange fields of the QSO from the exchange databases and earlier QSOs.
void LOG_guessExchange(tagQSO_v4* qso, int kind, int flag);
