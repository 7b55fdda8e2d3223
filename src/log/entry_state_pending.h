// Stand-in for the entry line's question whether a new QSO is being typed, until the
// entry line lands: there is no secondary entry yet, so only the cursor standing on the
// new-QSO element counts.
#pragma once

int LOG_isEnteringNewQso();
