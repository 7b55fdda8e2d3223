// Bands, signal reports and UTC time: the stateless helpers that turn a frequency (in
// 100 Hz units) into a band index 0 to 27 and back to its edges, check and split the
// report that leads an exchange, and stamp QSOs and files with UTC seconds since 1970.
#pragma once
#include <cstdint>
#include <ctime>

constexpr int BAND_COUNT = 28;
constexpr int BAND_60M = 27;

// Band names by index, as files and text commands write them ("160", "10G", "60").
extern const char* const BAND_NAMES[BAND_COUNT];

// Band index of a frequency (100 Hz units), -1 when it lies in no band.
int TOOLS_getBandFromFrequency(uint32_t frequency);
// Inclusive band edges in 100 Hz units; 0 for an index outside 0 to 27.
uint32_t TOOLS_getBandLowerEdge(int band);
uint32_t TOOLS_getBandUpperEdge(int band);
// The first band whose name equals the text exactly (case matters), or -1.
int TOOLS_getBandFromName(const char* text);
// The one-digit band code of the Editest export, 0 for bands it has no code for.
int TOOLS_getEditestBandCode(int band);

// 1 when the text begins with a well-formed report for the mode (with mustContinue, one
// more character must follow it), else 0.
int TOOLS_isValidReport(const char* text, int mustContinue, int mode);

// Seconds since 1970 UTC from the system clock; also stored through the pointer.
int64_t TOOLS_getUtcTime(int64_t* out = nullptr);
// The same as a plain clock: the default of the clock hooks a test may install.
inline int64_t TOOLS_utcClock() { return TOOLS_getUtcTime(); }
// A Windows FILETIME (100 ns units since 1601) in seconds since 1970.
int64_t TOOLS_fileTimeToTime(uint64_t fileTime);
// Seconds since 1970 of a broken-down UTC time (tm_mon 0 to 11, tm_year since 1900).
int64_t TOOLS_makeTime(const struct tm& utc);
// Days from first to second counted as year x 365 + day of year (no leap days across a
// year end); 0 when either time is 0 or negative.
int TOOLS_daysBetween(int64_t first, int64_t second);
// "7-Dec-2026" or "7 Dec 2026" becomes "2026/12/07" (the buffer holds at least 11
// characters); an empty or unreadable text becomes today's UTC date. Year, month (1 to
// 12) and day come back through the pointers that are not null.
void TOOLS_normalizeDate(char* text, int* year, int* month, int* day);
// Local time minus UTC in whole seconds, daylight saving included.
long TOOLS_getUtcOffset();
// "+01:00", "+05:30"; UTC and zones west of it read "-HH:MM". out holds 7 characters.
void TOOLS_formatUtcOffset(char* out);
// Milliseconds since the program started, for short interval measurements.
long TOOLS_clock();
