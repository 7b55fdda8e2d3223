/*
 * Turns each key typed in the entry line into an edit, a move between fields or QSOs, a command or
 * a stored QSO. LOG_routeEntryKey picks the record and LOG_processEntryKey hands the key to the
 * Alt or Ctrl handler, or else to the text editor and, when that returns a negative caret, to the
 * plain-key handler. A changed callsign then drives the check windows, the guess and automatic CW.
 * Leaving a logged QSO stores its pending edit first, and each cursor move ends in
 * LOG_onCursorMoved, which renews the saved copy that edits are compared with and restored from.
 */
#include "log/entry/entry_keys.h"

#include "cluster/spot_store.h"
#include "cluster/packet_stream.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/frame_window_access.h"
#include "foundation/key_codes.h"
#include "keying/cw/morse_engine.h"
#include "log/entry_fields.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_store.h"
#include "log/entry/entry_up_hooks.h"
#include "log/entry_window_link.h"
#include "log/entry/field_checks.h"
#include "log/entry/text_commands.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "control/control_text_command_services.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "station/entry_state.h"
#include "log/store/log_state.h"
#include "maps/pileup.h"
#include "platform/post_queue.h"
#include "control/transmit/radio_free_access.h"
#include "station/so2r_settings.h"
#include "radio/radio_manager.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "refdata/grid_polygons.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// What the contest's entry line does beside the common (its row in contest_list.h).
qxf::entry entryKind() { return RULES_getLogFacts(LOG_getContestId()).entry; }

// The ESM script with the entry's callsign saved for it; negative when it stops the key.
int runEsmScript()
{
    const tagENTRY_UP_HOOKS& hooks = LOG_entryUpHooks();
    hooks.saveQsoCallsign();
    return hooks.runEsmScript();
}

void resetScriptQsoStatus() { LOG_entryUpHooks().resetQsoStatus(); }


// What has to outlive a single key.
struct EntryKeysState {
    // Field index the cursor stood in when it left a row. LOG_onCursorMoved goes back to it only
    // for 1 to 16, so 0 means that nothing is kept.
    int keptField = 0;
    // One flag per radio, set once automatic CW has been started or a call was taken from a
    // partner or the pileup, so that further typing does not start it again.
    // LOG_onEntryInitialised clears it.
    bool cwTriggered[2] = {false, false};
    bool numberField = false; // Sweepstakes: the first Space after the callsign goes to the number
};
EntryKeysState g;

void post(uintptr_t code) { platform::postMessage(platform::WM_APP, code, 0); }

int count() { return LOG_getQsoCount(); }
// The entry line sits one past the logged QSOs: with 120 of them the logged rows are 0 to 119 and
// index 120 is the entry.
bool onEntry() { return LOG_getCursorIndex() == count(); }

void setCursor(int index, int row)
{
    // Moves only the two numbers; the caller has to follow with LOG_onCursorMoved. The row is held
    // at 0 or above because callers pass the visible lines minus one, which is -1 when no line is
    // visible.
    logState().cursorIndex = index;
    logState().cursorRow = std::max(0, row);
}

bool isEditable(int index)
{
    // The range test has to come first, as it guards the table look-ups after it. A type of 0
    // marks an unused slot and negative editFlags a field that takes no typing.
    return index >= 0 && index < ENTRY_FIELD_COUNT && LOG_getEntryField(index)->type && LOG_getEntryField(index)->editFlags >= 0;
}

// The '?' caret rule: a field left with a '?' in it keeps its caret on the first one.
void questionCaret(tagQSO_v4* q, int field)
{
    // With "DL?ABC" the caret is left at 2, so that on coming back the next letter or digit
    // replaces the '?' in a field with EDIT_QUESTION_OVERWRITTEN.
    const char* text = LOG_getQsoFieldText(q, LOG_getCursorIndex(), field, 0);
    if (const char* mark = text ? std::strchr(text, '?') : nullptr)
        q->abyCaret[field] = uint8_t(mark - text);
}

// A pending edit of a logged QSO is stored before the cursor leaves it; false when refused.
bool storePendingEdit()
{
    if (onEntry())
        return true;
    const int failed = LOG_storeQso(0);
    // The result is the field at fault, zero or above; a negative one means the QSO was stored.
    if (failed >= 0) {
        LOG_showFieldError(failed, 0);
        return false;
    }
    return true;
}

void keepField(tagQSO_v4* q) { g.keptField = q->byCurrentField; }

// A text in the first status line of the radio's entry, as an error.
void showEntryError(bool secondary, const std::string& text)
{
    LOG_setStatusText(secondary ? 1 : 0, text, 1);
    if (secondary)
        post(22);
    else
        LOG_repaintEntryWindow();
}

// The reason the last text command was refused, in the first status line of the radio's
// entry as an error; false when there is none.
bool showTextCommandRefusal(bool secondary)
{
    // The refusal belongs to the last command processed, so it has to be read before another
    // command runs.
    const std::string& refusal = LOG_getTextCommandRefusal();
    if (refusal.empty())
        return false;
    showEntryError(secondary, refusal);
    return true;
}

// A word of the text-command table is never a callsign, even where its command is not
// carried out now: the reason, or that it was not carried out, is shown instead.
bool showCommandNotCarriedOut(bool secondary, const std::string& text)
{
    if (showTextCommandRefusal(secondary))
        return true;
    // A negative code means the word is not in the command table, and the caller may go on to
    // treat it as a callsign.
    if (LOG_getTextCommandCode(text.c_str()) < 0)
        return false;
    showEntryError(secondary, text + ": text command not carried out");
    return true;
}

// A text command typed over the callsign of a logged QSO: the QSO is given back as it is
// stored before the command runs, so that nothing the command writes or sends (a Cabrillo
// file, an ADIF file, the LAN) carries the command as a call or an exchange cleared by
// F11, and it stays so after, whether the command was carried out or not; a band or mode
// command then changes the stored QSO as it does on a logged row. True when the text was
// a command.
bool commandOverLoggedQso(tagQSO_v4* q, const std::string& text)
{
    // Copied whole before the stored QSO takes its place, because the typed record has to come
    // back when the text turns out to be no command.
    const tagQSO_v4 typed = *q;
    *q = *LOG_getSavedEntry();
    const int index = LOG_getCursorIndex();
    const bool done = LOG_processTextCommand(text.c_str(), q, nullptr) != 0;
    // Three signs together make the text an ordinary edit: it was not carried out, no reason was
    // recorded and the word is not in the table. With a reason or a known word the stored QSO
    // stays in place.
    if (!done && LOG_getTextCommandRefusal().empty() && LOG_getTextCommandCode(text.c_str()) < 0) {
        // No command: what was typed is an edit of the QSO, stored as any edit.
        *q = typed;
        return false;
    }
    // The command may have closed, cleared or read the log again: the row is looked up anew.
    tagQSO_v4* row = LOG_getCursorIndex() == index && !onEntry() ? LOG_getQso(index) : nullptr;
    // The row came back with the field and carets it was stored with (the exchange field
    // where Enter logged it): the line stays on the callsign the command was typed in.
    if (row)
        LOG_initEntryCarets(row, -1);
    if (!done) {
        showCommandNotCarriedOut(false, text);
        return true;
    }
    // From here q is not used again, since the command may have removed its record. With no row
    // left, the status lines of the active radio are cleared instead.
    LOG_clearStatusTexts(row ? row->byRadio : LOG_getActiveRadio());
    post(QX_REFRESH_ALL);
    return true;
}

