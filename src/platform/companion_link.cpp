/*
 * Carries presence checks and quit requests between programs over a Unix socket, and starts
 * programs detached. Both sides derive the same socket path from the program name, so that name is
 * all they must agree on. A listener calls companionListen once, companionTakeRequests repeatedly
 * to drain waiting connections, and companionStopListening at the end. Starting is separate:
 * companionStart adds one environment variable and leaves the work to startDetached.
 */
#include "platform/companion_link.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

namespace {

constexpr char kQuitRequest[] = "QUIT\n";
// How long the program waits for a connected client's request before taking it as a probe.
constexpr int kRequestWaitMs = 200;

bool socketAddress(const char* program, sockaddr_un& address)
{
    const std::string path = companionSocketPath(program);
    // The terminating null must fit as well: with Linux's 108-byte sun_path, 107 characters pass
    // and 108 are refused. A shortened path would name another socket.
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
    // The user id keeps the sockets of different users apart in the shared /tmp.
    return "/tmp/" + std::string(program) + "-" + std::to_string(::getuid()) + ".socket";
}

// The connection succeeds once the kernel queues it, even before the program accepts it. The
// listener later reads end of file and takes it as a probe.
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
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // this process. Success means the five bytes were queued, not that the program has acted on
    // them.
    const ssize_t sent = ::send(fd, kQuitRequest, sizeof kQuitRequest - 1, MSG_NOSIGNAL);
    ::close(fd);
    return sent == ssize_t(sizeof kQuitRequest - 1);
}

bool companionStart(const std::string& programFile)
{
    char minimized[64];
    std::snprintf(minimized, sizeof minimized, "%s=1", COMPANION_START_MINIMIZED_ENV);
    return startDetached({programFile}, std::string(), minimized);
}

bool startDetached(const std::vector<std::string>& arguments, const std::string& workingFolder, const char* extraEnv)
{
    if (arguments.empty() || arguments[0].empty())
        return false;
    // Everything the children need is made before the fork: after it only calls that are
    // safe in a copy of a threaded process run.
    std::vector<char*> env;
    const char* equals = extraEnv ? std::strchr(extraEnv, '=') : nullptr;
    const size_t nameLength = equals ? size_t(equals - extraEnv) : 0;
    // Drops an inherited entry of the same name, so the added one is the only one. For
    // "QX_START_MINIMIZED=1" the name length is 18: an entry "QX_START_MINIMIZED=0" goes, while a
    // longer name has another character at index 18 and stays.
    for (char** e = environ; e && *e; ++e)
        if (!equals || std::strncmp(*e, extraEnv, nameLength) != 0 || (*e)[nameLength] != '=')
            env.push_back(*e);
    if (equals)
        env.push_back(const_cast<char*>(extraEnv));
    env.push_back(nullptr);
    // execve wants pointers to writable strings, so they are taken from a copy that is complete
    // and no longer grows.
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();
    // The grandchild reports a failed exec through the pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    // Forking twice leaves the started program an orphan that this process never has to reap. It
    // is also no session leader, so it does not pick up a controlling terminal.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            // The logger's files and sockets (its log lock among them) must not live on
            // in the started program.
            ::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
            // The descriptors were marked close-on-exec rather than closed, so the report pipe
            // still works if chdir or execve fails.
            if (!folder || ::chdir(folder) == 0)
                ::execve(argv[0], argv.data(), env.data());
            // Saved first, because write may change errno.
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    // Ends with 0 bytes once every write end is closed, which is why the parent closed its own
    // above; a failed start delivers an int instead.
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // The exit status is needed too: when the second fork fails, the pipe also ends with 0 bytes.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

int companionListen(const char* program)
{
    sockaddr_un address;
    if (!socketAddress(program, address))
        return -1;
    // Checked before the unlink, which would otherwise cut a running instance off from its
    // clients.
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
        // The listening socket is non-blocking, so this fails once the queue is empty and ends the
        // loop.
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            break;
        // Zeroed and filled to at most 15 bytes, so strcmp below finds a terminator.
        char request[16] = {};
        size_t got = 0;
        pollfd p{client, POLLIN, 0};
        // A probe connects and closes at once; a quit request is one short line.
        while (got < sizeof request - 1 && ::poll(&p, 1, kRequestWaitMs) > 0) {
            const ssize_t n = ::recv(client, request + got, sizeof request - 1 - got, 0);
            if (n <= 0)
                break;
            // A stream may deliver the line in pieces, say "QU" and then "IT\n"; each piece gets
            // its own wait.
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
    // A negative descriptor means this process never listened, so the socket file may belong to
    // another instance and is left alone.
    if (listenFd < 0)
        return;
    ::close(listenFd);
    sockaddr_un address;
    if (socketAddress(program, address))
        ::unlink(address.sun_path);
}

} // namespace platform
