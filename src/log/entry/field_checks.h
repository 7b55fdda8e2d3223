// What the operator learns on leaving a field of the entry line: the dupe text, the new
// multiplier texts and the unknown-country warning in status line 0, the callsign-syntax
// verdict in status line 1; and the field error that a refused store shows.
#pragma once
#include <string>

struct tagQSO_v4;

// The checks for the field just left; afterSpace skips the guessing and look-ups of the
// Callsign field.
void LOG_checkLeftField(tagQSO_v4* qso, int fieldType, int afterSpace);
void LOG_showCallsignCheck(tagQSO_v4* qso, int fieldType);
void LOG_setNewMultiplierText(tagQSO_v4* qso, std::string& message);
// A refused store: "Error in field" (when a callsign was typed) and the cursor to the field.
void LOG_showFieldError(int fieldType, int secondary);
// "DUPE with QSO #%d at %sz %s" and its variants for an earlier QSO of the log.
std::string LOG_dupeText(int earlierIndex, int64_t now);
// Writes the dupe text of the QSO again when it is a dupe of an earlier QSO (after that
// QSO was changed); otherwise leaves status line 0 alone.
void LOG_refreshDupeText(const tagQSO_v4* qso);
