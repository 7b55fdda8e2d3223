// The Operating menu of the main window (log open only): the operating technique, the keys
// and footswitch that bind the keyboard to the secondary radio, the Advanced SO2R
// scenarios, and the headphone commands. The headphone state lives in CQxFrame; every
// command pushes it to each SO2R device the station may have (multi-keyer, EZMaster, the
// stereo and headphone lines, microHAM, OTRSP); a device that is absent ignores the call.
// The builder and the commands are CQxFrame members (operating_menu.cpp).
#pragma once

enum : int {
    ID_SO2R_EDIT_SCENARIOS = 33132,
    ID_SO2R_TECHNIQUE_SO1R = 33133,
    ID_SO2R_TECHNIQUE_SO2R = 33134,
    ID_SO2R_TECHNIQUE_ADVANCED = 33135,
    ID_SO2R_SHIFT_BINDING = 33136,
    ID_SO2R_HEADPHONE_LATCH = 33137,
    ID_SO2R_HEADPHONE_TOGGLE = 33138,
    ID_SO2R_HEADPHONE_SPLIT = 33139,
    ID_SO2R_LISTEN_PRIMARY = 33140,
    ID_SO2R_AUTOMATIC_HEADPHONES = 33141,
    ID_SO2R_FOOTSWITCH_BINDING = 33148,
    ID_SO2R_CAPSLOCK_BINDING = 33305,
};

// "Modify the scenarios..." works in CW, SSB and RTTY only (the scenario file's modes).
bool OPERATINGMENU_hasScenarios(int mode);
