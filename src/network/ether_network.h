// The UDP carrier of the LAN: one IPv4 datagram socket bound to the station port on every
// local address (shared with other programs on the same computer through address reuse),
// sending every frame to one destination address, the broadcast address of the station's
// network or a single host. It is polled from the main window's timer, never waited on.
#pragma once
#include <cstddef>
#include <cstdint>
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

    // Datagrams one call reads at most while it finds none that is a frame: a flood of
    // junk costs the caller a bounded time, and the rest is read by the next call.
    static constexpr int kMaxDatagramsPerCall = 256;

private:
    bool ReadDatagram();

    // The frames of the last datagram read that are not handed out yet: never more than
    // one datagram (LAN_MAX_FRAME bytes), and every one of them checked.
    std::string m_pending;
    int m_dropped = 0;
    // The kernel's count of datagrams it dropped because the socket's buffer was full.
    uint32_t m_overflows = 0;
    int m_port = 0;
    std::string m_destination;
    int m_socket = -1;
    int m_lastError = 0;
};
