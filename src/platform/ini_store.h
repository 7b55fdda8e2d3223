// The INI (profile) file store: the program's settings files read and written with the
// semantics its code was written against. Section and key names compare without regard
// to case; a value is returned without surrounding blanks and without one pair of
// enclosing quotes; a missing file, section or key yields the caller's default; writing
// a null value removes the key. Every write that changes the file replaces it whole, atomically;
// one that leaves it as it is does not touch it.
//
// Reads are served from a per-path cache of the parsed file, checked against the file's
// modification time, size and inode on each call (once per burst, see ProfileReadBurst),
// so reading settings on a keystroke costs one stat(), not a parse. Writes update the
// cache and reach the disk at once; readers never wait for the disk, writes of one file
// follow each other in order. Thread-safe.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Copies the value of section/key (or the default, trailing blanks removed, when the
// file, the section or the key does not exist) into the buffer and terminates it. At most
// size - 1 characters are copied; the result is the count copied. A size of 0 copies
// nothing and returns 0. A null default counts as empty.
int getProfileString(const char* section, const char* key, const char* defaultText, char* buffer, int size,
                     const std::string& path);

// Writes key=value into the section, creating the file, the section and the key as
// needed and replacing an existing value in place. A null value removes the key; a null
// key removes the whole section. Returns false when the file could not be written (the
// file and the cache then keep what they held).
bool writeProfileString(const char* section, const char* key, const char* value, const std::string& path);

// A write in two steps: begun, every reader of this store sees the new content at once;
// the file is replaced when Finish runs (on any thread; the destructor runs it if nobody
// did). The next write of the same file waits until then.
class ProfileWrite {
public:
    ProfileWrite(std::string path, std::string text, std::shared_ptr<const void> doc);
    ~ProfileWrite();
    ProfileWrite(const ProfileWrite&) = delete;
    ProfileWrite& operator=(const ProfileWrite&) = delete;
    // Whether the file was written; a failed write leaves the file and what readers see as
    // they were before the write began.
    bool Finish();

private:
    std::string m_path, m_text;
    std::shared_ptr<const void> m_doc;
    bool m_finished = false, m_written = false;
};

// writeProfileString's first step; null when the write leaves the file as it is.
std::unique_ptr<ProfileWrite> beginProfileWrite(const char* section, const char* key, const char* value,
                                                const std::string& path);

// Replaces the whole section with these keys, in this order, in one write (an empty list
// removes the section). Returns false when the file could not be written.
bool writeProfileSection(const char* section, const std::vector<std::pair<std::string, std::string>>& keys,
                         const std::string& path);

// The section names of the file in file order (empty when the file is missing).
std::vector<std::string> getProfileSectionNames(const std::string& path);

// The key/value pairs of a section in file order, values cleaned as for reading (empty
// when the file or the section is missing).
std::vector<std::pair<std::string, std::string>> getProfileSection(const char* section, const std::string& path);

// Forgets every cached file (tests, and callers that changed files behind the store's
// back within one clock tick).
void clearProfileCache();

// While one lives on a thread, that thread looks at each file on the disk once and then
// reads its cached parse: a burst of reads (a log opening reads some thousands of
// settings) costs one stat() per file, not one per read. Writes through this store are
// seen at once as ever; a change made behind the store's back during the burst is seen by
// the first read after it. Other threads read as before. Bursts nest.
class ProfileReadBurst {
public:
    ProfileReadBurst();
    ~ProfileReadBurst();
    ProfileReadBurst(const ProfileReadBurst&) = delete;
    ProfileReadBurst& operator=(const ProfileReadBurst&) = delete;
};

} // namespace platform
