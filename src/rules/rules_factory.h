// The factory that makes the current rule set from the contest id of a log header, and
// frees it. Every contest id of the program (contest_list.h) has its rule set; an id the
// program does not know is refused with a message naming it, and no rule set is made (the
// caller does not open the log).
#pragma once

// Makes the rule set of contestId current and sets its modes from the mode category;
// 1 on success, 0 (after telling the user) when the id is refused.
int RULES_create(int contestId, int modeCategory);
// 1 when the id is one of the program's contest ids.
int RULES_isKnownContestId(int contestId);
// 1 when RULES_create would make a rule set for the id.
int RULES_isContestIdAvailable(int contestId);
// Makes contestId, which no row has, a copy of the contest ofContestId: its row (the
// contest-kinds table's lookups read it) and its class. For the rules' tests, which show that a contest's facts are its row and its class alone; the program
// never copies one. 1 when made, 0 when ofContestId is unknown or contestId is taken. The
// copy carries the names given (contest_names.h), or the original's.
struct tagCONTEST_NAMES;
int RULES_copyContest(int contestId, int ofContestId, const tagCONTEST_NAMES& names);
int RULES_copyContest(int contestId, int ofContestId);
