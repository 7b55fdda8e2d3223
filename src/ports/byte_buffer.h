// CBuffer: a byte queue under its own lock. Port threads append what they receive and
// the port's owner takes it from the front on its own thread. Holds any byte, zero too.
#pragma once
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

private:
    std::mutex m_lock;
    std::vector<uint8_t> m_bytes;
};
