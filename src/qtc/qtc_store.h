// The QTC store: every QTC line this station exchanged, sent or received, in memory and in
// the file beside the log (the log's path + ".qtc", 112-byte records in blocks of ten, one
// block per correspondent, updated in place). It numbers the series this station sends,
// tells which logged QSOs can still be relayed, and counts the used lines per band and per
// hour for the score and the rate windows. Opened with every log, closed with it; used on
// the user-interface thread only.
#pragma once
#include "qtc/qtc_line.h"

#include <cstdint>

// Opens the store of the log (nothing when open): its message sets for the mode category
// are loaded and written back, then the file is read (or created empty) with progress.
void QTC_open(const char* logPath, int modeCategory);
// Frees the lines, the index and the statistics. The series counter stays until the next open.
void QTC_close();
int QTC_isOpen();
// The mode category the store was opened with.
int QTC_getModeCategory();
// The file of the log at logPath.
void QTC_deleteFile(const char* logPath);

// Reads the file into the store; a partial last record is ignored.
void QTC_load(int showProgress);
// Forgets the lines and reads the file again (after a sort), without progress.
void QTC_reload();
// Rewrites line index in place in the file.
void QTC_save(int index);

// Stores the line as row 0..9 of the correspondent's block (made when it has none, every
// record carrying the correspondent) and writes it.
void QTC_storeLine(const char* correspondent, int row, const tagQTC_LINE& line);
// A copy of the row in a buffer the next call overwrites; all zero without a block.
const tagQTC_LINE* QTC_getLine(const char* correspondent, int row);
// Index of the block's first line; -1 when none or the callsign is empty.
int QTC_findBlock(const char* callsign);
// Rows of the block in use, counted from row 0 to the first without a callsign.
int QTC_getFilledLineCount(const char* callsign);
// Moves the block of oldCall to newCall (callers refuse a newCall that has a block).
void QTC_changeCallsign(const char* oldCall, const char* newCall);

int QTC_getLineCount();
// Line index; null outside the store.
const tagQTC_LINE* QTC_getRecord(int index);
// Sorts the lines in memory by time, equal times keeping their order; the caller reloads
// when done, for the index no longer matches the lines.
void QTC_sortByTime();

// Index of the first logged QSO that can start a new series; -1 when none.
int QTC_findFirstUnsentQso();
// QSOs that can still be relayed to the correspondent, at most 10.
int QTC_countSendableTo(const char* correspondent);
// QSOs that can still be relayed at all.
int QTC_countSendable();

// The series counter: the number of the last series this station sent.
int QTC_nextSerial();
void QTC_decrementSerial();
void QTC_raiseSerial(int series);
int QTC_getSerial();
// The counter becomes at least every QSO's series and the highest series sent in the
// file; the hourly statistics are rebuilt. Nothing when closed.
void QTC_initSerial();

// Used lines on band 0..27.
int QTC_getBandCount(int band);
void QTC_addToStats(const tagQTC_LINE* line);
void QTC_rebuildStats();
// Used lines from row 0 to lastRow, and in one row; 0 without statistics.
int QTC_getStatsA(int lastRow, int band, int mode);
int QTC_getStatsB(int row, int band, int mode);
