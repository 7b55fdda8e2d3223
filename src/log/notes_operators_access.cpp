#include "log/notes_operators_access.h"

// No note store and no operator list exist yet: nothing is kept.
void NOTE_save(const char*, int, const char*, const char*, int, int, const char*, const char*, const char*, int, int) {}
void OPERATOR_onNetworkLogin(const char*, const char*, const char*) {}
void OPERATOR_clearStation(const char*, int) {}
