// A Kenwood transceiver for the benchmarks: a socat pseudo-terminal pair (the program opens
// one end) with a small scripted rig on the other that answers "IF;", "FA;" and "FB;" at
// once from its VFO A frequency, which the benchmark may move. Also the spawned helper
// programs (socat, rigctld) such a benchmark runs, with their output in a file.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qxbench {

// A child process with its output in a file; stopped (SIGTERM, waited) with the object.
class Spawned {
public:
    Spawned(const std::vector<std::string>& argv, const std::string& log)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Spawned()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;
    bool ok() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

inline std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// socat's pseudo-terminal pair, its log in `folder`: ends()[0] for the program, ends()[1]
// for the rig; empty ends when socat did not come up within 5 s.
class PtyPair {
public:
    explicit PtyPair(const std::string& folder)
        : m_log(folder + "/socat.log"), m_socat({"socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"}, m_log)
    {
        const std::regex pty("PTY is (/dev/pts/[0-9]+)");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_socat.ok() && std::chrono::steady_clock::now() < end) {
            const std::string text = readText(m_log);
            std::vector<std::string> found;
            for (std::sregex_iterator it(text.begin(), text.end(), pty), stop; it != stop; ++it)
                found.push_back((*it)[1]);
            if (found.size() >= 2 && text.find("starting data transfer loop") != std::string::npos) {
                m_ends = found;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool ok() const { return m_ends.size() >= 2; }
    const std::vector<std::string>& ends() const { return m_ends; }

private:
    std::string m_log;
    Spawned m_socat;
    std::vector<std::string> m_ends;
};

class KenwoodRig {
public:
    using Clock = std::chrono::steady_clock;

    explicit KenwoodRig(const std::string& device)
    {
        m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return;
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
        m_thread = std::thread([this] { Run(); });
    }
    ~KenwoodRig()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    KenwoodRig(const KenwoodRig&) = delete;
    KenwoodRig& operator=(const KenwoodRig&) = delete;
    bool ok() const { return m_fd >= 0; }
    Clock::time_point Tune(uint32_t hz)
    {
        m_hz = hz;
        return Clock::now();
    }
    // The driver's status requests so far, and the mean time between two of them, in ms.
    int64_t Requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    double RequestInterval()
    {
        std::lock_guard lock(m_mutex);
        return m_requests > 1 ? std::chrono::duration<double, std::milli>(m_lastRequest - m_firstRequest).count() /
                                    double(m_requests - 1)
                              : 0;
    }

private:
    void Run()
    {
        std::string pending;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char chunk[256];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                continue;
            pending.append(chunk, size_t(n));
            for (size_t end; (end = pending.find(';')) != std::string::npos;) {
                const std::string command = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                char answer[64] = "";
                if (command == "IF;") {
                    CountRequest();
                    std::snprintf(answer, sizeof answer, "IF%011u     %s%c00000%c%c0%c0000;", unsigned(m_hz.load()), "+0000",
                                  '0', '3', '0', '0');
                } else if (command == "FA;")
                    std::snprintf(answer, sizeof answer, "FA%011u;", unsigned(m_hz.load()));
                else if (command == "FB;")
                    std::snprintf(answer, sizeof answer, "FB%011u;", 14100000u);
                if (*answer)
                    (void)!::write(m_fd, answer, std::strlen(answer));
            }
        }
    }

    void CountRequest()
    {
        std::lock_guard lock(m_mutex);
        m_lastRequest = Clock::now();
        if (m_requests++ == 0)
            m_firstRequest = m_lastRequest;
    }

    int m_fd = -1;
    std::mutex m_mutex;
    int64_t m_requests = 0;
    Clock::time_point m_firstRequest, m_lastRequest;
    std::atomic<uint32_t> m_hz{14025000};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace qxbench
