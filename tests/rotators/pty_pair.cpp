/*
 * Provides serial lines made of pseudo-terminals, so that a test can play the device behind a
 * controller. PtyPair starts socat to join two of them and opens the far one, while HeldPty opens
 * a master itself and links its other side. Descriptors are non-blocking, so the send loops retry
 * after a short nap until all bytes are taken. In PtyPair, waitFor and drain share the buffer
 * m_seen, but receive reads the line directly and does not return bytes already held there.
 */
#include "pty_pair.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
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
// Raw mode switches off echo, line buffering and character translation, so binary controller bytes
// pass unchanged.
void makeRaw(int fd)
{
    termios tio{};
    ::tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
}
} // namespace

PtyPair::PtyPair(const std::string& device) : m_device(device), m_peer(device + ".peer")
{
    std::string a = "pty,raw,echo=0,link=" + m_device;
    std::string b = "pty,raw,echo=0,link=" + m_peer;
    // The child becomes socat. If that fails it leaves by _exit, so it does not run the test
    // program's exit handlers a second time.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // socat's start is the machine's: with every core busy it can take seconds.
    struct stat st {};
    // Waits for both links, at most 3000 naps of 10 ms, about 30 seconds.
    for (int i = 0; i < 3000 && (::stat(m_device.c_str(), &st) != 0 || ::stat(m_peer.c_str(), &st) != 0); ++i)
        napMs(10);
    m_fd = ::open(m_peer.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd >= 0)
        makeRaw(m_fd);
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

bool PtyPair::waitFor(const std::string& needle, int ms, std::string* through)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Reads in slices of 20 ms so that the deadline is looked at in between. The search runs over
    // all bytes gathered, as the needle may arrive in pieces.
    while (m_seen.find(needle) == std::string::npos && std::chrono::steady_clock::now() < end)
        m_seen += receive(1 << 20, 20);
    const size_t at = m_seen.find(needle);
    if (at == std::string::npos)
        return false;
    if (through)
        *through = m_seen.substr(0, at + needle.size());
    // Bytes after the needle stay for the next call: waiting for "OK" in "aOKb" leaves "b".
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

// Each early return leaves m_filler at -1, so ok() tells whether the set-up went through.
HeldPty::HeldPty(const std::string& link) : m_link(link)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return;
    const char* name = ::ptsname(m_master);
    if (!name || ::symlink(name, m_link.c_str()) != 0)
        return;
    m_filler = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_filler >= 0)
        makeRaw(m_filler);
    makeRaw(m_master);
}

HeldPty::~HeldPty()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_master >= 0)
        ::close(m_master);
    ::unlink(m_link.c_str());
}

size_t HeldPty::fill(char byte)
{
    // The kernel moves a full buffer on to the reading side's own after a moment, which
    // makes room again: full means still refusing after a pause.
    const std::string chunk(256, byte);
    size_t total = 0;
    // Ends after a round in which the very first write is refused. Partial writes count with the
    // bytes they really took.
    for (bool took = true; took;) {
        took = false;
        for (ssize_t n; (n = ::write(m_filler, chunk.data(), chunk.size())) > 0; took = true)
            total += size_t(n);
        napMs(50);
    }
    return total;
}

void HeldPty::send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += size_t(n);
        else
            napMs(1);
    }
}

std::string HeldPty::take()
{
    std::string out;
    char buf[4096];
    ssize_t n;
    // With nothing left, the non-blocking read returns -1 and ends the loop.
    while ((n = ::read(m_master, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    return out;
}

} // namespace rottest
