/*
 * Splits paths, checks names, creates folders, copies and backs up files, and reads the release
 * mark of data files. The path functions work on the text alone, while the others go to the disk
 * and mostly report failure through their result. Folder creation handles one level at a time
 * through a shared helper that syncs the parent, so callers walk a path from its top down. A
 * backup reads the source into memory, replaces the target in one step, and shows a message if
 * that fails.
 */
#include "foundation/file_utils.h"

#include "foundation/band_utils.h"
#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <glob.h>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A new folder's name is durable only once its parent is synced: files written into it
// afterwards (a backup the user is told is complete) would otherwise vanish with it in a
// power cut.
void createFolder(const std::string& path)
{
    // Only one level is made, so the parent must exist already. A failure is not reported here,
    // which is why TOOLS_makePath tests the folder afterwards.
    if (!path.empty() && !isFolder(path) && ::mkdir(path.c_str(), 0777) == 0)
        platform::syncFolderOf(path);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "# RELEASE dddd.dd.dd.dd" anywhere in the line, the tag in any case when asked: the 13
// characters of the release.
bool findRelease(const std::string& line, std::string& release, bool tagInAnyCase)
{
    static const char kTag[] = "# RELEASE ";
    // Only this copy is made upper case. Its length stays the same, so a position found in it also
    // fits the original line, from which the release is taken.
    std::string searched = line;
    if (tagInAnyCase)
        std::transform(searched.begin(), searched.end(), searched.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    // A tag followed by something of another shape does not end the search, as a later tag in the
    // same line may still match.
    for (size_t at = searched.find(kTag); at != std::string::npos; at = searched.find(kTag, at + 1)) {
        const std::string candidate = line.substr(at + sizeof kTag - 1, 13);
        static const char kShape[] = "dddd.dd.dd.dd";
        bool ok = candidate.size() == 13;
        for (size_t i = 0; ok && i < 13; ++i)
            ok = kShape[i] == 'd' ? isDigit(candidate[i]) : candidate[i] == '.';
        if (ok) {
            release = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

void TOOLS_getFileName(const std::string& path, std::string& out)
{
    const size_t slash = path.rfind('/');
    out = slash == std::string::npos ? path : path.substr(slash + 1);
}

void TOOLS_getFolder(const std::string& path, std::string& out)
{
    const size_t slash = path.rfind('/');
    // Without a slash the whole path comes back, not an empty folder. For a file directly below
    // the root, such as "/x", the folder is empty.
    out = slash == std::string::npos ? path : path.substr(0, slash);
}

void TOOLS_splitPath(const std::string& path, std::string& folder, std::string& fileName)
{
    TOOLS_getFolder(path, folder);
    TOOLS_getFileName(path, fileName);
}

void TOOLS_truncateExtension(std::string& text)
{
    const size_t dot = text.rfind('.');
    // The dot itself stays: "contest.log" becomes "contest.", ready for a new extension to be
    // appended. A dot at position 0 is not taken for the start of an extension.
    if (dot != std::string::npos && dot > 0)
        text.erase(dot + 1);
}

int TOOLS_hasLogExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && dot > 0 && strcasecmp(path.c_str() + dot + 1, "log") == 0;
}

int TOOLS_fileExists(const std::string& path)
{
    glob_t found {};
    // The path is taken as a pattern, so "*.log" asks whether at least one such file exists. A
    // folder that matches counts too.
    const int result = ::glob(path.c_str(), GLOB_NOSORT, nullptr, &found);
    const bool any = result == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any ? 1 : 0;
}

int TOOLS_isDirectory(const std::string& path, int takeFolder)
{
    std::string target = path;
    if (takeFolder)
        TOOLS_getFolder(path, target);
    // An empty path and one ending in a slash are answered with 0 without asking the disk, so
    // callers pass the folder without its trailing slash.
    if (target.empty() || target.back() == '/')
        return 0;
    return isFolder(target) ? 1 : 0;
}

int32_t TOOLS_getFileSize(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    struct stat st {};
    const int32_t size = ::fstat(::fileno(f), &st) == 0 ? int32_t(st.st_size) : -1;
    std::fclose(f);
    return size;
}

void TOOLS_createFileIfMissing(const std::string& path)
{
    // Append mode creates a missing file and leaves the content of an existing one alone, where
    // "w" would empty it.
    if (FILE* f = std::fopen(path.c_str(), "ab"))
        std::fclose(f);
}

void TOOLS_createDirectoryPath(const std::string& path)
{
    // The search starts at 1 to pass over a leading slash. What follows the last slash is not
    // created: "/a/b/c.txt" makes /a and /a/b, and a folder meant to be included needs a slash at
    // its end.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        createFolder(path.substr(0, slash));
}

bool TOOLS_makePath(const std::string& path, bool lastIsFile)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/' || path[i] == '\\')
            createFolder(path.substr(0, i));
    if (lastIsFile) {
        const size_t last = path.find_last_of("/\\");
        // The result tells whether the folder is there now, whether it was just made or existed
        // before. A bare file name needs no folder and succeeds.
        return last == std::string::npos || isFolder(last == 0 ? "/" : path.substr(0, last));
    }
    createFolder(path);
    return isFolder(path);
}

void TOOLS_copyFileRange(const std::string& source, const std::string& destination, long offset, long count)
{
    FILE* in = std::fopen(source.c_str(), "rb");
    if (!in)
        return;
    // The destination is emptied only after the source has been opened, so a missing source leaves
    // it as it was.
    FILE* out = std::fopen(destination.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return;
    }
    std::fseek(in, offset, SEEK_SET);
    char piece[1024];
    while (count > 0) {
        // A count of 2500 is copied as 1024, 1024 and 452 bytes. If the source ends earlier, the
        // copy simply ends there.
        const size_t wanted = size_t(std::min<long>(count, long(sizeof piece)));
        const size_t got = std::fread(piece, 1, wanted, in);
        if (got == 0)
            break;
        std::fwrite(piece, 1, got, out);
        count -= long(got);
    }
    std::fclose(out);
    std::fclose(in);
}

std::string TOOLS_getBackupPath(const std::string& file)
{
    // Only the file name's own extension goes: a dot in a folder name is part of the folder.
    const size_t slash = file.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = file.rfind('.');
    // In "/a.b/log" the last dot is at 2 and the name starts at 5, so the result is
    // "/a.b/log.BAK". A name that begins with its only dot also keeps everything and gets the
    // ending appended.
    if (dot == std::string::npos || dot <= nameStart)
        return file + ".BAK";
    return file.substr(0, dot) + ".BAK";
}

bool TOOLS_copyFileToBackup(const std::string& file, const char* backup, bool keepExtension)
{
    std::string target;
    if (backup && *backup)
        target = backup;
    else
        target = keepExtension ? file + ".BAK" : TOOLS_getBackupPath(file);
    std::ifstream in(file, std::ios::binary);
    bool ok = bool(in);
    std::ostringstream bytes;
    if (ok) {
        // An empty source sets the fail bit of bytes, not of in, so an empty file is still backed
        // up, as an empty file.
        bytes << in.rdbuf();
        ok = !in.bad();
        if (!ok)
            errno = EIO;
    }
    // The backup is replaced whole: a failed copy never leaves half a backup behind.
    ok = ok && platform::writeFileAtomically(target, bytes.str());
    if (!ok) {
        const CLastError error;
        error.Show("[TOOLS_copyFileToBackup]\nProblem making backup file, cause:", file.c_str());
    }
    return ok;
}

// Returns 0 for an acceptable name, -1 for one that is null, empty or 256 bytes and longer, the
// character's own code for a refused ASCII character, and a negative code for a device name.
int TOOLS_checkFileName(const char* name)
{
    if (!name || !*name || std::strlen(name) >= 256)
        return -1;
    bool onlyDots = true;
    for (const char* p = name; *p; ++p) {
        if (*p == '.')
            continue;
        onlyDots = false;
        const unsigned char c = (unsigned char)*p;
        if (c < 32 || c >= 128 || std::strchr("\"*/:<>?\\|", c))
            return int((signed char)c);
    }
    if (onlyDots)
        return '.';
    if (name[0] == '.')
        return 0;
    std::string base = name;
    // Device names are compared up to the first dot, since Windows reserves them with an extension
    // too: "con.txt" gives -4.
    base = base.substr(0, base.find('.'));
    static const struct {
        const char* name;
        int code;
    } kDevices[] = {{"AUX", -3}, {"CON", -4}, {"NUL", -5}, {"PRN", -6}, {"CLOCK$", -2}};
    for (const auto& device : kDevices)
        if (strcasecmp(base.c_str(), device.name) == 0)
            return device.code;
    // The digit is folded into the code: COM1 gives 42 - 49 = -7 and COM9 gives -15. The LPT ports
    // follow on directly, from -16 for LPT1 to -24 for LPT9.
    if (base.size() == 4 && strncasecmp(base.c_str(), "COM", 3) == 0)
        return 42 - base[3];
    if (base.size() == 4 && strncasecmp(base.c_str(), "LPT", 3) == 0)
        return 33 - base[3];
    return 0;
}

int TOOLS_checkLogFileExtension(const std::string& path, bool showMessage, bool refuseBackup)
{
    std::string name;
    TOOLS_getFileName(path, name);
    // The last four characters include the dot. A shorter name is compared whole, which cannot
    // match.
    const char* last4 = name.c_str() + (name.size() >= 4 ? name.size() - 4 : 0);
    if (!refuseBackup && strcasecmp(last4, ".qxb") == 0)
        return 1;
    if (strcasecmp(last4, ".qx4") == 0)
        return 1;
    if (showMessage) {
        std::string format;
        APP_loadString(58647, format);
        // Format, name and terminator are added up, so the text fits once the name takes the place
        // of a single %s.
        std::vector<char> text(format.size() + name.size() + 1);
        std::snprintf(text.data(), text.size(), format.c_str(), name.c_str());
        platform::messageBox(text.data(), "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    }
    return 0;
}

bool TOOLS_readDataFileRelease(const std::string& path, tagDATA_FILE_RELEASE& out, bool tagInAnyCase)
{
    // Clearing the result first also supplies the terminator for the dated release, which is
    // copied without one.
    out = {};
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    char buffer[257];
    bool found = false;
    while (std::fgets(buffer, sizeof buffer, f)) {
        if (buffer[0] != '#')
            continue;
        std::string line = buffer;
        // find gives npos when there is no line end, and erase would throw on that. Held to the
        // size, the call removes nothing.
        line.erase(std::min(line.find('\n'), line.size()));
        line.erase(std::min(line.find('\r'), line.size()));
        // A custom file stops the search but still falls through to the file's date, so both
        // custom and dated end up set.
        if (line == "# CUSTOM") {
            out.custom = 1;
            break;
        }
        std::string release;
        // The tag has 10 characters and the release 13, so a line below 23 characters cannot hold
        // both.
        if (line.size() > 22 && findRelease(line, release, tagInAnyCase)) {
            std::memcpy(out.release, release.c_str(), release.size() + 1);
            found = true;
            break;
        }
    }
    std::fclose(f);
    if (found)
        return true;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    struct tm local {};
    localtime_r(&st.st_mtime, &local);
    out.dated = 1;
    char release[64];
    // The modification day in local time is put into the same 13-character shape as a real
    // release, with 00 as its last part, and dated tells the two apart.
    std::snprintf(release, sizeof release, "%04d.%02d.%02d.00", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    std::memcpy(out.release, release, sizeof out.release - 1);
    return true;
}

void TOOLS_appendToLogFile(const std::string& path, const char* format, ...)
{
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f)
        return;
    char message[4096];
    va_list args;
    va_start(args, format);
    // A message longer than the buffer is cut at 4095 characters. The line end is added separately
    // below, so it is written even then.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const time_t now = time_t(TOOLS_getUtcTime());
    struct tm utc {};
    gmtime_r(&now, &utc);
    std::fprintf(f, "%04d/%02d/%02d-%02d:%02d:%02d: %s\n", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                 utc.tm_hour, utc.tm_min, utc.tm_sec, message);
    std::fclose(f);
}

// Keeps ASCII letters and digits, turns a slash into an underscore and drops everything else:
// "DL1ABC/P" becomes "DL1ABC_P". The size includes the terminator, so a size of 5 leaves "DL1A",
// and with a size of 0 or below the buffer is not touched.
char* TOOLS_makeFileNameFromCall(const char* text, char* buffer, int size)
{
    if (size <= 0)
        return buffer;
    int n = 0;
    for (const char* p = text; *p && n < size - 1; ++p) {
        const char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c))
            buffer[n++] = c;
        else if (c == '/')
            buffer[n++] = '_';
    }
    buffer[n] = '\0';
    return buffer;
}

bool TOOLS_findFileNoCase(const std::string& folder, const std::string& name, std::string& path)
{
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    struct stat st {};
    // The exact spelling is tried first, so it wins over other spellings in the same folder and
    // saves reading the directory.
    if (::stat((prefix + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        path = prefix + name;
        return true;
    }
    // An empty folder means the current one. Only opendir needs the ".", as the prefix stays empty
    // and the path found is then a bare file name.
    DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
        if (strcasecmp(entry->d_name, name.c_str()) == 0 && ::stat((prefix + entry->d_name).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode)) {
            // The path gets the spelling found on disk, which is what opening the file needs on a
            // case-sensitive system. When nothing matches, path keeps its old value.
            path = prefix + entry->d_name;
            found = true;
            break;
        }
    ::closedir(dir);
    return found;
}
