// The keying tests' station: a data root of its own with two ports of kind "Other
// interface" on pseudo-terminals, one per radio, CW on DTR and PTT on RTS, opened by the
// port start-up as the program opens them. Pseudo-terminals carry no modem lines, so a
// line driver records every DTR/RTS switch with the steady clock and the time the keyer
// meant it for; the edges of one port are then read back as timed intervals or decoded as
// Morse.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_schedule.h"
#include "network/network_transport.h"
#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "ports/serial_line_driver.h"
#include "control/transmit/transmit_lines.h"
#include "../ports/serial_peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {

using KeyClock = std::chrono::steady_clock;

struct LineEdge {
    int fd;
    bool dtr; // CW; else RTS, PTT
    bool on;
    KeyClock::time_point at;
    // When the keying thread meant the switch to happen: the end of the timed wait before
    // it; `at` for a switch that follows no timed wait or comes from another thread.
    KeyClock::time_point due;
};

// The keying thread must never wait on the test: edges go into a preallocated table that
// readers scan without a lock, up to the count published after each entry is written.
class TimedLineRecorder : public CSerialLineDriver {
public:
    static constexpr size_t CAPACITY = 1 << 16;
    TimedLineRecorder() : m_edges(CAPACITY) {}
    bool SetLine(int fd, Line line, bool on) override
    {
        const auto now = KeyClock::now();
        const auto deadline = MORSE_keyingDeadline();
        const auto due = deadline == KeyClock::time_point{} ? now : deadline;
        std::lock_guard lock(m_writeLock); // writers only: the keying and UI threads
        const size_t n = m_count.load(std::memory_order_relaxed);
        if (n < CAPACITY) {
            m_edges[n] = {fd, line == LINE_DTR, on, now, due};
            m_count.store(n + 1, std::memory_order_release);
        }
        return true;
    }
    // The edges since the last take.
    std::vector<LineEdge> peek() const
    {
        const size_t n = m_count.load(std::memory_order_acquire);
        const size_t from = m_taken.load(std::memory_order_relaxed);
        return std::vector<LineEdge>(m_edges.begin() + long(from), m_edges.begin() + long(n));
    }
    std::vector<LineEdge> take()
    {
        std::vector<LineEdge> out = peek();
        m_taken.fetch_add(out.size());
        return out;
    }

private:
    std::mutex m_writeLock;
    std::vector<LineEdge> m_edges;
    std::atomic<size_t> m_count{0}, m_taken{0};
};

// The edges of one line of one port with the repeated states dropped (a PTT off also puts
// the CW line up again, which is no edge when it was up).
inline std::vector<LineEdge> lineEdges(const std::vector<LineEdge>& all, int fd, bool dtr)
{
    std::vector<LineEdge> out;
    bool state = false;
    for (const LineEdge& e : all)
        if (e.fd == fd && e.dtr == dtr && e.on != state) {
            out.push_back(e);
            state = e.on;
        }
    return out;
}

inline int msBetween(KeyClock::time_point a, KeyClock::time_point b)
{
    return int(std::chrono::duration_cast<std::chrono::microseconds>(b - a).count() + 500) / 1000;
}

// How much later than the keyer meant it the latest of these switches came, in ms: the
// delay a busy machine's scheduler adds now and then, which the keyer cannot help.
inline int worstLag(const std::vector<LineEdge>& edges)
{
    int worst = 0;
    for (const LineEdge& e : edges)
        worst = std::max(worst, msBetween(e.due, e.at));
    return worst;
}

// A timed check: what missed ("" when nothing did) and the worst lag of the switches it
// measured.
struct TimedAttempt {
    std::string misses;
    int lagMs = 0;
};

// Runs a timed check until it passes or misses with every switch on time. A switch the
// scheduler held back moves the intervals around it by as much, so a miss on an attempt
// whose switches came more than `onTimeMs` late is the machine's and the check is keyed
// again; a miss on an attempt that kept time is the keyer's, and is returned at once. What
// the last attempt missed is returned when none kept time.
template <class Attempt>
std::string untilOnTime(Attempt attempt, int onTimeMs = 3, int attempts = 6)
{
    std::string misses;
    for (int i = 0; i < attempts; ++i) {
        const TimedAttempt a = attempt();
        misses = a.misses;
        if (misses.empty() || a.lagMs <= onTimeMs)
            return misses;
        misses += " (a switch came " + std::to_string(a.lagMs) + " ms late on every attempt)";
    }
    return misses;
}

// Alternating key-down and key-up durations of a CW line, from its first key-down.
inline std::vector<int> intervals(const std::vector<LineEdge>& cw)
{
    std::vector<int> out;
    for (size_t i = 1; i < cw.size(); ++i)
        out.push_back(msBetween(cw[i - 1].at, cw[i].at));
    return out;
}

