// Where the caret of the keyboard radio's entry line stands, for the main window's caret.
#pragma once

// The entry line's state that places the caret.
struct tagENTRY_CARET {
    int cursorRow = 0;      // 0 the top log line; the visible-line count is the entry line
    int caretInField = 0;   // character position inside the field
    int fieldStart = 0;     // the field's start column
    int fieldType = 0;      // entry-field type (3 the received exchange)
    int fieldWidth = 0;
    int qsoNumberWidth = 0; // width of the QSO-number column
    int defaultRstLength = 0;
    bool complexExchange = false;
};

// False when there is no entry QSO or its cursor is past the last entry field.
bool LOG_getEntryCaret(tagENTRY_CARET& caret);
