// The names of a contest's row (contest_list.h) where a text names the contest: the
// captions of its own dialogs and prompts, its menu, the remarks of its files. Its name, not
// its id, is what the user reads there, so a copy under a new name shows the new one.
#pragma once
#include <string>
#include <vector>

// The contest's name in the user's language (column -1) and its short name (column 0);
// empty for an id without a row.
std::string RULES_getContestTitle(int contestId);
std::string RULES_getContestShortName(int contestId);

// The names a run-time copy of a row takes (a null one keeps the original's): the rules'
// tests copy a contest under new names to show that no name decides what it does.
struct tagCONTEST_NAMES {
    const char* text = nullptr; // column -1
    const char* name = nullptr; // column 0
    const char* log = nullptr;  // column 1
    // column 1 for a log not in CW, where the row names one of its own (QX_LOG_BY_MODE); a
    // copy given only log takes it for every mode
    const char* logOtherModes = nullptr;
};
// RULES_copyContestRow (contest_kinds.h) under the names given.
int RULES_copyContestRow(int contestId, int ofContestId, const tagCONTEST_NAMES& names);
// Every contest id, the list's rows (headings left out) then the run-time copies: a file
// that names its contest finds a copy by the copy's own name.
std::vector<int> RULES_getEveryContestId();
