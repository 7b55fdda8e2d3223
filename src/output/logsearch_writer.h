// The LogSearch file: a compact text for an outside log-search service. Its header
// numbers the operators, stations, bands and modes of the log with letters; each QSO
// line refers to them by letter and gives its time as an offset from the first QSO.
#pragma once
#include "output/makelog.h"

class COutputFile;
struct tagQSO_v4;
struct tagLOG_HEADER;

// "?" for a negative index, "A".."Z" for 0..25, then the characters from "a" on.
char LOGSEARCH_letter(int index);

// Fills the two maps (both must be given) and the base time of the options, then
// writes the five header lines.
void MAKELOG_writeLogSearchHeader(COutputFile* file, tagLOGSEARCH_OPTIONS* options);
int MAKELOG_writeLogSearchQso(COutputFile* file, const tagLOGSEARCH_OPTIONS* options, const tagQSO_v4* qso, int index,
                              const char* rst, const char* exchange, const tagLOG_HEADER* header);