// Tries the callsign text as a command first. If it is none, the QSO is stored: the second radio's
// record is then emptied for the next call, while the main line moves its cursor on, to a fresh
// entry after a new QSO or to a later row after a logged one. Down on a logged QSO comes through
// here too.
void enterKey(tagQSO_v4* q, int modifiers)
{
    // A copy is needed because the steps below replace or clear szLoggedCall while the word is
    // still wanted for the code look-up and the messages.
    const std::string text(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
    const bool secondary = LOG_isSecondaryEntryActive();
    if (!secondary && !onEntry() && commandOverLoggedQso(q, text))
        return;
    if (LOG_processTextCommand(text.c_str(), q, nullptr)) {
        // Has to come before the initialisation, which is given q->byRadio and so works for radio
        // 0 after command 27.
        if (LOG_getTextCommandCode(text.c_str()) == 27)
            q->byRadio = 0;
        // The second radio's record is given its own band and mode again, so that a command typed
        // there does not take it off them; the main line passes -1 for both.
        LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_TEXTS, secondary ? q->nBandID : -1, secondary ? q->nModeID : -1);
        MORSE_setEntryCallsign(q->byRadio, "", 0);
        LOG_clearStatusTexts(q->byRadio);
        LOG_updateCheckWindows(q, 1);
        post(QX_REFRESH_ALL);
        return;
    }
    // A command that cannot be carried out now is no callsign: say why (the reason names
    // the word) and empty the field, so that the next call typed is not appended to the
    // word and stored with it.
    if (showCommandNotCarriedOut(secondary, text)) {
        std::memset(q->szLoggedCall, 0, sizeof q->szLoggedCall);
        // The caret has to go back with the text. Left at 4 in an emptied field, the next letter
        // would be written at position 4, behind the terminator at 0, and would not show.
        if (const int call = LOG_getEntryFieldIndex(FIELD_CALLSIGN); call >= 0)
            q->abyCaret[call] = 0;
        MORSE_setEntryCallsign(q->byRadio, "", 0);
        LOG_updateCheckWindows(q, 1);
        PILEUP_sendRealTime();
        if (secondary)
            post(22);
        else
            LOG_repaintEntryWindow();
        return;
    }
    if (secondary) {
        if (!q->dwFrequency) {
            // The radios are 0 and 1, so 1 minus the active one is the other.
            const int other = 1 - LOG_getActiveRadio();
            uint32_t frequency = RADIO_getRxFrequency(other);
            // The radio's reading counts only when it is not zero, comes over CAT and lies in the
            // QSO's band. With a QSO on 20 m and the radio reading a 40 m frequency, the default
            // CW frequency of 20 m is logged.
            if (!frequency || !RADIO_hasCat(other) || TOOLS_getBandFromFrequency(frequency) != q->nBandID)
                frequency = RULES_getDefaultCwFrequency(q->nBandID);
            q->dwFrequency = frequency;
        }
        q->szTime[0] = '\0';
        // The script runs before the store, and a negative result ends the key with nothing
        // stored. The frequency set above stays in the record, so the next Enter skips that block.
        if (SO2R_getEsmMode()) {
            if (runEsmScript() < 0)
                return;
        }
        LOG_normaliseExchange(q);
        const int failed = LOG_storeQso(1);
        // The record is cleared only after a successful store; when a field is refused, what was
        // typed stays there to be corrected.
        if (failed >= 0) {
            LOG_showFieldError(failed, 1);
            return;
        }
        LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_ALL, q->nBandID, q->nModeID);
        LOG_updateCheckWindows(q, 1);
        PILEUP_sendRealTime();
        resetScriptQsoStatus();
        return;
    }
    if (SO2R_getEsmMode()) {
        // In ESM mode Enter with Shift does nothing in the main line, unless Shift is bound to the
        // second radio.
        if ((modifiers & KEYMOD_SHIFT) && !SO2R_isShiftBoundToSecondary())
            return;
        // Only a new QSO runs the script. On a logged one Enter just stores the edit and moves on.
        if (onEntry()) {
            if (runEsmScript() < 0)
                return;
        }
    }
    const tagQSO_v4* saved = LOG_getSavedEntry();
    // The same sent serial with another call is taken as a logged QSO whose callsign was edited,
    // so its check is shown again. Mode 2 is left out because LOG_processEntryKey has already
    // shown the check at each change of the call.
    if (saved->nSerialSent == q->nSerialSent && std::strcmp(saved->szLoggedCall, q->szLoggedCall) != 0 &&
        LOG_getCheckCallMode() != 2)
        LOG_showCallsignCheck(q, FIELD_CALLSIGN);
    const int failed = LOG_storeQso(0);
    if (failed >= 0) {
        LOG_showFieldError(failed, 0);
        return;
    }
    auto& link = LOG_entryWindowLink();
    // Shift reverses the setting. With scrolling in the own log on, plain Enter goes to the row
    // LOG_findNextStationQso gives and Shift+Enter to the next row; with it off, the other way
    // round.
    const bool myQsos = link.scrollInMyLog() != ((modifiers & KEYMOD_SHIFT) != 0);
    const int visible = LOG_getVisibleLines();
    LogState& log = logState();
    const int from = log.cursorIndex;
    if (onEntry()) {
        // The record just stored stays in its place as the last logged QSO, and a fresh one from
        // the pool goes behind it. count() is read after the push, so that the cursor lands on the
        // new record and not on the old one.
        tagQSO_v4* entry = log.pool.Allocate();
        log.qsos.push_back(entry);
        log.cursorIndex = count();
        LOG_initQsoRecord(entry, LOG_getActiveRadio(), INITQSO_CLEAR_ALL, -1, -1);
        // The check windows go with the stored call: the new line is empty.
        LOG_updateCheckWindows(entry, 1);
        PILEUP_sendRealTime();
        LOG_updateEntrySerials();
        g.keptField = 0;
        resetScriptQsoStatus();
    } else {
        g.keptField = q->byCurrentField;
        log.cursorIndex = myQsos ? LOG_findNextStationQso() : log.cursorIndex + 1;
    }
    // The screen row follows a jump only while it stays in view. At row 3 of 10 visible lines a
    // jump of 4 gives row 7; a jump of 8 would give 11, so the row moves by one to 4. On the last
    // line, row 9, it stays.
    const int distance = log.cursorIndex - from;
    if (myQsos && log.cursorRow + distance < visible)
        log.cursorRow += distance;
    else if (log.cursorRow + 1 < visible)
        log.cursorRow += 1;
    LOG_onCursorMoved(1);
}

