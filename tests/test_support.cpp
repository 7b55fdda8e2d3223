#include "test_support.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qxtest {

namespace {
// The program downloads from public servers by default (the beacon status at every log
// opening, the master files on request): in a test every address but loopback goes to a
// proxy on a closed loopback port, so nothing leaves the machine whatever a test opens.
// The downloader itself never takes a proxy for loopback.
const bool g_downloadsStayOnLoopback = [] {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(name, "http://127.0.0.1:9", 1);
    for (const char* name : {"no_proxy", "NO_PROXY"})
        ::setenv(name, "localhost,127.0.0.0/8,::1", 1);
    // The value only gives the initializer something to return; the lambda runs for its side
    // effect.
    return true;
}();
} // namespace

SmallDisk::SmallDisk(const std::string& at, const char* options) : folder(at)
{
    std::filesystem::create_directories(at);
    // A refused mount is reported by the emptied name, which also tells the destructor there is
    // nothing to unmount.
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0)
        folder.clear();
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount out of the tree even while files on it are still open.
    if (!folder.empty())
        ::umount2(folder.c_str(), MNT_DETACH);
}

bool SmallDisk::readOnly(bool on) const
{
    return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0), nullptr) == 0;
}

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so the pattern must be a writable string; TMPDIR=/var/t
    // gives /var/t/qxtest-, six characters, then the slash added below.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qxtest-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern + "/";
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

MessageBoxRecorder::MessageBoxRecorder()
{
    // The handler captures this, so nested recorders must end in reverse order for the right
    // handler to return.
    m_previous = platform::setMessageBoxHandler([this](const std::string& text, const std::string& caption, unsigned flags) {
        boxes.push_back({text, caption, flags});
        if (answers.empty())
            return platform::defaultButton(flags);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    platform::setMessageBoxHandler(std::move(m_previous));
}

int freeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    // Port 0 lets the kernel choose, and getsockname reads the choice back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    // The socket is already closed, so the port is not reserved: bind it soon.
    return port;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void expectGoldenFile(const std::string& written, const std::string& name)
{
    const std::string golden = std::string(QX_TEST_DATA) + "/output/" + name;
    const std::string bytes = readFile(written);
    // Presence alone counts, even with an empty value.
    if (std::getenv("QX_UPDATE_GOLDEN")) {
        writeFile(golden, bytes);
        return;
    }
    EXPECT_EQ(bytes, readFile(golden)) << name;
}

std::string pictureFolder(const char* built)
{
    const char* chosen = std::getenv("QX_TEST_PICTURES");
    // An empty variable counts as unset.
    return chosen && *chosen ? chosen : built;
}

} // namespace qxtest
