// The band-stay state behind a contest's QSY rule: for the run station and the
// multiplier station of a multi-operator entry, the band (and mode, where the rule counts
// per band and mode) each works now and when its present stay there began. The log keeps
// it current as QSOs are stored and has it rebuilt from the whole log after edits.
// Nothing happens in a contest without a QSY rule.
#pragma once
#include <cstdint>

enum : int {
    QX_QSY_STATUS_NONE = 0,
    QX_QSY_STATUS_TIMER_RUN = 1,
    QX_QSY_STATUS_TIMER_MULT = 2,
    QX_QSY_STATUS_RUN_OK = 3,
    QX_QSY_STATUS_MULT_OK = 4,
    QX_QSY_STATUS_RUN_FORBIDDEN = 5,
    QX_QSY_STATUS_MULT_FORBIDDEN = 6,
};

// Bit of a QSO's station flags: logged by the multiplier station.
constexpr int QSY_MULT_STATION = 0x02;

// A newly stored QSO; band 0..27 and mode 0..7 (others are ignored).
void RULES_registerQsyChange(int64_t time, int stationFlags, int band, int mode);
void RULES_rebuildQsyState();
// One cell (mode 0 for rules kept per band); an empty cell has time 0.
void RULES_getQsyCell(int band, int mode, int64_t* time, char* flags);
// The band and mode markers of each station; -1 unknown.
void RULES_getQsyMarkers(int* runBand, int* runMode, int* multBand, int* multMode);
// Empties every cell and forgets the markers (a rule set was made).
void RULES_clearQsyState();
