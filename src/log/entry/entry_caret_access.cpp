/*
 * Gathers where the caret of the entry line stands from the entry QSO, its current field and the
 * contest's rules, and fills the caller's record only after the QSO and the field have passed the
 * checks.
 */
#include "log/entry/entry_caret_access.h"

#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/index/mode_functions.h"
#include "rules/rules_access.h"
#include "station/entry_state.h"

bool LOG_getEntryCaret(tagENTRY_CARET& caret)
{
    const tagQSO_v4* q = LOG_getEntryQso(-1);
    if (!q || q->byCurrentField >= ENTRY_FIELD_COUNT)
        return false;
    const tagENTRY_FIELD* field = LOG_getEntryField(q->byCurrentField);
    if (!field->type)
        return false;
    caret.cursorRow = LOG_getCursorRow();
    caret.caretInField = q->abyCaret[q->byCurrentField];
    caret.fieldStart = field->column;
    caret.fieldType = field->type;
    caret.fieldWidth = field->width;
    const tagENTRY_FIELD* number = LOG_findEntryFieldByType(FIELD_QSO_NUMBER);
    // Where the field table has no QSO-number field, the width is 0.
    caret.qsoNumberWidth = number ? number->width : 0;
    caret.defaultRstLength = MODE_getDefaultRstLength(q->nModeID);
    caret.complexExchange = RULES_hasComplexExchange() != 0;
    return true;
}
