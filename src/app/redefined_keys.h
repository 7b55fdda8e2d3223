// Key redefinitions: any key (code and modifier mask) can be made to act as another key
// with its own modifiers, such as a national keyboard's key that needs Shift for a digit.
// The table lives for the whole run, is kept in the settings file, and is applied once
// to every key on its road to the hot keys and the entry line.
#pragma once
#include <cstdint>

constexpr int REDEFKEYS_MAX_STORED = 128; // Key0 .. Key127

// Overwrites code and mask with the target of the first entry whose source equals them.
int REDEFKEYS_translate(uint32_t* code, uint32_t* mask);
// Empties the table and reads Key0, Key1, ... until a missing or empty value.
void REDEFKEYS_load();
// Deletes Key0 .. Key127, then writes every entry in order.
void REDEFKEYS_save();
// 1 and the entry at index, 0 past the end.
int REDEFKEYS_get(int index, uint32_t* sourceCode, uint32_t* sourceMask, uint32_t* targetCode, uint32_t* targetMask);
// Inserts at index when it is not past the end.
void REDEFKEYS_insert(int index, uint32_t sourceCode, uint32_t sourceMask, uint32_t targetCode, uint32_t targetMask);
void REDEFKEYS_remove(int index);
int REDEFKEYS_getCount();

// The editor's add-row step: removes the entry whose source key has the same displayed
// name, then appends the pair; the new entry's index.
int REDEFKEYS_addByName(uint32_t sourceCode, uint32_t sourceMask, uint32_t targetCode, uint32_t targetMask);
// The AZERTY redefinitions: the top row's digits and the bottom row's ? . / without Shift.
void REDEFKEYS_addAzerty();
