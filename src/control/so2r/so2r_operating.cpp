/*
 * Toggles, swaps and saves the RUN and SP modes of two radios, checks whether a radio has left a
 * remembered frequency, and turns message bytes into posted actions. The modes and frequencies
 * live behind the SO2R_get and SO2R_set calls. SO2R_noteRunFrequency stores the value that
 * SO2R_checkRunFrequencyMoved later compares, with -1 meaning nothing to compare.
 */
#include "control/so2r/so2r_operating.h"
#include "control/control_up_hooks.h"

#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "log/store/qso_record.h"
#include "platform/post_queue.h"
#include "station/entry_state.h"

#include <cstdlib>

namespace {

int so2rSlot(int radio) { return radio == 1 ? 1 : 0; }

} // namespace

int SO2R_toggleOperatingMode(int radio)
{
    tagQSO_v4* entry = LOG_getEntryQso(radio);
    // The entry's own radio number decides whose mode is read; the parameter serves only when
    // there is no entry.
    const int slot = entry ? entry->byRadio : radio;
    const int mode = SO2R_getOperatingMode(slot) == SO2R_MODE_RUN ? SO2R_MODE_SP : SO2R_MODE_RUN;
    SO2R_setOperatingMode(entry, mode);
    CONTROL_upHooks().resetQsoStatus();
    return mode;
}

void SO2R_swapOperatingModes()
{
    // Both modes are read before either is written, otherwise the second radio would get its own
    // mode back.
    const int first = SO2R_getOperatingMode(0), second = SO2R_getOperatingMode(1);
    SO2R_setOperatingMode(LOG_getEntryQso(0), second);
    SO2R_setOperatingMode(LOG_getEntryQso(1), first);
}

void SO2R_saveOperatingModes()
{
    if (!SO2R_takeModesLoaded())
        return;
    // The keys go by role, not by number: with radio 1 current, slot 1 is saved as primary and
    // slot 0 as secondary.
    const int current = so2rSlot(CONTROL_upHooks().currentRadio());
    QxSettings().WriteSettingInt(SECTION_Operating, KEY_Operating_OperatingModePrimaryRadio,
                                 SO2R_getStoredOperatingMode(current));
    QxSettings().WriteSettingInt(SECTION_Operating, KEY_Operating_OperatingModeSecondaryRadio,
                                 SO2R_getStoredOperatingMode(1 - current));
}

void SO2R_noteRunFrequency(int radio, const char* callsign)
{
    const int slot = so2rSlot(radio);
    if (SO2R_getOperatingMode(slot) == SO2R_MODE_SP && callsign && *callsign)
        SO2R_setRememberedFrequency(slot, int64_t(CONTROL_upHooks().radioFrequency(slot)));
    else
        SO2R_setRememberedFrequency(slot, -1);
}

int SO2R_checkRunFrequencyMoved(int radio, int64_t frequency)
{
    const int64_t remembered = SO2R_getRememberedFrequency(radio);
    // The threshold is kept in 100 Hz units, as the frequencies compared.
    if (remembered < 0 || std::llabs(remembered - frequency) < SO2R_getFrequencyChangeThreshold() / 100)
        return 0;
    // The result is a pair of flags, 2 for the band map and 1 for the wipe, so 3 asks for both.
    return (SO2R_getAutoPopulateBandMap() ? 2 : 0) + (SO2R_getAutoWipeQso() ? 1 : 0);
}

int SO2R_actionOfByte(unsigned char byte)
{
    // Bytes 129..135 map to actions 1..7 and 138 to 9; 0 means the byte is no action.
    if (byte >= 129 && byte <= 135)
        return byte - 128;
    return byte == 138 ? 9 : 0;
}

int SO2R_postMessageAction(unsigned char byte, int post)
{
    const int action = SO2R_actionOfByte(byte);
    if (!action)
        return 0;
    // With post 0 the call only tests the byte; the result is 1 either way.
    if (post)
        platform::postMessage(QXM_SO2R_ACTION, uintptr_t(action), 0);
    return 1;
}
