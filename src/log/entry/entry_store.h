// Storing the QSO of the entry line: checking its fields, stamping the UTC time, giving it
// the station's sequence id, counting the change into every index, writing the record in
// place and telling the band map and the other stations. Also the preparation of a fresh
// entry record and the normalisation of the received exchange.
#pragma once
#include "log/store/qso_record.h"

#include <string>

// A new QSO the log file did not take (the write-error message was shown): it stays on the
// entry line, counted nowhere.
constexpr int STOREQSO_NOT_WRITTEN = 0;
// Stores the secondary entry QSO (1) or the QSO under the cursor (0). -1 when stored (a
// new QSO is on the disk when this returns) or nothing had to be stored,
// STOREQSO_NOT_WRITTEN, else the type of the field that failed, nothing changed.
int LOG_storeQso(int secondary);
// The record as the entry window draws it: while a new QSO is being written (a write-error
// message may be up, waiting for Retry or Cancel) it is drawn as typed, without the time
// and points it gets only once it is on the disk. Otherwise the record itself.
tagQSO_v4* LOG_getQsoAsShown(tagQSO_v4* qso);
// -1 when the QSO may be stored, else the field type of the first problem. May rewrite a
// time "HHMM" into "HH:MM".
int LOG_validateQso(tagQSO_v4* qso);

enum : int { INITQSO_CLEAR_ALL = 1, INITQSO_CLEAR_TEXTS = 2, INITQSO_CLEAR_TIME = 4 };
// Prepares an entry record for radio; band and mode -1 keep the current ones.
void LOG_initQsoRecord(tagQSO_v4* qso, int radio, int flags, int band, int mode);
// The report a fresh entry line holds in its Sent and Rcvd fields for the mode; empty where
// the contest's exchange has several parts and those fields hold them.
std::string LOG_getEntryReport(int mode);
void LOG_normaliseExchange(tagQSO_v4* qso);
void LOG_translateCutNumbers(char* text);
void LOG_formatSerialText(char* text, int fourDigits);
void LOG_setStationFlags(int flags);
