// The regional country files, each a second resolution of a callsign against a table in
// the country-file format whose entities are the regions a contest counts: CIS countries
// (CTY_CIS.DAT), EU countries (CTY_EEC.DAT), Argentine provinces (CTY_LUPROV.DAT) and
// Russian oblasts (CTY_OBL.DAT). Read from the country-files folder, WAE entities left out.
#pragma once

struct tagCTY_ENTITY;

// Loads return 1 when the file gave at least one entity; otherwise the user is told, 0
// comes back, and every look-up finds nothing until the next load. Look-ups return 0 and
// leave out untouched while nothing is loaded.
int CIS_load();
void CIS_free();
int CIS_lookupCallsign(const char* callsign, tagCTY_ENTITY* out);
int CIS_getCount();
const tagCTY_ENTITY* CIS_getEntity(int number); // 1-based
const tagCTY_ENTITY* CIS_findByPrefix(const char* text);
int CIS_isKnownPrefix(const char* text);

int EEC_load();
void EEC_free();
int EEC_lookupCallsign(const char* callsign, tagCTY_ENTITY* out);
int EEC_getCount();
const tagCTY_ENTITY* EEC_getEntity(int number); // 1-based

int LUPROV_load();
void LUPROV_free();
int CTY_lookupLuProvince(const char* callsign, tagCTY_ENTITY* out);

int OBL_load();
void OBL_free();
int OBL_lookupCallsign(const char* callsign, tagCTY_ENTITY* out);
