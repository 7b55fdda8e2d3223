// The callsign exception list (EXCEPTIONS.DAT in the extras folder): callsigns that the
// general callsign test accepts whatever their shape. The shortest and longest listed
// lengths are kept so that most texts are turned away without a look-up.
#pragma once

// The number of callsigns read, -1 when the file cannot be opened (the list is then empty).
int EXCEPTIONS_load();
void EXCEPTIONS_free();
// 1 when the text is in the list; 0 otherwise or with no list.
int EXCEPTIONS_isException(const char* text);
// The name the general callsign test asks by.
int CALLSIGN_isException(const char* callsign);
