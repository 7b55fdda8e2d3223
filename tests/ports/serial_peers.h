// Real peers for the port tests: a socat pair of pseudo-terminals and a ser2net exposing a
// pseudo-terminal as an RFC 2217 port on 127.0.0.1. Each peer is started by the test and
// killed with it.
#pragma once
#include "test_support.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include "wait_for.h"

namespace qxtest {

// A child process whose stderr and stdout go to a file; killed (SIGTERM, then waited) on
// destruction or Stop().
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool Start(const std::vector<std::string>& argv, const std::string& logPath);
    void Stop();
    bool Running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// socat -d -d pty,raw,echo=0 pty,raw,echo=0: `a` and `b` are the two ends.
class PtyPair {
public:
    explicit PtyPair(const TempDir& dir);
    bool ok() const { return !a.empty() && !b.empty(); }
    void Stop() { m_socat.Stop(); }
    std::string a, b;

private:
    ChildProcess m_socat;
};

// A USB-serial adapter as the device folder shows it: a by-id name under dir/dev linking to
// the device (here a pseudo-terminal), gone while unplugged, back (to another device) when
// plugged in. The port layer takes dir/dev for the machine's device folder only when the
// test points QX_SERIAL_DEVICE_DIR there.
class PluggedDevice {
public:
    // `name`: the by-id name the adapter shows under.
    explicit PluggedDevice(const TempDir& dir, const std::string& name = "usb-Test_Adapter-if00-port0");
    ~PluggedDevice() { Unplug(); }
    PluggedDevice(const PluggedDevice&) = delete;
    PluggedDevice& operator=(const PluggedDevice&) = delete;
    // Plugs in a new device with its far end open in `peer`.
    bool Plug();
    void Unplug();
    // The device the link names while plugged in ("" while not).
    std::string device() const { return m_pty ? m_pty->a : std::string(); }
    const TempDir& m_dir;
    std::string link;
    int peer = -1;

private:
    std::unique_ptr<PtyPair> m_pty;
};

// ser2net serving `device` as telnet with RFC 2217 on 127.0.0.1:port.
class Ser2net {
public:
    Ser2net(const TempDir& dir, const std::string& device, int port);
    bool Start();
    void Stop() { m_process.Stop(); }
    int port() const { return m_port; }

private:
    std::string m_config, m_log;
    int m_port;
    ChildProcess m_process;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();
// True when something accepts connections on 127.0.0.1:port.
bool loopbackPortOpen(int port);
// How long a peer program (socat, ser2net, rigctld, a fake modem) is given to start. Its start
// is the machine's, not the program's: with every core busy a python or rigctld start can take
// seconds, so this bounds a hang, not a speed.
constexpr int kPeerStartMs = 20000;
// Waits up to kPeerStartMs for a peer program to listen on 127.0.0.1:port.
bool waitForPeerListening(int port);

// Opens the other end of a pseudo-terminal, raw and non-blocking.
int openPeer(const std::string& path);
// Reads from fd until `count` bytes came or the time is up.
std::string readPeer(int fd, size_t count, int timeoutMs = 2000);

} // namespace qxtest
