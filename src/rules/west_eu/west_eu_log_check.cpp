/*
 * Each function hands out one constant template, built on its first call and shared by reference
 * until the program ends. The REF template fills only the single-line section, the King of Spain
 * template only the multi-line one.
 */
#include "rules/west_eu/west_eu_log_check.h"

// The sponsors' log-check reports of the REF contest and King of Spain, as the log-check
// report reads them.
const WestEuLcrTemplate& WESTEU_refLogCheck()
{
    // In the entry pattern, group 10 goes to report field 14.
    static const WestEuLcrTemplate t {
        {{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 12}, {8, 14}, {9, 18}, {10, 25}},
        {{R"x(^N\+B :$)x", R"x(^\-+)x",
          {R"x(^QSO:\b+(\d+)\b+(CW|PH)\b([0-9-]+)\b(\d+)\b(\i+)\b+(\d+)\b+(\d+|[A-Z]+)\b+(\i+)\b+(\d+)\b+(\d+|[A-Z]+)\b+(\[\d+\])\b(.*)$)x",
           {{1, 2}, {2, 5}, {3, 7}, {4, 10}, {5, 0}, {6, 0}, {7, 0}, {8, 11}, {9, 12}, {10, 14}, {11, 0}, {12, 25}}}}},
        {}};
    return t;
}

const WestEuLcrTemplate& WESTEU_kingOfSpainLogCheck()
{
    // This map has no 12, so 14, 18 and 25 sit one key lower than in the REF map.
    static const WestEuLcrTemplate t {
        {{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 14}, {8, 18}, {9, 25}},
        {},
        {{{{"<tr bgcolor='#FFBBBB'>", {}},
           {R"x(>(\d+))x", {{1, 0}}},
           {R"x(>(\d+-\d+-\d+)<)x", {{1, 7}}},
           {R"x(>(\d+:\d+)<)x", {{1, 10}}},
           {R"x(>(\d+)m<)x", {{1, 4}}},
           {R"x(>(CW|SSB|PH)<)x", {{1, 5}}},
           {R"x(b>(\i+)</b)x", {{1, 11}}},
           {R"x(>(\d+)<)x", {{1, 20}}},
           {R"x(>(\d+)<)x", {{1, 14}}},
           {R"x(>(0)<)x", {{1, 0}}},
           {R"x(mio22'>(.*)<span)x", {{1, 0}}},
           {R"x(mio22'>(.+)<span)x", {{1, 25}}}}}}};
    return t;
}
