#include "rules/nordic_cis/nordic_cis_log_check.h"

namespace {
constexpr int kNordicCisLineKind = 2;
}

// The SAC report: one line a QSO under the column heads, up to a blank line.
const LcrTemplate& NORDICCIS_sacLogCheck()
{
    static const LcrTemplate t {
        {{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 12}, {8, 14}, {9, 18}, {10, 24}, {11, 25}},
        {{{"^ Band Mode", kNordicCisLineKind, {}},
          {R"x(^(\d+)\b+(PH|CW)\b([0-9-]+)\b(\d+)\b(\i+)\b+(\d+)\b+(\d+)\b(\i+)\b+(\d+)\b+(\d+)\b\d\b\b\h*\b+([UBNFERs\*])\b(.*))x",
           kNordicCisLineKind,
           {{1, 2}, {2, 5}, {3, 7}, {4, 10}, {5, 0}, {6, 0}, {7, 0}, {8, 11}, {9, 12}, {10, 14}, {11, 24}, {12, 25}}},
          {"^$", kNordicCisLineKind, {}}}}};
    return t;
}

// The RDA and RAEM reports: the Cabrillo QSO lines with the judge's marks, between a rule
// of equals signs and the end of the log.
const LcrTemplate& NORDICCIS_russianLogCheck()
{
    static const LcrTemplate t {
        {{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 14}, {8, 18}, {9, 25}},
        {{{"^=+$", kNordicCisLineKind, {}},
          {R"x(^QSO:\b+(\d+)\b+(CW|PH)\b([0-9-]+)\b(\d+)\b(\i+)\b+(\d+)\b+([A-Z0-9]+)\b+(\i+)\b+(\d+)\b+([A-Z0-9]+)\b+0\b+0\b+(WB|WM|WT|WC|WYC|WTE|WRE|NL|LM|;)+\b(.*)$)x",
           kNordicCisLineKind,
           {{1, 2}, {2, 5}, {3, 7}, {4, 10}, {5, 0}, {6, 0}, {7, 0}, {8, 11}, {9, 12}, {10, 14}, {11, 0}, {12, 25}}},
          {"^END-OF-LOG", kNordicCisLineKind, {}}}}};
    return t;
}
