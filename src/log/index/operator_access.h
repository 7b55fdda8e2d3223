// The operator logged in at this computer. Operators and log-in are not part of the build
// yet: until they are nobody is logged in. The operators unit replaces this file.
#pragma once

// The logged-in operator's callsign, or null.
const char* OPERATOR_getLoggedOperator();
