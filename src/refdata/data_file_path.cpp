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
