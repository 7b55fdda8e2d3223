// The UDP carrier of the LAN: one IPv4 datagram socket bound to the station port on every
// local address (shared with other programs on the same computer through address reuse),
// sending every frame to one destination address, the broadcast address of the station's
// network or a single host. It is polled from the main window's timer, never waited on.
#pragma once
#include <cstddef>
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
    // Copies the next complete frame (up to and including its checksum byte) into buffer,
    // NUL-terminated, at most size - 1 bytes; returns the bytes copied, 0 when none.
    size_t ReceiveFrame(char* buffer, size_t size);
    // Sends one datagram to the destination; 1 when sent.
    int SendFrame(const char* data, size_t length);
    void Close();

    bool IsOpen() const { return m_socket >= 0; }
    int GetLastError() const { return m_lastError; }
    int GetPort() const { return m_port; }
    const std::string& GetDestination() const { return m_destination; }
    // The socket, for callers that wait on it with poll().
    int GetSocket() const { return m_socket; }

    // Text waiting for its checksum byte is bounded by this; a longer run is cleared.
    static constexpr size_t kMaxPending = 4095;

private:
    std::string m_pending;     // received text not yet ending with a checksum byte
    int m_port = 0;
    std::string m_destination;
    int m_socket = -1;
    int m_lastError = 0;
};
