/*
 * Packs the files of the current log into one ZIP, type by type. ARCHIVE_addType turns a mask bit
 * into a table row and either takes one exactly named file or has ARCHIVE_addMatchingFiles scan
 * the log folder; both ways end in archiveAddOne, which feeds the file to CZipWriter. The writer
 * needs Create first, then the additions, then Close, and the archive appears under its final name
 * only when Close succeeds. A failed addition shows its error box on the spot and travels up as 1.
 * The log name and folder are read from the settings on each call, and one global flag is up while
 * a file is being added.
 */
#include "log/housekeeping/archive.h"

#include "foundation/regexp/reg_exp.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <minizip/zip.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A row's position is its mask bit, so the ARCHIVE_BIT_ constants and the default mask depend on
// this order: inserting or moving a row shifts the meaning of the bits after it.
const tagARCHIVE_TYPE ARCHIVE_TYPES[ARCHIVE_TYPE_COUNT] = {
    {1144, "Log (.qx4) - Mandatory", "qx4", nullptr},
    {1718, "Timestamped log copies (.qx4)", "qx4", "_20[0-9]+"},
    {1146, "Log errors files (_err.qx4 and _err.txt)", "txt", "(_err)+"},
    {1721, "QTC (.qx4.qtc)", "qx4.qtc", nullptr},
    {1674, "Timestamped QTC copies (.qx4.qtc)", "qx4.qtc", "_20[0-9]+"},
    {1675, "Cabrillo (.log)", "log", nullptr},
    {1676, "ADIF (.adi)", "adi", nullptr},
    {1677, "REG1TEST (.edi)", "edi", nullptr},
    {1678, "Text export (.txt)", "txt", nullptr},
    {1550, "CSV export (.csv)", "csv", nullptr},
    {1680, "Summary (.sum)", "sum", nullptr},
    {1681, "LogSearch (.lgs)", "lgs", nullptr},
    {1147, "Notes (.not)", "not", nullptr},
    {1148, "Gab (.gab)", "gab", nullptr},
    {1149, "DX-cluster raw stream (.pkt)", "pkt", nullptr},
    {1150, "DX-cluster spots (.dxc)", "dxc", nullptr},
    {1151, "Network activity (.ntk)", "ntk", nullptr},
    {1154, "Log Check Report (.lcr)", "lcr", nullptr},
    {1152, "WWV reports (.wwv)", "wwv", nullptr},
    {1153, "WCY reports (.wcy)", "wcy", nullptr},
    {1156, "RTTY stream Radio 1 (.ry1)", "ry1", nullptr},
    {1157, "RTTY stream Radio 2 (.ry2)", "ry2", nullptr},
    {1155,
     "Audio Recordings (.mp3)\nNote: These files are usually very large and it can take some time to compress them. "
     "Be patient!",
     "mp3", ARCHIVE_AUDIO_PATTERN},
};

