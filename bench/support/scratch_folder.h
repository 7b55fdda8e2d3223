// Where a benchmark keeps the files it makes: a fresh folder in /dev/shm when there is
// one, so that the figures leave the disk out unless a benchmark wants it in, else in
// /tmp. The caller removes it.
#pragma once
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace qxbench {

// The folder's path, ending with '/'; empty when it could not be made.
inline std::string makeScratchFolder(const std::string& prefix)
{
    std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern + '/';
}

} // namespace qxbench
