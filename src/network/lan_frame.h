// The LAN frame: how one protocol message (a line of 8-bit Windows-1252 text) is escaped,
// sealed with its checksum byte for the wire, checked on arrival, unsealed and split into
// tokens. Peers on other systems (the rotator program, skimmer clients, tunnel programs)
// speak the same bytes, so every routine here is a wire rule.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Longest frame the receiver takes whole (checksum byte included, NUL not counted).
constexpr size_t LAN_MAX_FRAME = 1023;
// Token table: at most 31 tokens and a null entry after the last.
constexpr int LAN_MAX_TOKENS = 31;
constexpr int LAN_TOKEN_TABLE_SIZE = LAN_MAX_TOKENS + 1;

// out = text (up to its NUL) with '"' and '\' backslash-escaped and bytes 0x80..0xFF
// written as a backslash and three octal digits. Returns out.
std::string& PROTOCOL_escape(std::string& out, const char* text);

// Replaces the message text by its frame: bytes 0x7F..0xFE travel as 0x7F and the low
// seven bits, 0xFF is dropped, and a checksum byte (sum of the emitted bytes, bit 7 set)
// ends it. The string's own terminator stands for the frame's NUL.
void PROTOCOL_seal(std::string& message);

// 1 when the frame (the bytes up to and including the first byte with bit 7 set, then
// NUL) is well formed. A bad frame is reported on the main window's status line; 0.
int NETWORK_checkChecksum(const char* frame);

// Reports a frame that failed the test: the status line and the network trace.
void NETWORK_reportBadFrame(const char* frame);

// The sum test alone, without the report.
bool PROTOCOL_isFrameWellFormed(const char* frame);
// The sum test of the frame at the start of text, whatever follows it: its checksum
// byte, or null when the first byte with bit 7 set is not the right one (or none is).
const char* PROTOCOL_findFrameEnd(const char* text);

// Unseals a frame into text: at most LAN_MAX_FRAME bytes are taken, the last of them
// (the checksum byte) is dropped and every 0x7F pair is folded back. out must hold
// LAN_MAX_FRAME bytes; it is NUL-terminated. Returns the text length.
size_t PROTOCOL_unseal(const char* frame, char* out);

// Splits text in place into at most 31 tokens; quoted tokens are unescaped. tokens must
// have LAN_TOKEN_TABLE_SIZE entries; tokens[n] is null. Returns n, 0 on failure.
int PROTOCOL_tokenize(char** tokens, char* text);

// Unescapes a quoted token in place, starting just after its opening quote. Returns the
// position just after the closing quote (or of the text's NUL when none), or null when
// the text ends right after a backslash.
char* PROTOCOL_unquote(char* p);

// Number fields read as the C library's atoi reads them (leading blanks skipped, stop at
// the first non-digit, no number reads 0), without its undefined overflow: a signed
// 32-bit field saturates, an unsigned one wraps as the sender's unsigned print did, a
// 64-bit time saturates.
int32_t PROTOCOL_toInt(const char* token);
uint32_t PROTOCOL_toUInt(const char* token);
uint64_t PROTOCOL_toTime(const char* token);

// True when the message a sealed frame of length bytes carries begins with word (a keyword
// and its blank): keywords are plain ASCII, which the seal leaves as they are.
bool PROTOCOL_frameBeginsWith(const char* frame, size_t length, const char* word);

// Copies at most width bytes of text into a field of width + 1 bytes, always terminated.
void PROTOCOL_copyField(char* field, size_t width, const char* text);
