/*
 * Gives a fixed answer of 0, whatever the contest's rules.
 */
#include "rules/refdata_rule_questions_pending.h"

int PREFIX_isPerMode() { return 0; }
