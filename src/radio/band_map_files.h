// What the band-segment and marker readers share: the files named in a settings section's
// File0..File9 keys, opened from the extras folder whatever the case of their names, and
// the colour comment lines ("# COLOR RED", "# BACKGROUND green").
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Calls read with each file name of the section's keys File0.. in order, stopping at the
// first empty key (at most ten files).
void BANDFILES_forEachFile(const char* section, const std::function<void(const std::string&)>& read);

// Calls line with each line of the file in the extras folder (lines cut at 1023
// characters, the line end kept); false when the file cannot be opened.
bool BANDFILES_readLines(const std::string& fileName, const std::function<void(char* line)>& line);

// When the line holds the keyword (with its trailing blank, as "# COLOR "), the colour
// named after it: the rest of the line up to CR or LF, upper-cased, trailing white space
// removed, looked up in the colour names. Unchanged for an unknown name. True when the
// keyword was there.
bool BANDFILES_readColour(const char* line, const char* keyword, uint32_t& colour);

// A frequency token in kHz as 100 Hz units truncated toward zero; false when it is not a
// number within the 32-bit range.
bool BANDFILES_khzToUnits(const char* token, uint32_t& units);
