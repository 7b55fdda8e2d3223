// The open log: its header, the QSO array (the logged QSOs in log order and, as the
// last element, the entry QSO being typed) and the log file behind them. The file is the
// header followed by the records in log order; single records are rewritten in place,
// and a lowest changed index lets one flush rewrite the tail after inserts and deletes.
#pragma once
#include "foundation/version_text_access.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"

#include <cstdint>
#include <string>

tagLOG_HEADER* LOG_getHeader();
// Fills a header with the defaults of a new log.
void LOG_initHeader(tagLOG_HEADER* header);

// Reads the header of the log file (after the version check, which may convert an old
// log), or gives the defaults when the file does not exist. 1 ok, 0 failed.
int LOG_loadHeader();

// Stamps the version text and writes the header at offset 0 (of the log file when path
// is null; the log's header when header is null). Nothing while header saves are
// suppressed or no path is known.
void LOG_saveHeader(tagLOG_HEADER* header = nullptr, const char* path = nullptr);
// Rewrites the whole file: header, then every QSO (never the entry QSO). 1 when written.
int LOG_saveLog();
// Writes one record at its place in the file and syncs it, or with defer only marks index
// as changed. 1 when on the disk (or marked), 0 when the write failed and the user gave up
// (the message was shown; a logged QSO stays marked as changed).
int LOG_saveQso(int index, const tagQSO_v4* qso, int defer);
// Marks logged QSO index relayed in QTC series (its wQtcNumber), writes it and sends the
// change on the LAN. Nothing for an index outside the log.
void LOG_setQsoQtcSeries(int index, int series);
// How a changed QSO goes on the LAN. The log opener hands the network's sender down;
// without one nothing is sent.
void LOG_setQsoSender(void (*send)(const tagQSO_v4* before, const tagQSO_v4& qso, const char* addressee));
// Writes every record from the lowest changed index to the last QSO, all or nothing, and
// ends the file there: 0 when records were written, 1 when nothing was pending or the
// user gave up (the index stays pending).
int LOG_flushQso();

// Number of logged QSOs (the entry QSO not counted).
int LOG_getQsoCount();
// Record i for 0 <= i <= count (count gives the entry QSO); null outside.
tagQSO_v4* LOG_getQso(int index);

// The log file path ('/' separated); empty when no log is open.
std::string LOG_getFilePath();
const std::string& LOG_getFilePathText();
void LOG_setFilePath(const std::string& path);

// The lowest index changed in memory and not yet written; -1 when none.
int LOG_getLowestChangedIndex();

// While set, header writes reach no file (an old or unknown log must not be stamped).
void LOG_setHeaderSaveSuppressed(int flag);
int LOG_isHeaderSaveSuppressed();

// Index of the QSO under the cursor (the count while a new QSO is typed).
int LOG_getCursorIndex();
// This computer's QSOs after and before the cursor (the count, the cursor when none).
int LOG_findNextStationQso();
int LOG_findPreviousStationQso();

// Empties the QSO array and forgets the path: what is left of a log that failed to load.
void LOG_closeFile();

// The file offset of record index.
constexpr int64_t LOG_recordOffset(int index)
{
    return int64_t(LOG_HEADER_SIZE) + int64_t(index) * int64_t(QSO_RECORD_SIZE);
}

// What makes a record one the log cannot hold, a bit each. The opening refuses a file with
// such a record and the LAN refuses such a QSO where it arrives: one check for both, so that
// nothing stored from the network makes the next opening call the log corrupted.
enum : unsigned {
    QSO_FAULT_BAND = 0x1,      // not one of the contest's bands
    QSO_FAULT_CALL = 0x2,      // no callsign
    QSO_FAULT_TIME = 0x4,      // no time text (a QSO never stored)
    QSO_FAULT_MODE = 0x8,      // not one of the program's modes
    QSO_FAULT_RADIO = 0x10,    // typed on no radio of the entry line (0 or 1)
    QSO_FAULT_UNIQUE_ID = 0x20 // a unique id above QSO_MAX_UNIQUE_ID
};
unsigned LOG_recordFaults(const tagQSO_v4& qso);
// No fault: the record may be loaded.
bool LOG_isRecordValid(const tagQSO_v4& qso);
