// The CI-V frame codec both Icom drivers share: frames FE FE <to> <from> <command>
// [<sub-command>] <data> FD, frequencies as packed BCD with the least significant byte
// first, the header test that keeps only the radio's frames to us (the one-wire bus echoes
// our own, and a collision leaves jam bytes), and the mode bytes.
#pragma once
#include "ports/byte_buffer.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace civ {
constexpr uint8_t kPreamble = 0xFE;
constexpr uint8_t kEnd = 0xFD;
constexpr uint8_t kController = 0xE0;
// The addressee of the frames a radio sends to everyone in CI-V transceive.
constexpr uint8_t kBroadcast = 0x00;
constexpr uint8_t kOk = 0xFB;
constexpr uint8_t kNg = 0xFA;
// Where the command byte and the data stand in a frame.
constexpr int kCommandAt = 4;
constexpr int kSubCommandAt = 5;
// The longest stretch of received bytes one frame is looked for in.
constexpr int kScanLength = 1023;
} // namespace civ

// A frame from the controller to `address`: FE FE <address> E0, the body bytes, then `hz`
// as `bcdBytes` BCD bytes (none by default), FD.
std::string CIV_frame(int address, std::initializer_list<uint8_t> body, uint64_t hz = 0, int bcdBytes = 0);
// Appends `hz` as `count` BCD bytes, least significant first; digits above the count are cut.
void CIV_appendBcd(std::string& out, uint64_t hz, int count);
// The value of `count` BCD bytes, least significant first; false when any nibble is not a
// decimal digit.
bool CIV_readBcd(const uint8_t* bytes, int count, uint64_t* value);
// True for a frame the radio at `address` sent to us or to everyone (at least the six
// bytes of an OK reply).
bool CIV_isFromRadio(const uint8_t* frame, int length, int address);
// Takes the bytes up to and including the first FD among the first kScanLength buffered
// bytes into `frame` (whatever stands in front of the frame comes with it). A full stretch
// without an FD is dropped: no frame can end in it.
bool CIV_takeFrame(CBuffer& buffer, std::string* frame);
// The mode byte sent for a mode index on a band.
uint8_t CIV_modeByte(int mode, int band, int cwReverse);
// The mode index of a received mode byte; `keep` for a mode the program has no index for.
// The CW bytes also say whether CW is reversed.
int CIV_modeOfByte(uint8_t modeByte, int keep, int* cwReverse);
