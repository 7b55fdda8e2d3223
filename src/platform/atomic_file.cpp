#include "platform/atomic_file.h"

#include "platform/hook_default.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kBufferSize = 1 << 20;

std::string resolveLink(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

void keepErrno(int& saved) { saved = errno; }

void noDiskStepWatch() {}

platform::DiskStepHook g_diskStepHook = noDiskStepWatch;
} // namespace

namespace platform {
unsigned newFileMode()
{
    // Linux reports the umask in the process status; swapping it with umask() would
    // briefly leave 0 for every thread.
    unsigned mask = 0;
    bool found = false;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
    }
    if (!found) {
        const mode_t m = ::umask(0);
        ::umask(m);
        mask = m;
    }
    return 0666 & ~mask;
}

int makeKeptTemporaryFile(std::string& pattern)
{
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0)
        ::fchmod(fd, mode_t(newFileMode()));
    return fd;
}

void setDiskStepHook(DiskStepHook hook) { HOOK_install(g_diskStepHook, hook, &noDiskStepWatch); }
void diskStep() { g_diskStepHook(); }
} // namespace platform

CAtomicFile::~CAtomicFile()
{
    if (m_file)
        std::fclose(m_file);
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
}

bool CAtomicFile::Open(const std::string& target)
{
    m_target = resolveLink(target);
    std::string pattern = m_target + ".tmpXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    m_temp = pattern;
    // The new file keeps the permissions of the one it replaces, or the usual ones of a
    // newly created file.
    struct stat st {};
    mode_t mode;
    if (::stat(m_target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode = platform::newFileMode();
    }
    ::fchmod(fd, mode);
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, kBufferSize);
    return true;
}

bool CAtomicFile::Write(const void* data, size_t size)
{
    const bool ok = m_file && std::fwrite(data, 1, size, m_file) == size;
    platform::diskStep();
    return ok;
}

bool CAtomicFile::Commit()
{
    if (!m_file)
        return false;
    int saved = 0;
    bool ok = std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
    platform::diskStep();
    if (!ok)
        keepErrno(saved);
    if (std::fclose(m_file) != 0 && ok) {
        ok = false;
        keepErrno(saved);
    }
    m_file = nullptr;
    if (ok && std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        ok = false;
        keepErrno(saved);
    }
    if (ok)
        platform::diskStep();
    if (!ok) {
        errno = saved;
        return false; // the destructor removes the temporary file
    }
    m_temp.clear();
    platform::syncFolderOf(m_target); // the rename itself must survive a power cut too
    return true;
}

namespace platform {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolderOf(const std::string& path)
{
    std::string name = path;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back(); // a folder given with its closing slash: its own parent is synced
    const int dir = ::open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
        diskStep();
    }
}

bool writeFileAtomically(const std::string& path, std::string_view bytes)
{
    int saved = 0;
    {
        CAtomicFile file;
        if (file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit())
            return true;
        saved = errno;
    } // the temporary file goes here; the target was never touched
    errno = saved;
    return false;
}

} // namespace platform
