#include "rules/rules_access.h"

int RULES_isOwnStationDx() { return 0; }
