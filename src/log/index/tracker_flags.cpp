#include "log/index/tracker_flags.h"

#include "log/index/check_log_data.h"
#include "log/index/qso_hour.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"

void TRACKER_setNewBit(CCheckLogData* index, tagQSO_v4* q, uint32_t bit, bool on)
{
    if (((q->dwFlags & bit) != 0) == on)
        return;
    if (on) {
        q->dwFlags |= bit;
        index->AddStats(INDEX_getQsoHour(q), INDEX_getQsoDay(q), q->nBandID, q->nModeID, 1);
    } else {
        q->dwFlags &= ~bit;
        index->RemoveStats(INDEX_getQsoHour(q), INDEX_getQsoDay(q), q->nBandID, q->nModeID, 1);
    }
}

namespace {
// TRACKER_flagAgain's walk from n, the key's first QSO on (mode, band) as Find gave it.
// Only the first QSO of a key carries the bit, and one filing or removal moves it at most
// to or from the QSO after the first: the first, the one after it and the QSO at hand are
// all a change needs to visit, so a busy key's QSOs are not walked on every change.
int trackerFlagFrom(CCheckLogData* index, int n, const char* key, int mode, int band, int qsoIndex, tagQSO_v4* qso,
                    uint32_t bit, bool firstOnly)
{
    auto at = [&](int i) { return i == qsoIndex && qso ? qso : LOG_getQso(i); };
    // A filed QSO that has left the log is passed over, as the first of the key too.
    for (; n >= 0 && !at(n); n = index->FindNext(key, mode, band)) {
    }
    if (n < 0)
        return 0;
    TRACKER_setNewBit(index, at(n), bit, true);
    const int result = qsoIndex >= 0 && n < qsoIndex ? 1 : 0;
    if (firstOnly)
        return result;
    int second = index->FindNext(key, mode, band);
    for (; second >= 0 && !at(second); second = index->FindNext(key, mode, band)) {
    }
    if (second >= 0)
        TRACKER_setNewBit(index, at(second), bit, false);
    if (qso && qsoIndex != n)
        TRACKER_setNewBit(index, qso, bit, false);
    return result;
}
} // namespace

int TRACKER_flagAgain(CCheckLogData* index, const char* key, int mode, int band, int qsoIndex, tagQSO_v4* qso,
                      uint32_t bit, bool firstOnly)
{
    return trackerFlagFrom(index, index->Find(key, mode, band), key, mode, band, qsoIndex, qso, bit, firstOnly);
}

int TRACKER_fileAndFlag(CCheckLogData* index, const char* key, int qsoIndex, tagQSO_v4* q, uint32_t bit, bool append)
{
    if (!append) {
        TRACKER_file(index, key, qsoIndex, q, false);
        return TRACKER_flagAgain(index, key, q->nModeID, q->nBandID, qsoIndex, q, bit, false);
    }
    const int first =
        index->AppendAndFind(key, qsoIndex, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID);
    return trackerFlagFrom(index, first, key, q->nModeID, q->nBandID, qsoIndex, q, bit, true);
}

void TRACKER_file(CCheckLogData* index, const char* key, int qsoIndex, const tagQSO_v4* q, bool append)
{
    if (append)
        index->Append(key, qsoIndex, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID);
    else
        index->Insert(key, qsoIndex, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID, 0);
}

int TRACKER_unfile(CCheckLogData* index, const char* key, const tagQSO_v4* q)
{
    return index->Remove(key, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID);
}

int TRACKER_count(CCheckLogData* index, const char* key, int mode, int band)
{
    int count = 0;
    for (int n = index->Find(key, mode, band); n >= 0; n = index->FindNext(key, mode, band))
        ++count;
    return count;
}
