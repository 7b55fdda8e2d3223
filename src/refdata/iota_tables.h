// Exchanges the program proposes from the callsign alone: the island reference of the
// IOTA contest and the region code of the EU DX contest. Data files of the country-files
// folder map callsign prefixes (the entity's primary prefix, the WPX prefix, the call
// area, and for IOTA the Russian oblast) to the reference. The IOTA module also keeps the
// list of valid references with their names, the references each callsign or prefix may
// claim, and the station's own reference.
#pragma once
#include <string>
#include <unordered_map>

struct tagQSO_v4;

using RefdataTable = std::unordered_map<std::string, std::string>;

// Loads IOTA.DAT (references and candidates), CTY_IOTA.DAT (prefix tables), the oblast
// file, and the own reference from the log header's sent exchange.
void IOTA_load();
void IOTA_free();
int IOTA_isValidSyntax(const char* text);
int IOTA_isValidReference(const char* text);
// Rewrites the number as three digits (EU5 becomes EU005): text holds 6 bytes at least.
char* IOTA_normalizeReference(char* text);
// EU005 becomes EU-005; a reference that is not accepted gives "------". out holds 7 bytes.
char* IOTA_formatReference(const char* reference, char* out);
// At most len characters of the island's name, then a NUL: out holds len + 1 bytes.
void IOTA_getName(const char* reference, char* out, int len);
const char* IOTA_getOwnReference();
// 1 with at most len characters (then a NUL) of the proposed or claimable references.
int IOTA_guessReference(const tagQSO_v4* qso, char* out, int len);
int IOTA_getCandidates(const tagQSO_v4* qso, char* out, int len);

void EU_load();
void EU_free();
int EU_guessRegion(const tagQSO_v4* qso, char* out, int len);
// The primary-prefix table (its keys are the contest's home countries); null when not loaded.
const RefdataTable* EU_getCountryTable();
