/*
 * Answers call-count and dupe questions by scanning the log on each request, so nothing has to be
 * kept in step with edits, at a cost that grows with the log.
 */
#include "log/index/dupe_call_count_minimal.h"

#include "log/log_file.h"
#include "log/qso_record.h"

#include <cstring>

int DUPE_countQsosWithCall(const char* call)
{
    if (!call || !*call)
        return 0;
    int count = 0;
    const int total = LOG_getQsoCount();
    for (int i = 0; i < total; ++i)
        if (const tagQSO_v4* q = LOG_getQso(i); q && std::strcmp(q->szLoggedCall, call) == 0)
            ++count;
    return count;
}

int DUPE_isDupeBefore(const tagQSO_v4* qso, int index)
{
    if (!qso || !qso->szLoggedCall[0])
        return 0;
    const int total = LOG_getQsoCount();
    // Stopping below index keeps the QSO from matching itself; an index past the end scans the
    // whole log.
    for (int i = 0; i < index && i < total; ++i) {
        const tagQSO_v4* q = LOG_getQso(i);
        if (q && q->nBandID == qso->nBandID && q->nModeID == qso->nModeID &&
            std::strcmp(q->szLoggedCall, qso->szLoggedCall) == 0)
            return 1;
    }
    return 0;
}
