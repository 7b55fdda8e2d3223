// QSO notes: free-text remarks attached to QSOs, one line each in the notes file beside the
// log (its extension replaced by "not"). Notes written here or received from the LAN are
// appended; reading a notes file fills the notes list that the notes report shows and
// edits, and an edit rewrites the file it was read from (its ".BAK" copy first).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct tagNOTE {
    char szKey[32] = {};       // "station@logid@uniqueid" of the QSO
    char szWriter[12] = {};    // station that wrote the note
    int32_t nPosition = 0;     // QSO index when found in the log, else minus the file's QSO number
    char szDate[11] = {};      // "YYYY-MM-DD"
    char szTime[6] = {};       // "HH:MM"
    char szBand[5] = {};
    char szMode[5] = {};
    char szCallsign[17] = {};
    std::string text;
};

// The version the writer puts in the header; older files are not read.
constexpr int NOTE_FILE_VERSION = 110;

// The log's notes file: its path with the file name's extension replaced by "not".
void NOTE_setFilePath(const std::string& logPath);
const std::string& NOTE_getFilePath();

// Appends one note line to the log's notes file, the header first when the file is empty.
// Null band or mode texts are taken from the band and mode indexes.
void NOTE_save(const char* station, int number, const char* date, const char* time, int band, int mode,
               const char* callsign, const char* text, const char* key, const char* bandText, const char* modeText);

// Reads the notes of a notes file (null: the log's own) and shows them in the report; an
// older or version-less file goes to the desktop's editor instead.
void NOTE_loadFile(const char* path);
// Rewrites the notes file the list was read from, from the notes list.
void NOTE_saveFile();

// The notes list while a report is shown.
tagNOTE* NOTE_getNote(int index);
int NOTE_getNoteCount();
// The QSO number a note stands for: index + 1 when found in the log, else the file's number.
int NOTE_getQsoNumber(const tagNOTE& note);
// Replaces a note's text (line ends become blanks).
void NOTE_setText(tagNOTE& note, const std::string& text);

// The UI shows the report modally through this hook; without one nothing is shown.
void NOTE_setReportHook(std::function<void()> showReport);
