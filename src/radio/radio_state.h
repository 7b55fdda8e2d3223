// The run frequency of each radio: the frequency, split frequency, band, mode and CW speed
// the operator marked as the place to come back to (Alt+F5 takes the snapshot of the
// keyboard radio, Alt+F4 returns there). The two records exist from the first log opening
// on, are cleared at every opening and are never saved.
#pragma once
#include <cstdint>

struct tagRADIO_STATUS {
    uint32_t frequency = 0;      // 100 Hz units; 0 none
    uint32_t splitFrequency = 0; // the other VFO's frequency when the radio was in split
    int band = -1;
    int mode = -1;
    int cwSpeed = 0; // WPM when the mode was CW
};

// Makes the two records the first time, then clears both.
void RADIOSTATE_reset();
// Frees both records (the getters then answer as without records).
void RADIOSTATE_free();
// Radio 0 or 1; null without records.
tagRADIO_STATUS* RADIOSTATE_get(int radio);
uint32_t RADIOSTATE_getFrequency(int radio);
uint32_t RADIOSTATE_getSplitFrequency(int radio);
int RADIOSTATE_getBand(int radio);
int RADIOSTATE_getMode(int radio);
int RADIOSTATE_getCwSpeed(int radio);
// Changes what is given: the frequency when not 0, mode and band when 0 or more, the CW
// speed when above 0; the split frequency always (0 clears it).
void RADIOSTATE_set(int radio, uint32_t frequency, uint32_t splitFrequency, int mode, int band, int cwSpeed);
// The snapshot of the keyboard radio: what lies outside the contest's bands and modes is
// not taken.
void RADIOSTATE_update();
