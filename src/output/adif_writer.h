// The ADIF file of the log: a free-text preamble with the station block, the header
// fields and "<EOH>", then one record per QSO on one line, with the exchange fields the
// contest puts its received and sent exchanges in.
#pragma once
#include "output/makelog.h"

#include <string>

class COutputFile;
struct tagQSO_v4;
struct tagLOG_HEADER;

// Whether the text is a section of ADIF's ARRL_Section enumeration.
bool ADIF_isArrlSection(const std::string& text);

// The ADIF band name of a band index; empty outside the table.
const char* ADIF_getBandName(int band);

// "<NAME:length>value " (a line end in place of the blank with lineEnd); nothing for an
// empty value.
void MAKELOG_writeAdifField(COutputFile* file, const char* name, const std::string& value, int lineEnd);
void MAKELOG_writeAdifHeader(COutputFile* file, const tagADIF_OPTIONS* options);
// 1 to stop the export (a QSO without a time), else 0.
int MAKELOG_writeAdifQso(COutputFile* file, const tagADIF_OPTIONS* options, const tagQSO_v4* qso, int index,
                         const char* rst, const char* exchange, const tagLOG_HEADER* header);
