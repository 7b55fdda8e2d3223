/*
 * Walks the QSOs in log order and reports those that break one of three rules, chosen by kind.
 * QSYRULES_checkLog collects the open log's records and the limits from QSYRULES_currentParams and
 * hands both to QSYRULES_check, which takes everything as arguments and keeps its state in local
 * variables. Two band histories run side by side, slot 0 for the run station and slot 1 for the
 * other one. Each violation goes through finding, which fills the list row and the report line
 * from the same values.
 */
#include "output/log_check/qsy_rules_check.h"

#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/log_check/check_report_file.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <cstdio>
#include <cstring>

namespace {

tagQSYRULE_FINDING finding(const tagQSO_v4& q, int index, const char* station, const std::string& remark,
                           const char* lineTail)
{
    const tagCHECK_QSO_TEXTS t = CHECKFILE_qsoTime(q.lgmtTime);
    tagQSYRULE_FINDING f;
    f.station = station;
    f.qsoNumber = index + 1;
    f.date = t.date;
    f.time = t.time;
    f.band = CHECKFILE_bandName(q.nBandID);
    // strnlen bounds the copy by the field size, so a call that fills the whole field without a
    // terminating zero is still read correctly.
    f.callsign.assign(q.szLoggedCall, strnlen(q.szLoggedCall, sizeof q.szLoggedCall));
    f.remark = remark;
    char line[160];
    std::snprintf(line, sizeof line, "%-4s %5d %04d-%02d-%02d %02d:%02d %3s %-14s: %s\n", station, f.qsoNumber,
                  t.year, t.month, t.day, t.hour, t.minute, f.band.c_str(), f.callsign.c_str(), lineTail);
    f.line = line;
    return f;
}

} // namespace

// The QSOs must be in time order, because each rule compares a QSO only with what its station did
// before. A kind outside the three constants gives no findings.
std::vector<tagQSYRULE_FINDING> QSYRULES_check(int kind, std::span<const tagQSO_v4* const> qsos,
                                               const tagQSYRULE_PARAMS& p)
{
    std::vector<tagQSYRULE_FINDING> out;
    int lastBand[2] = {-1, -1};
    int64_t lastChange[2] = {0, 0};
    int count[2] = {0, 0};
    int64_t lastHour = -1;
    for (size_t i = 0; i < qsos.size(); ++i) {
        const tagQSO_v4* q = qsos[i];
        if (!q || CHECKFILE_isMarker(*q, p.ownCall.c_str()))
            continue;
        // The position in the whole span is kept, so skipped markers and null entries still count
        // in the QSO number shown.
        const int index = int(i);
        if (kind == QSYRULES_MIN_TIME) {
            const int s = (q->byStationFlags & QSYRULES_MULT_STATION_FLAG) ? 1 : 0;
            if (q->nBandID == lastBand[s])
                continue;
            const int64_t minute = q->lgmtTime / 60;
            const int64_t d = minute - lastChange[s];
            // With a limit of 10, a change at 12:00 followed by one at 12:07 gives d = 7 and a
            // finding. A station's first band is no change, hence the -1 test, and qsyRuleOption
            // exempts slot 1 only.
            if (lastBand[s] != -1 && d < p.limit && (s == 0 || !p.qsyRuleOption)) {
                char remark[40], tail[40];
                std::snprintf(remark, sizeof remark, "QSY: %d min", int(d));
                std::snprintf(tail, sizeof tail, "QSY %d min", int(d));
                out.push_back(finding(*q, index, s ? "MULT" : "RUN", remark, tail));
            }
            // The clock restarts on every band change, including one just reported or exempted, so
            // the next interval is measured from here.
            lastBand[s] = q->nBandID;
            lastChange[s] = minute;
        } else if (kind == QSYRULES_PER_HOUR) {
            const int64_t hour = q->lgmtTime / 3600;
            // A new clock hour resets both counters but not lastBand, so a first QSO of the hour
            // on another band already counts as change 1.
            if (hour != lastHour)
                count[0] = count[1] = 0;
            lastHour = hour;
            // The second run station and the multiplier station share slot 1, with one band
            // history and one counter. Only the label tells them apart.
            const bool mult = q->byStationFlags & (QSYRULES_SECOND_RUN | QSYRULES_MULT_STATION_FLAG);
            const int s = mult ? 1 : 0;
            const char* label = mult ? ((q->byStationFlags & QSYRULES_SECOND_RUN) ? "RUN2" : "MULT")
                                     : (p.multiSingle ? "RUN" : "RUN1");
            if (q->nBandID == lastBand[s])
                continue;
            const bool counted = lastBand[s] != -1;
            if (counted)
                ++count[s];
            lastBand[s] = q->nBandID;
            // The counter keeps rising past the limit, so with a limit of 8 the ninth change is
            // reported as "QSY #9" and the tenth as "QSY #10".
            if (counted && count[s] > p.limit) {
                char remark[40];
                std::snprintf(remark, sizeof remark, "QSY #%d", count[s]);
                out.push_back(finding(*q, index, label, remark, remark));
            }
        } else if (kind == QSYRULES_MULT_STATION) {
            if ((q->byStationFlags & QSYRULES_MULT_STATION_FLAG) && !(q->dwFlags & QSYRULES_NEW_MULT_FLAGS))
                out.push_back(finding(*q, index, "MULT", "Not a mult", "Not a mult"));
        }
    }
    return out;
}

