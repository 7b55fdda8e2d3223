/*
 * Collects the writers' text in memory and passes it to an atomic file in chunks of 64 KB or more.
 * Write has no effect until Open has succeeded. Close drains the rest and commits, while Discard
 * drops everything. A chunk that fails to write is only remembered, and shows up as false from
 * Close.
 */
#include "output/output_file.h"

#include <cerrno>

namespace {
constexpr size_t kDrainSize = 1 << 16;
}

bool COutputFile::Open(const std::string& path, bool binary)
{
    m_path = path;
    m_binary = binary;
    m_buffer.clear();
    m_failed = false;
    m_file = std::make_unique<CAtomicFile>();
    m_open = m_file->Open(path);
    return m_open;
}

void COutputFile::Write(std::string_view text)
{
    if (m_open == false)
        return;
    if (m_binary) {
        m_buffer.append(text);
    } else {
        size_t start = 0;
        for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
            m_buffer.append(text.substr(start, at - start));
            m_buffer.append("\r\n");
            start = at + 1;
        }
        // After a final "\n", start equals text.size(), so this appends nothing.
        m_buffer.append(text.substr(start));
    }
    if (m_buffer.size() >= kDrainSize)
        Drain();
}

void COutputFile::Drain()
{
    if (m_buffer.empty() == false && m_failed == false && m_file->Write(m_buffer.data(), m_buffer.size()) == false)
        m_failed = true;
    m_buffer.clear();
}

bool COutputFile::Close()
{
    if (m_open == false)
        return false;
    m_open = false;
    Drain();
    if (m_failed) {
        // Keeps a cause already set, and supplies EIO so that false never comes with errno 0.
        errno = errno ? errno : EIO;
        return false;
    }
    return m_file->Commit();
}

void COutputFile::Discard()
{
    m_open = false;
    m_buffer.clear();
    m_file.reset(); // removes the temporary file
}
