#include "ports/byte_buffer.h"

#include <algorithm>
#include <cstring>

int CBuffer::Append(const void* bytes, int n)
{
    std::lock_guard lock(m_lock);
    if (bytes && n > 0) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    return static_cast<int>(m_bytes.size());
}

int CBuffer::Read(void* out, int n)
{
    std::lock_guard lock(m_lock);
    int count = std::clamp(n, 0, static_cast<int>(m_bytes.size()));
    if (count > 0) {
        std::memcpy(out, m_bytes.data(), count);
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + count);
    }
    return count;
}

int CBuffer::Peek(void* out, int n)
{
    std::lock_guard lock(m_lock);
    int count = std::clamp(n, 0, static_cast<int>(m_bytes.size()));
    if (count > 0)
        std::memcpy(out, m_bytes.data(), count);
    return count;
}

int CBuffer::ReadByte()
{
    std::lock_guard lock(m_lock);
    if (m_bytes.empty())
        return -1;
    int b = m_bytes.front();
    m_bytes.erase(m_bytes.begin());
    return b;
}

int CBuffer::GetLength()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_bytes.size());
}

void CBuffer::Clear()
{
    std::lock_guard lock(m_lock);
    m_bytes.clear();
}
