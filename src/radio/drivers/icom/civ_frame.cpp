/*
 * Builds CI-V frames, cuts them out of the receive buffer and translates their frequency and mode
 * bytes. Nothing is kept between calls: unread bytes stay in the caller's CBuffer. On receipt
 * CIV_takeFrame comes first, then CIV_isFromRadio, and only then are the command and data bytes
 * worth reading.
 */
#include "radio/drivers/icom/civ_frame.h"

#include <cstring>

namespace {
enum CivModeByte : uint8_t {
    kCivLsb = 0x00,
    kCivUsb = 0x01,
    kCivAm = 0x02,
    kCivCw = 0x03,
    kCivRtty = 0x04,
    kCivFm = 0x05,
    kCivWideFm = 0x06,
    kCivCwReverse = 0x07,
};
// Bands 0 to 3 (136 kHz to 40 m) run lower sideband.
constexpr int kCivLastLsbBand = 3;
} // namespace

std::string CIV_frame(int address, std::initializer_list<uint8_t> body, uint64_t hz, int bcdBytes)
{
    std::string frame{char(civ::kPreamble), char(civ::kPreamble), char(address & 0xFF), char(civ::kController)};
    for (uint8_t b : body)
        frame += char(b);
    CIV_appendBcd(frame, hz, bcdBytes);
    frame += char(civ::kEnd);
    return frame;
}

void CIV_appendBcd(std::string& out, uint64_t hz, int count)
{
    // Each pass packs two decimal digits: 14025000 Hz in five bytes gives 00 50 02 14 00, and in
    // four bytes 00 50 02 14.
    for (int i = 0; i < count; ++i) {
        const unsigned low = unsigned(hz % 10);
        const unsigned high = unsigned(hz / 10 % 10);
        out += char(high << 4 | low);
        hz /= 100;
    }
}

bool CIV_readBcd(const uint8_t* bytes, int count, uint64_t* value)
{
    uint64_t v = 0;
    // Starts at the last byte, the most significant one, so each step shifts the sum by two
    // digits. On a bad nibble *value keeps its old content.
    for (int i = count - 1; i >= 0; --i) {
        const unsigned high = bytes[i] >> 4, low = bytes[i] & 0x0F;
        if (high > 9 || low > 9)
            return false;
        v = v * 100 + high * 10 + low;
    }
    *value = v;
    return true;
}

bool CIV_isFromRadio(const uint8_t* frame, int length, int address)
{
    // The length test must stand first, as it guards the header reads. Our own echoed frames fail
    // because they carry the radio's address, not E0, as addressee.
    return length > civ::kSubCommandAt && frame[0] == civ::kPreamble && frame[1] == civ::kPreamble &&
           (frame[2] == civ::kController || frame[2] == civ::kBroadcast) && frame[3] == uint8_t(address & 0xFF);
}

bool CIV_takeFrame(CBuffer& buffer, std::string* frame)
{
    // Peek leaves the bytes in the buffer, so a frame that has arrived only in part waits there
    // for a later call.
    char look[civ::kScanLength];
    const int n = buffer.Peek(look, int(sizeof look));
    const void* end = n > 0 ? std::memchr(look, char(civ::kEnd), size_t(n)) : nullptr;
    if (!end) {
        if (n == civ::kScanLength)
            buffer.Read(look, n);
        return false;
    }
    const int length = int(static_cast<const char*>(end) - look) + 1;
    frame->assign(look, size_t(length));
    // Removes just this frame; those behind it remain for the next call.
    buffer.Read(look, length);
    return true;
}

uint8_t CIV_modeByte(int mode, int band, int cwReverse)
{
    switch (mode) {
    case 0:
        return cwReverse ? kCivCwReverse : kCivCw;
    case 1:
        // Band -1 also passes this test and gives LSB.
        return band <= kCivLastLsbBand ? kCivLsb : kCivUsb;
    case 2:
        return kCivRtty;
    case 3:
        return kCivFm;
    case 4:
    case 5:
        return kCivCw;
    default:
        return kCivUsb;
    }
}

int CIV_modeOfByte(uint8_t modeByte, int keep, int* cwReverse)
{
    switch (modeByte) {
    case kCivLsb:
    case kCivUsb:
        return 1;
    case kCivCw:
        *cwReverse = 0;
        return 0;
    case kCivCwReverse:
        *cwReverse = 1;
        return 0;
    case kCivRtty:
        return 2;
    case kCivFm:
    // Wide FM is understood on receipt, but CIV_modeByte sends plain FM for index 3.
    case kCivWideFm:
        return 3;
    default: // AM, RTTY reverse and the rest: the program has no index for them
        return keep;
    }
}
