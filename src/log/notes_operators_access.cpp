#include "log/notes_operators_access.h"

// No note store exists yet: nothing is kept or opened.
void NOTE_save(const char*, int, const char*, const char*, int, int, const char*, const char*, const char*, int, int) {}
void NOTE_loadFile(const char*) {}
