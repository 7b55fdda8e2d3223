// The claimed score of the open log as it stands, for the files that carry it: the rule
// sets work it out while they give the cells of their summary table, so the whole table
// is produced (and thrown away) whether or not the summary window shows it.
#pragma once

int RULES_computeScore();
