// qx started as a program of its own for bench_app: a data root with the real cty.dat and
// MASTER.SCP, a realistic log beside it, and a child process (bench_app run again as main
// runs qx, or another program) in that root's environment, offscreen, whose first line on
// standard output says "ready".
#pragma once
#include "log/file/log_file.h"
#include "realistic_log.h"
#include "scratch_folder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qxbench {

// A data root of its own, removed at exit: the real cty.dat and MASTER.SCP in it, the log
// of so many QSOs beside it. With windows, the log opens with those information windows
// (the numbers of the window table), as a new log opens with the default ones. `settings`:
// more of qx.ini, whole sections.
struct StartData {
    std::string folder, log;
    std::vector<std::string> environment;
    explicit StartData(int qsos, const char* windows = nullptr, const std::string& settings = "")
    {
        std::string pattern = qxbench::scratchBase() + "/qx_bench_start_XXXXXX";
        folder = ::mkdtemp(pattern.data());
        const std::string root = folder + "/xdg/Quoxtera/";
        std::filesystem::create_directories(root + "countryFiles");
        std::filesystem::create_directories(root + "databases");
        std::filesystem::create_directories(root + "cfg");
        // CTY.DAT; no beacon server (the public one is not fetched from a benchmark).
        std::ofstream ini(root + "cfg/qx.ini");
        ini << "[DataFiles]\nCtyFile=0\n[NCDXF]\nBaseAddress=\n";
        if (windows)
            ini << "[Options]\nDefaultOpenedChildWnds=" << windows << "\n";
        ini << settings;
        ini.close();
        std::filesystem::copy_file(kCtyDatPath, root + "countryFiles/cty.dat");
        std::filesystem::copy_file(kMasterScpPath, root + "databases/MASTER.SCP");
        log = folder + "/CQWW" + std::to_string(qsos) + ".qx4";
        writeRealisticLog(log, qsos);
        if (windows) {
            tagLOG_HEADER header = realisticHeader();
            header.byCreateDefaultWindows = 1;
            LOG_saveHeader(&header, log.c_str());
        }
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0 && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
                environment.push_back(*e);
        environment.push_back("XDG_DATA_HOME=" + folder + "/xdg");
        environment.push_back("XDG_RUNTIME_DIR=" + folder);
        environment.push_back("QT_QPA_PLATFORM=offscreen");
    }
    ~StartData()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// A running child, killed when this goes.
class Child {
public:
    // arguments[0] is the program; "/proc/self/exe" runs this benchmark again.
    Child(const StartData& data, const std::vector<std::string>& arguments)
    {
        std::vector<char*> envp, argv;
        for (const std::string& e : data.environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::execve(argv[0], argv.data(), envp.data());
            std::_Exit(127);
        }
        ::close(fds[1]);
        m_out = fds[0];
    }
    ~Child()
    {
        if (m_out >= 0)
            ::close(m_out);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }

    // True once the child's first line says "ready"; false after a minute without it (a
    // message box, a failed open) or when it ended.
    bool waitReady()
    {
        std::string line;
        return readLine(line, 60000) && line.rfind("ready", 0) == 0;
    }

    // The child's next line on standard output (without its end); false when none came
    // within ms or the child ended.
    bool readLine(std::string& line, int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        size_t end;
        while ((end = m_buffer.find('\n')) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{m_out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                return false;
            char buffer[256];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_buffer.append(buffer, size_t(n));
        }
        line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return true;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

} // namespace qxbench
