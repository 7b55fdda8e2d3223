// The contest kinds the contest settings offer, in the order shown there: one row per
// contest id, grouped under heading rows (key QX_CONTEST_KIND_HEADING). Columns: 0 the
// display name, 1 the contest name written to log files (the sponsor's Cabrillo CONTEST
// name; a name ending in "-" is a stem to which the writer appends the mode), 4 option
// letters ("Z" exchange shown and required, "2" second exchange shown and required, "G"
// grid square required, "Y" exchange shown, not required), 5 the string id (decimal text)
// of the exchange's "?" explanation, empty where none is written yet; 2 and 3 are empty.
// Column -1 is the user-language name. The two DXpedition kinds are rows 0 and 1.
#pragma once

int RULES_getDxpeditionKey(int row);
// Row of a contest id; -1 when the table has none (a heading key is never found).
int RULES_findDxpeditionKind(int key);
const char* RULES_getDxpeditionText(int row, int column);
// Number of rows, headings included.
int RULES_getDxpeditionRowCount();
