// What a contest shows before any log of it is open, written out as text: what the contest
// settings form asks for it (in every mode category), and what the importers make of a file
// of it (the Cabrillo file its log wrote, and for a contest an Editest file stands for, that
// log's ".bin" file). A contest is named by its names, never by its id: a copy that an import
// takes for its original describes the same.
#pragma once
#include <sstream>
#include <string>

namespace copytest {

// The contest settings form's questions and checks for the contest, and how the Editest
// import reads the band codes for it.
void describeSettings(std::ostringstream& out, int contestId);

// The Cabrillo file at cabrilloPath and the log file at logPath, both of the contest's open
// log, imported in a folder of their own under parent (gone again after): which contest is
// picked, what the new log holds, and how each QSO: line reads in the contest.
void describeImports(std::ostringstream& out, int contestId, const std::string& cabrilloPath,
                     const std::string& logPath, const std::string& parent);

} // namespace copytest
