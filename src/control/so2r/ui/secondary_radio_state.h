// What the secondary-radio window shows, worked out without the toolkit: which radio
// transmits and which radios are heard (the LCD lamps), and where each field of the
// secondary entry line sits.
#pragma once
#include <vector>

// Everything the lamps depend on, read from the devices, the keyers and the main window.
struct tagSO2R_LAMP_INPUT {
    int currentRadio = 0;       // 0 radio 1, 1 radio 2
    int transmitting = 0;       // the station transmits
    int ezmaster = 0;           // an EZMaster is in use
    int ezSelectedRadio = 0;
    int ezAudioMode = -1;
    int microham = 0;           // a microHAM SO2R device is in use
    int microhamTxRadio = 0;
    int otrsp = 0;              // an OTRSP device is in use
    int otrspTxRadio = 0;
    int keyboardMode = 0;       // mode of the QSO that has the keyboard
    int morseTxRadio = 0;       // the software keyer's radio
    int voiceTxRadio = 0;       // the voice keyer's radio
    int keyerTxRadio = 0;       // the keyer facade's radio, 0 without one
    int modemTxRadio = -1;      // the radio whose RTTY modem transmits, keyed by the modem itself too; -1 none
    int headphoneLatch = 0, headphoneSplit = 0, headphoneToggle = 0;
    int stereoRxAudio = 0, headphonesControl = 0;
};

enum : int { SO2R_HEARD_RADIO1 = 0, SO2R_HEARD_BOTH = 1, SO2R_HEARD_RADIO2 = 2 };

// The radio (0 or 1) that transmits, or would.
int SO2RWND_getTxRadio(const tagSO2R_LAMP_INPUT& in);
// The radios heard: SO2R_HEARD_RADIO1, _BOTH or _RADIO2.
int SO2RWND_getHeardRadios(const tagSO2R_LAMP_INPUT& in);
// The lamps: tx[r] and rx[r] for radio r.
struct tagSO2R_LAMPS {
    bool tx[2] = {false, false};
    bool rx[2] = {false, false};
};
tagSO2R_LAMPS SO2RWND_getLamps(const tagSO2R_LAMP_INPUT& in);

// One shown field of the secondary entry line: the entry-field index, its left column in
// characters (hidden fields taken out) and width, and the length of the report part drawn
// apart (0 when the field is drawn whole).
struct tagSO2R_FIELD_CELL {
    int field;
    int column;
    int width;
    int reportLength;
};
// The entry line's fields up to the first of type 0 or less, without the hidden types.
// `complexExchange` and `reportLength` (the mode's default report) decide the report part.
std::vector<tagSO2R_FIELD_CELL> SO2RWND_layoutFields(bool complexExchange, int reportLength);
