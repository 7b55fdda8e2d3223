// A single-producer, single-consumer ring of PCM bytes between a sound driver's callback
// and a thread of ours. Neither side ever blocks or takes a lock: the driver's thread only
// copies bytes and bumps a counter, so it never waits on disk or an encoder.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::audio {

class PcmRing {
public:
    // Capacity is rounded up to a power of two.
    explicit PcmRing(size_t capacity)
    {
        size_t size = 1024;
        while (size < capacity)
            size <<= 1;
        m_data.resize(size);
        m_mask = size - 1;
    }

    size_t capacity() const { return m_data.size(); }

    // Producer side. Copies the whole chunk or, when it does not fit, drops it whole (so
    // frames stay aligned) and counts it. Returns the bytes taken.
    size_t push(const void* data, size_t bytes)
    {
        const uint64_t head = m_head.load(std::memory_order_relaxed);
        const uint64_t tail = m_tail.load(std::memory_order_acquire);
        const size_t used = size_t(head - tail);
        if (bytes > m_data.size() - used) {
            m_dropped.fetch_add(bytes, std::memory_order_relaxed);
            return 0;
        }
        copyIn(head, static_cast<const uint8_t*>(data), bytes);
        m_head.store(head + bytes, std::memory_order_release);
        if (used + bytes > m_maxFill.load(std::memory_order_relaxed))
            m_maxFill.store(used + bytes, std::memory_order_relaxed);
        m_signal.fetch_add(1, std::memory_order_release);
        m_signal.notify_one();
        return bytes;
    }

    // Producer side: room for this many bytes.
    size_t space() const
    {
        return m_data.size() - size_t(m_head.load(std::memory_order_relaxed) - m_tail.load(std::memory_order_acquire));
    }

    // Consumer side: bytes waiting.
    size_t available() const
    {
        return size_t(m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_relaxed));
    }

    // Consumer side: copies up to `bytes` waiting bytes out; returns how many.
    size_t pop(void* out, size_t bytes)
    {
        const uint64_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t n = std::min(bytes, size_t(m_head.load(std::memory_order_acquire) - tail));
        copyOut(tail, static_cast<uint8_t*>(out), n);
        m_tail.store(tail + n, std::memory_order_release);
        m_signal.fetch_add(1, std::memory_order_release);
        m_signal.notify_one();
        return n;
    }

    // Either side, only while the other side is quiet (its device stopped): forgets every
    // waiting byte.
    void clear() { m_tail.store(m_head.load(std::memory_order_acquire), std::memory_order_release); }

    // Bytes ever pushed and ever popped.
    uint64_t pushedTotal() const { return m_head.load(std::memory_order_acquire); }
    uint64_t poppedTotal() const { return m_tail.load(std::memory_order_acquire); }
    // Bytes dropped because the ring was full, and the most bytes that ever waited.
    uint64_t droppedBytes() const { return m_dropped.load(std::memory_order_relaxed); }
    size_t maxFill() const { return m_maxFill.load(std::memory_order_relaxed); }

    // A counter that moves on every push and pop; a waiting side reads it, checks its
    // condition, then waits for the counter to move (no lost wake-up).
    uint32_t signal() const { return m_signal.load(std::memory_order_acquire); }
    void waitSignal(uint32_t seen) const { m_signal.wait(seen, std::memory_order_acquire); }
    // Wakes a waiter (used to stop it).
    void kick()
    {
        m_signal.fetch_add(1, std::memory_order_release);
        m_signal.notify_all();
    }

private:
    void copyIn(uint64_t at, const uint8_t* data, size_t bytes)
    {
        const size_t start = size_t(at) & m_mask;
        const size_t first = std::min(bytes, m_data.size() - start);
        std::memcpy(m_data.data() + start, data, first);
        std::memcpy(m_data.data(), data + first, bytes - first);
    }
    void copyOut(uint64_t at, uint8_t* out, size_t bytes) const
    {
        const size_t start = size_t(at) & m_mask;
        const size_t first = std::min(bytes, m_data.size() - start);
        std::memcpy(out, m_data.data() + start, first);
        std::memcpy(out + first, m_data.data(), bytes - first);
    }

    std::vector<uint8_t> m_data;
    size_t m_mask = 0;
    std::atomic<uint64_t> m_head{0}, m_tail{0}, m_dropped{0};
    std::atomic<size_t> m_maxFill{0};
    mutable std::atomic<uint32_t> m_signal{0};
};

} // namespace platform::audio
