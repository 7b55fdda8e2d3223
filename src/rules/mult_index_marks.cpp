#include "rules/mult_index_marks.h"

#include "log/index/check_log_data.h"
#include "log/index/qso_hour.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "rules/points_tally.h"

void MULTINDEX_setMark(CCheckLogData* index, tagQSO_v4* q, uint32_t bit, bool on, int weight)
{
    if (((q->dwFlags & bit) != 0) == on)
        return;
    const int hour = INDEX_getQsoHour(q), day = INDEX_getQsoDay(q);
    if (on) {
        q->dwFlags |= bit;
        index->AddStats(hour, day, q->nBandID, q->nModeID, weight);
    } else {
        q->dwFlags &= ~bit;
        index->RemoveStats(hour, day, q->nBandID, q->nModeID, weight);
    }
}

int MULTINDEX_remark(CCheckLogData* index, const char* key, int mode, int band, int qsoIndex, tagQSO_v4* qso,
                     uint32_t bit, int weight)
{
    // A QSO filed behind the key's first QSO changes no other mark: the first keeps its mark
    // and every later one is already without it. Walking the key's QSOs at every such QSO made
    // a recount grow with the square of the log.
    if (qsoIndex >= 0 && qso) {
        const int firstIndex = index->Find(key, mode, band);
        if (firstIndex >= 0 && firstIndex < qsoIndex && LOG_getQso(firstIndex)) {
            MULTINDEX_setMark(index, qso, bit, false, weight);
            return 1;
        }
    }
    int result = 0;
    bool first = true;
    for (int n = index->Find(key, mode, band); n >= 0; n = index->FindNext(key, mode, band)) {
        tagQSO_v4* q = (n == qsoIndex && qso) ? qso : LOG_getQso(n);
        if (!q)
            continue;
        if (first)
            result = qsoIndex >= 0 && n < qsoIndex ? 1 : 0;
        MULTINDEX_setMark(index, q, bit, first, weight);
        first = false;
    }
    return result;
}

void MULTINDEX_file(CCheckLogData* index, const char* key, int qsoIndex, const tagQSO_v4* q)
{
    index->Insert(key, qsoIndex, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID, 0);
}

void MULTINDEX_rescore(int qsoIndex, const tagQSO_v4* skip)
{
    tagQSO_v4* q = qsoIndex >= 0 ? LOG_getQso(qsoIndex) : nullptr;
    if (q && q != skip && !(q->dwFlags & QSO_FLAG_DUPE))
        POINTS_updateQso(q, POINTS_getQsoPoints(q));
}
