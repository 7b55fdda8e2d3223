/*
 * Supplies the report templates as function-local statics, each built on its first call and
 * returned by reference, so callers share one constant object. The LZ template describes single
 * report lines, one pattern per kind of error. The other three describe an entry as a sequence of
 * lines, where each position lists its alternative patterns. In both forms a capture pair sends a
 * numbered regex group to a report field.
 */
#include "rules/ce_eu/ce_eu_log_check.h"

#include <cstdio>

namespace {

// Date, time, band, mode, call, exchange, operator and remark: the band map of the
// sponsors' reports that list them in this order.
const std::vector<std::pair<int, int>> kCeEuDateFirstBandMap = {{2, 6}, {3, 10}, {4, 4}, {5, 5},
                                                                {6, 11}, {7, 14}, {8, 18}, {9, 25}};

// An LZ DX report line of one QSO with the error the pattern names.
CeEuLcrLine lzErrorLine(const char* error, const char* display)
{
    static const char* const kLine = R"x(^X ([0-9-]+) \d+ (\d+) (\d+M)\b+(CW|SSB)\b+(\i+)\b+\d\d\d?\b+[A-Z0-9]+\b+\d\d\d?\b+([A-Z0-9]+).*ERROR\(S\): %s)x";
    char pattern[512];
    // kLine may hold no percent sign besides its one %s, as snprintf gets a single argument. A
    // pattern longer than 511 characters would be cut off.
    std::snprintf(pattern, sizeof pattern, kLine, error);
    // Groups 1 to 6 come from kLine, so the error text has to supply group 7, and any capturing
    // parenthesis added to kLine would shift it.
    return {pattern, {{1, 7}, {2, 10}, {3, 4}, {4, 5}, {5, 11}, {6, 14}, {7, 28}}, display};
}

} // namespace

const CeEuLcrTemplate& CEEU_okOmLogCheck()
{
    // Entries are matched by position, so cells of no interest keep a pattern with empty captures.
    // The third list turns "<td>14</td>" into "14" for field 2.
    static const CeEuLcrTemplate t {
        {{2, 10}, {3, 4}, {4, 5}, {5, 11}, {6, 14}, {7, 18}, {8, 25}},
        nullptr,
        {},
        {{{"</tr><tr class='vyrazeny' title=' vy.azen. z.znam'>", {}}, {"</tr><tr title=''>", {}}},
         {{R"x(<td>\d+</td>)x", {}}},
         {{R"x(<td>(\d+)</td>)x", {{1, 2}}}},
         {{R"x(<td>(CW|PH)</td>)x", {{1, 5}}}},
         {{R"x(<td>\d+\.\d+\.\d+&nbsp;(\d\d:\d\d)</td><td class='call'>\i+</td>)x", {{1, 10}}}},
         {{R"x(<td>\d+</td>)x", {}}},
         {{R"x(<td>[A-Z0-9]+\b*</td>)x", {}}},
         {{R"x(<td class='call'>(\i+)</td>)x", {{1, 11}}}},
         {{R"x(<td>\d+</td>)x", {{1, 12}}}},
         {{R"x(<td>([A-Z0-9]+)\b*</td>)x", {{1, 14}}}},
         {{R"x(<td>-?\d+</td><td>.*</td>)x", {}}},
         {{R"x(<td>([a-zA-Z0-9\/ ]+)<)x", {{1, 27}}}}}};
    return t;
}

const CeEuLcrTemplate& CEEU_lzLogCheck()
{
    // The first two errors capture the value that their display text shows. The other four have
    // none, so they capture just the Q of "QSO" to provide the seventh group.
    static const CeEuLcrTemplate t {
        kCeEuDateFirstBandMap,
        "^C Date",
        {lzErrorLine(R"x(QSO_CROSS_CHECK_ERROR_WRONG_RECEIVED_NUMBER.*\i+\b+59\(9\)\b+([A-Z0-9]+)\b+\i+\b+59\(9\)*)x",
                     "Wrong exchange : %s"),
         lzErrorLine(R"x(QSO_CROSS_CHECK_ERROR_POSSIBLE_STATION_FOUND.*\b+(\i+)\b+59\(9\)\b+.*\b+\i+\b+59\(9\)*)x",
                     "Bad callsign : %s"),
         lzErrorLine(R"x((Q)SO_CROSS_CHECK_ERROR_GREAT_TIME_DIFFERENCE.*)x", "Too large time difference"),
         lzErrorLine(R"x((Q)SO_CROSS_CHECK_ERROR_QSO_NOT_FOUND.*)x", "Not in log"),
         lzErrorLine(R"x((Q)SO_ERROR_NOT_IN_CALLSIGN_DATABASE.*)x", "Unique"),
         lzErrorLine(R"x((Q)SO_CROSS_CHECK_ERROR_WRONG_BAND.*)x", "Wrong band")},
        {}};
    return t;
}

