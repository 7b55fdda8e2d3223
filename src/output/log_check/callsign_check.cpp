/*
 * Walks the open log once, puts each QSO that is not a marker to the callsign rules and turns
 * every hit into one entry in six parallel lists. The rule's kind is also written through the
 * record pointer, so a run changes the QSOs themselves. Without a log header no QSO counts as a
 * marker.
 */
#include "output/log_check/callsign_check.h"

#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/log_check/check_report_file.h"
#include "refdata/callsign_patterns.h"

void CALLCHECK_build(FILE* out, tagCALLCHECK_ROWS& rows)
{
    rows = {};
    const tagLOG_HEADER* header = LOG_getHeader();
    const char* own = header ? header->szMyCall : nullptr;
    const int count = LOG_getQsoCount();
    for (int i = 0; i < count; ++i) {
        tagQSO_v4* q = LOG_getQso(i);
        if (!q || CHECKFILE_isMarker(*q, own))
            continue;
        const tagCALLSIGN_RULE* rule = CALLSIGN_checkQso(q);
        // The byte follows the callsign both ways: a QSO corrected since the last check
        // no longer carries the old rule's kind.
        q->byCallCheck = uint8_t(rule ? rule->nKind : 0);
        // Comes after the byte's update, so a QSO that breaks no rule still has its byte set to 0.
        if (!rule)
            continue;
        const char* text = CALLSIGN_getRuleText(rule->nKind, rule->nMessage);
        const std::string message = text ? text : "";
        const tagCHECK_QSO_TEXTS t = CHECKFILE_qsoTime(q->lgmtTime);
        const std::string band = CHECKFILE_bandText(*q);
        if (out)
            std::fprintf(out, "%5d %04d-%02d-%02d %02d:%02d %8s %-14s: %s\n", i + 1, t.year, t.month, t.day, t.hour,
                         t.minute, band.c_str(), q->szLoggedCall, message.c_str());
        // The six lists must grow together: index n means the same finding in each, and size()
        // looks at messages alone.
        rows.messages.push_back(message);
        rows.callsigns.push_back(q->szLoggedCall);
        rows.bands.push_back(band);
        rows.numbers.push_back(std::to_string(i + 1));
        rows.times.push_back(t.time);
        rows.dates.push_back(t.date);
    }
}
