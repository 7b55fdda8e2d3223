/*
 * Picks a fixed report text by mode number alone and measures it; the second argument changes
 * nothing here.
 */
#include "log/index/mode_report_access.h"

#include <cstring>

const char* MODE_getDefaultRst(int mode, int)
{
    switch (mode) {
    case 0: case 2: case 4: case 5: return "599";
    case 6: case 7: return "+00";
    default: return "59";
    }
}

int MODE_getDefaultRstLength(int mode)
{
    return int(std::strlen(MODE_getDefaultRst(mode, 0)));
}
