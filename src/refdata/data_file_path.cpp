/*
 * Looks up a data file by its exact path first, then by scanning the folder for a name that
 * differs only in case. Files that are only read fall back to one installed folder, shared by the
 * whole program, when the caller's folder has no copy.
 */
#include "refdata/data_file_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {
bool isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
} // namespace

std::string REFDATA_findFile(const std::string& folder, const std::string& name)
{
    std::string exact = folder + name;
    if (isFile(exact))
        return exact;
    // opendir rejects an empty path, so an empty folder is scanned as ".", while the joined paths
    // stay relative.
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        std::string found;
        while (dirent* entry = ::readdir(dir)) {
            if (::strcasecmp(entry->d_name, name.c_str()) == 0 && isFile(folder + entry->d_name)) {
                found = folder + entry->d_name;
                break;
            }
        }
        ::closedir(dir);
        if (!found.empty())
            return found;
    }
    return exact;
}

bool REFDATA_fileExists(const std::string& folder, const std::string& name)
{
    return isFile(REFDATA_findFile(folder, name));
}

namespace {
std::string& installedFolder()
{
    static std::string folder = "/usr/share/hamradio-files/";
    return folder;
}
} // namespace

std::string REFDATA_installedFolder() { return installedFolder(); }

void REFDATA_setInstalledFolder(const std::string& folder)
{
    // An empty text stays empty, which turns the fallback off; adding a slash would make it the
    // root folder.
    installedFolder() = folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

std::string REFDATA_findReadableFile(const std::string& folder, const std::string& name)
{
    const std::string own = REFDATA_findFile(folder, name);
    // The look-up returns a path even when nothing matched, hence this second test.
    if (isFile(own) || installedFolder().empty())
        return own;
    const std::string installed = REFDATA_findFile(installedFolder(), name);
    return isFile(installed) ? installed : own;
}

bool REFDATA_readableFileExists(const std::string& folder, const std::string& name)
{
    return isFile(REFDATA_findReadableFile(folder, name));
}

bool REFDATA_isInstalledFile(const std::string& path)
{
    const std::string& folder = installedFolder();
    // The folder's final slash keeps "/usr/share/hamradio-files-old/x" from matching.
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}
