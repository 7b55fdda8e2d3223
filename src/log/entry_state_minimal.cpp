#include "log/entry_state_minimal.h"

int LOG_isSecondaryEntryActive() { return 0; }
