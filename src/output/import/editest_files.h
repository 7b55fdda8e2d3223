// The files of the Editest VHF contest logger: a ".bin" file of 68-byte QSO records and a
// ".dta" file of the same base name with the station and contest data. The import makes
// a new log from them; the export writes a log's QSOs as a ".bin" file (no ".dta").
#pragma once
#include <string>

constexpr size_t EDITEST_RECORD_SIZE = 68;
constexpr size_t EDITEST_STATION_SIZE = 573;

// Creates the log (the given path with ".qx4" appended unless it holds it) from the
// ".bin" file and its ".dta" file when there is one. 1 when created; 0 on failure or
// cancel, with nothing left on disk.
int IMPORT_editest2Qx(const std::string& binPath, const std::string& logPath);

// Writes the QSOs of the log file at logPath (not the log open in memory) to binPath.
// 1 when written; 0 on failure or when the user declined to replace the file.
int IMPORT_Qx2Editest(const std::string& logPath, const std::string& binPath);

// The contest id an Editest contest kind byte stands for; 0 for a kind not supported.
int IMPORT_editestContestOf(int kind);
// The band of an Editest band code (0 to 5) in a contest; -1 for a code above 5.
int IMPORT_editestBandOf(int code, int contestId);
