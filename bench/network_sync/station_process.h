// A station of the shared log as a process of its own (qx_sync_station, QX_SYNC_STATION)
// and its command pipes, for the benchmarks that run several stations: started on a data
// root and a log as qx is, asked one command a line, each answered with one line.
#pragma once
#include <chrono>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts a station as a child process and talks to it over two pipes, one command line out and one
// answer line back. Start must succeed before Ask; Stop, also run by the destructor, ends the
// child and closes the pipes. Bytes read past an answer's newline stay buffered for the next read.
// Apart from that, parseLog turns a LOG answer into numbers and kernelDrops reads the kernel's UDP
// table.
extern char** environ;

namespace qxbench {

constexpr auto kReplyLimit = std::chrono::seconds(10);

// A station process and its command pipes.
class StationProcess {
public:
    StationProcess() = default;
    // The process id and descriptors have one owner: a copy's destructor would stop the same child
    // and close the same descriptors again.
    StationProcess(const StationProcess&) = delete;
    StationProcess& operator=(const StationProcess&) = delete;
    ~StationProcess() { Stop(); }

    bool Start(const std::string& root, const std::string& log)
    {
        int toChild[2], fromChild[2];
        // Close-on-exec keeps the parent's pipe ends out of the child, which would otherwise hold
        // its own stdin open and never see end of file. The dup2 copies made below lose the flag.
        if (::pipe2(toChild, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(fromChild, O_CLOEXEC) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const std::string program = QX_SYNC_STATION;
        // argv points into these strings, so they must outlive the spawn call.
        std::vector<std::string> args = {program, "-a", root, log};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        // The parent's pipe ends stay in the members on this path too; Stop closes them.
        if (rc != 0) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    // The next line the station says, or empty after the limit.
    std::string ReadLine(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            // The buffer is searched before the deadline is checked, so a line already received is
            // returned even with a zero limit. After reading "A\nB\nC", two calls give A and B,
            // and C waits for its newline.
            const size_t newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_out < 0)
                return {};
            pollfd p{m_out, POLLIN, 0};
            // A timeout or an interrupting signal goes round again, and the deadline above
            // decides.
            if (::poll(&p, 1, int(left.count())) <= 0)
                continue;
            char chunk[65536];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, size_t(n));
        }
    }

    // Answers are matched to commands by order alone. An empty result can mean a failed write, a
    // closed pipe or no line in time.
    std::string Ask(const std::string& command, std::chrono::milliseconds limit = kReplyLimit)
    {
        const std::string line = command + "\n";
        if (m_in < 0 || ::write(m_in, line.data(), line.size()) != ssize_t(line.size()))
            return {};
        return ReadLine(limit);
    }

    void Stop()
    {
        if (m_pid > 0) {
            Ask("QUIT", std::chrono::seconds(5));
            int status = 0;
            // Up to 50 waits of 100 ms, about 5 s, before the kill. Once the child is reaped, the
            // next waitpid returns -1, not 0, so the kill is skipped.
            for (int i = 0; i < 50 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (::waitpid(m_pid, &status, WNOHANG) == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
            m_pid = -1;
        }
        for (int* fd : {&m_in, &m_out})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_buffer;
};

// The answer to LOG.
struct LogReport {
    // Stays -1 when the answer does not begin with LOG.
    int qsos = -1, twice = 0, boxes = 0;
    std::string digest;
    int64_t lastChangeNs = 0;
};

inline LogReport parseLog(const std::string& line)
{
    LogReport r;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "LOG")
        in >> r.qsos >> r.twice >> r.digest >> r.lastChangeNs >> r.boxes;
    return r;
}

// The datagrams the kernel dropped on sockets bound to these ports (receive queues full).
inline int64_t kernelDrops(const std::vector<int>& ports)
{
    std::ifstream in("/proc/net/udp");
    std::string line;
    // Skips the column headings.
    std::getline(in, line);
    int64_t drops = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote;
        fields >> slot >> local >> remote;
        const size_t colon = local.find(':');
        if (colon == std::string::npos)
            continue;
        // The kernel prints the port in hexadecimal: 0100007F:3039 is port 12345.
        const int port = int(std::strtol(local.c_str() + colon + 1, nullptr, 16));
        if (std::find(ports.begin(), ports.end(), port) == ports.end())
            continue;
        // The drop count is the last column, so the ones between need no counting. It accumulates
        // over a socket's life.
        std::string field, last;
        while (fields >> field)
            last = field;
        drops += std::atoll(last.c_str());
    }
    return drops;
}

} // namespace qxbench
