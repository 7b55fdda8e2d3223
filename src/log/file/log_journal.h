// Writes of the log file that a kill or a power cut cannot leave half done. Bytes added
// at the end are written and synced: a partial record there is cut off at the next open.
// Before bytes already in the file are overwritten (a record changed in place, the header,
// the tail moved by an insert or a delete) their old content goes to a journal beside the
// log ("<log>-journal") and is synced first; the journal is emptied once the log is synced.
// A journal found whole at open means the write did not finish: the old bytes go back.
// A write that would leave the file byte for byte as it is touches and syncs nothing.
// The file format of the log itself does not change.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LogRegion {
    int64_t offset;
    const void* data;
    size_t size;
};

enum class LogWriteStep { Open, Write };

// Writes the regions into the log file and makes its size newSize (-1: the old size, or
// the end of the last region when that is beyond). All or nothing: true when written and
// synced; false with errno and the step that failed, the file as it was.
bool LOG_writeDurably(const std::string& path, const std::vector<LogRegion>& regions, int64_t newSize,
                      LogWriteStep& failedStep);

std::string LOG_journalPath(const std::string& logPath);

// Before the log is read: removes temporary files a killed rewrite of this log left,
// puts back what an unfinished write overwrote, and offers to cut off a partial last
// record, its bytes kept in a copy beside the log. False when the user would rather
// leave the file as it is: the log is then not opened.
bool LOG_recoverLogFile(const std::string& path);

// The partial last record the opening of this log cut off (its offset in the file and its
// bytes); false when that opening cut none. A repair's copy of the original holds them again.
bool LOG_partialRecordCut(const std::string& path, int64_t& offset, std::string& bytes);

// The journal part of the recovery, for any file written through LOG_writeDurably: what
// an unfinished write overwrote goes back (the user is told, the caller's name first) and
// the journal goes. False when the file could not be put back: the journal stays.
bool LOG_recoverJournal(const std::string& path, const char* caller);

// When the log is closed: its empty journal goes.
void LOG_releaseJournal(const std::string& path);
