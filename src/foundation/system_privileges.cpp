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

constexpr int CAP_SYS_BOOT_BIT = 22;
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

} // namespace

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

int TOOLS_enableShutdownPrivilege() { return processHas(CAP_SYS_BOOT_BIT) ? 1 : 0; }

int TOOLS_resyncSystemClock()
{
    if (!processHas(CAP_SYS_TIME_BIT))
        return 0;
    char program[] = "/usr/bin/chronyc";
    char step[] = "makestep";
    char* const argv[] = {program, step, nullptr};
    return runProgram(program, argv) ? 1 : 0;
}
