// Guessing the exchange of the callsign being typed from earlier QSOs and the exchange
// databases. Not part of the build yet: until it is nothing is guessed and the fields
// stay as typed. The exchange-guessing unit replaces this file.
#pragma once

struct tagQSO_v4;

void LOG_guessExchange(tagQSO_v4* qso, int emptyOnly, int flags);