// Shift is read from the key's own modifiers, not from the keyboard now: keys typed ahead
// of a busy program come out of the queue after the operator has moved on to the next
// capital letter.
void upKey(tagQSO_v4* q, int modifiers)
{
    if (LOG_isSecondaryEntryActive() || LOG_getCursorIndex() <= 0)
        return;
    keepField(q);
    // A half-typed entry is left in its record without being stored, and is there again when the
    // cursor comes back. A logged QSO whose edit is refused keeps the cursor.
    if (onEntry())
        post(QX_REFRESH_ALL);
    else if (!storePendingEdit())
        return;
    auto& link = LOG_entryWindowLink();
    const bool scroll = link.scrollInMyLog();
    LogState& log = logState();
    // Shift reverses the setting here as it does for Enter.
    if (scroll != ((modifiers & KEYMOD_SHIFT) != 0)) {
        const int target = LOG_findPreviousStationQso();
        // The row is worked out before cursorIndex is overwritten, as it needs the old index. From
        // index 40 to 32 at row 5 the result would be -3, which becomes row 0.
        log.cursorRow = std::max(0, log.cursorRow - (log.cursorIndex - target));
        log.cursorIndex = target;
    } else {
        log.cursorIndex -= 1;
        log.cursorRow = std::max(0, log.cursorRow - 1);
    }
    LOG_onCursorMoved(0);
}

void pageKey(tagQSO_v4* q, bool up, int modifiers)
{
    if (LOG_isSecondaryEntryActive())
        return;
    // Page Up from the entry line stores nothing. Page Down there passes through storePendingEdit,
    // which accepts the entry line at once.
    if (up && onEntry())
        post(QX_REFRESH_ALL);
    else if (!storePendingEdit())
        return;
    const int visible = LOG_getVisibleLines();
    // With 10 visible lines a page is 10 QSOs, and 100 with Shift.
    const int step = visible * ((modifiers & KEYMOD_SHIFT) ? 10 : 1);
    LogState& log = logState();
    keepField(q);
    if (up) {
        log.cursorIndex = std::max(0, log.cursorIndex - step);
        log.cursorRow = 0;
    } else {
        log.cursorIndex = std::min(count(), log.cursorIndex + step);
        // The target is shown on the bottom line, or higher when there are not enough QSOs above
        // it: with 10 lines, index 25 stands at row 9 and index 4 at row 4.
        log.cursorRow = std::min(visible - 1, log.cursorIndex);
    }
    LOG_onCursorMoved(0);
}

void ctrlHomeEnd(tagQSO_v4* q, bool home)
{
    if (!storePendingEdit())
        return;
    keepField(q);
    // End leads to the entry line, index count(). Its row is the bottom line or, in a log shorter
    // than the window, the index itself: 3 QSOs and 10 lines give row 3.
    if (home)
        setCursor(0, 0);
    else
        setCursor(count(), std::min(LOG_getVisibleLines() - 1, count()));
    LOG_onCursorMoved(1);
}

void clearField(tagQSO_v4* q, const tagENTRY_FIELD& field, int index, char* text)
{
    // A field the fresh line starts with a report gets the report back; any other field,
    // a section or a name among them, is emptied.
    const std::string rst = field.type == FIELD_RCVD || field.type == FIELD_SENT ? LOG_getEntryReport(q->nModeID) : "";
    if (!rst.empty()) {
        std::strcpy(text, rst.c_str());
        // With a required exchange the caret goes behind the report, at 3 after "599", ready for
        // the exchange. Otherwise it stands at 1, on the second character of the report.
        q->abyCaret[index] = uint8_t(field.type == FIELD_RCVD && RULES_isExchangeRequired() ? rst.size() : 1);
        return;
    }
    text[0] = '\0';
    q->abyCaret[index] = 0;
    // An emptied callsign also has to leave the real-time pileup and the callsign check, which
    // would otherwise go on with the old call.
    if (field.type == FIELD_CALLSIGN) {
        PILEUP_sendRealTime();
        LOG_showCallsignCheck(q, FIELD_CALLSIGN);
    }
}

// Where Space leads from the field at index.
int spaceTarget(tagQSO_v4* q, const tagENTRY_FIELD& field)
{
    const qxf::entry entry = entryKind();
    const bool info = LOG_isDxpedInfoFieldShown() && LOG_getDxpedInfoSwitchingKey() == 0;
    // The flag is used up by this one jump, so a later Space from the callsign follows the field
    // table until the entry is initialised again. A negative target, here or from the table,
    // leaves the cursor where it is.
    if (entry == qxf::entry::SWEEPSTAKES && g.numberField && field.type == FIELD_CALLSIGN) {
        g.numberField = false;
        return LOG_getEntryFieldIndex(FIELD_LOCATOR);
    }
    if (((entry == qxf::entry::DXPEDITION_HF && field.type == FIELD_RCVD) ||
         (entry == qxf::entry::DXPEDITION_VHF && field.type == FIELD_LOCATOR)) && info)
        return LOG_getEntryFieldIndex(FIELD_INFO);
    (void)q;
    return field.spaceNext;
}

int tabTarget(tagQSO_v4* q, const tagENTRY_FIELD& field, int index)
{
    const qxf::entry entry = entryKind();
    // Tab goes to FIELD_LOCATOR from other fields and from there back to the callsign. From the
    // callsign it uses up the flag for Space as well, since the jump to that field has then been
    // made.
    if (entry == qxf::entry::SWEEPSTAKES) {
        if (field.type == FIELD_CALLSIGN)
            g.numberField = false;
        return field.type == FIELD_LOCATOR ? LOG_getEntryFieldIndex(FIELD_CALLSIGN) : LOG_getEntryFieldIndex(FIELD_LOCATOR);
    }
    if (entry == qxf::entry::NAQP || entry == qxf::entry::SPRINT)
        return field.spaceNext;
    if (field.type == FIELD_SENT) {
        if ((entry == qxf::entry::DXPEDITION_HF || entry == qxf::entry::DXPEDITION_VHF) && LOG_isDxpedInfoFieldShown() && LOG_getDxpedInfoSwitchingKey() == 2)
            return LOG_getEntryFieldIndex(FIELD_INFO);
        // Tab switches between the sent report and the other side of the exchange: the first of
        // these types that the field table has is taken, and with none of them the cursor stays.
        for (int type : {FIELD_RCVD, FIELD_LOCATOR, FIELD_CALLSIGN})
            if (const int target = LOG_getEntryFieldIndex(type); target >= 0)
                return target;
        return index;
    }
    const int sent = LOG_getEntryFieldIndex(FIELD_SENT);
    if (sent < 0)
        return index;
    // A sent report nobody has typed in yet gets the caret on its second character; one already
    // edited keeps the caret where it was left.
    if (!(q->dwGuessed & (1u << FIELD_SENT)))
        q->abyCaret[sent] = 1;
    return sent;
}

bool fromSecondary(int modifiers) { return LOG_isSecondaryEntryActive() || modifiers == KEY_FOR_SECONDARY_RADIO; }

