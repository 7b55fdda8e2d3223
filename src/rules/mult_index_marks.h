// What the multiplier trackers of the rules share: giving a key's new-multiplier mark to
// its first QSO on a band and mode (as the index keeps them apart) and taking it from
// the others, with the index's hourly statistics following the mark at a weight, and
// scoring again a QSO whose mark moved.
#pragma once
#include <cstdint>

class CCheckLogData;
struct tagQSO_v4;

// Re-marks the QSOs filed under the key; qso stands for the QSO at qsoIndex, which may
// not be in the log yet. 1 when the first QSO lies before qsoIndex.
int MULTINDEX_remark(CCheckLogData* index, const char* key, int mode, int band, int qsoIndex, tagQSO_v4* qso,
                     uint32_t bit, int weight);
// Sets or clears the mark of one QSO, counting it in the statistics while it has it.
void MULTINDEX_setMark(CCheckLogData* index, tagQSO_v4* qso, uint32_t bit, bool on, int weight);
// Scores the logged QSO at qsoIndex again (not a dupe, not `skip`): its points may hang on
// a mark that another QSO's coming or going moved to it or from it.
void MULTINDEX_rescore(int qsoIndex, const tagQSO_v4* skip);
// Files the QSO in QSO-index order.
void MULTINDEX_file(CCheckLogData* index, const char* key, int qsoIndex, const tagQSO_v4* qso);
