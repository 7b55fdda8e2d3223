// CBuffer: a byte queue under its own lock. Port threads append what they receive and
// the port's owner takes it from the front on its own thread. Holds any byte, zero too.
// Taking from the front is cheap however much waits. With a limit, an append that would
// pass it drops the oldest bytes and counts them, so a reader that falls behind costs
// bounded memory and learns how much it lost.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CBuffer {
public:
    CBuffer() = default;
    virtual ~CBuffer() = default;
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    // Returns the new length.
    int Append(const void* bytes, int n);
    // Copies min(n, length) bytes from the front and removes them; returns that count.
    int Read(void* out, int n);
    // As Read, without removing.
    int Peek(void* out, int n);
    // The first byte (0..255), removed, or -1 when empty.
    int ReadByte();
    int GetLength();
    void Clear();
    // 0: no limit.
    void SetLimit(size_t bytes);
    // The bytes dropped since the last call.
    uint64_t TakeDropped();

private:
    size_t Length() const { return m_bytes.size() - m_head; } // under the lock
    void Compact();                                           // under the lock

    std::mutex m_lock;
    std::vector<uint8_t> m_bytes;
    size_t m_head = 0; // bytes at the front already taken
    size_t m_limit = 0;
    uint64_t m_dropped = 0;
};
