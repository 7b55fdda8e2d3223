// CSerialRfc2217: a remote serial port reached over TCP with the telnet COM-PORT-OPTION
// (RFC 2217). Opening never fails: a connection thread resolves, connects, receives and
// reconnects for as long as the port is open, and a keep-alive thread sends a telnet NOP
// after a minute of silence. The line settings go out when the server asks for the option.
#pragma once
#include "ports/byte_buffer.h"
#include "ports/serial_generic.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace telnet {
constexpr uint8_t IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254, NOP = 241;
constexpr uint8_t COM_PORT_OPTION = 44;
constexpr uint8_t SET_BAUDRATE = 1, SET_DATASIZE = 2, SET_PARITY = 3, SET_STOPSIZE = 4, SET_CONTROL = 5;
constexpr uint8_t CONTROL_RTS_FLOW = 3, CONTROL_DTR_ON = 8, CONTROL_DTR_OFF = 9, CONTROL_RTS_ON = 11,
                  CONTROL_RTS_OFF = 12, CONTROL_DTR_FLOW = 18;
} // namespace telnet

// Parses telnet input from the front of `input`: data bytes go to `data`, each DO
// COM-PORT-OPTION counts in `comPortRequests`. What cannot be parsed yet (a command cut
// short, an unfinished subnegotiation, IAC followed by a byte that is no command) stays at
// the front of `input`.
void RFC2217_parse(std::vector<uint8_t>& input, std::vector<uint8_t>& data, int& comPortRequests);

// The answer to DO COM-PORT-OPTION: baud rate, data size, parity, stop size, then the RTS
// and DTR control, each a complete subnegotiation.
std::vector<uint8_t> RFC2217_portSettings(const tagSERIAL_CONFIG& config);
// IAC SB 44 SET-CONTROL value IAC SE.
std::vector<uint8_t> RFC2217_setControl(uint8_t value);
// Data bytes as they go on the wire: every 255 doubled.
std::vector<uint8_t> RFC2217_escape(const void* bytes, int n);

class CSerialRfc2217 : public CSerialGeneric {
public:
    static constexpr int TELNET_BUFFER_SIZE = 2048;
    static constexpr int RECEIVE_CHUNK = 1024;
    static constexpr int KEEPALIVE_TICKS = 600; // 100 ms ticks of silence before a NOP
    // Received bytes kept for the owner; past this the oldest go (half a minute of a busy
    // skimmer feed).
    static constexpr size_t RECEIVE_LIMIT = 256 * 1024;

    static constexpr int CONNECT_RETRY_MS = 15'000; // after a server that did not answer

    // The keep-alive period is counted in 100 ms ticks of silence.
    explicit CSerialRfc2217(int keepAliveTicks = KEEPALIVE_TICKS, int connectRetryMs = CONNECT_RETRY_MS)
        : m_keepAliveTicks(keepAliveTicks), m_connectRetryMs(connectRetryMs)
    {
        m_received.SetLimit(RECEIVE_LIMIT);
    }
    ~CSerialRfc2217() override;

    int Open(const tagSERIAL_CONFIG* config, SerialCallback callback, int notify) override;
    int Close() override;
    int SendData(const void* bytes, int length) override;
    int ReadData(void* buffer, int maximum) override;
    int ReadDataWaiting() override;
    void SetRTS(bool on) override;
    void SetDTR(bool on) override;

    bool IsConnected() const { return m_socket.load() >= 0; }
    bool IsLinkDown() const override { return !IsConnected(); }
    // Connections made since the port was created: a new value is a new session with the
    // server (a server that asks for a login asks again).
    int GetConnectionCount() const { return m_connections.load(); }
    // Received bytes dropped because the owner did not read them in time, since the last call.
    uint64_t TakeDroppedBytes() { return m_received.TakeDropped(); }
    // Feeds received bytes as the connection thread does (exposed for the parser tests).
    void OnReceive(const uint8_t* chunk, int n);

private:
    void ConnectionThread();
    void KeepAliveThread();
    int Connect(); // a connected socket, or -1 (status text already left)
    bool WaitStoppable(int milliseconds);
    void SendPortSettings();
    bool SendRaw(const std::vector<uint8_t>& bytes); // under the lock
    std::string PortName() const;
    void Status(const char* format, bool withHost);

    const int m_keepAliveTicks;
    const int m_connectRetryMs;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_idle{0};
    std::atomic<int> m_socket{-1};
    std::atomic<int> m_connections{0};
    int m_port = 0;
    std::string m_host;
    int m_tcpPort = 0;
    CBuffer m_received;
    std::vector<uint8_t> m_telnetInput; // connection thread only
    std::thread m_connectionThread;
    std::thread m_keepAliveThread;
};
