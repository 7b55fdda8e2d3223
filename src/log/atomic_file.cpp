/*
 * Replaces a file in one step by way of a temporary one. Open, Write and Commit run in that order,
 * and the destructor removes a temporary file whose name is still held.
 */
#include "log/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

CAtomicFile::~CAtomicFile()
{
    if (m_file)
        std::fclose(m_file);
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
}

bool CAtomicFile::Open(const std::string& target)
{
    m_target = target;
    std::string pattern = target + ".tmpXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // Kept only once the file exists, so a failed mkstemp leaves the destructor nothing to unlink.
    m_temp = pattern;
    // The new file keeps the permissions of the one it replaces, or the usual ones of a
    // newly created file.
    struct stat st {};
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, hence the second call; a mask of 022 gives
        // 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        // close may overwrite the errno that the caller is to see.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    return true;
}

bool CAtomicFile::Write(const void* data, size_t size)
{
    return m_file && std::fwrite(data, 1, size, m_file) == size;
}

bool CAtomicFile::Commit()
{
    if (!m_file)
        return false;
    if (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0) {
        const int saved = errno;
        std::fclose(m_file);
        m_file = nullptr;
        errno = saved;
        return false;
    }
    if (std::fclose(m_file) != 0) {
        m_file = nullptr;
        return false;
    }
    m_file = nullptr;
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return false;
    // An empty name tells the destructor that nothing is left to remove.
    m_temp.clear();
    return true;
}
