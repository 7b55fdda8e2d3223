#include "platform/data_folders.h"

#include "platform/atomic_file.h"
#include "platform/install_layout.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string home()
{
    const char* h = std::getenv("HOME");
    return withSlash(h && *h ? h : "/tmp");
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

std::string applicationDataBase()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return withSlash(xdg);
    return home() + ".local/share/";
}

std::string documentsFolder()
{
    const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
    if (xdg && *xdg == '/')
        return withSlash(xdg);
    if (isFolder(home() + "Documents"))
        return home() + "Documents/";
    return home();
}

std::string programFile()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, size_t(n));
}

std::string shippedFilesFolder(const std::string& programFolder)
{
    const std::string built = withSlash(programFolder) + "docs/";
    if (isFolder(built))
        return built;
    const std::filesystem::path installed = std::filesystem::path(withSlash(programFolder) + QX_SHIPPED_FROM_PROGRAM);
    return withSlash(installed.lexically_normal().string());
}

bool createFolderPath(const std::string& path)
{
    if (path.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || isFolder(partial))
            continue;
        if (::mkdir(partial.c_str(), 0777) == 0)
            syncFolderOf(partial);
        else if (errno != EEXIST)
            return false;
    }
    return isFolder(path);
}

} // namespace platform
