// Stateless helpers on the program's 8-bit texts and callsigns, and a few small value
// conversions (window colour shades, azimuths, bit strings). "buffer" arguments are
// caller-owned, terminated character arrays.
#pragma once
#include <cstdint>
#include <string>

// "1234567" -> "1 234 567", "12345.67" -> "12 345.67", "1234 pts" -> "1 234 pts"; a
// number that already holds a blank stays as it is.
void TOOLS_groupThousands(std::string& text);
// Copies the call without one trailing /P, /M, /R, /A, /MM, /AM, /LH, /QRP or /digit.
char* TOOLS_removeCallsignSuffix(char* out, const char* callsign);
// 1 when the text has a callsign's shape, or the callsign exception list holds it.
int TOOLS_isCallsign(const char* text);
// The exception list's test, handed down by the list when it loads (the list lives with
// the reference data); without one no call is an exception.
void TOOLS_setCallsignExceptionTest(int (*isException)(const char*));
int TOOLS_isMaritimeMobile(const char* text);
int TOOLS_isMobile(const char* text);
int TOOLS_isPrecedence(char c);
int TOOLS_isAlphabetic(const char* text);
int TOOLS_isNumber(const char* text, int allowBlanks);
int TOOLS_isDecimalNumber(const char* text);
// The whole text is a number for strtod (read in the C locale), without leading blanks.
int TOOLS_isFloatNumber(const char* text);
// 1 when the bytes hold at least one well-formed UTF-8 multi-byte sequence and no
// malformed one.
int TOOLS_isUtf8(const char* bytes, int length);
// Converts UTF-8 text to Windows-1252 in place (at most size - 1 characters); text that
// is not well-formed UTF-8 stays as it is.
void TOOLS_utf8ToAnsi(char* buffer, int size);
void TOOLS_trimTrailingBlanks(char* buffer);
char* TOOLS_truncate(char* buffer, int length);
// The first occurrence of the pattern lying wholly within the data, or null.
const char* TOOLS_findBytes(const char* data, const char* pattern, int dataLength, int patternLength);
void TOOLS_escapeQuotes(std::string& text);
void TOOLS_unescapeQuotes(std::string& text);

// The highlight shade of a 0x00BBGGRR colour: each channel moves 32 away from the edge.
uint32_t TOOLS_getShadedColor(uint32_t colour);
// 0 to 359.
int TOOLS_normalizeAzimuth(int angle);
// The low 8 or 16 bits as '0'/'1' characters, most significant first.
void TOOLS_formatBits(unsigned value, int bitCount, std::string& out);
// The INI reader strips one pair of enclosing double quotes from a value: these protect
// them. Quote puts a backslash before a leading '"' and turns a trailing '"' (of a value
// longer than 2 characters) into '\"'; unquote undoes both.
void TOOLS_quoteIniValue(std::string& value);
void TOOLS_unquoteIniValue(std::string& value);
