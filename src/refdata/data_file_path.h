// Where a reference data file lies: its name is matched without regard to case inside
// its folder, since Linux names are case-sensitive and the files come as CTY.DAT, cty.dat
// or Cty.dat depending on their source.
#pragma once
#include <string>

// The path of the file in the folder (ending with '/') whose name equals `name` ignoring
// case; folder + name when none does (an exact match is preferred).
std::string REFDATA_findFile(const std::string& folder, const std::string& name);

// Whether that file exists.
bool REFDATA_fileExists(const std::string& folder, const std::string& name);
