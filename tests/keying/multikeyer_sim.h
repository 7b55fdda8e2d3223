// A Multi-Keyer behind the serial layer's line interface. Pseudo-terminals carry no modem
// lines, so this line driver keeps RTS and DTR itself and plays the keyer: it takes every
// change of the two lines in order, answers on CTS and DSR as the handshake table asks, and
// decodes what it receives: whole bytes, busy probes (idle, bit 1, idle) and ready probes
// (idle, bit 1, between, bit 1, idle). It answers within the line switch, as the keyer's
// hardware answers within microseconds: how soon a thread of its own would get a busy
// machine's processor is no part of the handshake.
//
// Answers: a transfer that begins with a 0 bit is a character, answered bit by bit with the
// next reply byte the test queued (0 when none). Any other transfer answers its first bit
// with the busy state (CTS off when busy) and its second with the ready state (CTS on when
// ready), the rest with 0 bits. The keyer counts as busy while the test holds it busy or
// for `keyMsPerChar` per character received. Silent, it stops answering.
#pragma once
#include "keying/multikeyer/multikeyer_codes.h"
#include "ports/serial_line_driver.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qxtest {

class SimMultiKeyer : public CSerialLineDriver {
public:
    using Clock = std::chrono::steady_clock;
    enum : int { PROBE_BUSY = -1, PROBE_READY = -2 };

    bool SetLine(int fd, Line line, bool on) override
    {
        std::lock_guard lock(m_lock);
        if (!onDevice(fd))
            return false;
        (line == LINE_RTS ? m_rts : m_dtr) = on;
        const int state = stateOf(m_rts, m_dtr);
        if (state != m_lastState) {
            m_lastState = state;
            if (!silent.load())
                step(state);
        }
        return true;
    }
    int GetInputs(int fd) override
    {
        std::lock_guard lock(m_lock);
        return onDevice(fd) ? m_inputs.load() : -1;
    }

    // The keyer hangs on this device alone from now on: a switch or a read through a file
    // that is not it reaches no keyer and is counted in `elsewhere`. Empty: on any file.
    void hangOn(const std::string& device)
    {
        std::lock_guard lock(m_lock);
        m_device = device;
    }
    std::atomic<int> elsewhere{0};

    // Controls.
    std::atomic<bool> silent{false}, heldBusy{false}, notReady{false};
    std::atomic<int> keyMsPerChar{0};
    void queueReply(uint8_t reply)
    {
        std::lock_guard lock(m_lock);
        m_replies.push_back(reply);
    }

