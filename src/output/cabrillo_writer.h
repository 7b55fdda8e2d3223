// The Cabrillo file of the log: the tagged header lines that describe the station, its
// category and its operators, one "QSO:" line per QSO in the layout of the contest, the
// "QTC:" lines of a WAEDC log and "END-OF-LOG:".
#pragma once
#include "output/makelog.h"

#include <string>

class COutputFile;
struct tagQSO_v4;
struct tagLOG_HEADER;
struct tagQTC_LINE;

// "TAG value" lines, a long value wrapped over several lines of the same tag.
void MAKELOG_writeCabrilloWrapped(COutputFile* file, const char* tag, const std::string& value);
// The header; may ask the user for a section, a DOK, a club, the working conditions or
// the off times. Changes the log header's operator list to its Cabrillo form.
void MAKELOG_writeCabrilloHeader(COutputFile* file, const tagCABRILLO_OPTIONS* options);

// Whether the QSO is written to the file under the options (bands, modes, own call, dupes
// and QSOs of no points left out).
bool MAKELOG_isCabrilloQso(const tagCABRILLO_OPTIONS* options, const tagQSO_v4* qso, const tagLOG_HEADER* header);
// 1 to stop the export (a QSO without a valid time), else 0.
int MAKELOG_writeCabrilloQso(COutputFile* file, const tagCABRILLO_OPTIONS* options, const tagQSO_v4* qso,
                             const char* rst, const char* exchange, const tagLOG_HEADER* header);
int MAKELOG_writeCabrilloQtc(COutputFile* file, const tagQTC_LINE* line, const std::string& series,
                             const tagLOG_HEADER* header);
void MAKELOG_writeCabrilloEnd(COutputFile* file, const tagCABRILLO_OPTIONS* options);

// The band of a Cabrillo band designation ("144", "1.2G", ...) or of a letter "A" to "Q"
// (A = band 10); -1 when nothing matches.
int MAKELOG_findCabrilloBand(const char* text);
// The designation of a band from 50 MHz up; empty outside the table.
const char* MAKELOG_getCabrilloBand(int band);