// Morse read back from the CW edges with the dit length: a key-down of two dits or more
// is a dah, a gap of two dits or more ends a character, of five or more a word. Read from
// the times the keyer meant, so that the text is the keyer's whatever the scheduler held
// back; how closely the switches kept those times is for the timing tests.
inline std::string decodeMorse(const std::vector<LineEdge>& cw, int dit)
{
    static const std::map<std::string, char> table = [] {
        std::map<std::string, char> t;
        const char* letters[26] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",  "....", "..",
                                   ".---", "-.-",  ".-..", "--",   "-.",   "---",  ".--.", "--.-", ".-.",
                                   "...",  "-",    "..-",  "...-", ".--",  "-..-", "-.--", "--.."};
        const char* digits[10] = {"-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----."};
        for (int i = 0; i < 26; ++i)
            t[letters[i]] = char('A' + i);
        for (int i = 0; i < 10; ++i)
            t[digits[i]] = char('0' + i);
        t["-..-."] = '/';
        t["..--.."] = '?';
        return t;
    }();
    std::string text, symbol;
    auto flush = [&] {
        if (symbol.empty())
            return;
        auto it = table.find(symbol);
        text += it == table.end() ? '*' : it->second;
        symbol.clear();
    };
    for (size_t i = 0; i + 1 < cw.size(); i += 2) {
        symbol += msBetween(cw[i].due, cw[i + 1].due) >= 2 * dit ? '-' : '.';
        if (i + 2 < cw.size()) {
            const int gap = msBetween(cw[i + 1].due, cw[i + 2].due);
            if (gap >= 2 * dit) {
                flush();
                if (gap >= 5 * dit)
                    text += ' ';
            }
        }
    }
    flush();
    return text;
}

template <class F>
bool keyWaitFor(F done, int timeoutMs = 5000)
{
    const auto end = KeyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (KeyClock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class KeyingStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path());
        m_previousDriver = SERIAL_setLineDriver(&lines);
        ASSERT_TRUE(radio1.ok() && radio2.ok());
        setPort(2, radio1.a, 1);
        setPort(3, radio2.a, 2);
        setInterface(KEY_Interfaces_PTTOnDelay, 0);
        setInterface(KEY_Interfaces_CwKeyingCompensation, 0);
    }
    void TearDown() override
    {
        stopStation();
        SERIAL_setLineDriver(m_previousDriver);
        platform::takePostedMessages();
        QxApp().SetIniPath("");
    }
    // COM<n> of kind 10 on the device: DTR the CW line, RTS the PTT line, for one radio.
    void setPort(int port, const std::string& device, int lineRadio)
    {
        const std::string name = "COM" + std::to_string(port);
        QxApp().WriteSettingStringByName("SerialDevices", name.c_str(), device.c_str());
        const std::string line = "10 9600 3 0 0 0 0 " + std::to_string(LINE_MODE_CW) + " " +
                                 std::to_string(LINE_MODE_PTT) + " " + std::to_string(lineRadio) +
                                 " 0 0 \"-empty-\" 7000";
        QxApp().WriteSettingStringByName("Interfaces", name.c_str(), line.c_str());
    }
    void setInterface(unsigned key, int value) { QxSettings().WriteSettingInt(SECTION_Interfaces, key, value); }
    void setOption(unsigned key, int value) { QxSettings().WriteSettingInt(SECTION_Options, key, value); }

    // The port start-up as a log opening runs it; the speed in WPM.
    void startStation(int wpm = 20)
    {
        NETWORK_openPorts("", 0);
        m_started = true;
        MORSE_setSpeed(wpm);
        ASSERT_NE(PORTS_getPortObject(1), nullptr);
        ASSERT_NE(PORTS_getPortObject(2), nullptr);
        fd1 = PORTS_getPortObject(1)->GetHandle();
        fd2 = PORTS_getPortObject(2)->GetHandle();
        lines.take();
    }
    void stopStation()
    {
        if (m_started)
            NETWORK_closePorts(0);
        m_started = false;
    }
    // Waits until the radio's PTT went on and off again, then returns every edge.
    std::vector<LineEdge> waitSent(int fd, int timeoutMs = 8000)
    {
        keyWaitFor([&] { return lineEdges(lines.peek(), fd, false).size() >= 2; }, timeoutMs);
        return lines.take();
    }

    TempDir dir;
    TimedLineRecorder lines;
    PtyPair radio1{dir}, radio2{dir};
    int fd1 = -1, fd2 = -1;

private:
    CSerialLineDriver* m_previousDriver = nullptr;
    bool m_started = false;
};

} // namespace qxtest
