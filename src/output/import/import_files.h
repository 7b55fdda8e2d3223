// What the importers and the older-version exports share: the questions and refusals
// asked before a target is written, the ".qx4" naming of an imported log, and the
// number of records a log file holds.
#pragma once
#include "platform/message_box.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The style of the importers' and exports' error boxes.
constexpr unsigned IMPORT_ERROR_STYLE = platform::MB_OK | platform::MB_ICONERROR;

// The path of the log an import creates: ".qx4" appended unless the lower-cased path
// already contains it.
std::string IMPORT_logPathOf(const std::string& target);

// True when the two paths name one file (the same path, or a link to it).
bool IMPORT_isSameFile(const std::string& a, const std::string& b);

// Refuses a target that is the file read or the log open in the program (writing it
// would destroy what is converted): says so and returns false; true when writing it is safe.
bool IMPORT_checkTarget(const std::string& source, const std::string& target);

// When the target exists, asks whether to write over it; true when it does not exist or
// the answer was Yes.
bool IMPORT_confirmOverwrite(const std::string& target);

// Number of QSO records in a current-version log file of that size; -1 when the file is
// shorter than a log header (told to the user, naming the path).
int64_t IMPORT_recordCountOfLog(int64_t fileSize, const std::string& path);

// Size of an open file in bytes, the position set back to the start; -1 when unknown.
int64_t IMPORT_fileSize(std::FILE* file);