// Handles a plain key the editor did not take; false when it is not handled.
bool plainKey(tagQSO_v4* q, int key, int modifiers, int simulated, const tagENTRY_FIELD& field, int index, bool& refreshed)
{
    const qxf::entry entry = entryKind();
    switch (key) {
    case ' ': {
        LOG_checkLeftField(q, field.type, 0);
        // A simulated Space runs the field check, and in check mode 2 the callsign check, but
        // stops before the caret and the current field are touched: the operator is still typing
        // the call.
        if (simulated) {
            if (LOG_getCheckCallMode() == 2)
                LOG_showCallsignCheck(q, field.type);
            return true;
        }
        LOG_showCallsignCheck(q, field.type);
        questionCaret(q, index);
        const int target = spaceTarget(q, field);
        if (target >= 0)
            q->byCurrentField = uint8_t(target);
        return true;
    }
    case '\t': {
        LOG_checkLeftField(q, field.type, 0);
        LOG_showCallsignCheck(q, field.type);
        questionCaret(q, index);
        const int target = tabTarget(q, field, index);
        if (target >= 0)
            q->byCurrentField = uint8_t(target);
        return true;
    }
    case '>':
    case '<': {
        questionCaret(q, index);
        if (entry == qxf::entry::SWEEPSTAKES && field.type == FIELD_CALLSIGN)
            g.numberField = false;
        int target = index;
        // The second step is taken only when the first one lands on the time field while the
        // second radio is worked and Shift is not bound to it, so the time is stepped over there.
        for (int step = 0; step < 2; ++step) {
            int next = -1;
            if (key == '>') {
                next = LOG_getEntryField(target)->greaterNext;
            } else {
                // The table links fields forwards only. For '<' the field that leads to this one
                // is searched from the end, so of two that do, the one with the higher index wins.
                for (int i = ENTRY_FIELD_COUNT - 1; i >= 0; --i)
                    if (LOG_getEntryField(i)->type && LOG_getEntryField(i)->greaterNext == target) {
                        next = i;
                        break;
                    }
            }
            if (next < 0)
                break;
            target = next;
            if (!(LOG_getEntryField(target)->type == FIELD_TIME && fromSecondary(modifiers) &&
                  !SO2R_isShiftBoundToSecondary()))
                break;
        }
        q->byCurrentField = uint8_t(target);
        LOG_clearStatusTexts(q->byRadio);
        return true;
    }
    case '\r':
        // Tells LOG_processEntryKey to leave out its own repaint and message 22 after Enter.
        refreshed = true;
        enterKey(q, modifiers);
        return true;
    case KEY_UP:
    case KEY_DOWN:
        // While the QTC receive window is open the keys move its current row.
        if (LOG_entryWindowLink().qtcReceiveDialogState() == 2) {
            platform::postMessage(QXM_QTC_ACTION, key == KEY_UP ? 1 : 0, 1);
            return true;
        }
        if (key == KEY_UP) {
            upKey(q, modifiers);
            return true;
        }
        // On a logged QSO Down works as Enter does, storing the edit and moving on. Below the
        // entry line there is no row to go to, so the key is just used up.
        if (onEntry() || LOG_isSecondaryEntryActive())
            return true;
        refreshed = true;
        enterKey(q, modifiers);
        return true;
    case KEY_PAGE_UP:
    case KEY_PAGE_DOWN:
        pageKey(q, key == KEY_PAGE_UP, modifiers);
        return true;
    // Alt+W and Alt+F8 come here too, sent on by LOG_processEntryKey.
    case KEY_F1 + 10: // F11
        LOG_initializeEntry(q, LOG_isEnteringNewQso());
        return true;
    default:
        return false;
    }
}

// A call put in from elsewhere sets changed, so that LOG_processEntryKey goes on as if it had been
// typed. The result is false when the key is not handled.
bool altKey(tagQSO_v4* q, int key, bool& changed)
{
    if (key >= KEY_VIRTUAL + '1' && key <= KEY_VIRTUAL + '9') {
        if (!onEntry() || LOG_isSecondaryEntryActive())
            return false;
        if (LOG_isWindowVisible(QX_WND_PARTNER)) {
            // The partner's entries count from 0: Alt+1 takes number 0 and Alt+9 number 8.
            LOG_takePartnerCall(key - (KEY_VIRTUAL + '1'), q);
            changed = true;
            // Set before the key's follow-up runs, so that a call taken over whole does not start
            // automatic CW as a typed one would.
            if (q->szLoggedCall[0])
                g.cwTriggered[LOG_getKeyboardRadio() & 1] = true;
        }
        return true;
    }
    switch (key) {
    case KEY_VIRTUAL + ' ':
        if (PILEUP_getRealTime() && onEntry()) {
            if (q->byStationFlags & 0x4)
                LOG_takeRealTimeRunCall(q);
            else
                LOG_takeRealTimeSupportCall(0, q);
            changed = true;
            if (q->szLoggedCall[0])
                g.cwTriggered[q->byRadio & 1] = true;
        }
        return true;
    case KEY_VIRTUAL + 'V':
        LOG_setCwSpeedFromEntry();
        return true;
    case KEY_VIRTUAL + 8: // Backspace
        PILEUP_clear();
        return true;
    case KEY_VIRTUAL + 13:
        // The call has to go to the pileup before the record is cleared. A logged QSO of the
        // active radio is not cleared, as that would wipe it from the log's row.
        PILEUP_add(q->szLoggedCall);
        if (onEntry() || q->byRadio != LOG_getActiveRadio()) {
            LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_ALL, q->nBandID, q->nModeID);
            LOG_updateCheckWindows(q, 0);
            changed = true;
        }
        return true;
    case KEY_F1:
    case KEY_F1 + 1: {
        // While the radio is not free the key counts as handled but changes nothing.
        if (!TOOLS_isRadioFree(q->byRadio))
            return true;
        const int band = key == KEY_F1 ? RULES_getPrevBand(q->nBandID) : RULES_getNextBand(q->nBandID);
        if (band < 0)
            LOG_setStatusText(0, "Band change not allowed", 0);
        else
            LOG_changeEntryBand(q, band);
        return true;
    }
    default:
        return false;
    }
}

// Runs the text of the callsign field as a command while a new QSO is entered; with an empty
// field, or on a logged QSO, it asks for the command in a prompt.
void ctrlX(tagQSO_v4* q)
{
    if (LOG_isEnteringNewQso() && q->szLoggedCall[0]) {
        if (LOG_executeEntryText()) {
            LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_TEXTS, q->nBandID, q->nModeID);
            LOG_clearStatusTexts(q->byRadio);
            post(QX_REFRESH_ALL);
        } else {
            LOG_showFieldError(FIELD_CALLSIGN, LOG_isSecondaryEntryActive());
        }
        return;
    }
    // The prompt's word is not in the callsign field, whose error would say nothing: a
    // refused command says why, and any other word that it is unknown.
    std::string text;
    // The order of the tests matters: a cancelled prompt or an empty word ends here before any
    // command is tried, and a command that was carried out needs no message.
    if (!FRAME_askString("Text command", "Enter a text command:", text, true) || text.empty() ||
        LOG_processTextCommand(text.c_str(), q, nullptr))
        return;
    const bool secondary = LOG_isSecondaryEntryActive();
    if (!showTextCommandRefusal(secondary))
        showEntryError(secondary, text + ": unknown text command");
}

