/*
 * Gives the link tests two servers on loopback: a real rigctld run as a child process, and a
 * scripted one inside the test. The real one is questioned either through the rigctl program in a
 * shell or over a plain socket. The scripted one does its accepting, reading and answering on one
 * thread, which lives from the end of the constructor to the join in the destructor. The answer
 * callback runs on that thread, so whatever it captures must outlive the fake and bear use from
 * there.
 */
#include "rigctld_peers.h"

#include "../ports/serial_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace qxtest {

RigctldServer::RigctldServer(const TempDir& dir, int port)
    : m_log(dir.file("rigctld.log")), m_port(port), m_process(std::make_unique<ChildProcess>())
{
}

// Defined here because the header only forward-declares ChildProcess, and unique_ptr needs the
// complete type to delete it.
RigctldServer::~RigctldServer() = default;

void RigctldServer::Stop() { m_process->Stop(); }

int freeRigctldPort() { return freeLoopbackPort(); }

bool RigctldServer::Start()
{
    if (!m_process->Start({"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(m_port)}, m_log))
        return false;
    return waitForPeerListening(m_port);
}

std::string RigctldServer::Rigctl(const std::string& arguments) const
{
    // The shell parses this string, so the caller must quote arguments holding spaces or shell
    // characters; 2>&1 puts rigctl's error text in the result too.
    const std::string command = "rigctl -m 2 -r 127.0.0.1:" + std::to_string(m_port) + " " + arguments + " 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char chunk[256];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0)
            out.append(chunk, n);
        ::pclose(p);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string RigctldServer::Raw(const std::string& command) const
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(m_port));
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const std::string line = "+" + command + "\n";
        (void)!::write(fd, line.data(), line.size());
        // The search covers the whole reply so far, so a marker split between two reads is still
        // found. Two seconds of silence or a closed connection returns what has arrived.
        while (reply.find("RPRT ") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                break;
            char chunk[512];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            reply.append(chunk, size_t(n));
        }
    }
    ::close(fd);
    return reply;
}

FakeRigctld::FakeRigctld(Answer answer) : m_answer(std::move(answer))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // As a real server: a connection this fake closes first leaves its port in TIME_WAIT,
    // and without the flag on both sides rigctld, started on that port next, cannot bind
    // it and exits at once.
    const int reuse = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // Port 0, left by the zeroed address, lets the kernel pick a free one, which getsockname reads
    // back.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(m_listen, 4) == 0 &&
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Run(); });
}

FakeRigctld::~FakeRigctld()
{
    // Set before the join, or Run would never end; the listener is closed after it because Run
    // still polls it.
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

void FakeRigctld::Run()
{
    struct Client {
        int fd;
        std::string pending;
    };
    std::vector<Client> clients;
    while (!m_stop) {
        if (m_drop.exchange(false)) {
            for (const Client& c : clients)
                ::close(c.fd);
            clients.clear();
        }
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        // Backwards, so an erase shifts only clients already handled: with three, erasing
        // clients[1] at i = 2 moves the old clients[2], while clients[0] still matches fds[1].
        for (size_t i = clients.size(); i > 0; --i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Client& c = clients[i - 1];
            char chunk[512];
            const ssize_t n = ::read(c.fd, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(c.fd);
                clients.erase(clients.begin() + long(i - 1));
                continue;
            }
            c.pending.append(chunk, size_t(n));
            // TCP keeps no line boundaries: "+f\n+m" answers "+f" and holds "+m" until its newline
            // comes.
            for (size_t end; (end = c.pending.find('\n')) != std::string::npos;) {
                const std::string line = c.pending.substr(0, end);
                c.pending.erase(0, end + 1);
                const std::string reply = m_answer(line);
                if (!reply.empty())
                    (void)!::write(c.fd, reply.data(), reply.size());
            }
        }
        // Accepted after the client loop, since a new client has no entry in fds until the next
        // pass.
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd >= 0) {
                ++m_connections;
                clients.push_back({fd, {}});
            }
        }
    }
    for (const Client& c : clients)
        ::close(c.fd);
}

std::string dummyRigctldReply(const std::string& command, const std::string& frequency, const std::string& mode)
{
    if (command == "+f")
        return "get_freq:\nFrequency: " + frequency + "\nRPRT 0\n";
    if (command == "+m")
        return "get_mode:\nMode: " + mode + "\nPassband: 500\nRPRT 0\n";
    if (command == "+\\dump_caps")
        return "dump_caps:\nCan set Frequency:\tY\nCan get Mode:\tY\nCan set Mode:\tY\nMode list: CW USB LSB\nRPRT 0\n";
    return "unknown:\nRPRT -11\n";
}

} // namespace qxtest
