// The Sweepstakes precedence, one letter from the log's entry category and power class: the
// Cabrillo QSO lines and the $PREC message macro send the same one.
#pragma once

// S a school club, M a station of several operators, U a single operator with assistance,
// else by power Q (QRP), A (low) or B (high).
char RULES_getPrecedence(int categoryKey, int powerClassKey);