// Ctrl keys; a key that stands for a plain key comes back through plain.
bool ctrlKey(tagQSO_v4* q, int key, bool shift, int index, const tagENTRY_FIELD& field, char* text, bool& changed,
             int& plain)
{
    switch (key) {
    // These keys only name their plain counterpart. LOG_processEntryKey then starts again with
    // modifiers 0, so Ctrl+D deletes one character and not the whole rest of the field, as the
    // editor does when Ctrl is passed on.
    case KEY_VIRTUAL + 'A': plain = KEY_HOME; return true;
    case KEY_VIRTUAL + 'B': plain = KEY_LEFT; return true;
    case KEY_VIRTUAL + 'D': plain = KEY_DELETE; return true;
    case KEY_VIRTUAL + 'E': plain = KEY_END; return true;
    case KEY_VIRTUAL + 'F': plain = KEY_RIGHT; return true;
    case KEY_LEFT: plain = KEY_HOME; return true;
    case KEY_RIGHT: plain = KEY_END; return true;
    case KEY_HOME: ctrlHomeEnd(q, true); return true;
    case KEY_END: ctrlHomeEnd(q, false); return true;
    case KEY_VIRTUAL + 'G':
    case 263:
        if (shift)
            LOG_searchCallsign();
        else
            LOG_gotoQsoDialog();
        return true;
    case KEY_VIRTUAL + 13:
    case KEY_VIRTUAL + 'J': {
        // Both calls read the record, so they have to come before it is cleared.
        DTB_learnFromQso(q);
        BANDMAP_addLocalSpot(q, 1, 0, 0, 0);
        const int clearing = BANDMAP_getLogFieldsClearing();
        // Setting 0 clears the fields each time and setting 2 only when the QSO is found in the
        // dupe sheet; a logged QSO is left as it is under both.
        if ((clearing == 0 || (clearing == 2 && DUPE_findQso(q) >= 0)) && LOG_isEnteringNewQso()) {
            LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_TEXTS, q->nBandID, q->nModeID);
            changed = true;
        }
        return true;
    }
    case KEY_VIRTUAL + ' ':
        if (q->szLoggedCall[0]) {
            if (!BANDMAP_grabSpotByCall(q->byRadio, q->szLoggedCall))
                LOG_setStatusText(0, "Spot not found", 0);
        } else {
            BANDMAP_grabSpotAtRadio(q->byRadio);
        }
        PILEUP_sendRealTime();
        return true;
    case KEY_PAGE_UP:
    case KEY_PAGE_DOWN:
        LOG_jumpTwelveHours(key == KEY_PAGE_UP);
        return true;
    case KEY_UP:
    case KEY_DOWN:
        if (key == KEY_DOWN)
            BANDMAP_grabNextSpotUp(q->byRadio, shift);
        else
            BANDMAP_grabNextSpotDown(q->byRadio, shift);
        PILEUP_sendRealTime();
        return true;
    case KEY_VIRTUAL + 'P':
        LOG_showPropagation();
        return true;
    case KEY_VIRTUAL + 'R': {
        const int window = LOG_getKeyboardRadio() == 0 ? QX_WND_RADIO1 : QX_WND_RADIO2;
        if (LOG_isWindowVisible(window))
            FRAME_messageToChildWindow(window, 1, QX_WM_COMMAND, 33556);
        return true;
    }
    case KEY_VIRTUAL + 'X':
        ctrlX(q);
        changed = true;
        return true;
    case KEY_VIRTUAL + 'K':
        if (text) {
            const int caret = q->abyCaret[index];
            // The cut is limited to the text's length: with the caret at 6 in "DL1A" the
            // terminator is written at 4, where it already stands.
            text[std::min<size_t>(size_t(caret), std::strlen(text))] = '\0';
            if (field.type == FIELD_CALLSIGN) {
                LOG_updateCheckWindows(q, 0);
                PILEUP_sendRealTime();
                MORSE_setEntryCallsign(q->byRadio, q->szLoggedCall, caret);
            }
            changed = true;
        }
        return true;
    case KEY_VIRTUAL + 'W':
        if (text && field.editFlags >= 0) {
            clearField(q, field, index, text);
            changed = true;
        }
        return true;
    case KEY_VIRTUAL + 'Z':
        LOG_restoreSavedEntry(0);
        PILEUP_sendRealTime();
        changed = true;
        return true;
    default:
        if (key >= KEY_VIRTUAL + '1' && key <= KEY_VIRTUAL + '9') {
            if (onEntry()) {
                LOG_swapPartnerCall(key - (KEY_VIRTUAL + '1'), q);
                changed = true;
            }
            return true;
        }
        return false;
    }
}

int classWordFor(const tagENTRY_FIELD& field)
{
    // Editing behaviour and accepted characters share one word, because LOG_editFieldText tests
    // the EDIT_ and the CHARS_ bits in the same argument. The two groups must not overlap.
    return field.editFlags | LOG_getFieldCharClass(field.type);
}

int widthFor(const tagQSO_v4* q, const tagENTRY_FIELD& field)
{
    // The table's width is laid out for the report length of mode 0. If that is 3 and the QSO's
    // mode has 2, a width of 10 becomes 9, which leaves the same 7 characters for the exchange.
    if (field.type == FIELD_RCVD && RULES_isExchangeRequired())
        return field.width - MODE_getDefaultRstLength(0) + MODE_getDefaultRstLength(q->nModeID);
    return field.width;
}

// Where the guessed part of a field starts, npos when the field holds no untouched guess.
size_t guessStart(const tagQSO_v4* q, const tagENTRY_FIELD& field)
{
    // A set bit means that the field is no untouched guess: afterTextChange sets it when something
    // is typed, and LOG_onCursorMoved for fields already filled when the cursor arrives.
    if (q->dwGuessed & (1u << field.type))
        return std::string::npos;
    if (field.type == FIELD_INFO)
        return q->szMiscInfo[0] ? 0 : std::string::npos;
    if (field.type != FIELD_RCVD || !RULES_isExchangeRequired())
        return std::string::npos;
    const size_t length = strnlen(q->szRcvd, sizeof q->szRcvd);
    // The report in front is not part of the guess. "59905" with a report length of 3 gives 3, the
    // start of "05"; "599" alone has nothing behind the report and gives npos. A complex exchange
    // counts as a guess from its first character.
    const size_t p = RULES_hasComplexExchange() ? 0 : std::min(size_t(MODE_getDefaultRstLength(q->nModeID)), length);
    return p < length ? p : std::string::npos;
}

void afterTextChange(tagQSO_v4* q, const tagENTRY_FIELD& field, int key)
{
    switch (field.type) {
    case FIELD_CALLSIGN:
        LOG_updateCheckWindows(q, 0);
        PILEUP_sendRealTime();
        // Uses the caret in the record, so the caller has to store the new one before calling
        // this.
        MORSE_setEntryCallsign(q->byRadio, q->szLoggedCall, q->abyCaret[LOG_getEntryFieldIndex(FIELD_CALLSIGN)]);
        if (!q->szLoggedCall[0])
            LOG_showCallsignCheck(q, FIELD_CALLSIGN);
        if (LOG_getCheckCountryAutoRefresh()) {
            CTY_fillEntityFields(q);
            post(9);
        }
        if (LOG_getCheckCallAutoRefresh())
            post(21);
        GRIDS_checkQsoGrid(q);
        // The 'P' is posted as a key of its own, so it is handled after this slash is finished
        // with and finds the slash already in the text.
        if (key == '/' && RULES_isPortableContest() && LOG_getRemapSlashToPortable())
            platform::postMessage(QXM_ROUTE_KEY, 'P', 0);
        break;
    case FIELD_RCVD:
    case FIELD_INFO:
        if (LOG_getCheckCountryAutoRefresh())
            post(9);
        break;
    case FIELD_LOCATOR:
        if (RULES_isVhfContest())
            LOG_updateCheckWindows(q, 0);
        if (LOG_getGridSquareMapAutoRefresh())
            post(1);
        GRIDS_checkQsoGrid(q);
        break;
    default:
        break;
    }
    // From now on guessStart gives npos for this field and later keys edit what is there. The bit
    // is numbered by field type, not by field index, so types have to stay below 32.
    q->dwGuessed |= 1u << field.type;
}

