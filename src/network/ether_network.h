// The UDP carrier of the LAN: one IPv4 datagram socket bound to the station port on every
// local address (shared with other programs on the same computer through address reuse),
// sending every frame to one destination address, the broadcast address of the station's
// network or a single host. It is polled from the main window's timer, never waited on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class CEtherNetwork {
public:
    CEtherNetwork() = default;
    ~CEtherNetwork();
    CEtherNetwork(const CEtherNetwork&) = delete;
    CEtherNetwork& operator=(const CEtherNetwork&) = delete;

    // Stores the destination and port and opens the socket; on failure shows
    // "Error opening UDP socket\n#%d" with the error number and returns 0.
    int Open(const char* destination, int port);
    // The same without the message box, for callers that report the error their own way
    // (GetLastError).
    int OpenQuietly(const char* destination, int port);
    // Creates and binds the socket (localAddress null = every local address); 1 or 0, the
    // error number kept for GetLastError.
    int CreateBroadcastSocket(int port, const char* localAddress = nullptr);
    // Copies the next frame (up to and including its checksum byte) into buffer,
    // NUL-terminated, at most size - 1 bytes; returns the bytes copied, 0 when none. A
    // datagram is a frame, or frames glued one after another; one that is anything else
    // is dropped whole as it is read (reported as a bad checksum), so no part of it ever
    // waits in front of the next datagram.
    // Each call first reads what waits on the socket into a bounded queue, so that the
    // system's small buffer does not overflow while the caller dispatches slowly; frames
    // come out by the priority of their kind (network/lan_kinds.h), in their order within
    // it: QSO frames first, station status and gab (repeated or idle talk) behind every
    // other kind. A full queue gives up the lowest kind first and a QSO frame only for
    // another QSO frame: a flood of any other kind never costs a QSO.
    size_t ReceiveFrame(char* buffer, size_t size);
    // Datagrams dropped whole since the last call.
    int TakeDroppedDatagrams();
    // Sends one datagram to the destination; 1 when sent.
    int SendFrame(const char* data, size_t length);
    void Close();

    bool IsOpen() const { return m_socket >= 0; }
    int GetLastError() const { return m_lastError; }
    int GetPort() const { return m_port; }
    const std::string& GetDestination() const { return m_destination; }
    // The socket, for callers that wait on it with poll().
    int GetSocket() const { return m_socket; }

    // Datagrams one call reads at most: a flood costs the caller a bounded time, and the
    // rest is read by the next call.
    static constexpr int kMaxDatagramsPerCall = 256;
    // Frames read and not handed out yet, at most (about 1 MB).
    static constexpr size_t kQueueFrames = 1024;
    // The queue of a frame: its kind's LanPriority as a number.
    static int PriorityOf(const char* frame, size_t length);
    size_t QueuedFrames() const
    {
        size_t n = 0;
        for (const auto& queue : m_queues)
            n += queue.size();
        return n;
    }

private:
    bool ReadDatagram();
    void Enqueue(const char* frame, size_t length);

    // Frames read and not handed out yet, every one of them checked: one queue per
    // priority, the first served first.
    static constexpr int kPriorities = 3;
    std::deque<std::string> m_queues[kPriorities];
    int m_dropped = 0;
    // The kernel's count of datagrams it dropped because the socket's buffer was full.
    uint32_t m_overflows = 0;
    int m_port = 0;
    std::string m_destination;
    int m_socket = -1;
    int m_lastError = 0;
};
