/*
 * Works out where data, documents, logs and shipped files belong, from the environment, the
 * user-dirs file and the folders on disk. Helpers end folder paths with a slash so a name can be
 * appended directly. An empty documents folder means none is usable, and defaultLogFolder then
 * falls back to the data root. Only createFolderPath changes the disk.
 */
#include "platform/data_folders.h"

#include "platform/atomic_file.h"
#include "platform/install_layout.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
// An empty path comes back as "/", the root, not as empty.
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
    // A relative value is ignored, as the XDG base directory specification asks.
    if (xdg && *xdg == '/')
        return withSlash(xdg);
    return home() + ".local/share/";
}

namespace {
// XDG_DOCUMENTS_DIR="$HOME/Documents" or ="/abs/path" in user-dirs.dirs (a shell fragment
// that only ever holds such lines); empty when the file has none.
std::string documentsFromUserDirs()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file = (config && *config == '/' ? withSlash(config) : home() + ".config/") + "user-dirs.dirs";
    std::ifstream in(file);
    std::string line, found;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // The key must be the first thing after the blanks, so a line commented out with # does
        // not match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        // Trimmed before the quotes are looked at, since the closing quote must be the last
        // character.
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // home() already ends with a slash, so "$HOME/Documents" is cut at 6 to "Documents"; a
        // bare "$HOME" is cut at 5 and leaves the home folder itself.
        if (value.starts_with("$HOME"))
            value = home() + value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
        if (!value.empty() && value.front() == '/')
            found = value; // the last line counts, as when the shell reads the file
    }
    return found;
}
} // namespace

std::string documentsFolder()
{
    std::string folder = documentsFromUserDirs();
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
        if (xdg && *xdg == '/')
            folder = xdg;
        else if (isFolder(home() + "Documents"))
            folder = home() + "Documents";
    }
    if (folder.empty())
        return {};
    folder = withSlash(std::filesystem::path(folder).lexically_normal().string());
    // A documents folder that is the home folder itself counts as none. Both sides are normalised,
    // so "/home/u/." and "/home/u/" compare equal.
    return folder == withSlash(std::filesystem::path(home()).lexically_normal().string()) ? std::string() : folder;
}

bool insideGitWorkTree(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(path, error).lexically_normal();
    while (!folder.empty()) {
        // Any kind of entry counts, because .git is a file in linked work trees and submodules.
        if (std::filesystem::exists(folder / ".git", error))
            return true;
        // The root is its own parent, which ends the climb.
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return false;
}

std::string defaultLogFolder(const std::string& documents, const std::string& dataRoot)
{
    const std::string inData = withSlash(dataRoot) + "logs";
    if (!documents.empty()) {
        const std::string inDocuments = withSlash(documents) + "quoxtera";
        // Documents lose only when they lie in a git work tree and the data folder does not; with
        // both inside one, documents still win.
        if (!insideGitWorkTree(inDocuments) || insideGitWorkTree(inData))
            return inDocuments;
    }
    return inData;
}

std::string programFile()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating null, so the length comes from its result.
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
        // Starting one past the last slash skips a leading one: "/a/b" gives "/a", then the whole
        // path once no slash is left.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || isFolder(partial))
            continue;
        if (::mkdir(partial.c_str(), 0777) == 0)
            syncFolderOf(partial);
        else if (errno != EEXIST)
            return false;
    }
    // EEXIST is accepted above even when the name is a file, so the end result is checked here.
    return isFolder(path);
}

} // namespace platform
