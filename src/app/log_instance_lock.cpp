#include "app/log_instance_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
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
    // The holder removes the file when it lets go: a program that opened the file just
    // before may then lock a file no name leads to any more. A lock counts only while the
    // name still leads to the file locked; otherwise the name is opened again.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return 0;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? 1 : 0;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            m_fd = fd;
            return 0;
        }
        ::close(fd);
    }
    return 0;
}

void CLogInstanceLock::Release()
{
    if (m_fd >= 0) {
        // The file goes with the lock, removed while still held so that nobody locks it
        // between the two steps: a folder such as /tmp that nobody empties keeps no file per
        // log. The kernel names the file the lock holds.
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(m_fd);
        const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
        if (n > 0) {
            path[n] = '\0';
            ::unlink(path);
        }
        ::close(m_fd);
        m_fd = -1;
    }
}
