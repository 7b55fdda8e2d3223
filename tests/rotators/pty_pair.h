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
    // Everything received until `count` bytes are in or `ms` pass with nothing new. The
    // bound is for bytes that never come: a loaded machine may hold a controller's next
    // bytes back for seconds, and the count ends the wait as soon as they are in.
    std::string receive(size_t count = 1 << 20, int ms = 10000);
    // Reads until `needle` has arrived (true; what came up to its end is consumed and, with
    // `through`, handed there) or `ms` passed.
    bool waitFor(const std::string& needle, int ms = 3000, std::string* through = nullptr);
    // What has arrived and was not consumed yet, after reading for `ms`.
    std::string drain(int ms = 100);

private:
    std::string m_device, m_peer;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_seen;
};

// A pseudo-terminal without socat: `device` is the end a controller opens; the test holds
// the other end directly and a writer of the device's own, so that it can fill the line
// until the device takes no more (a line slower than what is written to it) and then free it.
class HeldPty {
public:
    explicit HeldPty(const std::string& link);
    ~HeldPty();
    HeldPty(const HeldPty&) = delete;
    HeldPty& operator=(const HeldPty&) = delete;
    bool ok() const { return m_master >= 0 && m_filler >= 0; }
    const std::string& device() const { return m_link; }
    // Writes `byte` into the line until the device refuses more, also after a pause; the
    // count written.
    size_t fill(char byte);
    void send(const std::string& bytes);
    // What the line holds now (filler first), read without waiting.
    std::string take();

private:
    std::string m_link;
    int m_master = -1, m_filler = -1;
};

} // namespace rottest