// A report field of a mode whose reports are signed dB values ("+00", "-12"): '+' and
// '-' are part of what is typed there, not the keys that log or split.
bool takesReportSign(const tagQSO_v4* q, const tagENTRY_FIELD& field)
{
    // The mode's own default report shows whether its reports are signed: one that begins with '+'
    // does, one such as "599" does not.
    return (field.type == FIELD_RCVD || field.type == FIELD_SENT) && field.editFlags >= 0 &&
           !RULES_hasComplexExchange() && MODE_getDefaultRst(q->nModeID, 0)[0] == '+';
}

// The sign typed into such a field: it becomes the report's first character (the mode's
// default report is put first where the field holds less), and the caret stands on the
// report's digits, so that "-12" typed anywhere in the field gives the report -12.
bool typeReportSign(tagQSO_v4* q, const tagENTRY_FIELD& field, int index, char* text, int key)
{
    const char sign = key == '+' || key == KEY_NUMPAD_PLUS_CHAR ? '+' : key == '-' || key == KEY_NUMPAD_MINUS_CHAR ? '-' : 0;
    if (!sign || !text || !takesReportSign(q, field))
        return false;
    const char* report = MODE_getDefaultRst(q->nModeID, 0);
    const size_t length = std::strlen(report);
    const size_t size = field.type == FIELD_RCVD ? sizeof q->szRcvd : sizeof q->szRstSent;
    // In an empty field with the default "+00", '-' first puts in "+00" and then makes it "-00"
    // with the caret at 1. A field that holds "+07" becomes "-07" and keeps its digits.
    if (std::strlen(text) < length)
        std::snprintf(text, size, "%s", report);
    text[0] = sign;
    q->abyCaret[index] = 1;
    return true;
}

} // namespace

// Applies one key to text and returns the new caret, or -1 when the key is not the editor's, which
// sends it on to plainKey. changed is only ever set to 1, so the caller has to start it at 0. The
// buffer must hold width + 1 characters, as the terminator can land at text[width].
int LOG_editFieldText(int key, int modifiers, char* text, int caret, int width, int classWord, int& changed)
{
    const int len = int(std::strlen(text));
    const int n = width - caret;
    // Makes Backspace and Delete take everything on their side of the caret. Shift does not count
    // while the second radio's entry is active.
    const bool wide = (modifiers & KEYMOD_CTRL) || ((modifiers & KEYMOD_SHIFT) && !LOG_isSecondaryEntryActive());
    switch (key) {
    case 8:
        if (caret == 0)
            return 0;
        if (wide) {
            // Removes what stands before the caret: "DL1ABC" with the caret at 3 becomes "ABC".
            // The extra byte moved is the terminator.
            std::memmove(text, text + caret, size_t(std::max(0, len - caret)) + 1);
            changed = 1;
            return 0;
        }
        // With the caret at 3, "DL1ABC" becomes "DLABC" and the caret 2; the terminator moves
        // along.
        std::memmove(text + caret - 1, text + caret, size_t(len - caret) + 1);
        changed = 1;
        return caret - 1;
    case KEY_HOME: return 0;
    case KEY_END: return len;
    case KEY_LEFT: return std::max(0, caret - 1);
    case KEY_RIGHT:
        if ((classWord & EDIT_STOP_AT_6) && caret >= 6)
            return caret;
        return caret < len ? caret + 1 : caret;
    case KEY_UP:
    case KEY_DOWN:
        return -1;
    case KEY_DELETE:
        if (caret >= len || len == 0)
            return caret;
        if (wide)
            text[caret] = '\0';
        else
            std::memmove(text + caret, text + caret + 1, size_t(len - caret));
        changed = 1;
        return caret;
    default:
        break;
    }
    // Has to come before toupper, which is defined only for the values of an unsigned char and
    // EOF.
    if (key <= 0 || key > 255)
        return -1;
    const char c = char(std::toupper(key));
    const bool accepted = ((classWord & CHARS_DIGITS) && c >= '0' && c <= '9') ||
                          ((classWord & CHARS_LETTERS) && c >= 'A' && c <= 'Z') ||
                          ((classWord & CHARS_DOT_SLASH_QUESTION) && (c == '/' || c == '?' || c == '.')) ||
                          ((classWord & CHARS_PUNCTUATION) && c && std::strchr(":!,()_", c)) ||
                          ((classWord & CHARS_SPACE) && c == ' ') || ((classWord & CHARS_QUESTION) && c == '?');
    // This is how Space reaches plainKey and changes the field, unless the field's class takes
    // spaces as text.
    if (!accepted)
        return -1;
    // A '?' under the caret is replaced even in a field that inserts: "DL?A" with the caret at 2
    // and '1' typed becomes "DL1A", caret 3. Another '?' does not replace it.
    const bool overQuestion = (classWord & EDIT_QUESTION_OVERWRITTEN) && caret < len && text[caret] == '?' && c != '?';
    if (!overQuestion && (classWord & EDIT_INSERT) && len < width) {
        if ((classWord & EDIT_STOP_AT_6) && caret >= 6)
            return caret;
        // Typing '1' at 2 in "DLABC" moves "ABC" and its terminator one place on, giving "DL1ABC".
        // The limit n keeps the last byte moved at text[width] or before it.
        std::memmove(text + caret + 1, text + caret, size_t(std::max(0, std::min(n, len - caret + 1))));
        text[caret] = c;
        text[len + 1] = '\0';
        changed = 1;
        return caret + 1;
    }
    // A field that inserts and is already full comes here: the character is dropped and the caret
    // stays, but the key is used up and does not reach plainKey.
    if (!overQuestion && !(classWord & EDIT_OVERWRITE)) {
        changed = 1;
        return caret;
    }
    changed = 1;
    if (caret >= width)
        return caret;
    if (len >= width)
        text[width] = '\0';
    // Typing at the end needs its new terminator: "59" with the caret at 2 and '9' typed becomes
    // "599", ended at 3.
    if (caret >= len)
        text[caret + 1] = '\0';
    text[caret] = c;
    return caret + 1;
}

void LOG_routeEntryKey(int key, int modifiers)
{
    if (!LOG_hasEntryWindow())
        return;
    tagQSO_v4* q = nullptr;
    // Tested before the second radio, so that where Shift selects that radio these two characters
    // still move in the row at the cursor. A null record is allowed, as LOG_processEntryKey
    // ignores it.
    if ((key == '<' || key == '>') && SO2R_isShiftBoundToSecondary())
        q = LOG_getQso(LOG_getCursorIndex());
    else if (LOG_isSecondaryEntryActive() || modifiers == KEY_FOR_SECONDARY_RADIO)
        q = LOG_getSecondaryEntryQso();
    else
        q = LOG_getQso(LOG_getCursorIndex());
    LOG_processEntryKey(q, key, modifiers, 0);
}

