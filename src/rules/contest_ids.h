// The contest ids stored in a log header and published to scripts: each names one
// contest kind, made into its rule set by the factory (rules_factory.h). The ids and
// every other fact of a contest are its row in contest_list.h.
#pragma once

enum : int {
#define QX_CONTEST(ID, value, ...) ID = value,
#include "rules/contest_list.h"
};

// How many contest ids there are.
constexpr int QX_CONTEST_ID_COUNT = 0
#define QX_CONTEST(...) +1
#include "rules/contest_list.h"
    ;

// Key of a heading row of the contest-kinds table (a group title, not a contest).
constexpr int QX_CONTEST_KIND_HEADING = 2147483647;