    // What arrived: byte values, PROBE_BUSY and PROBE_READY, in order.
    std::vector<int> events()
    {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    std::vector<int> take()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_events, {});
    }
    // Bytes only, as "E0 E2 CA", since the last take.
    std::string takeBytes() { return bytesOf(take()); }
    static std::string bytesOf(const std::vector<int>& events)
    {
        std::string out;
        for (int e : events) {
            if (e < 0)
                continue;
            char hex[12];
            std::snprintf(hex, sizeof hex, "%02X", e);
            out += (out.empty() ? "" : " ") + std::string(hex);
        }
        return out;
    }
    static std::string hexOf(const MultiKeyerBytes& bytes)
    {
        std::vector<int> events(bytes.begin(), bytes.end());
        return bytesOf(events);
    }
    // The characters among the events, decoded back from their codes (0x00 as a blank).
    static std::string textOf(const std::vector<int>& events)
    {
        static const std::map<int, char> decode = [] {
            std::map<int, char> m{{0, ' '}};
            for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#+,-./:;?[]^@"; *c; ++c)
                m.emplace(MULTIKEYER_charCode((unsigned char)*c), *c);
            return m;
        }();
        std::string out;
        for (int e : events)
            if (e >= 0 && e < 0x80) {
                auto it = decode.find(e);
                out += it == decode.end() ? '?' : it->second;
            }
        return out;
    }
    int count(int event)
    {
        std::lock_guard lock(m_lock);
        int n = 0;
        for (int e : m_events)
            n += e == event;
        return n;
    }
    // How long the program's thread may take to do what a wait looks for: a hang's bound,
    // for a machine whose every core is busy many times over.
    static constexpr int kEventBoundMs = 60000;
    // Waits until the bytes received so far contain `text` (as takeBytes writes them).
    bool waitBytes(const std::string& text, int timeoutMs = kEventBoundMs)
    {
        return waitUntil([&] { return bytesOf(events()).find(text) != std::string::npos; }, timeoutMs);
    }
    // Waits until `done` holds while the program keeps probing the keyer: the wait fails
    // only when no ready probe has come for `quietMs` (one probe takes the program a
    // millisecond's sleep and a few steps of at most MULTIKEYER_STEP_LIMIT_MS each), so a
    // bound counted in probes is waited out however slowly a busy machine runs them.
    template <class F>
    bool waitWhileProbing(F done, int quietMs = 5000)
    {
        int probes = count(PROBE_READY);
        auto quietSince = Clock::now();
        while (!done()) {
            const int now = count(PROBE_READY);
            if (now != probes) {
                probes = now;
                quietSince = Clock::now();
            } else if (Clock::now() - quietSince > std::chrono::milliseconds(quietMs)) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    template <class F>
    static bool waitUntil(F done, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    bool onDevice(int fd) // lock held
    {
        if (m_device.empty())
            return true;
        char target[256];
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == m_device)
            return true;
        ++elsewhere;
        return false;
    }

    static int stateOf(bool rts, bool dtr) { return rts ? (dtr ? 0 : 1) : (dtr ? 2 : 3); }

    bool busy() const { return heldBusy.load() || Clock::now() < m_busyUntil; }

    void answer(bool ctsOn, bool dsrOn) { m_inputs.store((ctsOn ? INPUT_CTS : 0) | (dsrOn ? INPUT_DSR : 0)); }

    // Lock held: a transfer ended on the idle state.
    void finishTransfer()
    {
        if (m_bits == 8) {
            m_events.push_back(m_byte);
            if (m_byte < 0x80)
                m_busyUntil = std::max(m_busyUntil, Clock::now()) + std::chrono::milliseconds(keyMsPerChar.load());
        } else if (m_bits == 1 && m_byte == 1) {
            m_events.push_back(PROBE_BUSY);
        } else if (m_bits == 2 && m_byte == 3) {
            m_events.push_back(PROBE_READY);
        }
        m_bits = 0;
        m_byte = 0;
    }

    void step(int state) // lock held
    {
        if (state == 0) {
            finishTransfer();
            answer(true, true);
            return;
        }
        if (state == 3) {
            answer(false, false);
            return;
        }
        const bool one = state == 2;
        if (m_bits == 0) {
            m_character = !one;
            m_reply = 0;
            if (m_character && !m_replies.empty()) {
                m_reply = m_replies.front();
                m_replies.pop_front();
            }
        }
        bool answerOne;
        if (m_character)
            answerOne = m_bits < 8 && (m_reply & (0x80 >> m_bits));
        else
            answerOne = m_bits == 0 ? busy() : m_bits == 1 ? notReady.load() : false;
        if (m_bits < 8)
            m_byte = m_byte << 1 | (one ? 1 : 0);
        ++m_bits;
        answer(!answerOne, answerOne); // CTS off answers a 1 bit, DSR off a 0 bit
    }

    std::mutex m_lock;
    std::string m_device;
    bool m_rts = true, m_dtr = true;
    int m_lastState = 0;
    std::atomic<int> m_inputs{INPUT_CTS | INPUT_DSR};
    std::deque<uint8_t> m_replies;
    std::vector<int> m_events;
    int m_bits = 0, m_byte = 0;
    bool m_character = false;
    uint8_t m_reply = 0;
    Clock::time_point m_busyUntil{};
};

} // namespace qxtest