void LOG_simulateSpaceKey(tagQSO_v4* qso) { LOG_processEntryKey(qso, ' ', 0, 1); }

// Runs one key through its handler and then does what follows from the outcome. changed leads to
// automatic CW, the guess and the callsign check, while refreshed leaves out the final repaint.
// Keys that stand for another key call this method again and return, so the follow-up runs once.
void LOG_processEntryKey(tagQSO_v4* q, int key, int modifiers, int simulated)
{
    if (!q)
        return;
    int index = q->byCurrentField;
    if (index >= ENTRY_FIELD_COUNT || !LOG_getEntryField(index)->type)
        return;
    // Taken before the key is handled, so the tests further down concern the field the key was
    // typed in, even when Space has since moved to another.
    const tagENTRY_FIELD field = *LOG_getEntryField(index);
    char* text = const_cast<char*>(LOG_getQsoFieldText(q, LOG_getCursorIndex(), index, 0));
    const bool editable = field.editFlags >= 0 && text;
    bool handled = false, changed = false, refreshed = false;
    // Shift is masked out here, and Alt together with Ctrl matches neither group, so such a key
    // goes the way of a plain one.
    const int group = modifiers & (KEYMOD_ALT | KEYMOD_CTRL);
    if (group == KEYMOD_ALT) {
        if (key == KEY_VIRTUAL + 'W' || key == KEY_F1 + 7) {
            LOG_processEntryKey(q, KEY_F1 + 10, 0, simulated);
            return;
        }
        handled = altKey(q, key, changed);
    } else if (group == KEYMOD_CTRL) {
        int plain = 0;
        handled = ctrlKey(q, key, modifiers & KEYMOD_SHIFT, index, field, editable ? text : nullptr, changed, plain);
        if (plain) {
            LOG_processEntryKey(q, plain, 0, simulated);
            return;
        }
        // This key concerns the radio window only, so the timer, the checks and the repaint of the
        // entry line are left out.
        if (key == KEY_VIRTUAL + 'R')
            return;
    } else {
        int caret = -1;
        int edited = 0;
        if (editable && typeReportSign(q, field, index, text, key)) {
            caret = 1;
            edited = 1;
        } else if (editable) {
            // A guessed exchange that nobody has typed in yet is replaced by what the operator
            // types: overwriting a guessed "05" with "5" would store zone 55.
            const size_t from = guessStart(q, field);
            const size_t caretAt = q->abyCaret[index];
            // The cut starts at the caret: in "59905" with the caret at 3, '7' is typed into "599"
            // and gives "5997". A caret still inside the report is before the guess and edits
            // normally.
            const bool overGuess = from != std::string::npos && caretAt >= from && caretAt < std::strlen(text);
            const std::string before = overGuess ? std::string(text) : std::string();
            if (overGuess)
                text[caretAt] = '\0';
            caret = LOG_editFieldText(key, modifiers, text, q->abyCaret[index], widthFor(q, field), classWordFor(field),
                                      edited);
            // A key that typed nothing, such as an arrow or Space, gives the guess back,
            // terminator included.
            if (overGuess && (caret < 0 || !edited))
                std::memcpy(text, before.c_str(), before.size() + 1);
        }
        if (caret >= 0) {
            // Stored before afterTextChange, which passes the caret on with the callsign.
            q->abyCaret[index] = uint8_t(caret);
            if (edited) {
                afterTextChange(q, field, key);
                changed = true;
            }
            handled = true;
        } else {
            handled = plainKey(q, key, modifiers, simulated, field, index, refreshed);
        }
    }
    // What follows a changed callsign.
    if (field.type == FIELD_CALLSIGN && changed && q->nModeID == 0 && !g.cwTriggered[LOG_getKeyboardRadio() & 1])
        LOG_checkCwAutoSend(q);
    const int guessMode = LOG_getAutoGuessMode();
    // The test of simulated ends the recursion: LOG_simulateSpaceKey comes back into this method,
    // and without the test a changed callsign could start it again.
    if (guessMode == 1 && handled && changed && field.type == FIELD_CALLSIGN && !simulated) {
        if (SO2R_getEsmMode() && SO2R_getOperatingMode(q->byRadio) != 0)
            LOG_checkLeftField(q, FIELD_CALLSIGN, 1);
        else
            LOG_simulateSpaceKey(q);
    }
    if (guessMode == 1 && handled && changed && field.type == FIELD_INFO)
        post(9);
    // The delayed guess (or check) waits for a pause in the typing of the callsign.
    if ((guessMode == 2 || LOG_getCheckCallMode() == 3) && !simulated) {
        // A handled key in the callsign starts the wait; any other key ends it, so that the guess
        // does not come up while another field is being typed in.
        if (handled && field.type == FIELD_CALLSIGN)
            LOG_startEntryTimer(LOG_getAutoGuessTimeout());
        else
            LOG_killEntryTimer();
    }
    if (handled && changed && field.type == FIELD_CALLSIGN && LOG_getCheckCallMode() == 2)
        LOG_showCallsignCheck(q, FIELD_CALLSIGN);
    if (!refreshed) {
        LOG_repaintEntryWindow();
        post(22);
    }
}

// Has to follow each change of cursorIndex: it renews the saved copy, the current band and mode,
// the carets and the marks of filled fields for the new row. A nonzero keepFieldOff stops the
// return to the field kept from the last row.
void LOG_onCursorMoved(int keepFieldOff)
{
    tagQSO_v4* q = LOG_getQso(LOG_getCursorIndex());
    if (!q)
        return;
    // On the entry line the saved copy is zeroed. Its empty callsign then tells the check-window
    // searches that no logged QSO is being edited.
    if (onEntry())
        std::memset(LOG_getSavedEntry(), 0, sizeof(tagQSO_v4));
    else
        *LOG_getSavedEntry() = *q;
    logState().currentBand = q->nBandID;
    logState().currentMode = q->nModeID;
    LOG_initEntryCarets(q, -1);
    q->dwGuessed = 0;
    const size_t rst = RULES_hasComplexExchange() ? 0 : size_t(MODE_getDefaultRstLength(q->nModeID));
    for (int i = 0; i < ENTRY_FIELD_COUNT && LOG_getEntryField(i)->type; ++i) {
        const int type = LOG_getEntryField(i)->type;
        const char* text = LOG_getQsoFieldText(q, LOG_getCursorIndex(), i, 0);
        if (!text)
            continue;
        // A received field counts as filled only beyond its report: "599" does not, "59905" does.
        // Without the mark, typing in a logged exchange would replace it like a guess.
        const bool filled = type == FIELD_RCVD ? std::strlen(text) > rst : text[0] != '\0';
        if (filled)
            q->dwGuessed |= 1u << type;
    }
    auto& link = LOG_entryWindowLink();
    if (!keepFieldOff && link.stayInField() && g.keptField >= 1 && g.keptField <= 16 &&
        isEditable(g.keptField))
        q->byCurrentField = uint8_t(g.keptField);
    LOG_repaintEntryWindow();
}

