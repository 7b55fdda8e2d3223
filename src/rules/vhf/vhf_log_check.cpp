/*
 * Supplies two constant pattern tables for reading contest log-check reports, one for HTML tables
 * and one for plain text. Each function builds its table as a local static on the first call and
 * returns a reference to that same object from then on, so a caller may hold the reference until
 * program exit. The HTML template describes an entry as a run of consecutive lines, while the text
 * template adds sections bounded by a start and an end line.
 */
#include "rules/vhf/vhf_log_check.h"

namespace {

constexpr int kVhfLcrEntry = 2, kVhfLcrStart = 3;

} // namespace

// One row of the sponsors' HTML cross-check table a line: the good value beside the bad
// one where the checker disagrees, else the plain cell.
const VhfLcrTemplate& VHF_logCheckTemplate()
{
    // Each inner list stands for one line of the entry, with the two-value form placed ahead of
    // the plain cell. Where a display text is given, group 1 is the good value and group 2 the bad
    // one; in the later value lines the order is reversed, so field 28 receives the good value
    // there. A plain cell holding 59 in the third list matches its second form and puts 59 into
    // field 19.
    static const VhfLcrTemplate t {
        1,
        {{2, "Band"}, {3, "Callsign"}, {4, "RS(T)"}, {5, "Exch"}, {6, "Grid"}, {7, "Operator"}, {8, "Remark"}},
        R"(^Band: (\d+\.?\d+ (G|M)Hz)<br>$)",
        1,
        {
            {{R"(^<tr>$)", kVhfLcrEntry, {}, nullptr}},
            {{R"(<td>\i+</td>)", kVhfLcrEntry, {}, nullptr}},
            {{R"('good'>([1-5]\d\d?)<.*'bad'>([1-5]\d\d?)<)", kVhfLcrEntry, {{1, 19}, {2, 28}}, "RST-S = %s"},
             {R"(<td>([1-5]\d\d?)</td>)", kVhfLcrEntry, {{1, 19}, {2, 28}}, nullptr}},
            {{R"('good'>(\d+)<.*'bad'>(\d+)<)", kVhfLcrEntry, {{1, 21}, {2, 28}}, "NR-S = %s"},
             {R"(<td>(\d+)</td>)", kVhfLcrEntry, {{1, 21}, {2, 28}}, nullptr}},
            {{R"('good'>(\u\u\d\d\u\u).*'bad'>(\u\u\d\d\u\u)<)", kVhfLcrEntry, {{1, 23}, {2, 28}, {3, 28}},
              "LOC-S = %s"},
             {R"(<td>(\u\u\d\d\u\u)</td>)", kVhfLcrEntry, {{1, 23}, {2, 28}, {3, 28}}, nullptr}},
            {{R"('bad'>(\i+)&nbsp.*'good'>(\i+)&nbsp;(\(.+\))<)", kVhfLcrEntry, {{1, 11}, {2, 28}, {3, 28}}, nullptr},
             {R"(>(\i+)<)", kVhfLcrEntry, {{1, 11}, {2, 28}, {3, 28}}, nullptr}},
            {{R"('bad'>([1-5]\d\d?)<.*'good'>([1-5]\d\d?)<)", kVhfLcrEntry, {{1, 12}, {2, 28}}, nullptr},
             {R"(<td>([1-5]\d\d?)</td>)", kVhfLcrEntry, {{1, 12}, {2, 28}}, nullptr}},
            {{R"('bad'>(\d+)<.*'good'>(\d+)<)", kVhfLcrEntry, {{1, 14}, {2, 28}}, nullptr},
             {R"(<td>(\d+)</td>)", kVhfLcrEntry, {{1, 14}, {2, 28}}, nullptr}},
            {{R"('bad'>(\u\u\d\d\u\u)&nbsp.*'good'>(\u\u\d\d\u\u)&nbsp;(\(.+\))<)", kVhfLcrEntry,
              {{1, 16}, {2, 28}, {3, 28}}, nullptr},
             {R"(<td>(\u\u\d\d\u\u)</td>)", kVhfLcrEntry, {{1, 16}, {2, 28}, {3, 28}}, nullptr}},
            {{R"(>D(DUPE)<)", kVhfLcrEntry, {{1, 28}}, nullptr},
             {R"(>(NIL)<)", kVhfLcrEntry, {{1, 28}}, nullptr},
             {R"(^<td())", kVhfLcrEntry, {{1, 28}}, nullptr}},
            {{R"(^<td)", kVhfLcrEntry, {}, nullptr}},
            {{R"(^<td)", kVhfLcrEntry, {}, nullptr}},
            {{R"(^<td)", kVhfLcrEntry, {}, nullptr}},
        },
        0,
        {}};
    return t;
}

// The Stew Perry checker's text report: unique calls, exchange errors, QSOs not in the
// other log.
const VhfLcrTemplate& VHF_stewPerryLogCheckTemplate()
{
    // No band line is looked for here, and both single-line sections close on a line containing
    // "penalty".
    static const VhfLcrTemplate t {
        0,
        {{2, "Callsign"}, {3, "Exch"}, {4, "Operator"}, {5, "Remark"}},
        nullptr,
        0,
        {
            {{R"((\i+) is a unique call)", kVhfLcrEntry, {{1, 11}}, nullptr}},
            {{R"((Calls in same grid: (\i+ ?)*))", kVhfLcrEntry, {{1, 28}}, "Unique - %s"}},
        },
        0,
        {{{"EXCHANGE CHECK RESULTS", kVhfLcrStart, {}, nullptr},
          {R"((\i+) : (.*) (should be.*)$)", kVhfLcrEntry, {{1, 11}, {2, 14}, {3, 27}}, nullptr},
          {"penalty", kVhfLcrEntry, {}, nullptr}},
         {{"CROSS CHECK RESULTS", kVhfLcrStart, {}, "Not in log"},
          {R"(QSO not found in log of (\i+))", kVhfLcrEntry, {{1, 11}, {2, 27}}, nullptr},
          {"penalty", kVhfLcrEntry, {}, nullptr}}}};
    return t;
}
