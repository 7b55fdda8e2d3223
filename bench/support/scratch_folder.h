// Where a benchmark keeps the files it makes. Run by ctest (qx_test_run), in the run's own
// temporary folder ($TMPDIR), which goes with the run however it ends. Run by hand, a fresh
// folder in /dev/shm when there is one, so that the figures leave the disk out unless a
// benchmark wants it in, else in /tmp; the caller removes it.
#pragma once
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace qxbench {

// The folder new scratch folders go into, without a trailing '/': $TMPDIR when set, else
// /tmp (a benchmark that measures the disk, or that must not be in memory).
inline std::string scratchBase()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

// The folder's path, ending with '/'; empty when it could not be made.
inline std::string makeScratchFolder(const std::string& prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp ? std::string(tmp) : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern + '/';
}

} // namespace qxbench
