// What the whole-file operations on a log file (cleaning, merging) share: the check that a
// file is a log of the current layout before any record of it is read, and the report of
// a file that is not.
#pragma once
#include "log/log_header.h"

#include <string>

// Reads the header of a log file of the current version into header. 1 when read; -1 when
// the file cannot be opened (errno set, nothing shown); 0 when it is shorter than a header
// or an older or foreign file (nothing shown).
int HOUSEKEEPING_readLogHeader(const std::string& path, tagLOG_HEADER& header);

// Tells the user that the file is not a log of this version and is left alone.
void HOUSEKEEPING_reportNotCurrentLog(const std::string& path);
