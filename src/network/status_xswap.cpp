#include "network/status_xswap.h"

#include "foundation/band_utils.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/string_table.h"
#include "log/file/log_accessors.h"
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "radio/radio_manager.h"
#include "rules/rules_tables.h"

#include <cstdio>

namespace {

// The swap lands on the current radio: split off, frequency, mode for its band, the
// frequency again (a mode change may move the VFO), then the split and entry mode.
void applySwap(const char* sender, uint32_t freqA, uint32_t freqB, int mode)
{
    const int radio = RADIO_getCurrentRadio();
    RADIO_setSplit(0, radio);
    RADIO_setFrequency(freqA, radio);
    RADIO_setMode(mode, TOOLS_getBandFromFrequency(freqA), radio);
    RADIO_setFrequency(freqA, radio);
    if (freqB != 0) {
        LOG_setCurrentModeId(mode);
        RADIO_setSplit(freqB, radio);
    }
    char text[128];
    std::snprintf(text, sizeof text, APP_string(58412, "Frequency swapped with %s").c_str(), sender);
    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, text);
}

} // namespace

tagXSWAP_RADIO XSWAP_getCurrentRadio()
{
    const int radio = RADIO_getCurrentRadio();
    tagXSWAP_RADIO r;
    if (RADIO_isSplit(radio)) {
        r.freqA = RADIO_getTxFrequency(radio);
        r.freqB = RADIO_getRxFrequency(radio);
    } else {
        r.freqA = RADIO_getRxFrequency(radio);
    }
    r.mode = RADIO_getMode(radio);
    return r;
}

void XSWAP_request(const char* station)
{
    const tagXSWAP_RADIO own = XSWAP_getCurrentRadio();
    NETWORK_sendXswap(station, 0, own.freqA, own.freqB, own.mode);
}

int PROTOCOL_receivedXswap(char** t, int count)
{
    if (count != 7)
        return 0;
    if (PROTOCOL_getOwnStationName() != t[2] || PROTOCOL_isClassDisabled(PROTOCOL_CLASS_XSWAP, PROTOCOL_LIST_INBOUND))
        return 1;
    const int answer = PROTOCOL_toInt(t[3]);
    const uint32_t freqA = PROTOCOL_toUInt(t[4]);
    uint32_t freqB = PROTOCOL_toUInt(t[5]);
    const int mode = PROTOCOL_toInt(t[6]);
    // The mode indexes the radio's mode tables and A must tune somewhere: anything else
    // would set the radio to nonsense.
    if (freqA == 0 || mode < 0 || mode >= QX_MODE_COUNT || TOOLS_getBandFromFrequency(freqA) < 0)
        return 0;
    if (freqB != 0 && TOOLS_getBandFromFrequency(freqB) < 0)
        freqB = 0;
    if (answer == 0) {
        const tagXSWAP_RADIO own = XSWAP_getCurrentRadio();
        NETWORK_sendXswap(t[1], 1, own.freqA, own.freqB, own.mode);
    }
    applySwap(t[1], freqA, freqB, mode);
    return 1;
}
