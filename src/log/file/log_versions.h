// Older log versions and log repair: the version check that runs before a header is
// read (converting version-2 and version-3 logs into the current layout), the repair of
// a log with damaged records, the dated copy of the log and the first QSO's time read
// straight from the file. All of them work on the open log's path.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

constexpr size_t LOG_V3_HEADER_SIZE = 7268;
constexpr size_t LOG_V3_RECORD_SIZE = 292;
constexpr size_t LOG_V2_HEADER_SIZE = 6216;
constexpr size_t LOG_V2_RECORD_SIZE = 180;
constexpr size_t QTC_V3_RECORD_SIZE = 108;
constexpr size_t QTC_RECORD_SIZE = 112;

// The log version a file's first ten bytes announce: 4, 3 or 2; 0 when unknown.
int LOG_versionOfText(const char* text);

// 1 when the log may be read (converting an old one first), 0 when it must not.
int LOG_checkVersion();
// Version 3 to the current version: 1 converted, 0 refused or failed.
int LOG_convertVersion();
// Version 2 (and the 3.0 beta logs) to the current version: 1 converted, 0 refused or failed.
int LOG_convertVersion2To4();

// Copies the log to an "_err" name, writes a report of the bad records beside it and
// rewrites the log with the good records only; a record whose only fault is its unique id
// stays, with the next number of its station's sequence (named in the report). 1
// repaired, 0 failed.
int LOG_fixFile();

// Copies the log file under a dated name (UTC now).
void LOG_saveDatedCopy(int warmUp);
// The name of that copy for a given UTC time.
std::string LOG_datedCopyName(const std::string& logPath, int warmUp, std::time_t utc);

// The time of the first record in the file; 0 when there is none.
int64_t LOG_getFirstQsoTime();
