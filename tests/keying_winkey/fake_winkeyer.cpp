/*
 * Plays the chip's end of the serial link on a thread of its own. That thread records each byte
 * from the host with its read time and feeds it to a parser, which answers admin requests and
 * queues characters. One character is keyed at a time, and when its Morse time is over it is
 * echoed and the next one starts. Tests read the results from their own thread, so m_lock guards
 * the record and the parser state.
 */
#include "fake_winkeyer.h"

#include "../ports/serial_peers.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qxtest {

FakeWinkeyer::FakeWinkeyer(const std::string& device, int version, int ditMs)
    : m_version(version), m_ditMs(ditMs)
{
    m_fd = openPeer(device);
    m_thread = std::thread([this] { run(); });
}

FakeWinkeyer::~FakeWinkeyer()
{
    // run uses m_fd until it sees m_stop, so the descriptor may be closed only after the join.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void FakeWinkeyer::inject(const std::vector<uint8_t>& bytes)
{
    // run writes its echoes and answers under the same lock, so none is written while these bytes
    // go out.
    std::lock_guard lock(m_lock);
    if (!bytes.empty())
        (void)::write(m_fd, bytes.data(), bytes.size());
}

void FakeWinkeyer::holdEchoes(bool hold) { m_hold.store(hold); }

std::vector<FakeWinkeyer::Received> FakeWinkeyer::received() const
{
    std::lock_guard lock(m_lock);
    return m_received;
}

std::vector<uint8_t> FakeWinkeyer::bytes() const
{
    std::lock_guard lock(m_lock);
    std::vector<uint8_t> out;
    for (const Received& r : m_received)
        out.push_back(r.byte);
    return out;
}

std::vector<uint8_t> FakeWinkeyer::take()
{
    std::lock_guard lock(m_lock);
    std::vector<uint8_t> out;
    // m_taken marks where the last take stopped; the record stays whole, so bytes() and received()
    // still return everything.
    for (size_t i = m_taken; i < m_received.size(); ++i)
        out.push_back(m_received[i].byte);
    m_taken = m_received.size();
    return out;
}

std::string FakeWinkeyer::keyed() const
{
    std::lock_guard lock(m_lock);
    return m_keyed;
}

void FakeWinkeyer::clearKeyed()
{
    std::lock_guard lock(m_lock);
    m_keyed.clear();
}

int FakeWinkeyer::morseUnits(char c) const
{
    static const char* const letters[26] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",  "....", "..",
                                            ".---", "-.-",  ".-..", "--",   "-.",   "---",  ".--.", "--.-", ".-.",
                                            "...",  "-",    "..-",  "...-", ".--",  "-..-", "-.--", "--.."};
    static const char* const digits[10] = {"-----", ".----", "..---", "...--", "....-",
                                           ".....", "-....", "--...", "---..", "----."};
    const char* pattern = "..--.."; // '?', '/', '.', ',' and the rest: a long character
    if (c >= 'A' && c <= 'Z')
        pattern = letters[c - 'A'];
    else if (c >= '0' && c <= '9')
        pattern = digits[c - '0'];
    else if (c == ' ')
        return 4; // a word space after the letter space
    else if (c == '|')
        return 1;
    // Each element adds its length and one unit of gap: 'A' (.-) gives 3 + 2 + 4 = 9 units, 36 ms
    // at a 4 ms dit.
    int units = 3; // the letter space
    for (const char* p = pattern; *p; ++p)
        units += (*p == '-' ? 3 : 1) + 1;
    return units;
}

void FakeWinkeyer::keyNext()
{
    if (m_keying || m_waiting.empty())
        return;
    m_current = m_waiting.front();
    m_waiting.pop_front();
    m_keying = true;
    m_echoAt = Clock::now() + std::chrono::milliseconds(morseUnits(m_current) * m_ditMs);
}

void FakeWinkeyer::handle(uint8_t b)
{
    // Arguments are consumed before the switch, so in 0x01 0x0A the second byte does not clear the
    // buffer.
    if (m_argsLeft > 0) {
        --m_argsLeft;
        if (m_admin && m_argsLeft == 0) {
            m_admin = false;
            if (b == 0x04) { // echo test: one more byte, answered as it is
                m_command = 0x04;
                m_argsLeft = 1;
                return;
            }
            if (b == 0x02 && m_version != 0) {
                const uint8_t v = uint8_t(m_version);
                (void)::write(m_fd, &v, 1);
            }
            return;
        }
        if (m_command == 0x04 && m_argsLeft == 0 && !m_admin && m_version != 0) {
            (void)::write(m_fd, &b, 1);
            m_command = 0;
        }
        return;
    }
    switch (b) {
    case 0x00: m_admin = true; m_argsLeft = 1; m_command = 0; return;
    case 0x01: case 0x02: case 0x03: case 0x09: case 0x0B: case 0x0E: case 0x17: case 0x1C:
        m_command = b; m_argsLeft = 1; return;
    // Stored as 0xF4 because 0x04 in m_command marks the echo test, whose last byte is written
    // back.
    case 0x04: m_command = 0xF4; m_argsLeft = 2; return; // PTT lead and tail
    case 0x05: m_command = b; m_argsLeft = 3; return;
    case 0x0A: // clear buffer: what waits is gone, the character being keyed ends
        m_waiting.clear();
        // run now neither echoes m_current nor adds it to m_keyed, so keyed() lacks a character
        // cut short.
        m_keying = false;
        return;
    default: break;
    }
    if (b >= 0x20 && b < 0x80) {
        m_waiting.push_back(char(b));
        // Counted before keyNext takes the character: an idle chip gives 1, a second character
        // sent before the first one's echo gives 2.
        m_mostWaiting.store(std::max(m_mostWaiting.load(), int(m_waiting.size()) + (m_keying ? 1 : 0)));
        keyNext();
    }
}

void FakeWinkeyer::run()
{
    // The chip times what it reads, so it reads as promptly as the keying thread keys: with
    // real-time priority where the user may give it (a busy suite beside it would otherwise
    // delay a read and shorten the pause measured after it).
    sched_param param{};
    param.sched_priority = 50;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    while (!m_stop.load()) {
        // The 1 ms timeout lets a due echo or a stop be noticed while the host sends nothing.
        pollfd pfd{m_fd, POLLIN, 0};
        ::poll(&pfd, 1, 1);
        uint8_t buffer[256];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        std::lock_guard lock(m_lock);
        const auto now = Clock::now();
        // A failed read returns -1 and skips the loop; bytes read together share one time.
        for (ssize_t i = 0; i < n; ++i) {
            m_received.push_back({buffer[i], now});
            handle(buffer[i]);
        }
        // A hold does not move m_echoAt, so an echo already due goes out on the first pass after
        // release.
        if (m_keying && !m_hold.load() && Clock::now() >= m_echoAt) {
            m_keying = false;
            // The half-dit space is keyed but not echoed: it went with the next character.
            if (m_current != '|') {
                m_keyed += m_current;
                const uint8_t echo = uint8_t(m_current);
                (void)::write(m_fd, &echo, 1);
            }
            keyNext();
        }
    }
}

} // namespace qxtest
