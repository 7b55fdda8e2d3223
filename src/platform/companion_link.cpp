#include "platform/companion_link.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kQuitRequest[] = "QUIT\n";
// How long the program waits for a connected client's request before taking it as a probe.
constexpr int kRequestWaitMs = 200;

bool socketAddress(const char* program, sockaddr_un& address)
{
    const std::string path = companionSocketPath(program);
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected client socket, or -1.
int connectTo(const char* program)
{
    sockaddr_un address;
    if (!socketAddress(program, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string companionSocketPath(const char* program)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/" + program + ".socket";
    return "/tmp/" + std::string(program) + "-" + std::to_string(::getuid()) + ".socket";
}

bool companionIsRunning(const char* program)
{
    const int fd = connectTo(program);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool companionRequestQuit(const char* program)
{
    const int fd = connectTo(program);
    if (fd < 0)
        return false;
    const ssize_t sent = ::send(fd, kQuitRequest, sizeof kQuitRequest - 1, MSG_NOSIGNAL);
    ::close(fd);
    return sent == ssize_t(sizeof kQuitRequest - 1);
}

int companionListen(const char* program)
{
    sockaddr_un address;
    if (!socketAddress(program, address))
        return -1;
    if (companionIsRunning(program))
        return -1;
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool companionTakeRequests(int listenFd)
{
    bool quit = false;
    for (;;) {
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            break;
        char request[16] = {};
        size_t got = 0;
        pollfd p{client, POLLIN, 0};
        // A probe connects and closes at once; a quit request is one short line.
        while (got < sizeof request - 1 && ::poll(&p, 1, kRequestWaitMs) > 0) {
            const ssize_t n = ::recv(client, request + got, sizeof request - 1 - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
            if (std::memchr(request, '\n', got))
                break;
        }
        ::close(client);
        if (std::strcmp(request, kQuitRequest) == 0)
            quit = true;
    }
    return quit;
}

void companionStopListening(int listenFd, const char* program)
{
    if (listenFd < 0)
        return;
    ::close(listenFd);
    sockaddr_un address;
    if (socketAddress(program, address))
        ::unlink(address.sun_path);
}

} // namespace platform
