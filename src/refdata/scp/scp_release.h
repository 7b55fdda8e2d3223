// The release of a check-partial file: a "VER" record inside the calls, or the file's
// "# RELEASE" line, which master files from some sources write "# Release".
#pragma once
#include "foundation/file_utils.h"

#include <string>

// Like TOOLS_readDataFileRelease, but the release tag is read in either case; false when
// the file cannot be opened.
bool SCP_readFileRelease(const std::string& path, tagDATA_FILE_RELEASE& out);

// A record of 11 characters whose third is 'R' and that begins "VER" carries the release
// "VERyyyymmdd": it becomes "yyyy.mm.dd.00", the record's first byte is set to 0 so it
// is not stored as a call, and the result is true.
bool SCP_parseReleaseRecord(char* record, tagDATA_FILE_RELEASE& release);
