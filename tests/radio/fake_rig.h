// A scripted transceiver on the far end of a pseudo-terminal pair: it answers each request
// it recognises with the reply of its rule (after the rule's delay), stays silent on the
// rest, optionally echoes every byte as a shared CI-V bus does, and keeps a timestamped log
// of every byte it received. The CAT driver tests of every family drive their driver
// against it through the real serial layer.
#pragma once
#include "../ports/serial_peers.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {

class FakeRig {
public:
    struct Rule {
        std::string request; // bytes that, once received, trigger the reply
        std::string reply;
        int delayMs = 0;
    };
    struct Received {
        std::chrono::steady_clock::time_point at;
        uint8_t byte;
    };

    // `farEnd`: the pty the rig sits on (the program opens the other one).
    explicit FakeRig(const std::string& farEnd);
    ~FakeRig();
    FakeRig(const FakeRig&) = delete;
    FakeRig& operator=(const FakeRig&) = delete;
    bool ok() const { return m_fd >= 0; }

    void AddRule(const Rule& rule);
    void SetSilent(bool silent) { m_silent = silent; }
    void SetBusEcho(bool echo) { m_echo = echo; }
    // Bytes sent to the program unasked (a rig that reports by itself).
    void Send(const std::string& bytes);
    // Everything received so far, as text, and with the arrival times.
    std::string ReceivedText();
    std::vector<Received> ReceivedLog();

private:
    void Run();

    int m_fd = -1;
    std::atomic<bool> m_stop{false}, m_silent{false}, m_echo{false};
    std::mutex m_lock;
    std::vector<Rule> m_rules;
    std::vector<Received> m_log;
    std::string m_pending; // received, not yet matched by a rule
    std::thread m_thread;
};

} // namespace qxtest
