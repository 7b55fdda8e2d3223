// A WinKeyer chip for the tests, on the far end of a socat pseudo-terminal pair. It reads
// the host's bytes as the chip does: the admin commands (echo test, host open with a chosen
// version byte, or silence), the commands with their argument bytes, and characters to
// key, which it keys one after the other and echoes each after its Morse length at the
// chip's speed. It keeps every byte it got with the time, the characters it keyed, and the
// most characters it ever held waiting; the test can inject pot and status bytes.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {

class FakeWinkeyer {
public:
    using Clock = std::chrono::steady_clock;
    struct Received {
        uint8_t byte;
        Clock::time_point at;
    };

    // version 0: the chip stays silent (no echo-test answer, no version).
    FakeWinkeyer(const std::string& device, int version, int ditMs = 4);
    ~FakeWinkeyer();
    FakeWinkeyer(const FakeWinkeyer&) = delete;
    FakeWinkeyer& operator=(const FakeWinkeyer&) = delete;

    void inject(const std::vector<uint8_t>& bytes);
    // Holds the echo of the character being keyed until release (a long character).
    void holdEchoes(bool hold);

    std::vector<Received> received() const;
    std::vector<uint8_t> bytes() const;
    // The bytes since the last take.
    std::vector<uint8_t> take();
    std::string keyed() const;
    int mostWaiting() const { return m_mostWaiting.load(); }
    void clearKeyed();

private:
    void run();
    void handle(uint8_t b);
    void keyNext();
    int morseUnits(char c) const;

    int m_fd = -1;
    int m_version;
    int m_ditMs;
    std::atomic<bool> m_stop{false}, m_hold{false};
    std::atomic<int> m_mostWaiting{0};
    mutable std::mutex m_lock;
    std::vector<Received> m_received;
    size_t m_taken = 0;
    std::string m_keyed;
    // Parser state: bytes still expected as arguments of the last command.
    int m_argsLeft = 0;
    uint8_t m_command = 0;
    bool m_admin = false;
    std::deque<char> m_waiting;
    bool m_keying = false;
    Clock::time_point m_echoAt{};
    char m_current = 0;
    std::thread m_thread;
};

} // namespace qxtest