tagQSYRULE_PARAMS QSYRULES_currentParams(int kind)
{
    tagQSYRULE_PARAMS p;
    // The rule set holds seconds while the check works in whole minutes: 600 becomes 10, and a
    // remainder is dropped.
    if (kind == QSYRULES_MIN_TIME)
        p.limit = RULES_getQsyRuleSeconds() / 60;
    else if (kind == QSYRULES_PER_HOUR)
        p.limit = RULES_getQsyLimitPerHour();
    p.qsyRuleOption = RULES_getQsyRuleOption();
    const tagLOG_HEADER* h = LOG_getHeader();
    // Without an open header the defaults stay: ownCall is empty and multiSingle is 0.
    if (h) {
        p.multiSingle = h->nCategoryId == QX_CATEGORY_MULTI_SINGLE;
        p.ownCall.assign(h->szMyCall, strnlen(h->szMyCall, sizeof h->szMyCall));
    }
    return p;
}

std::vector<tagQSYRULE_FINDING> QSYRULES_checkLog(int kind)
{
    const int n = LOG_getQsoCount();
    std::vector<const tagQSO_v4*> qsos(size_t(n > 0 ? n : 0));
    // Null records keep their slot, so that an index in the span equals the log position.
    // QSYRULES_check skips them.
    for (int i = 0; i < n; ++i)
        qsos[size_t(i)] = LOG_getQso(i);
    return QSYRULES_check(kind, qsos, QSYRULES_currentParams(kind));
}

std::string QSYRULES_itemText(int kind, int limit)
{
    char text[64];
    if (kind == QSYRULES_MIN_TIME)
        std::snprintf(text, sizeof text, "%d min QSY rule check", limit);
    else if (kind == QSYRULES_PER_HOUR)
        std::snprintf(text, sizeof text, "%d QSY per hour check", limit);
    else
        return "Check that QSO on Mult station are Mults";
    return text;
}

const char* QSYRULES_functionName(int kind)
{
    return kind == QSYRULES_MIN_TIME    ? "OnToolsCheckLogMinQsyRules"
           : kind == QSYRULES_PER_HOUR ? "OnToolsCheckLogHourlyQsyRules"
                                        : "OnToolsCheckLogErrorOnMultStations";
}

const char* QSYRULES_compliantMessage(int kind)
{
    return kind == QSYRULES_MULT_STATION ? "No bad mults found!" : "This log is compliant with the QSY rules!";
}
