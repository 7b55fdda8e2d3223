// Text helpers shared by the log writers: printf-style appending, decimal numbers that
// always use a dot whatever the user's locale, UTC date and time parts, and the clock the
// writers stamp files with.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

void OUTPUT_appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string OUTPUT_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "%<width>.<precision>f" in the C locale.
std::string OUTPUT_fixed(double value, int width, int precision);

// The broken-down UTC time of a time stamp; false when it cannot be broken down.
bool OUTPUT_utc(int64_t time, struct tm& out);

// The current UTC time; a test may fix it.
int64_t OUTPUT_now();
void OUTPUT_setClock(int64_t (*clock)());

// The program's version text written into the files.
std::string OUTPUT_versionText();
