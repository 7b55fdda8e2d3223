// Whole-file rewrites of the log: the new content goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the target, so a failure at any point
// leaves the old file as it was.
#pragma once
#include <cstdio>
#include <string>

class CAtomicFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile(); // removes the temporary file unless committed
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file beside target; false (errno set) on failure.
    bool Open(const std::string& target);
    FILE* File() const { return m_file; }
    // Writes bytes; false (errno set) on failure.
    bool Write(const void* data, size_t size);
    // Flushes to disk and renames over the target; false (errno set) on failure, and the
    // target is left as it was.
    bool Commit();

private:
    std::string m_target, m_temp;
    FILE* m_file = nullptr;
};
