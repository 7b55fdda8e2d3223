// Peers of the rigctld link tests: a real Hamlib rigctld serving its dummy rig on 127.0.0.1,
// rigctl as the independent client that reads and sets that rig, and a scripted fake server
// for the replies a real one never sends. Each is stopped by its test.
#pragma once
#include "test_support.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace qxtest {

class ChildProcess;

// rigctld -m 1 (the dummy rig) listening on 127.0.0.1:port.
class RigctldServer {
public:
    RigctldServer(const TempDir& dir, int port);
    ~RigctldServer();
    bool Start();
    void Stop();
    int port() const { return m_port; }
    // Runs rigctl -m 2 against this server; its output, lines joined by '\n'.
    std::string Rigctl(const std::string& arguments) const;
    // One command line straight to the server, in its extended reply form (rigctl does not
    // pass every command on).
    std::string Raw(const std::string& command) const;

private:
    std::string m_log;
    int m_port;
    std::unique_ptr<ChildProcess> m_process;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int freeRigctldPort();

// A TCP server on 127.0.0.1 that answers each received line with what `answer` returns
// ("" answers nothing), to every client that connects, as rigctld serves several.
class FakeRigctld {
public:
    using Answer = std::function<std::string(const std::string& line)>;
    explicit FakeRigctld(Answer answer);
    ~FakeRigctld();
    int port() const { return m_port; }
    int Connections() const { return m_connections.load(); }
    // Closes the clients' connections now.
    void Drop() { m_drop = true; }

private:
    void Run();
    Answer m_answer;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false}, m_drop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// The dummy rig's extended reply to a command line of the link (without its leading '+').
std::string dummyRigctldReply(const std::string& command, const std::string& frequency, const std::string& mode);

} // namespace qxtest
