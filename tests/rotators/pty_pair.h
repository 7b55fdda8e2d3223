// A socat pseudo-terminal pair: `device` is the end a controller opens (by its COM
// mapping), the test holds the other as the controller's side.
#pragma once
#include <string>
#include <sys/types.h>

namespace rottest {

class PtyPair {
public:
    explicit PtyPair(const std::string& device);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    const std::string& device() const { return m_device; }
    void send(const std::string& bytes);
    // Everything received until `count` bytes are in or `ms` pass with nothing new.
    std::string receive(size_t count = 1 << 20, int ms = 150);
    // Reads until `needle` has arrived (true; what came up to its end is consumed) or
    // `ms` passed.
    bool waitFor(const std::string& needle, int ms = 3000);
    // What has arrived and was not consumed yet, after reading for `ms`.
    std::string drain(int ms = 100);

private:
    std::string m_device, m_peer;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_seen;
};

} // namespace rottest
