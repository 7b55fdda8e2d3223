/*
 * Plays the radio's side of a CI-V link on its own thread while the test's thread sets the state
 * and looks at what arrived. Run cuts the incoming bytes into frames at their end byte, echoes and
 * records them, and hands them to Reply, whose answer goes out through Write. m_lock guards the
 * radio's state and the recorded frames, m_writeLock the port, and the plain switches are atomics.
 */
#include "civ_bus.h"

#include "../ports/serial_peers.h"
#include "radio/drivers/icom/civ_frame.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qxtest {

std::string civBytes(const std::string& hex)
{
    std::string bytes;
    std::istringstream in(hex);
    for (std::string pair; in >> pair;)
        bytes += char(std::strtoul(pair.c_str(), nullptr, 16));
    return bytes;
}

std::string civHex(const std::string& bytes)
{
    std::string hex;
    char pair[4];
    // Unsigned, or a byte such as FE would be sign-extended and print as FFFFFFFE.
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, hex.empty() ? "%02X" : " %02X", c);
        hex += pair;
    }
    return hex;
}

std::vector<std::string> civFrames(const std::string& bytes)
{
    std::vector<std::string> frames;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (uint8_t(bytes[i]) == civ::kEnd) {
            // Stray bytes ahead of a frame stay with it; a tail without an end byte is left out.
            frames.push_back(civHex(bytes.substr(start, i + 1 - start)));
            start = i + 1;
        }
    return frames;
}

CivBus::CivBus(const std::string& farEnd, uint8_t address) : m_fd(openPeer(farEnd)), m_address(address)
{
    if (m_fd >= 0)
        m_thread = std::thread([this] { Run(); });
}

CivBus::CivBus(const TempDir& dir, uint8_t address) : m_pair(std::make_unique<PtyPair>(dir)), m_address(address)
{
    if (!m_pair->ok())
        return;
    m_device = m_pair->a;
    m_fd = openPeer(m_pair->b);
    if (m_fd >= 0)
        m_thread = std::thread([this] { Run(); });
}

CivBus::~CivBus()
{
    // The thread must be joined before the descriptor closes, since it polls and reads it until it
    // sees m_stop.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void CivBus::SetFrequency(int vfo, uint64_t hz)
{
    std::lock_guard lock(m_lock);
    m_hz[vfo & 1] = hz;
}

uint64_t CivBus::Frequency(int vfo)
{
    std::lock_guard lock(m_lock);
    return m_hz[vfo & 1];
}

void CivBus::SetMode(uint8_t modeByte)
{
    std::lock_guard lock(m_lock);
    m_mode = modeByte;
}

uint8_t CivBus::Mode()
{
    std::lock_guard lock(m_lock);
    return m_mode;
}

void CivBus::SetRit(int hz, bool on)
{
    std::lock_guard lock(m_lock);
    m_rit = hz;
    m_ritOn = on;
}

std::string CivBus::Frame(std::initializer_list<uint8_t> body, uint64_t hz, int bcdBytes) const
{
    // The radio's frames: to the controller, from the radio.
    std::string frame = CIV_frame(civ::kController, body, hz, bcdBytes);
    // Bytes 2 and 3 are receiver and sender: for address 94, the body FB becomes FE FE E0 94 FB
    // FD.
    frame[3] = char(m_address);
    return frame;
}

void CivBus::SendFrequency(uint64_t hz)
{
    // hz is only announced, not stored: a later 03 is still answered from m_hz.
    std::string frame = Frame({0x00}, hz, m_frequencyBytes);
    frame[2] = char(civ::kBroadcast);
    Write(frame);
}

void CivBus::SendMode(uint8_t modeByte)
{
    std::string frame = Frame({0x01, modeByte, 0x01});
    frame[2] = char(civ::kBroadcast);
    Write(frame);
}

std::vector<std::string> CivBus::Frames()
{
    std::lock_guard lock(m_lock);
    return m_frames;
}

void CivBus::Write(const std::string& bytes)
{
    std::lock_guard lock(m_writeLock);
    // An empty string is Reply's way of saying no answer.
    if (m_fd >= 0 && !bytes.empty())
        (void)!::write(m_fd, bytes.data(), bytes.size());
}

void CivBus::Run()
{
    std::string pending;
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The 10 ms timeout lets the loop notice m_stop on a quiet line.
        if (::poll(&p, 1, 10) <= 0)
            continue;
        char chunk[256];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n <= 0)
            continue;
        pending.append(chunk, size_t(n));
        for (size_t end; (end = pending.find(char(civ::kEnd))) != std::string::npos;) {
            const std::string frame = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            if (m_echo)
                Write(frame);
            {
                // Recorded before the reply is written, so whoever has seen the reply finds the
                // frame in Frames().
                std::lock_guard lock(m_lock);
                m_frames.push_back(civHex(frame));
            }
            if (!m_silent)
                Write(Reply(frame));
        }
    }
}

