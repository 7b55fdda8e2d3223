#include "rules/eu_club/eu_club_log_check.h"

#include "rules/nordic_cis/nordic_cis_log_check.h"

namespace {
constexpr int kEuClubLineKind = 2;
}

// The European HF Championship's report: one line a QSO under the column heads, up to a
// blank line.
const LcrTemplate& EUCLUB_euHfLogCheck()
{
    static const LcrTemplate t {
        {{2, 10}, {3, 4}, {4, 5}, {5, 11}, {6, 14}, {7, 25}},
        {{{"^QSO#  Freq", kEuClubLineKind, {}},
          {R"x(^(\d+)\b\b+(\d+)\b(PH|CW)\b\b(\d+)\b(\i+)\b+(\d+)\b\b([\+\-])\b([\* ])\b(0)(.*))x",
           kEuClubLineKind,
           {{1, 0}, {2, 2}, {3, 5}, {4, 10}, {5, 11}, {6, 14}, {7, 0}, {8, 0}, {9, 0}, {10, 25}}},
          {"^$", kEuClubLineKind, {}}}}};
    return t;
}

// The Gagarin contest's sponsor reports in the Cabrillo shape of the Russian contests'
// reports, with the same fields: one template serves both.
const LcrTemplate& EUCLUB_ygdxLogCheck() { return NORDICCIS_russianLogCheck(); }
