/*
 * Everything here hangs on one switch from mode number to report text: the length is measured from
 * that text and the splitter cuts there, so a changed report moves the cut too.
 */
#include "log/index/mode_functions.h"

#include "rules/rules_access.h"

#include <algorithm>
#include <cstring>

const char* MODE_getDefaultRst(int mode, int modeDefaultWanted)
{
    // Under such rules the length function, which passes 0, gets 0, and the splitter leaves the
    // whole exchange in rest.
    if (!modeDefaultWanted && RULES_hasComplexExchange())
        return "";
    switch (mode) {
    case 0: case 2: case 4: case 5: return "599";
    case 6: case 7: return "+00";
    default: return "59";
    }
}

int MODE_getDefaultRstLength(int mode) { return int(std::strlen(MODE_getDefaultRst(mode, 0))); }

int MODE_isCw(int mode) { return mode == 0 ? 1 : 0; }
int MODE_isPhone(int mode) { return mode == 1 || mode == 3 ? 1 : 0; }
int MODE_isDigital(int mode) { return mode == 2 || (mode >= 4 && mode <= 7) ? 1 : 0; }

void TOOLS_splitReport(const char* exchange, char* report, char* rest, int mode)
{
    const size_t length = std::strlen(exchange);
    const size_t n = std::min(length, size_t(std::max(0, MODE_getDefaultRstLength(mode))));
    std::memcpy(report, exchange, n);
    report[n] = '\0';
    // The + 1 carries the terminator along. Mode 0 with "599 14" gives "599" and " 14", the space
    // kept.
    std::memmove(rest, exchange + n, length - n + 1);
}
