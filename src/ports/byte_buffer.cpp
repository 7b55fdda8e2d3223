/*
 * Keeps the queue as one vector plus a head index: appends go to the vector's end, reads copy from
 * the head and move it forward, and Compact() removes the taken part later. Each public method
 * takes the lock once and then uses Length() and Compact(), which must not lock again because the
 * mutex is not recursive.
 */
#include "ports/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// Taken bytes are removed once they are this many and at least half of the store, so that
// a long queue read in small pieces is not moved on every read.
constexpr size_t kCompactAt = 64 * 1024;
} // namespace

void CBuffer::Compact()
{
    if (m_head == m_bytes.size()) {
        m_bytes.clear();
        m_head = 0;
    } else if (m_head >= kCompactAt && m_head * 2 >= m_bytes.size()) {
        // With 1 MB stored nothing moves until 512 KB are taken, so an erase never moves more
        // bytes than it removes.
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
}

int CBuffer::Append(const void* bytes, int n)
{
    std::lock_guard lock(m_lock);
    if (bytes && n > 0) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        size_t count = static_cast<size_t>(n);
        if (m_limit && count > m_limit) { // only the newest part can be kept
            // With a limit of 10 and 25 bytes arriving, 15 count as dropped and p moves on to the
            // last 10.
            m_dropped += count - m_limit;
            p += count - m_limit;
            count = m_limit;
        }
        if (m_limit && Length() + count > m_limit) {
            // count is at most m_limit here, so drop cannot exceed Length() and the head stays
            // inside the vector.
            const size_t drop = Length() + count - m_limit;
            m_dropped += drop;
            m_head += drop;
            Compact();
        }
        m_bytes.insert(m_bytes.end(), p, p + count);
    }
    return static_cast<int>(Length());
}

int CBuffer::Read(void* out, int n)
{
    std::lock_guard lock(m_lock);
    // A negative n becomes 0 and leaves the queue as it is.
    const int count = std::clamp(n, 0, static_cast<int>(Length()));
    if (count > 0) {
        std::memcpy(out, m_bytes.data() + m_head, static_cast<size_t>(count));
        m_head += static_cast<size_t>(count);
        Compact();
    }
    return count;
}

int CBuffer::Peek(void* out, int n)
{
    std::lock_guard lock(m_lock);
    const int count = std::clamp(n, 0, static_cast<int>(Length()));
    if (count > 0)
        std::memcpy(out, m_bytes.data() + m_head, static_cast<size_t>(count));
    return count;
}

int CBuffer::ReadByte()
{
    std::lock_guard lock(m_lock);
    if (Length() == 0)
        return -1;
    // The store is unsigned, so a byte of 0xFF returns 255 and cannot be mistaken for -1.
    const int b = m_bytes[m_head++];
    Compact();
    return b;
}

int CBuffer::GetLength()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(Length());
}

void CBuffer::Clear()
{
    std::lock_guard lock(m_lock);
    m_bytes.clear();
    m_head = 0;
}

void CBuffer::SetLimit(size_t bytes)
{
    std::lock_guard lock(m_lock);
    // Bytes already waiting stay; a lower limit takes effect at the next append that brings data.
    m_limit = bytes;
}

uint64_t CBuffer::TakeDropped()
{
    std::lock_guard lock(m_lock);
    return std::exchange(m_dropped, 0);
}
