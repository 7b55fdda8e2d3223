// Stand-in for the entry-line state that the N+1 window reads until the entry line lands:
// there is no secondary entry line.
#pragma once

struct tagQSO_v4;

int LOG_isSecondaryEntryActive();
// The QSO typed on the secondary radio's entry line; null while there is none.
tagQSO_v4* LOG_getSecondaryEntryQso();
