/*
 * Works out the lamps and the entry line's field positions from values handed in, plus the
 * entry-field table. The transmitting radio is found first; the heard radios depend on it in some
 * headphone modes, and the lamps combine both answers.
 */
#include "control/so2r/ui/secondary_radio_state.h"

#include "log/entry_fields.h"
#include "log/index/mode_functions.h"
#include "control/so2r/ezmaster_link.h"
#include "rules/rules_tables.h"

// The first device in use decides, in the order tested, and the keyers count only when there is
// none. Any value other than 1 becomes radio 0, so the result can index the lamp arrays.
int SO2RWND_getTxRadio(const tagSO2R_LAMP_INPUT& in)
{
    if (in.ezmaster)
        return in.ezSelectedRadio == 1 ? 1 : 0;
    if (in.microham)
        return in.microhamTxRadio == 1 ? 1 : 0;
    if (in.otrsp)
        return in.otrspTxRadio == 1 ? 1 : 0;
    int radio = in.currentRadio;
    if (MODE_isCw(in.keyboardMode))
        radio = in.morseTxRadio;
    else if (MODE_isPhone(in.keyboardMode))
        radio = in.voiceTxRadio;
    else if (in.keyboardMode == QX_MODE_RTTY)
        radio = in.keyerTxRadio;
    return radio == 1 ? 1 : 0;
}

int SO2RWND_getHeardRadios(const tagSO2R_LAMP_INPUT& in)
{
    if (!in.ezmaster) {
        if (in.stereoRxAudio)
            return SO2R_HEARD_BOTH;
        return in.headphonesControl ? SO2R_HEARD_RADIO2 : SO2R_HEARD_RADIO1;
    }
    const int current = in.currentRadio == 1 ? SO2R_HEARD_RADIO2 : SO2R_HEARD_RADIO1;
    // A definite audio state settles the matter; other values, such as the default -1, go on to
    // the headphone flags.
    switch (in.ezAudioMode) {
    case EZMASTER_AUDIO_RADIO1: return SO2R_HEARD_RADIO1;
    case EZMASTER_AUDIO_SPLIT1:
    case EZMASTER_AUDIO_SPLIT2:
    case EZMASTER_AUDIO_STEREO_ON: return SO2R_HEARD_BOTH;
    case EZMASTER_AUDIO_RADIO2: return SO2R_HEARD_RADIO2;
    case EZMASTER_AUDIO_STEREO_OFF: return current;
    default: break;
    }
    if (in.headphoneSplit)
        return SO2R_HEARD_BOTH;
    const int tx = SO2RWND_getTxRadio(in);
    // Example: transmitting on radio 0 with latch set, this first gives radio 1's audio and the
    // next test turns it into SO2R_HEARD_RADIO2.
    int heard = (in.transmitting ? tx : in.currentRadio) == 1 ? SO2R_HEARD_RADIO2 : SO2R_HEARD_RADIO1;
    // Latch lets the operator hear the other radio while transmitting; toggle always.
    if ((in.headphoneLatch && in.transmitting) || in.headphoneToggle)
        heard = tx == 0 ? SO2R_HEARD_RADIO2 : SO2R_HEARD_RADIO1;
    return heard;
}

tagSO2R_LAMPS SO2RWND_getLamps(const tagSO2R_LAMP_INPUT& in)
{
    tagSO2R_LAMPS lamps;
    const int tx = SO2RWND_getTxRadio(in);
    if (in.transmitting)
        lamps.tx[tx] = true;
    // An RTTY modem may key its transmitter without being asked (fldigi's own T/R button):
    // the radio it serves is on the air all the same.
    if (in.modemTxRadio == 0 || in.modemTxRadio == 1)
        lamps.tx[in.modemTxRadio] = true;
    const int heard = SO2RWND_getHeardRadios(in);
    // SO2R_HEARD_BOTH equals neither single-radio value, so it lights both lamps.
    lamps.rx[0] = heard != SO2R_HEARD_RADIO2;
    lamps.rx[1] = heard != SO2R_HEARD_RADIO1;
    return lamps;
}

std::vector<tagSO2R_FIELD_CELL> SO2RWND_layoutFields(bool complexExchange, int reportLength)
{
    std::vector<tagSO2R_FIELD_CELL> cells;
    // Width taken out so far: after a hidden field of width 5, a field at column 12 is placed at
    // 7.
    int hidden = 0;
    for (int i = 0; i < ENTRY_FIELD_COUNT; ++i) {
        const tagENTRY_FIELD& f = *LOG_getEntryField(i);
        if (f.type <= 0)
            break;
        switch (f.type) {
        case FIELD_TIME:
        case FIELD_MULT:
        case FIELD_POINTS:
        case FIELD_QSO_NUMBER:
        case FIELD_STATION:
        case FIELD_COUNTY:
            hidden += f.width;
            continue;
        default: break;
        }
        // A received field under 4 characters is drawn whole: a three-character report would leave
        // no room for an exchange.
        const bool split = f.type == FIELD_RCVD && !complexExchange && f.width >= 4;
        cells.push_back({i, f.column - hidden, f.width, split ? reportLength : 0});
    }
    return cells;
}