namespace {

// Stored data moves fast; deflating a chunk of this size stays well under the pause the
// progress window may take between two repaints.
constexpr size_t kArchiveStoredChunk = 1 << 20;
constexpr size_t kArchiveDeflatedChunk = 1 << 18;

std::atomic<int> g_archiveAddingFile {0};

// Raises the flag for one scope and lowers it on every way out. It is a flag and not a counter, so
// scopes must not nest: the end of an inner one would clear it for the outer.
struct ArchiveAddingScope {
    ArchiveAddingScope() { g_archiveAddingFile.store(1); }
    ~ArchiveAddingScope() { g_archiveAddingFile.store(0); }
};

bool archiveEndsWithNoCase(const std::string& name, const std::string& tail)
{
    // The length test comes first: with a name shorter than the tail the subtraction would wrap
    // and point outside the string.
    return name.size() >= tail.size() && strcasecmp(name.c_str() + name.size() - tail.size(), tail.c_str()) == 0;
}

std::string archiveFolder()
{
    // An empty folder stays empty rather than becoming "/", so that names appended to it stay
    // relative to the current directory.
    std::string folder = QxSettings().GetLogPath();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string archiveFileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Adds one file of the log folder under "<log name>/<file name>"; the flag is up meanwhile.
int archiveAddOne(CZipWriter& zip, const std::string& path)
{
    const std::string name = archiveFileNameOf(path);
    // A log file name without a usable extension gives an empty log name here; the whole file name
    // then serves as the entry's folder.
    std::string logName = ARCHIVE_logName();
    if (logName.empty())
        logName = archiveFileNameOf(QxSettings().GetLogFileName());
    int result;
    {
        // The block ends before the error box opens, so the flag is already down while the box
        // waits for the user.
        ArchiveAddingScope adding;
        result = zip.AddFile(path, logName + "/" + name);
    }
    if (result != ZIP_OK) {
        ARCHIVE_showZipError(zip, result, name);
        return 1;
    }
    return 0;
}

zip_fileinfo archiveFileInfo(time_t modified)
{
    zip_fileinfo info {};
    std::tm local {};
    localtime_r(&modified, &local);
    // ZIP entries carry local time. minizip counts months from 0 as std::tm does, so only the year
    // needs adjusting.
    info.tmz_date = {uInt(local.tm_sec),  uInt(local.tm_min), uInt(local.tm_hour),
                     uInt(local.tm_mday), uInt(local.tm_mon), uInt(local.tm_year + 1900)};
    return info;
}

} // namespace

std::string ARCHIVE_escapeLogName(const std::string& logName)
{
    // The dialect's specials, and "-" and "]", which stand for themselves either way.
    static const char kSpecial[] = "^$.[]()|?+*\\-";
    std::string out;
    out.reserve(logName.size() * 2);
    for (char c : logName) {
        // strchr also finds the terminating zero of its string, hence the test for '\0'.
        // "CQ-WW.24" becomes "CQ\-WW\.24".
        if (c != '\0' && std::strchr(kSpecial, c))
            out += '\\';
        out += c;
    }
    return out;
}

bool ARCHIVE_isStoredName(const std::string& fileName)
{
    static const char* const kStored[] = {".mp3", ".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};
    for (const char* tail : kStored)
        if (archiveEndsWithNoCase(fileName, tail))
            return true;
    return false;
}

std::string ARCHIVE_zipPath(const std::string& logPath, int64_t utcNow)
{
    std::string base = logPath;
    const size_t slash = base.rfind('/');
    const size_t dot = base.rfind('.');
    // Only a dot inside the file name starts an extension. In "/logs.d/test" the dot (5) lies
    // before the slash (7), and in "/a/.qx4" it directly follows it (3 is not above 2 + 1), so
    // both paths stay whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
        base.resize(dot);
    const time_t t = time_t(utcNow);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char stamp[32];
    // utcNow 0 gives "_19700101000000".
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return base + stamp + ".zip";
}

std::string ARCHIVE_logName()
{
    const std::string file = QxSettings().GetLogFileName();
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::string();
    return file.substr(0, dot);
}

CZipWriter::~CZipWriter()
{
    // A writer destroyed while open still completes the archive and gives it its name, but the
    // result code is lost; a caller who needs it must call Close itself.
    if (m_zip)
        Close();
}

bool CZipWriter::Create(const std::string& path)
{
    m_path = path;
    // The temporary file lies beside the final path, so the rename in Close stays within one file
    // system.
    m_temp = path + ".partXXXXXX";
    const int fd = platform::makeKeptTemporaryFile(m_temp);
    if (fd < 0) {
        m_errno = errno;
        m_temp.clear();
        return false;
    }
    ::close(fd);
    // Cleared so that a value left by an earlier call is not reported as the cause; if the library
    // fails without setting errno, EIO stands in. The same pattern recurs below.
    errno = 0;
    m_zip = zipOpen64(m_temp.c_str(), APPEND_STATUS_CREATE);
    if (!m_zip) {
        m_errno = errno ? errno : EIO;
        ::unlink(m_temp.c_str());
        m_temp.clear();
        return false;
    }
    return true;
}

int CZipWriter::AddFile(const std::string& path, const std::string& entryName)
{
    if (!m_zip)
        return ZIP_PARAMERROR;
    FILE* in = std::fopen(path.c_str(), "rb");
    struct stat st {};
    if (!in || ::fstat(::fileno(in), &st) != 0) {
        m_errno = errno;
        if (in)
            std::fclose(in);
        return ZIP_ERRNO;
    }
    if (S_ISDIR(st.st_mode)) {
        // Found by its name, but nothing to read: no empty entry stands for it.
        m_errno = EISDIR;
        std::fclose(in);
        return ZIP_ERRNO;
    }
    const bool stored = ARCHIVE_isStoredName(entryName);
    const zip_fileinfo info = archiveFileInfo(st.st_mtime);
    // The last argument asks for ZIP64 sizes, which an entry needs from 4294967295 bytes on. It
    // must be decided here, before any data is written, from the size fstat gave.
    int result = zipOpenNewFileInZip64(m_zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION,
                                       uint64_t(st.st_size) >= 0xFFFFFFFFu ? 1 : 0);
    if (result != ZIP_OK) {
        m_errno = errno;
        std::fclose(in);
        return result;
    }
    const size_t chunk = stored ? kArchiveStoredChunk : kArchiveDeflatedChunk;
    std::unique_ptr<char[]> buffer(new char[chunk]);
    size_t n;
    // A read of 0 bytes ends the loop both at the end of the file and on a read error; ferror
    // tells them apart afterwards. An empty file never enters the loop and becomes an empty entry.
    while (result == ZIP_OK && (n = std::fread(buffer.get(), 1, chunk, in)) > 0) {
        errno = 0;
        result = zipWriteInFileInZip(m_zip, buffer.get(), unsigned(n));
        if (result != ZIP_OK)
            m_errno = errno ? errno : EIO;
        // Runs after a failed write too. A deflated file of 1 MiB calls it four times, once for
        // each 256 KiB chunk.
        m_hook();
    }
    if (result == ZIP_OK && std::ferror(in)) {
        m_errno = errno ? errno : EIO;
        result = ZIP_ERRNO;
    }
    std::fclose(in);
    errno = 0;
    // The entry is closed even after a failure, so that the writer is not left inside it. The
    // first error is the one returned; a closing error counts only if all went well before.
    const int closed = zipCloseFileInZip(m_zip);
    if (result == ZIP_OK && closed != ZIP_OK) {
        m_errno = errno ? errno : EIO;
        result = closed;
    }
    return result;
}

int CZipWriter::Close()
{
    if (!m_zip)
        return ZIP_PARAMERROR;
    errno = 0;
    int result = zipClose(m_zip, nullptr);
    // zipClose releases the handle whatever its result, so it is dropped at once: a second Close
    // returns ZIP_PARAMERROR and the destructor does nothing more.
    m_zip = nullptr;
    if (result != ZIP_OK)
        m_errno = errno ? errno : EIO;
    else if (std::rename(m_temp.c_str(), m_path.c_str()) != 0) {
        m_errno = errno;
        result = ZIP_ERRNO;
    }
    // A failure in either step removes the temporary file, leaving no half-finished archive
    // behind.
    if (result != ZIP_OK)
        ::unlink(m_temp.c_str());
    m_temp.clear();
    return result;
}

std::string CZipWriter::ErrorText(int code) const
{
    std::string text;
    switch (code) {
    case ZIP_OK: text = "No error"; break;
    // m_errno holds the cause of the latest failure and is not reset by a success, so the text
    // should be fetched before the writer is used again.
    case ZIP_ERRNO: text = std::strerror(m_errno ? m_errno : EIO); break;
    case ZIP_PARAMERROR: text = "Invalid parameter given to the ZIP writer"; break;
    case ZIP_BADZIPFILE: text = "Not a valid ZIP file"; break;
    case ZIP_INTERNALERROR: text = "Internal error of the ZIP writer"; break;
    default: text = "Unknown ZIP error (" + std::to_string(code) + ")"; break;
    }
    return text.substr(0, 1023);
}

int ARCHIVE_isAddingFile() { return g_archiveAddingFile.load(); }
int ARCHIVE_isBusy() { return ARCHIVE_isAddingFile(); }

void ARCHIVE_showZipError(const CZipWriter& zip, int code, const std::string& fileName)
{
    platform::messageBox(zip.ErrorText(code) + "\n\n" + fileName, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
}

int ARCHIVE_addMatchingFiles(CZipWriter* zip, const std::string& pattern, const std::string& extension, int extended,
                             int testOnly)
{
    // Without a log name nothing is taken, even in an extended search that would not use it.
    const std::string logName = ARCHIVE_logName();
    if (logName.empty())
        return 0;
    // Anchored: the log name must begin the file name, not turn up inside another log's.
    const std::string expression = extended ? pattern : "^" + ARCHIVE_escapeLogName(logName) + pattern;
    std::unique_ptr<CRegExp> regexp;
    // Empty only for an extended search with an empty pattern; no expression is then built and the
    // extension alone decides.
    if (!expression.empty()) {
        try {
            regexp = std::make_unique<CRegExp>(expression);
        } catch (const CRegExpException& error) {
            if (!testOnly)
                platform::messageBox("The file pattern \"" + expression + "\" cannot be used (" + error.what() +
                                         "); no ." + extension + " file is archived for it.",
                                     "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
            return 0;
        }
    }
    const std::string folder = archiveFolder();
    const std::string prefix = extended ? std::string() : logName;
    const std::string tail = "." + extension;
    // The folder is read to its end before the first file is added, so adding, which can take long
    // and runs the progress hook, does not happen in the middle of the listing.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // The summed length keeps prefix and tail from overlapping: for "test" and ".qx4" a
            // name needs at least 8 characters. The prefix is compared with case, the extension
            // without.
            if (name.size() < prefix.size() + tail.size() || name.compare(0, prefix.size(), prefix) != 0 ||
                !archiveEndsWithNoCase(name, tail))
                continue;
            names.push_back(name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) {
        struct stat st {};
        // stat follows links, so a link to a regular file counts. A file that has vanished since
        // the listing is passed over without an error.
        if (::stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // For the log "test" and "_20[0-9]+", "test_20240511.qx4" matches "^test_20[0-9]+";
        // "test2_2024.qx4" has the prefix but fails here.
        if (regexp && !regexp->Match(name))
            continue;
        if (testOnly)
            return 1;
        // The first failure ends the search, leaving later names untried; files added before it
        // stay in the archive.
        if (zip == nullptr || archiveAddOne(*zip, folder + name))
            return 1;
    }
    return 0;
}

int ARCHIVE_addType(CZipWriter& zip, int bit, int extended)
{
    // A bit outside the table takes no file and does not count as a failure.
    if (bit < 0 || bit >= ARCHIVE_TYPE_COUNT)
        return 0;
    const tagARCHIVE_TYPE& type = ARCHIVE_TYPES[bit];
    if (type.pattern == nullptr) {
        if (extended)
            return ARCHIVE_addMatchingFiles(&zip, "", type.extension, 1, 0);
        // The log and its QTC file by the log's own path, whatever the case of its extension.
        std::string path;
        if (bit == ARCHIVE_BIT_LOG)
            path = QxSettings().GetLogFullPath();
        else if (bit == ARCHIVE_BIT_QTC)
            path = QxSettings().GetLogFullPath() + ".qtc";
        else
            path = QxSettings().GetLogPathWithExtension(type.extension);
        // Looked up by its exact name: the log name may hold "*", "?" or "[".
        struct stat st {};
        // A type whose file does not exist is normal for a log and returns 0, not an error.
        if (::stat(path.c_str(), &st) != 0)
            return 0;
        return archiveAddOne(zip, path);
    }
    if (bit == ARCHIVE_BIT_TIMESTAMPED_LOGS && extended)
        return 0; // the log's bit then takes every .qx4 file
    // The table row names only "txt", so the "qx4" half is searched here as well. Both searches
    // run before the results are joined, so a failure in the first does not skip the second.
    if (bit == ARCHIVE_BIT_ERRORS) {
        const int text = ARCHIVE_addMatchingFiles(&zip, type.pattern, "txt", extended, 0);
        const int log = ARCHIVE_addMatchingFiles(&zip, type.pattern, "qx4", extended, 0);
        return text || log;
    }
    return ARCHIVE_addMatchingFiles(&zip, type.pattern, type.extension, extended, 0);
}
