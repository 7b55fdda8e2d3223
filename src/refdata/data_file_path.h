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

// The folder (ending with '/') where the system's hamradio-files package installs the
// public country file (cty.dat) and check-partial master file (MASTER.SCP).
std::string REFDATA_installedFolder();
// Tests point it elsewhere (an empty text: no installed files).
void REFDATA_setInstalledFolder(const std::string& folder);

// Like REFDATA_findFile for a file that is only read: when the folder has no copy of its
// own, the installed one is read in place (never written: downloads still go to the
// folder). folder + name when neither exists.
std::string REFDATA_findReadableFile(const std::string& folder, const std::string& name);
bool REFDATA_readableFileExists(const std::string& folder, const std::string& name);
// Whether the path is an installed file rather than one of the data root.
bool REFDATA_isInstalledFile(const std::string& path);
