// IOTA references for the log writers: the syntax test and the formatting of a
// reference, the own reference and island names. The IOTA list itself is not loaded
// yet, so references are judged by their syntax alone, the own reference is empty and
// no island has a name; the loader of the list replaces this unit.
#pragma once
#include <string>

// Nonzero for "EU005", "EU-005" and the like: a continent code, then a number above 0.
int IOTA_isValidSyntax(const char* text);
// "EU-005" for "EU005"; a reference that is not accepted gives "------".
const char* IOTA_formatReference(const char* reference, char* out);
// The station's own IOTA reference; empty while no list is loaded.
const char* IOTA_getOwnReference();
// The island name of a reference; empty text (0) while no list is loaded.
int IOTA_getName(const char* reference, char* out, int size);
