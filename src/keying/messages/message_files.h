// The message files: standard messages files (".smsg": the Run and S&P sets and the QSOB4
// text) and additional messages files (".amsg": the twelve additional messages). Text
// files of "#" comment lines, bracketed section lines and "KEY text" lines; readers skip
// what they do not know and take CR LF and LF line ends alike. Writers build the whole
// text, which the caller writes in one go.
#pragma once
#include <array>
#include <cstdio>
#include <functional>
#include <string>

constexpr int MSGFILES_SLOTS = 9;        // F1-F7, INSERT, PLUS
constexpr int MSGFILES_ADDITIONAL = 12;  // MSG1 to MSG12

using StandardMessageTexts = std::array<std::array<std::string, MSGFILES_SLOTS>, 2>; // [set][slot]
using AdditionalMessageTexts = std::array<std::string, MSGFILES_ADDITIONAL>;

// The key names of the slots in files: "F1" to "F7", "INSERT", "PLUS".
const char* MSGFILES_slotKey(int slot);

// Reads the next line as the message readers do: at most 255 characters at a time (a
// longer line's rest comes as a line of its own), lines that start with a line end or "#"
// skipped, the line cut at its first line feed and carriage return. False at the end.
bool MSGFILES_readLine(std::FILE* file, std::string& line);

// A standard messages file: each message line found in [RUN] (set 0) or [S&P] (set 1),
// and the QSOB4 line of [MISC]; the texts as they stand in the file. The number of lines
// handed on.
int MSGFILES_readStandard(std::FILE* file, const std::function<void(int set, int slot, const std::string& text)>& onMessage,
                          const std::function<void(const std::string& text)>& onQsoB4);
std::string MSGFILES_formatStandard(const StandardMessageTexts& texts, const std::string& qsoB4);

// An additional messages file: each "Fn text" line of [ADDITIONAL] whose number (the
// digits after the key's first character, read as a C integer conversion reads them) is
// 1 to 12; n and the text as it stands in the file.
int MSGFILES_readAdditional(std::FILE* file, const std::function<void(int number, const std::string& text)>& onMessage);
std::string MSGFILES_formatAdditional(const AdditionalMessageTexts& texts);
