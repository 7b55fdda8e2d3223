#include "app/log_instance_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr size_t kMaxName = 255;
}

std::string CLogInstanceLock::LockName(const std::string& logPath)
{
    std::string name = "QX_" + logPath;
    for (char& c : name)
        if (c == '/')
            c = '_';
    if (name.size() > kMaxName) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "_%016zx", std::hash<std::string>{}(name));
        name = name.substr(0, kMaxName - 17) + hash;
    }
    return name;
}

std::string CLogInstanceLock::LockFolder()
{
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(var);
        if (value && *value && ::access(value, W_OK) == 0) {
            std::string folder = value;
            if (folder.back() != '/')
                folder += '/';
            return folder;
        }
    }
    return "/tmp/";
}

int CLogInstanceLock::Acquire(const std::string& logPath)
{
    Release();
    const std::string path = LockFolder() + LockName(logPath);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? 1 : 0;
    }
    m_fd = fd;
    return 0;
}

void CLogInstanceLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