std::string CivBus::Reply(const std::string& frame)
{
    const auto* f = reinterpret_cast<const uint8_t*>(frame.data());
    const size_t length = frame.size();
    // Six bytes is the shortest frame with a command, so f[5] exists below; there it is the end
    // byte.
    if (length < 6 || f[0] != civ::kPreamble || f[1] != civ::kPreamble || f[2] != m_address ||
        f[3] != civ::kController)
        return {};
    const std::string ok = Frame({civ::kOk});
    // Decided before the switch, so a refused command leaves the state unchanged.
    if (m_refuse)
        return Frame({civ::kNg});
    const uint8_t command = f[4], sub = f[5];
    std::lock_guard lock(m_lock);
    uint64_t hz = 0;
    switch (command) {
    case 0x03:
        return Frame({0x03}, m_hz[m_vfo], m_frequencyBytes);
    case 0x04:
        return m_modeReplyLength == 7 ? Frame({0x04, m_mode}) : Frame({0x04, m_mode, 0x01});
    case 0x05:
        // Six bytes are not digits: an 11-byte frame carries five BCD bytes. Bad digits keep the
        // old frequency but still get OK.
        if (CIV_readBcd(f + 5, int(length) - 6, &hz))
            m_hz[m_vfo] = hz;
        return ok;
    case 0x06:
        m_mode = sub;
        return ok;
    case 0x07:
        if (sub == 0xD2)
            return Frame({0x07, 0xD2, uint8_t(m_band)});
        // The low bit picks the VFO: 00 and D0 give 0, 01 and D1 give 1. Other codes, such as A0,
        // are just confirmed.
        if (sub == 0x00 || sub == 0x01 || sub == 0xD0 || sub == 0xD1)
            m_vfo = sub & 1;
        return ok;
    case 0x0F:
        // Without a data byte this is a query; with one it sets split.
        if (length == 6)
            return Frame({0x0F, uint8_t(m_split ? 1 : 0)});
        m_split = sub != 0;
        return ok;
    case 0x25:
        if (length == 7)
            return Frame({0x25, sub}, m_hz[sub & 1], 5);
        if (CIV_readBcd(f + 6, 5, &hz))
            m_hz[sub & 1] = hz;
        return ok;
    case 0x21:
        if (sub == 0x01)
            return Frame({0x21, 0x01, uint8_t(m_ritOn ? 1 : 0)});
        if (sub == 0x00) {
            std::string reply = Frame({0x21, 0x00}, uint64_t(m_rit < 0 ? -m_rit : m_rit), 2);
            // The sign goes in just before the end byte: -120 Hz gives 21 00 20 01 01.
            reply.insert(reply.size() - 1, 1, char(m_rit < 0 ? 1 : 0));
            return reply;
        }
        return ok;
    case 0x26:
    case 0x1A:
        return ok;
    default:
        return Frame({civ::kNg});
    }
}

} // namespace qxtest