// The YU DX report: one HTML table row of 14 cells a QSO, every tag on its own line.
const CeEuLcrTemplate& CEEU_yuLogCheck()
{
    static const CeEuLcrTemplate t = [] {
        // The order is that of the cells in the row; those without captures only hold their place.
        const CeEuLcrLine cells[14] = {
            {R"x(\d+$)x", {}},
            {R"x((\d+\.\d+\.\d+)\.$)x", {{1, 8}}},
            {R"x((\d\d:\d\d)$)x", {{1, 10}}},
            {R"x((\i+)$)x", {{1, 11}}},
            {"<font color", {}},
            {R"x((\d+m)$)x", {{1, 4}}},
            {R"x((CW|SSB|PH)$)x", {{1, 5}}},
            {R"x(([0-9A-Z]+)$)x", {{1, 14}}},
            {R"x(\d\d\d?$)x", {}},
            {R"x(\d\d\d?$)x", {}},
            {R"x(\d+$)x", {}},
            {R"x(\d+$)x", {}},
            {R"x((\m.*)$)x", {{1, 25}}},
            {".*", {}},
        };
        CeEuLcrTemplate yu;
        yu.bandMap = kCeEuDateFirstBandMap;
        yu.multiLineLists.push_back({{"<tr>$", {}}});
        // Each cell adds three lines: opening tag, content and closing tag. With the two row tags
        // an entry has 1 + 14 * 3 + 1 = 44 lines, and leaving out a cell would misalign all that
        // follow.
        for (const CeEuLcrLine& cell : cells) {
            yu.multiLineLists.push_back({{R"x(<td class="tabela">\b*$)x", {}}});
            yu.multiLineLists.push_back({cell});
            yu.multiLineLists.push_back({{R"x(</td>\b*$)x", {}}});
        }
        yu.multiLineLists.push_back({{"</tr>$", {}}});
        return yu;
    }();
    return t;
}

const CeEuLcrTemplate& CEEU_croatianCwLogCheck()
{
    // The fourth list tells the kinds of error apart, and the fifth reads the correct value, as
    // digits or as a call. The last pattern is the common start of the two before it and would
    // match their lines too, so it stands after them.
    static const CeEuLcrTemplate t {
        kCeEuDateFirstBandMap,
        nullptr,
        {},
        {{{R"x(<TD class=cli ALIGN=center style="color:gray;">&nbsp;(\d+)\.</TD>)x", {{1, 0}}}},
         {{R"x(<TD class=cli align=left>(\i+)</TD>)x", {{1, 11}}}},
         {{R"x(<TD class=cli>&nbsp;(\d+)</TD>)x", {{1, 14}}}},
         {{R"x(<TD class=cli align=left>&nbsp;(UNIQUE) </TD>)x", {{1, 25}}},
          {R"x(<TD class=cli align=left>&nbsp;Rec Ex1 (\d+)</TD>)x", {{1, 28}}, "Bad exch %s"},
          {R"x(<TD class=cli align=left>&nbsp;(Not In Log).*</TD>)x", {{1, 25}}},
          {R"x(<TD class=cli align=left>&nbsp;(Bad Call) </TD>)x", {{1, 28}}}},
         {{R"x(<TD ALIGN=left style='COLOR=#FF0000;' class=cli>&nbsp;(\d+)</TD>)x", {{1, 28}}, "- Correct %s"},
          {R"x(<TD ALIGN=left style='COLOR=#FF0000;' class=cli>&nbsp;(\i+)</TD>)x", {{1, 28}}, "- Correct %s"},
          {R"x(<TD ALIGN=left style='COLOR=#FF0000;' class=cli>)x", {{1, 0}}}}}};
    return t;
}
