// The entry line's keys: which entry a key goes to, what each key does in each field
// (editing, moving between fields and QSOs, Enter storing the QSO), and the operations
// behind the keys. Keys come as the program's key codes with a modifier mask, from the
// keyboard, menus, scripts or the network alike.
#pragma once
#include "log/store/qso_record.h"
#include "station/entry_state.h"

void LOG_routeEntryKey(int key, int modifiers);
void LOG_processEntryKey(tagQSO_v4* qso, int key, int modifiers, int simulated);
void LOG_simulateSpaceKey(tagQSO_v4* qso);
// 1 when the keyboard's entry line stands in a report field of a mode whose reports are
// signed (FT8, FT4): '+' and '-' are then typed there instead of logging and splitting.
int LOG_entryTakesReportSign();
// The character editor: the new caret, or -1 when the key edits nothing here.
int LOG_editFieldText(int key, int modifiers, char* text, int caret, int width, int classWord, int& changed);

void LOG_gotoQso(int number);
void LOG_onCursorMoved(int keepFieldOff);
void LOG_updateCheckWindows(tagQSO_v4* qso, int clear);
// The check-partial and N+1 searches run again on what they searched last, when the calls
// they search changed under them (a QSO deleted, the check-partial files read in). The
// exchange database's search serves the V/UHF locator contests instead: nothing there.
void LOG_searchCheckWindowsAgain();
void LOG_initializeEntry(tagQSO_v4* qso, int isNew);
void LOG_restoreSavedEntry(int force);
void LOG_changeEntryBand(tagQSO_v4* qso, int band);
void LOG_checkCwAutoSend(tagQSO_v4* qso);
int LOG_markCwAutoSent();
// Sets or clears a radio's already-sent flag of automatic CW sending.
void LOG_setCwAutoSent(int radio);
void LOG_clearCwAutoSent(int radio);
// Stores a pending edit of a logged QSO before the cursor leaves it; 0 when refused.
int LOG_storePendingEdit();
// A fresh entry record for radio: its automatic-sending flag and the number-field flag.
void LOG_onEntryInitialised(int radio);
