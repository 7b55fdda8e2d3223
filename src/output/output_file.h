// One output file of the log writers: written in text mode (every "\n" the writers give
// becomes CR LF on disk) or in binary mode, replaced whole and atomically when closed,
// so an export that stops half-way never leaves a half-old, half-new file behind.
#pragma once
#include "platform/atomic_file.h"

#include <memory>
#include <string>
#include <string_view>

class COutputFile {
public:
    COutputFile() = default;
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Creates the temporary file beside path; false (errno set) on failure.
    bool Open(const std::string& path, bool binary = false);
    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }
    void Write(std::string_view text);
    // Writes what is pending and puts the file in place; false (errno set) on failure.
    bool Close();
    // Drops what was written: the file of that name, if any, stays as it was.
    void Discard();

private:
    void Drain();

    std::unique_ptr<CAtomicFile> m_file;
    std::string m_path, m_buffer;
    bool m_open = false, m_binary = false, m_failed = false;
};
