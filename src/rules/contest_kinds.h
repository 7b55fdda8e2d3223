// The contest kinds the contest settings offer, in the order shown there: one row per
// contest id, grouped under heading rows (key QX_CONTEST_KIND_HEADING), as contest_list.h
// lists them. Columns: 0 the short name, 1 the contest name written to log files, 4 the
// option letters, 5 the string id (decimal text) of the exchange's "?" explanation, empty
// where there is none (contest_list.h says what each holds); 2 and 3 are empty. Column -1
// is the user-language name. The two DXpedition kinds are rows 0 and 1.
#pragma once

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
// Number of rows, headings included.
int RULES_getDxpeditionRowCount();

// The English text of an exchange's "?" explanation (column 5's string id); null for an id
// that is none. A language table translates it by the same id.
const char* RULES_getExplanationText(unsigned stringId);
