// The REG1TEST (EDI) files of VHF and microwave logs: one file per band that holds a QSO
// that is not a dupe, each preceded by the station-data question (answered through the
// output prompts), with the per-band station data and the station altitude remembered
// in the StationInfo settings.
#pragma once
#include <string>

struct tagREG1TEST_OPTIONS;

// basePath: the output path without extension; each band's file is basePath + "." + its
// REG1TEST name (blanks as "_") + ".EDI". Reports its own failures.
void REG1TEST_do(const std::string& basePath, const tagREG1TEST_OPTIONS* options);

// The REG1TEST name of a band ("145 MHz", "1,3 GHz"); empty below 28 MHz and for 60 m.
const char* REG1TEST_getBandName(int band);
