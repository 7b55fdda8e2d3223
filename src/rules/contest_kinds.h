// The contest kinds the contest settings offer, in the order shown there: one row per
// contest id, grouped under heading rows (key QX_CONTEST_KIND_HEADING), as contest_list.h
// lists them. Columns: 0 the short name, 1 the contest name written to log files, 4 the
// option letters, 5 the string id (decimal text) of the exchange's "?" explanation, empty
// where there is none (contest_list.h says what each holds); 2 and 3 are empty. Column -1
// is the user-language name. The two DXpedition kinds are rows 0 and 1.
#pragma once
#include "rules/contest_log_facts.h"

int RULES_getDxpeditionKey(int row);
// Row of a contest id; -1 when the table has none (a heading key is never found).
int RULES_findDxpeditionKind(int key);
const char* RULES_getDxpeditionText(int row, int column);
// 1 when the contest's row lets the sent exchange stay empty, and the rule set then reads
// the empty exchange as serial numbers (option letter "S"); 0 otherwise.
int RULES_emptyExchangeSendsSerials(int contestId);
// The one mode category a contest is held in (QX_MODECATEGORY_RTTY for a contest of RTTY
// alone); -1 for a contest whose log chooses among several.
int RULES_getOwnModeCategory(int contestId);
// The log columns of the contest's row (contest_log_facts.h); every code DEFAULT for an id
// without a row.
const tagCONTEST_LOG_FACTS& RULES_getLogFacts(int contestId);
// Number of rows, headings included.
int RULES_getDxpeditionRowCount();
// The name of the Cabrillo QSO: line layout of the contest's row ("NONE" for an id without one).
const char* RULES_getCabrilloLineLayout(int contestId);
// The Cabrillo CONTEST name of the contest's row for a log of the mode category (a name
// ending in "-" is a stem the writer appends the mode to); "" for an id without a row.
const char* RULES_getCabrilloContestName(int contestId, int modeCategory);
// The contest's name in ADIF's Contest_ID enumeration for a QSO of CW (modeKind 0), phone
// (1) or any other mode (2); null where that mode has none.
const char* RULES_getAdifContestName(int contestId, int modeKind);
// Adds, at run time, a copy of the row of ofContestId under the contestId no row has; the
// lookups above and the factory (RULES_copyContest) read it as any other row, but the contest
// settings do not list it. The rules' tests use it to show that a contest is its row and its
// class alone. 0 when ofContestId has no row or contestId has one.
int RULES_copyContestRow(int contestId, int ofContestId);

// The English text of an exchange's "?" explanation (column 5's string id); null for an id
// that is none. A language table translates it by the same id.
const char* RULES_getExplanationText(unsigned stringId);
