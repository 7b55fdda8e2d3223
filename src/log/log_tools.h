// Utilities over the open log that the log's housekeeping and the main window share:
// whether two QSO records differ in what the user and the network can change, the file
// and folder names of a new log from the naming patterns, the log's title line, and the
// list of the bands each call was worked on.
#pragma once
#include <string>

struct tagLOG_HEADER;
struct tagQSO_v4;

// 0 when the two records agree in every member an edit or the network can change, else 1.
// The country data, distance, carets, guessed-field bits and run-time marks do not count.
int TOOLS_qsoDiffers(const tagQSO_v4* a, const tagQSO_v4* b);

// Expands the tokens of the two naming patterns for the header: %Y %y %m %N %n %d %A %a
// (current UTC date, names in the user's locale), %C (DXpedition kind), %M (mode
// category), %L or %l (own call, "/" as "_" or "-") and %S (station name). ".qx4" is
// appended to the file name. Without a header nothing is written.
void TOOLS_formatFileName(const tagLOG_HEADER* header, std::string& fileName, std::string& folderName,
                          const std::string& filePattern, const std::string& folderPattern);

// "%s %s %04d @%s": DXpedition kind, mode category, year of the first QSO (now when the
// log is empty) and the own call.
void TOOLS_getLogTitle(std::string& out);

// Writes "WORKED_ZONES_BY_CALL.TXT" into the current folder: each call of the log once,
// in call order, with the names of the contest bands it was worked on. False when the file
// cannot be written.
bool TOOLS_writeWorkedBandsByCall();
