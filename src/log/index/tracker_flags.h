// What the worked trackers share: the QSO flag bits they own and the re-flagging of a
// key's QSOs after a change, with each tracker's hourly count of new values following
// its new bit.
#pragma once
#include <cstdint>

class CCheckLogData;
struct tagQSO_v4;

enum : uint32_t {
    QSO_FLAG_NEW_ZONE = 0x8,
    QSO_FLAG_INVALID_ZONE = 0x20,
    QSO_FLAG_NEW_MISC_INFO = 0x200,
    QSO_FLAG_INVALID_MISC_INFO = 0x400,
    QSO_FLAG_NEW_LIST_VALUE = 0x1000,
    QSO_FLAG_NOT_IN_LIST = 0x2000,
    QSO_FLAG_NEW_CONTINENT = 0x4000,
    QSO_FLAG_NO_ENTITY = 0x8000,
    QSO_FLAG_NEW_ZONE2 = 0x10000,
    QSO_FLAG_INVALID_ZONE2 = 0x20000,
};

// Sets or clears the new bit, counting the QSO in the index's statistics while it has it.
void TRACKER_setNewBit(CCheckLogData* index, tagQSO_v4* qso, uint32_t bit, bool on);
// Gives the new bit to the first QSO of the key on (mode, band) and takes it from the
// later ones (with firstOnly the walk stops after the first). The QSO at qsoIndex may
// not stand in the log yet, so it is passed along. 1 when the first lies before qsoIndex.
int TRACKER_flagAgain(CCheckLogData* index, const char* key, int mode, int band, int qsoIndex, tagQSO_v4* qso,
                      uint32_t bit, bool firstOnly);
// Files the QSO under the key (Append while loading, else Insert without shift).
void TRACKER_file(CCheckLogData* index, const char* key, int qsoIndex, const tagQSO_v4* qso, bool append);
// TRACKER_file, then TRACKER_flagAgain on the QSO's mode and band (firstOnly while
// loading), a load finding the key's first QSO in the same look-up that files it.
int TRACKER_fileAndFlag(CCheckLogData* index, const char* key, int qsoIndex, tagQSO_v4* qso, uint32_t bit,
                        bool append);
// Takes the QSO's entry out; its index or -1.
int TRACKER_unfile(CCheckLogData* index, const char* key, const tagQSO_v4* qso);
// The number of QSOs Find and FindNext reach.
int TRACKER_count(CCheckLogData* index, const char* key, int mode, int band);
