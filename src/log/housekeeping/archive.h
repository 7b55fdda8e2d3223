// The contest-file archive: the contest's files, chosen by type, packed into one dated ZIP
// file in the log folder under the folder name of the log. This is the toolkit-free part:
// the table of file types, which files each type takes, the ZIP writer with its progress
// hook, and the adding-a-file flag the main window's timers read. The dialog and the
// command itself are in log/ui/archive_dlg.h.
#pragma once
#include "platform/hook_default.h"

#include <cstdint>
#include <functional>
#include <string>

// One file type of the archive; bit n of the mask selects ARCHIVE_TYPES[n].
struct tagARCHIVE_TYPE {
    int controlId;         // its check box
    const char* text;      // the check box's text
    const char* extension; // without the dot
    const char* pattern;   // searched in a candidate's name after the escaped log name; null: the file of the log's name
};
constexpr int ARCHIVE_TYPE_COUNT = 23;
extern const tagARCHIVE_TYPE ARCHIVE_TYPES[ARCHIVE_TYPE_COUNT];

constexpr int ARCHIVE_BIT_LOG = 0;
constexpr int ARCHIVE_BIT_TIMESTAMPED_LOGS = 1;
constexpr int ARCHIVE_BIT_ERRORS = 2;
constexpr int ARCHIVE_BIT_QTC = 3;
constexpr int ARCHIVE_BIT_AUDIO = 22;
// Log, timestamped logs, error files, QTC, timestamped QTCs and notes.
constexpr uint32_t ARCHIVE_DEFAULT_MASK = 4127;
constexpr uint32_t ARCHIVE_ALL_TYPES = (1u << ARCHIVE_TYPE_COUNT) - 1;
constexpr const char* ARCHIVE_AUDIO_PATTERN = "\\-[0-9]+";

// The log name with every character that is special in the regular-expression dialect
// escaped, so that the pattern built on it matches the name literally.
std::string ARCHIVE_escapeLogName(const std::string& logName);

// Files already compressed (audio recordings, archives) go in stored, the rest deflated.
bool ARCHIVE_isStoredName(const std::string& fileName);

// The archive file for a log path: the path without its extension, the UTC time of the
// start as "_YYYYMMDDhhmmss", and ".zip".
std::string ARCHIVE_zipPath(const std::string& logPath, int64_t utcNow);

// The log file name without its extension; empty when it has none (or only a leading dot).
std::string ARCHIVE_logName();

// The ZIP writer (minizip): a file added in chunks, stored or deflated by its entry name,
// with the progress hook called after every chunk (at most 1 MiB of data apart). The
// archive is written under a temporary name and takes its own name when closed.
class CZipWriter {
public:
    CZipWriter() = default;
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // False when the file cannot be created.
    bool Create(const std::string& path);
    // Adds the file under the entry name; ZIP_OK (0) or a minizip result code.
    int AddFile(const std::string& path, const std::string& entryName);
    // Writes the directory and gives the archive its name; ZIP_OK or a result code.
    int Close();
    bool IsOpen() const { return m_zip != nullptr; }
    const std::string& Path() const { return m_path; }
    // The text of a result code (ZIP_ERRNO: the system's text of the failed call).
    std::string ErrorText(int code) const;
    void SetProgressHook(std::function<void()> hook) { HOOK_install(m_hook, std::move(hook), kNoProgress); }

private:
    void* m_zip = nullptr;
    std::string m_path, m_temp;
    int m_errno = 0;
    static constexpr auto kNoProgress = [] {};
    std::function<void()> m_hook = kNoProgress;
};

// 1 exactly while a file is being added to the archive. While it is, the main window's
// timers leave the LAN and the DX cluster unread and the changed QSOs unwritten: the
// progress hook lets those timers run during a long compression.
int ARCHIVE_isAddingFile();
int ARCHIVE_isBusy();

// The error box of a failed addition: the writer's text, two line feeds and the file name.
void ARCHIVE_showZipError(const CZipWriter& zip, int code, const std::string& fileName);

// The files of the log folder whose names begin with the log name (any name when
// extended) and end in "." and the extension (of any case), in the order the folder lists
// them, in whose name the pattern is found: right after the log name at the start, or
// anywhere when extended. A pattern that does not compile takes no file and says so.
// With zip null only tests: 1 when one is found. Otherwise adds each under its entry name;
// 1 after the error box of the first that fails. 0 otherwise.
int ARCHIVE_addMatchingFiles(CZipWriter* zip, const std::string& pattern, const std::string& extension,
                             int extended, int testOnly);

// Takes one type's files into the archive; 1 when adding a file failed.
int ARCHIVE_addType(CZipWriter& zip, int bit, int extended);
