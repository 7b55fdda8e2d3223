/*
 * Runs the programs that stand in for real serial hardware and gives tests the far end to talk
 * through. ChildProcess owns one spawned program; PtyPair and Ser2net each build on it and count
 * as up only once the program shows it is ready, by its log or by accepting a connection.
 * PluggedDevice adds a symlink that appears and disappears around a PtyPair. Tests then exchange
 * bytes through the descriptor from openPeer, usually collecting them with readPeer.
 */
#include "serial_peers.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace qxtest {

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& logPath)
{
    // A second Start would otherwise overwrite the pid of a running child, which could then be
    // neither stopped nor reaped.
    Stop();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncating matters because PtyPair searches this log: names left by an earlier socat would
    // match too.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so stderr must be duplicated after stdout already points at the
    // log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        m_pid = -1;
    return rc == 0;
}

void ChildProcess::Stop()
{
    // kill() treats 0 and negative pids as process groups or every process, so an unstarted child
    // must not reach it.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

PluggedDevice::PluggedDevice(const TempDir& dir, const std::string& name)
    : m_dir(dir), link(dir.file("dev/serial/by-id/" + name))
{
    std::filesystem::create_directories(dir.file("dev/serial/by-id"));
}

bool PluggedDevice::Plug()
{
    m_pty = std::make_unique<PtyPair>(m_dir);
    if (!m_pty->ok())
        return false;
    // The far end is open and raw before the link exists, so a port that finds the link already
    // has a peer.
    peer = openPeer(m_pty->b);
    std::filesystem::create_symlink(m_pty->a, link);
    return peer >= 0;
}

void PluggedDevice::Unplug()
{
    // The error_code overload keeps a missing link from throwing, since the destructor also comes
    // through here.
    std::error_code ec;
    std::filesystem::remove(link, ec);
    if (peer >= 0)
        close(peer);
    peer = -1;
    if (m_pty)
        m_pty->Stop();
    m_pty.reset();
}

PtyPair::PtyPair(const TempDir& dir)
{
    const std::string log = dir.file("socat.log");
    if (!m_socat.Start({"socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"}, log))
        return;
    const std::regex pty("PTY is (/dev/pts/[0-9]+)");
    waitFor([&] {
        const std::string text = readFile(log);
        std::vector<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), pty), end; it != end; ++it)
            found.push_back((*it)[1]);
        // Both names and the transfer message are required, so a half-written log is read again.
        // On time-out `a` and `b` stay empty and ok() is false.
        if (found.size() < 2 || text.find("starting data transfer loop") == std::string::npos)
            return false;
        a = found[0];
        b = found[1];
        return true;
    }, kPeerStartMs);
}

Ser2net::Ser2net(const TempDir& dir, const std::string& device, int port)
    : m_config(dir.file("ser2net.yaml")), m_log(dir.file("ser2net.log")), m_port(port)
{
    writeFile(m_config, "connection: &port1\n"
                        "  accepter: telnet(rfc2217),tcp,127.0.0.1," + std::to_string(port) + "\n"
                        "  connector: serialdev," + device + ",9600n81,local\n"
                        "  options:\n"
                        "    kickolduser: true\n");
}

namespace {
// ser2net is a daemon, installed under sbin, which a normal user's search path leaves out.
std::string ser2netProgram()
{
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    dirs += ":/usr/sbin:/sbin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // With "/bin::/usr/sbin:/sbin", the entries span 0-4, then 5-5, which is empty and
        // skipped, then 6-15. For the last one find() gives npos, clamped to the length, and the
        // next start ends the loop.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/ser2net";
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "ser2net";
}
} // namespace

bool Ser2net::Start()
{
    // -n keeps ser2net in the foreground, so the pid held here is the daemon's own and Stop()
    // reaches it.
    if (!m_process.Start({ser2netProgram(), "-n", "-d", "-c", m_config}, m_log))
        return false;
    return waitForPeerListening(m_port);
}

int freeLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the kernel choose one at bind; getsockname then reads the
    // choice back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

bool loopbackPortOpen(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // This is a real connection, dropped at once, so the peer sees a brief client for each
    // successful probe.
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(s);
    return ok;
}

bool waitForPeerListening(int port)
{
    return waitFor([&] { return loopbackPortOpen(port); }, kPeerStartMs);
}

int openPeer(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        termios tio{};
        tcgetattr(fd, &tio);
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

std::string readPeer(int fd, size_t count, int timeoutMs)
{
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
        // Never past the caller's time-out: a short read checks that nothing more came.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, int(std::clamp<long long>(left.count(), 0, 20))) > 0) {
            char buf[256];
            // Reads whatever is waiting, so the result can exceed `count`: asking for 3 with 10
            // bytes queued may return all 10.
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0)
                out.append(buf, static_cast<size_t>(n));
        }
    }
    return out;
}

} // namespace qxtest
