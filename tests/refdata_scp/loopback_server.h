// Python HTTP servers on 127.0.0.1 for the download tests: the standard file server
// over a folder, and the test's own server for answers the file server cannot give.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// A python HTTP server on 127.0.0.1 with a port of the system's choice, stopped with the
// object. The port is read from the first line the server prints.
class LoopbackServer {
public:
    LoopbackServer(std::vector<std::string> args, const std::regex& portLine)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            if (int null = ::open("/dev/null", O_WRONLY); null >= 0)
                ::dup2(null, 2); // the servers' request log
            ::close(out[0]);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        char line[512];
        std::smatch m;
        while (f && std::fgets(line, sizeof line, f)) {
            const std::string text = line;
            if (std::regex_search(text, m, portLine)) {
                m_port = std::stoi(m[1]);
                break;
            }
        }
        m_out = f;
    }
    ~LoopbackServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path; }
    int port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    FILE* m_out = nullptr;
};

inline std::unique_ptr<LoopbackServer> fileServer(const std::string& folder)
{
    return std::make_unique<LoopbackServer>(
        std::vector<std::string>{"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder, "0"},
        std::regex("port (\\d+)"));
}

inline std::unique_ptr<LoopbackServer> ownServer()
{
    return std::make_unique<LoopbackServer>(
        std::vector<std::string>{"python3", "-u", QX_SCP_TEST_DIR "/http_test_server.py"}, std::regex("PORT (\\d+)"));
}


