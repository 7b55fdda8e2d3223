// What the whole-file operations on a log file (cleaning, merging) share: the check that a
// file is a log of the current layout before any record of it is read, the report of a
// file that is not, and their messages' texts.
#pragma once
#include "log/store/log_header.h"

#include <functional>
#include <string>

// Reads the header of a log file of the current version into header. 1 when read; -1 when
// the file cannot be opened (errno set, nothing shown); 0 when it is shorter than a header
// or an older or foreign file (nothing shown).
int HOUSEKEEPING_readLogHeader(const std::string& path, tagLOG_HEADER& header);

// Tells the user that the file is not a log of this version and is left alone.
void HOUSEKEEPING_reportNotCurrentLog(const std::string& path);

// Before a log file is rewritten whole: what a killed write of it overwrote goes back (no
// journal may be replayed over the new file later), then its header is read. True when it
// is a log of this version; false after reportOpenError (the file could not be opened or
// put back) or the report that it is not a log of this version.
bool HOUSEKEEPING_prepareRewrite(const std::string& path, const char* caller, tagLOG_HEADER& header,
                                 const std::function<void()>& reportOpenError);

// The string-table text of id (fallback when it has none) with its one "%s" filled in.
std::string HOUSEKEEPING_formatText(unsigned id, const char* fallback, const std::string& text);
