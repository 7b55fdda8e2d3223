// Whole-file replacement that never leaves a half-written file behind: the bytes go to a
// new file in the same folder, are flushed to the disk, and the new file is renamed over
// the old one. A symbolic link is followed, so the file it names is replaced, not the link.
// A replaced file keeps its permissions.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

// Streaming form, for files written piece by piece (whole logs are tens of megabytes).
class CAtomicFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile(); // removes the temporary file unless committed
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file beside the target; false (errno set) on failure.
    bool Open(const std::string& target);
    FILE* File() const { return m_file; }
    // False (errno set) on failure.
    bool Write(const void* data, size_t size);
    // Flushes to disk and renames over the target; false (errno set) on failure, and the
    // target is left as it was.
    bool Commit();

private:
    std::string m_target, m_temp;
    FILE* m_file = nullptr;
};

namespace platform {

// Called after every write, sync, truncation and rename of a file that must survive a
// crash (the log, its journal, atomic rewrites): a test that kills the process at each
// of these steps in turn installs it. By default (and after installing null) nothing.
using DiskStepHook = void (*)();
void setDiskStepHook(DiskStepHook hook);
void diskStep();

// The permissions of a newly created file (0666 less the umask), read without changing
// the process's umask, which other threads may be relying on.
unsigned newFileMode();

// mkstemp for a file the user keeps once it is renamed into place (a download, an
// archive): created from the pattern ending "XXXXXX" and opened, but with the permissions
// any new file gets, where mkstemp's own are 0600. The descriptor, or -1 (errno set).
int makeKeptTemporaryFile(std::string& pattern);

// The folder that holds path: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string& path);

// Makes a new, renamed or removed name durable: the entry lives in the folder, and a
// power cut can undo it until the folder itself is synced (syncing the file is not
// enough). Called after creating or removing anything the user was told is saved.
void syncFolderOf(const std::string& path);

// True when the file now holds the bytes. On failure the old file is untouched, no
// temporary file is left, and errno tells why.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace platform