void LOG_gotoQso(int number)
{
    // Numbers start at 1 and the entry line counts as one more: with 120 QSOs, 1 to 121 are
    // accepted, and 121 leads to index 120.
    if (number < 1 || number > count() + 1)
        return;
    if (!storePendingEdit())
        return;
    setCursor(std::min(number - 1, count()), std::min(LOG_getVisibleLines() - 1, std::min(number - 1, count())));
    post(QX_REFRESH_ALL);
    g.keptField = 0;
    LOG_onCursorMoved(1);
    // Comes after LOG_onCursorMoved because it reads the saved copy renewed there.
    LOG_updateCheckWindows(LOG_getQso(LOG_getCursorIndex()), 0);
}

void LOG_searchCheckWindowsAgain()
{
    if (RULES_isVhfContest() && RULES_isLocatorContest())
        return;
    const tagQSO_v4* saved = LOG_getSavedEntry();
    SCP_requestNp1(nullptr, 1, saved && saved->szLoggedCall[0] ? 1 : 0);
    // The last argument forces the search, which runs the last typed part again.
    SCP_startSearch(nullptr, FRAME_getCheckPartialCapacity(), 1);
    post(QX_WND_CHECKPARTIAL);
}

void LOG_updateCheckWindows(tagQSO_v4* q, int clear)
{
    // The band and mode are chosen before any search below, as the searches themselves are not
    // given them.
    if (q)
        SCP_selectBandMode(q->nModeID, q->nBandID);
    const bool databaseSearch = RULES_isVhfContest() && RULES_isLocatorContest();
    const int capacity = FRAME_getCheckPartialCapacity();
    // A missing QSO is treated as an empty callsign, so this can be called with null.
    if (!q || clear) {
        SCP_requestNp1("", 1, 0);
        // Not forced: a forced search runs the last typed part again, and the window would
        // keep showing the calls of a callsign that is no longer there.
        if (databaseSearch)
            DTB_searchPartial("", "", capacity);
        else
            SCP_startSearch("", capacity, 0);
    } else {
        const tagQSO_v4* saved = LOG_getSavedEntry();
        SCP_requestNp1(q->szLoggedCall, 0, saved && saved->szLoggedCall[0] ? 1 : 0);
        if (databaseSearch)
            DTB_searchPartial(q->szLoggedCall, "", capacity);
        else
            SCP_startSearch(q->szLoggedCall, capacity, 0);
    }
    post(QX_WND_CHECKPARTIAL);
}

void LOG_initializeEntry(tagQSO_v4* q, int isNew)
{
    // A logged QSO keeps its time when its texts are cleared; only a new one loses that too.
    LOG_initQsoRecord(q, q->byRadio, isNew ? INITQSO_CLEAR_TEXTS | INITQSO_CLEAR_TIME : INITQSO_CLEAR_TEXTS, q->nBandID,
                      q->nModeID);
    MORSE_setEntryCallsign(q->byRadio, "", 0);
    LOG_updateCheckWindows(q, 1);
    for (uintptr_t code : {uintptr_t(9), uintptr_t(21), uintptr_t(1), uintptr_t(26), uintptr_t(QX_REFRESH_ENTRY)})
        post(code);
}

void LOG_restoreSavedEntry(int force)
{
    tagQSO_v4* q = LOG_getQso(LOG_getCursorIndex());
    tagQSO_v4* saved = LOG_getSavedEntry();
    // Only the first 540 bytes are compared; when they are equal, nothing is copied or repainted.
    if (!q || std::memcmp(q, saved, 540) == 0)
        return;
    if (!force && q->szTime[0] == '\0')
        return;
    *q = *saved;
    LOG_repaintEntryWindow();
}

void LOG_changeEntryBand(tagQSO_v4* q, int band)
{
    q->nBandID = band;
    // The log's current band follows the active radio only, so a change in the other radio's entry
    // leaves it alone.
    if (q->byRadio == LOG_getActiveRadio())
        logState().currentBand = band;
    if (LOG_isEnteringNewQso()) {
        // The serial is asked for anew because the next number depends on the band passed. A
        // logged QSO keeps the number it was sent with, and its band change does not retune the
        // radio.
        q->nSerialSent = LOG_getNextSerial(LOG_getCursorIndex(), band);
        // The radio goes where it last was on that band, as a band switch on the rig would.
        RADIO_recallBandMemory(band, LOG_getCurrentModeId(), q->byRadio);
        PORTS_onBandChange(q->byRadio, band, 1);
    }
    LOG_updateCheckWindows(q, 1);
    post(QX_REFRESH_ALL);
}

void LOG_checkCwAutoSend(tagQSO_v4* q)
{
    if (!LOG_getCwAutoSendingEnabled() || SO2R_getOperatingMode(LOG_getKeyboardRadio()) == 1)
        return;
    const char* slash = std::strchr(q->szLoggedCall, '/');
    // Only what follows the first slash is judged: "DL/K1ABC" counts as "K1ABC" with 5 characters,
    // not as 8.
    const char* part = slash ? slash + 1 : q->szLoggedCall;
    bool hasDigit = false, hasLetter = false;
    for (const char* p = part; *p; ++p) {
        hasDigit |= std::isdigit(uint8_t(*p)) != 0;
        hasLetter |= std::isalpha(uint8_t(*p)) != 0;
    }
    const int mode = LOG_getCwAutoSendingMode();
    // "K1AB" is long enough in mode 0 but not in mode 1, which waits for a fifth character. Any
    // other mode gives 0 and sends nothing.
    const size_t needed = mode == 0 ? 4 : mode == 1 ? 5 : 0;
    if (!needed || !hasDigit || !hasLetter || std::strlen(part) < needed)
        return;
    // Set before the key is posted, so that letters typed before the posted Insert is handled do
    // not post a second one.
    g.cwTriggered[LOG_getKeyboardRadio() & 1] = true;
    platform::postMessage(QXM_ROUTE_KEY, KEY_INSERT, 0);
}

int LOG_markCwAutoSent()
{
    const int radio = LOG_getKeyboardRadio();
    g.cwTriggered[radio & 1] = true;
    return radio;
}

void LOG_setCwAutoSent(int radio) { g.cwTriggered[radio & 1] = true; }
void LOG_clearCwAutoSent(int radio) { g.cwTriggered[radio & 1] = false; }
int LOG_storePendingEdit() { return storePendingEdit() ? 1 : 0; }

void LOG_onEntryInitialised(int radio)
{
    // Starts the one-time flags afresh for the next QSO: the first Space of Sweepstakes and
    // automatic CW on this radio.
    g.numberField = true;
    g.cwTriggered[radio & 1] = false;
    PILEUP_sendRealTime();
}

int LOG_entryTakesReportSign()
{
    if (!LOG_hasEntryWindow())
        return 0;
    // Looks at the record of the active entry, as LOG_routeEntryKey does, so that the answer fits
    // the field in which the sign would be typed.
    const tagQSO_v4* q = LOG_isSecondaryEntryActive() ? LOG_getSecondaryEntryQso() : LOG_getQso(LOG_getCursorIndex());
    if (!q || q->byCurrentField >= ENTRY_FIELD_COUNT)
        return 0;
    const tagENTRY_FIELD* field = LOG_getEntryField(q->byCurrentField);
    return field && field->type && takesReportSign(q, *field) ? 1 : 0;
}
