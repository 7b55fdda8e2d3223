/*
 * Retunes the keyboard radio to the frequency, split, mode and CW speed held in its radio state,
 * then brings the entry line along. The radio is commanded first, queued frequency reports are
 * dropped next, and the entry is changed last, so an old report cannot undo the move.
 */
#include "log/entry/entry_run_frequency.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "keying/cw/morse_engine.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_store.h"
#include "log/entry_window_link.h"
#include "platform/post_queue.h"
#include "control/control_text_command_services.h"
#include "radio/radio_manager.h"
#include "radio/radio_state.h"
#include "rules/rules_access.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"

uint32_t LOG_getRunFrequency() { return RADIOSTATE_getFrequency(LOG_getKeyboardRadio()); }

void LOG_qsyToRunFrequency()
{
    const int radio = LOG_getKeyboardRadio();
    const uint32_t frequency = RADIOSTATE_getFrequency(radio);
    const int mode = RADIOSTATE_getMode(radio);
    // Without a stored frequency, or with a mode the contest does not use, neither radio nor entry
    // is touched.
    if (frequency == 0 || !RULES_isContestMode(mode))
        return;
    const uint32_t split = RADIOSTATE_getSplitFrequency(radio);
    RADIO_setFrequencyAndSplit(frequency, split, split != 0 ? 1 : 0, radio);
    if (RADIO_getMode(radio) != mode)
        RADIO_setMode(mode, TOOLS_getBandFromFrequency(frequency), radio);
    // A frequency report the radio posted before it moved would take the entry line back.
    platform::discardPostedMessages(QXM_RADIO1_FREQUENCY, QXM_RADIO2_FREQUENCY);
    // Mode 0 is CW; a stored speed of 0 leaves the keyer as it is.
    if (mode == 0 && RADIOSTATE_getCwSpeed(radio) > 0)
        MORSE_setSpeed(RADIOSTATE_getCwSpeed(radio));
    LOG_changeEntryFrequency(radio, frequency, mode);
    tagQSO_v4* entry = LOG_getKeyboardEntryQso();
    // A logged QSO under the cursor must keep its texts, so clearing is limited to the new-QSO
    // line.
    if (!entry || !LOG_isActiveRadio(radio) || !LOG_isEnteringNewQso())
        return;
    LOG_initQsoRecord(entry, entry->byRadio, INITQSO_CLEAR_TEXTS, entry->nBandID, entry->nModeID);
    if (SO2R_getOperatingMode(radio) == 0)
        SO2R_setOperatingMode(entry, 0);
    LOG_repaintEntryWindow();
}
