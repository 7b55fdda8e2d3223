// The tools around the contest recordings: converting a recording of the previous version
// (12-byte time records) into the present layout, the timestamps export (where each QSO's
// audio lies, as text or SQL), the list of the log's recordings by station with their
// recording runs and the deletion of chosen files, and cutting one QSO's audio into an MP3
// file of its own. All of it reads the recordings through the LIBMP3_ file and player
// units and writes only new files (and deletes whole files on request).
#pragma once
#include "audio/recorder_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tagQSO_v4;
// The QSOs a tool works on, in log order (the open log's: LIBMP3_logQsos).
using LIBMP3_QSO_LIST = std::vector<const tagQSO_v4*>;
LIBMP3_QSO_LIST LIBMP3_logQsos();

constexpr uint32_t LIBMP3_OLD_RECORD_SIZE = 12;
constexpr uint32_t LIBMP3_OLD_RECORD_COUNT = 3000;
constexpr uint32_t LIBMP3_OLD_TABLE_SIZE = LIBMP3_OLD_RECORD_SIZE * LIBMP3_OLD_RECORD_COUNT; // 36,000
// Converted records that fit in the old table's room with their closing zero record.
constexpr uint32_t LIBMP3_CONVERTED_RECORD_LIMIT = LIBMP3_OLD_TABLE_SIZE / LIBMP3_SYNC_RECORD_SIZE - 1; // 2,249

// The previous version's record, in the same PRIV frame (little-endian).
#pragma pack(push, 1)
struct tagLIBMP3_TIME_SYNC_V3 {
    int32_t time;
    uint32_t offset;
    uint8_t kind; // 0 ends the table
    uint8_t unused[3];
};
#pragma pack(pop)
static_assert(sizeof(tagLIBMP3_TIME_SYNC_V3) == LIBMP3_OLD_RECORD_SIZE);

// Copies the source onto the target and rewrites the copy's table in 16-byte records, closed
// by a zero record. Failures are shown in the recorder's error box; the source is never
// changed. True when converted.
bool LIBMP3_convert3to4(const std::string& source, const std::string& target);

// Where every QSO's audio lies: format 0 text, 1 SQL. `progress` (may be empty) is called
// with the number of steps once, then with -1 for every step done.
enum : int { LIBMP3_EXPORT_TEXT = 0, LIBMP3_EXPORT_SQL = 1 };
bool LIBMP3_dumpRecordings(const LIBMP3_QSO_LIST& qsos, int format, const std::string& path,
                           const std::string& contestName, const std::string& tableName,
                           const std::function<void(int)>& progress = {});

// The files information of the log's recordings.
struct tagLIBMP3_RECORDING_STATION {
    std::string name;     // the station name of the files' tags
    std::string logName; // "<log name>.qx4" of that station's files, in the log's folder
};
struct tagLIBMP3_RECORDING_RUN {
    int64_t start;
    int32_t duration; // seconds
};
struct tagLIBMP3_RECORDING_FILE {
    std::string fileName, folder, sizeText, encoding;
    std::vector<tagLIBMP3_RECORDING_RUN> runs;
};
// True when the name ends in "-", three digits and ".mp3" with something before.
bool LIBMP3_isRecordingFileName(const std::string& name);
// The stations whose recordings in the log's folder belong to this log: this station's
// callsign and title texts and the year; in the order the files are met (sorted names).
std::vector<tagLIBMP3_RECORDING_STATION> LIBMP3_listRecordingStations(int year);
// A station's files in file order, each with its runs.
std::vector<tagLIBMP3_RECORDING_FILE> LIBMP3_listRecordingFiles(const std::string& logName);
// "1024kB", "1MB": the size in MB above 1,048,576 bytes, else in kB.
std::string LIBMP3_sizeText(uint64_t bytes);
// "01h00'00\"", "05'03\"", "59\"".
std::string LIBMP3_durationText(int32_t seconds);

// The QSO whose audio the extract takes at the entry cursor: the cursor's index, or the last
// logged QSO on an empty entry line after it; -1 for nothing.
int LIBMP3_extractQsoIndex(const tagQSO_v4* entry, int cursorIndex, int qsoCount);
// "<call>@<band><mode>" with the call made file-safe.
std::string LIBMP3_extractFileName(const tagQSO_v4& qso);
// Cuts the QSO's audio from `before` seconds ahead of its start (30 s before it, or the
// previous QSO of its station) to `after` seconds after its time into the destination,
// aligned to whole MP3 frames. 0 written; 1 no recording covers it (the message is shown);
// 2 a file error (shown with the path).
int LIBMP3_extractQso(const LIBMP3_QSO_LIST& qsos, int index, int before, int after, const std::string& destination);
