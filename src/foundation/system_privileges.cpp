#include "foundation/system_privileges.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int CAP_SYS_TIME_BIT = 25;

bool processHas(int capability)
{
    std::ifstream in("/proc/self/status");
    std::stringstream text;
    text << in.rdbuf();
    return TOOLS_hasCapability(text.str().c_str(), capability) != 0;
}

// Runs a program by its full path, no shell between; true when it exits with 0.
bool runProgram(const char* path, char* const argv[])
{
    if (access(path, X_OK) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execv(path, argv);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a program by its full path and keeps what it writes on its standard output (at
// most a few kilobytes); true when it exits with 0.
bool runProgramOutput(const char* path, char* const argv[], std::string& output)
{
    if (access(path, X_OK) != 0)
        return false;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(path, argv);
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[512];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) {
            if (output.size() < 4096)
                output.append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int TOOLS_parseCanRebootAnswer(const char* answer)
{
    if (!answer)
        return 0;
    // busctl prints the one string of the reply as: s "yes"
    const char* open = std::strchr(answer, '"');
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!close)
        return 0;
    const std::string word(open + 1, close);
    return word == "yes" || word == "challenge" ? 1 : 0;
}

int TOOLS_hasCapability(const char* statusText, int capability)
{
    if (!statusText || capability < 0 || capability > 63)
        return 0;
    const char* line = std::strstr(statusText, "CapEff:");
    if (!line)
        return 0;
    const uint64_t mask = std::strtoull(line + 7, nullptr, 16);
    return (mask >> capability) & 1 ? 1 : 0;
}

int TOOLS_enableShutdownPrivilege()
{
    // The restart itself goes through systemd's login manager (systemctl reboot), which
    // lets a desktop user restart the machine without any capability of the process: its
    // own answer to CanReboot is the one that counts. No answer (no system bus, no logind)
    // is a refusal.
    char program[] = "/usr/bin/busctl";
    char system[] = "--system";
    char timeout[] = "--timeout=3";
    char call[] = "call";
    char service[] = "org.freedesktop.login1";
    char object[] = "/org/freedesktop/login1";
    char interface[] = "org.freedesktop.login1.Manager";
    char method[] = "CanReboot";
    char* const argv[] = {program, system, timeout, call, service, object, interface, method, nullptr};
    std::string answer;
    if (!runProgramOutput(program, argv, answer))
        return 0;
    return TOOLS_parseCanRebootAnswer(answer.c_str());
}

int TOOLS_resyncSystemClock()
{
    if (!processHas(CAP_SYS_TIME_BIT))
        return 0;
    char program[] = "/usr/bin/chronyc";
    char step[] = "makestep";
    char* const argv[] = {program, step, nullptr};
    return runProgram(program, argv) ? 1 : 0;
}
