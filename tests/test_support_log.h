// A contest log of the tests' own station, written before the program opens it: the header
// alone, no QSO. Header-only, so that the tests of the lowest layers, which link no log
// code, keep linking the shared test support.
#pragma once
#include "log/file/log_file.h"
#include "log/store/log_header.h"

#include <cstring>
#include <functional>
#include <string>

namespace qxtest {

// F5XYZ, station STN1, CQ WW DX in CW; `adjust` changes the header before it is written.
inline void writeLogHeader(const std::string& path, const std::function<void(tagLOG_HEADER&)>& adjust = {})
{
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    std::strcpy(header.szStationName, "STN1");
    header.nContestId = 200;    // CQ WW DX
    header.nModeCategoryId = 0; // CW
    if (adjust)
        adjust(header);
    LOG_saveHeader(&header, path.c_str());
}

} // namespace qxtest
