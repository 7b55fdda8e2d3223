// The columns of a log line: one table of 17 entry-field descriptors, filled per log from
// the contest's layout, says which field sits in which column, how wide it is, how the
// editor treats it and where Space and '>' lead. Also the caption of each column and the
// text a field shows for a QSO, which every window that draws log lines reads.
#pragma once
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"

#include <cstdint>
#include <string>

constexpr int ENTRY_FIELD_COUNT = 17;

// Field types.
enum : int {
    FIELD_TIME = 1,
    FIELD_CALLSIGN = 2,
    FIELD_RCVD = 3,
    FIELD_SENT = 4,
    FIELD_BAND = 5,
    FIELD_SERIAL = 6,
    FIELD_LOCATOR = 7,
    FIELD_MULT = 8,
    FIELD_DISTANCE = 9,
    FIELD_AZIMUTH = 10,
    FIELD_POINTS = 11,
    FIELD_QSO_NUMBER = 12,
    FIELD_MODE = 13,
    FIELD_STATION = 14,
    FIELD_INFO = 15,
    FIELD_COUNTY = 16,
    FIELD_PRECEDENCE = 17,
    FIELD_INFO2 = 18,
    FIELD_SERIAL2 = 19,
};

// Editor flags and character classes, ORed into one class word.
enum : int {
    EDIT_INSERT = 0x1,
    EDIT_OVERWRITE = 0x2,
    EDIT_STOP_AT_6 = 0x4,
    EDIT_QUESTION_OVERWRITTEN = 0x8,
    CHARS_DIGITS = 0x100,
    CHARS_LETTERS = 0x200,
    CHARS_DOT_SLASH_QUESTION = 0x400,
    CHARS_PUNCTUATION = 0x800,
    CHARS_SPACE = 0x1000,
    CHARS_QUESTION = 0x2000,
};

struct tagENTRY_FIELD {
    int32_t type;
    int32_t column;
    int32_t width;
    int32_t editFlags;  // -1: shown only
    int32_t spaceNext;  // field index Space goes to; -1: shown only
    int32_t greaterNext; // field index '>' goes to; -1: shown only
};

// Clears the table and applies the layout of the open log's contest.
void LOG_setupEntryFields();
tagENTRY_FIELD* LOG_getEntryField(int index);
tagENTRY_FIELD* LOG_findEntryFieldByType(int type);
int LOG_getEntryFieldIndex(int type);
int LOG_getFieldCaptionId(int type);
// The built-in English text of a caption id.
const char* LOG_getFieldCaptionText(int id);
// The heading over a field of the type, in the program's language; empty for none.
std::string LOG_getFieldCaption(int type);
// The field's character class: the rules' class for the type, else the type's default.
int LOG_getFieldCharClass(int type);

// The text field fieldIndex shows for the QSO: a pointer into the QSO for the editable
// texts, else a shared buffer that the next call overwrites; null for a null QSO or a
// field without text.
const char* LOG_getQsoFieldText(tagQSO_v4* qso, int qsoIndex, int fieldIndex, int forDisplay);
// Puts a text into the QSO member of the type when the layout has that field.
void LOG_setEntryFieldValue(tagQSO_v4* qso, int type, const char* text, int caret);
// Carets of a fresh entry: Sent at 1, Rcvd after the report (or 1), cursor on Callsign.
void LOG_initEntryCarets(tagQSO_v4* qso, int mode);
void LOG_updateEntrySerials();

void LOG_setDxpedInfoFieldShown(int on);

// The entry line's width in characters (end of its last field).
int LOG_getEntryLineEnd();
