/*
 * Keeps one record per radio in a pair allocated at the first reset. RADIOSTATE_update reads the
 * keyboard radio and its entry line, filters the values by the contest's rules and hands them to
 * RADIOSTATE_set. The getters go through RADIOSTATE_get, so before a reset, after a free or for a
 * bad index they answer 0 or -1.
 */
#include "radio/radio_state.h"

#include "foundation/band_utils.h"
#include "log/store/qso_record.h"
#include "radio/radio_manager.h"
#include "radio/radio_up_hooks.h"
#include "rules/rules_access.h"
#include "station/entry_state.h"

#include <array>
#include <memory>

namespace {

std::unique_ptr<std::array<tagRADIO_STATUS, 2>> g_radioStatus;

// The frequency when it lies on one of the contest's bands, else 0.
uint32_t radioStateOnContestBand(uint32_t frequency)
{
    return RULES_isContestBand(TOOLS_getBandFromFrequency(frequency)) ? frequency : 0;
}

} // namespace

void RADIOSTATE_reset()
{
    // Later resets reuse the same memory, so pointers from RADIOSTATE_get stay valid until
    // RADIOSTATE_free.
    if (!g_radioStatus)
        g_radioStatus = std::make_unique<std::array<tagRADIO_STATUS, 2>>();
    g_radioStatus->fill(tagRADIO_STATUS{});
}

void RADIOSTATE_free() { g_radioStatus.reset(); }

tagRADIO_STATUS* RADIOSTATE_get(int radio)
{
    if (!g_radioStatus || radio < 0 || radio > 1)
        return nullptr;
    return &(*g_radioStatus)[size_t(radio)];
}

uint32_t RADIOSTATE_getFrequency(int radio)
{
    const tagRADIO_STATUS* s = RADIOSTATE_get(radio);
    return s ? s->frequency : 0;
}
uint32_t RADIOSTATE_getSplitFrequency(int radio)
{
    const tagRADIO_STATUS* s = RADIOSTATE_get(radio);
    return s ? s->splitFrequency : 0;
}
int RADIOSTATE_getBand(int radio)
{
    const tagRADIO_STATUS* s = RADIOSTATE_get(radio);
    return s ? s->band : -1;
}
int RADIOSTATE_getMode(int radio)
{
    const tagRADIO_STATUS* s = RADIOSTATE_get(radio);
    return s ? s->mode : -1;
}
int RADIOSTATE_getCwSpeed(int radio)
{
    const tagRADIO_STATUS* s = RADIOSTATE_get(radio);
    return s ? s->cwSpeed : 0;
}

void RADIOSTATE_set(int radio, uint32_t frequency, uint32_t splitFrequency, int mode, int band, int cwSpeed)
{
    tagRADIO_STATUS* s = RADIOSTATE_get(radio);
    if (!s)
        return;
    if (frequency != 0)
        s->frequency = frequency;
    if (mode >= 0)
        s->mode = mode;
    if (band >= 0)
        s->band = band;
    if (cwSpeed > 0)
        s->cwSpeed = cwSpeed;
    // Zero is stored here too, otherwise a split from an earlier snapshot would outlive a new one
    // taken without split.
    s->splitFrequency = splitFrequency;
}

void RADIOSTATE_update()
{
    const int radio = LOG_getKeyboardRadio();
    const bool split = RADIO_isSplit(radio) != 0;
    const uint32_t heard = split ? RADIO_getRxFrequency(radio) : RADIO_getTxFrequency(radio);
    const int band = TOOLS_getBandFromFrequency(heard);

    // The entry record supplies the mode, not the radio. A missing record gives -1, which leaves
    // the stored mode alone.
    const tagQSO_v4* entry = radio == LOG_getActiveRadio() ? LOG_getEntryQso(-1) : LOG_getSecondaryEntryQso();
    int mode = entry ? entry->nModeID : -1;
    if (!RULES_isContestMode(mode))
        mode = -1;

    uint32_t splitFrequency = 0;
    if (split) {
        // VFOs are 0 and 1, so with VFO 1 current the other is 1 - 1 = 0. If that one is
        // unavailable, the split frequency stays 0.
        const int other = 1 - RADIO_getVfo(radio);
        if (!RADIO_isVfoUnavailable(radio, other))
            splitFrequency = radioStateOnContestBand(RADIO_getVfoFrequency(radio, other));
    }
    // Outside mode 0 the speed passed is 0, which keeps the last stored CW speed.
    const int speed = mode == 0 ? RADIO_upHooks().cwSpeed() : 0;
    RADIOSTATE_set(radio, radioStateOnContestBand(heard), splitFrequency, mode, band, speed);
}
