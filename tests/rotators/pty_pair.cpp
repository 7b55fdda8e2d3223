#include "pty_pair.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace rottest {

namespace {
void napMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

PtyPair::PtyPair(const std::string& device) : m_device(device), m_peer(device + ".peer")
{
    std::string a = "pty,raw,echo=0,link=" + m_device;
    std::string b = "pty,raw,echo=0,link=" + m_peer;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    struct stat st {};
    for (int i = 0; i < 300 && (::stat(m_device.c_str(), &st) != 0 || ::stat(m_peer.c_str(), &st) != 0); ++i)
        napMs(10);
    m_fd = ::open(m_peer.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd >= 0) {
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
}

PtyPair::~PtyPair()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    ::unlink(m_device.c_str());
    ::unlink(m_peer.c_str());
}

void PtyPair::send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else
            napMs(1);
    }
}

std::string PtyPair::receive(size_t count, int ms)
{
    std::string out;
    while (out.size() < count) {
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, ms) <= 0)
            break;
        char buf[512];
        ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

bool PtyPair::waitFor(const std::string& needle, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (m_seen.find(needle) == std::string::npos && std::chrono::steady_clock::now() < end)
        m_seen += receive(1 << 20, 20);
    const size_t at = m_seen.find(needle);
    if (at == std::string::npos)
        return false;
    m_seen.erase(0, at + needle.size());
    return true;
}

std::string PtyPair::drain(int ms)
{
    m_seen += receive(1 << 20, ms);
    std::string all;
    all.swap(m_seen);
    return all;
}

} // namespace rottest
