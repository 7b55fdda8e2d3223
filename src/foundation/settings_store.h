// The settings store: the table that names every settings id, and the leading-integer
// conversion its integer settings use. The typed accessors themselves are members of the
// application object (CQxApp::GetSettingString and its kin, app/qx_app.h); they read and
// write the INI file that CQxApp::GetIniPath names through the platform's INI store.
#pragma once
#include "foundation/settings_ids.h"

#include <cstddef>

// Fills the name table. Called once at start-up before any setting is read by id; until
// then every read by id returns 0 and writes by id do nothing.
void SETTINGS_initNames();

// The section or key name of an id; null when the table has no such id.
const char* SETTINGS_getName(unsigned id);

// The number of ids in the table.
size_t SETTINGS_getNameCount();

// The value of a text's leading decimal number: blanks and one sign may come first,
// reading stops at the first other character, no digits give 0. Saturates at the limits
// of int instead of overflowing.
int SETTINGS_parseInt(const char* text);
