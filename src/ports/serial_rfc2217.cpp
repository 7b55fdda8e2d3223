/*
 * Carries a serial port over a telnet connection to a remote server, using the RFC 2217 option.
 * Open starts two threads: one connects, receives and reconnects until Close, the other sends a
 * NOP after a spell without traffic. Received bytes pass through m_telnetInput to RFC2217_parse,
 * which splits them into data for m_received and requests that are answered with the port
 * settings; NotifyData then tells the owner. Senders hold m_lock around SendRaw, which keeps their
 * telnet sequences whole and the socket open meanwhile.
 */
#include "ports/serial_rfc2217.h"

#include "ports/port_status.h"
#include "ports/ports_config.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace telnet;

namespace {

constexpr int RESOLVE_RETRY_MS = 10'000;
constexpr int STEP_MS = 100;

std::vector<uint8_t> subnegotiation(uint8_t command, std::initializer_list<uint8_t> value)
{
    std::vector<uint8_t> out{IAC, SB, COM_PORT_OPTION, command};
    for (uint8_t b : value) {
        out.push_back(b);
        if (b == IAC)
            out.push_back(IAC); // a value byte 255 is doubled inside a subnegotiation too
    }
    out.push_back(IAC);
    out.push_back(SE);
    return out;
}

} // namespace

// Consumes whole units from the front of input and leaves an unfinished one there, so the caller
// appends the next chunk and calls again. Both outputs are added to, not reset. For example, 41 FF
// FF 42 FF yields the data 41 FF 42 and keeps the last FF.
void RFC2217_parse(std::vector<uint8_t>& input, std::vector<uint8_t>& data, int& comPortRequests)
{
    const size_t size = input.size();
    size_t i = 0;
    while (i < size) {
        const uint8_t b = input[i];
        if (b != IAC) {
            data.push_back(b);
            ++i;
            continue;
        }
        if (i + 1 >= size)
            break; // IAC alone: wait for the rest
        const uint8_t command = input[i + 1];
        if (command == IAC) {
            data.push_back(IAC);
            i += 2;
        } else if (command == SB) {
            // A found end is at least 4, so 0 can stand for "not found". The contents are skipped
            // unread.
            size_t end = 0;
            for (size_t j = i + 2; j + 1 < size; ++j)
                if (input[j] == IAC && input[j + 1] == SE) {
                    end = j + 2;
                    break;
                }
            if (end == 0)
                break; // unfinished subnegotiation: hold it
            i = end;
        } else if (command >= WILL) { // WILL, WONT, DO, DONT
            if (i + 2 >= size)
                break;
            // Only a DO for the COM port option is counted; other negotiations are consumed
            // without a reply.
            if (command == DO && input[i + 2] == COM_PORT_OPTION)
                ++comPortRequests;
            i += 3;
        } else if ((command >= 241 && command <= 249) || (command >= 236 && command <= 239)) {
            i += 2;
        } else {
            break; // not a telnet command: leave it where it is
        }
    }
    input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(i));
}

std::vector<uint8_t> RFC2217_setControl(uint8_t value)
{
    return subnegotiation(SET_CONTROL, {value});
}

std::vector<uint8_t> RFC2217_portSettings(const tagSERIAL_CONFIG& c)
{
    // The speed travels as four bytes, highest first: 9600 is hex 2580 and goes out as 00 00 25
    // 80.
    const auto baud = static_cast<uint32_t>(c.baudRate);
    std::vector<uint8_t> out = subnegotiation(
        SET_BAUDRATE, {uint8_t(baud >> 24), uint8_t(baud >> 16), uint8_t(baud >> 8), uint8_t(baud)});
    auto add = [&out](const std::vector<uint8_t>& part) { out.insert(out.end(), part.begin(), part.end()); };

    const uint8_t dataSize = c.dataBitsCode >= 0 && c.dataBitsCode <= 3 ? uint8_t(5 + c.dataBitsCode) : 8;
    add(subnegotiation(SET_DATASIZE, {dataSize}));

    // The protocol numbers odd before even, so the order differs from the record's: parityCode 1
    // (even) sends 3 and 2 (odd) sends 2.
    static constexpr uint8_t parity[] = {1, 3, 2, 4, 5}; // none, even, odd, mark, space
    add(subnegotiation(SET_PARITY, {c.parityCode >= 0 && c.parityCode <= 4 ? parity[c.parityCode] : uint8_t(1)}));

    // Here too the codes cross over: stopBitsCode 1 sends 3 and 2 sends 2.
    static constexpr uint8_t stop[] = {1, 3, 2}; // one, one and a half, two
    add(subnegotiation(SET_STOPSIZE, {c.stopBitsCode >= 0 && c.stopBitsCode <= 2 ? stop[c.stopBitsCode] : uint8_t(1)}));

    // Modes the program switches itself, such as PTT or CW, start with the line off, so applying
    // the settings does not key anything.
    add(RFC2217_setControl(c.rtsMode == LINE_MODE_HANDSHAKE   ? CONTROL_RTS_FLOW
                           : c.rtsMode == LINE_MODE_ALWAYS_ON ? CONTROL_RTS_ON
                                                              : CONTROL_RTS_OFF));
    add(RFC2217_setControl(c.dtrMode == LINE_MODE_HANDSHAKE   ? CONTROL_DTR_FLOW
                           : c.dtrMode == LINE_MODE_ALWAYS_ON ? CONTROL_DTR_ON
                                                              : CONTROL_DTR_OFF));
    return out;
}

// Doubles each data byte 255, which telnet would otherwise take as the start of a command: 01 FF
// 02 becomes 01 FF FF 02.
std::vector<uint8_t> RFC2217_escape(const void* bytes, int n)
{
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(n > 0 ? n : 0) + 8);
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (int i = 0; i < n; ++i) {
        out.push_back(p[i]);
        if (p[i] == IAC)
            out.push_back(IAC);
    }
    return out;
}

CSerialRfc2217::~CSerialRfc2217()
{
    // The threads use this object's members, and destroying a std::thread that is still joinable
    // ends the program, so both must be joined here.
    Close();
}

int CSerialRfc2217::Open(const tagSERIAL_CONFIG* config, SerialCallback callback, int notify)
{
    if (m_open.load())
        return 1;
    m_port = config->port;
    // The bounded length keeps the copy inside the array even if the host fills it without a
    // terminator.
    m_host.assign(config->host, strnlen(config->host, sizeof config->host));
    m_tcpPort = config->tcpPort;
    m_callback = std::move(callback);
    m_notify.store(m_callback ? 0 : (notify ? 1 : 0));
    m_config = *config;
    m_stop.store(false);
    m_idle.store(0);
    m_telnetInput.clear();
    m_connectionThread = std::thread([this] { ConnectionThread(); });
    m_keepAliveThread = std::thread([this] { KeepAliveThread(); });
    m_open.store(true);
    // Success means only that the threads run. The connection is made later, and its failures
    // appear as status texts.
    return 1;
}

int CSerialRfc2217::Close()
{
    // The flag must be set before the socket is looked at: either the shutdown below finds the
    // socket, or the connection thread sees the flag right after storing it.
    m_stop.store(true);
    {
        // Wakes the connection thread's wait at once; the thread itself closes the socket.
        std::lock_guard lock(m_lock);
        const int s = m_socket.load();
        if (s >= 0)
            shutdown(s, SHUT_RDWR);
    }
    if (m_connectionThread.joinable())
        m_connectionThread.join();
    if (m_keepAliveThread.joinable())
        m_keepAliveThread.join();
    // Only the call that really closes an open port returns 1; a repeated one, as from the
    // destructor, returns 0.
    return m_open.exchange(false) ? 1 : 0;
}

std::string CSerialRfc2217::PortName() const
{
    char name[16];
    PORTS_formatPortName(name, m_port);
    return name;
}

void CSerialRfc2217::Status(const char* format, bool withHost)
{
    char text[1200];
    if (withHost)
        std::snprintf(text, sizeof text, format, PortName().c_str(), m_host.c_str());
    else
        std::snprintf(text, sizeof text, format, PortName().c_str());
    PORTS_postStatusText(text);
}

bool CSerialRfc2217::WaitStoppable(int milliseconds)
{
    for (int waited = 0; waited < milliseconds && !m_stop.load(); waited += STEP_MS)
        std::this_thread::sleep_for(std::chrono::milliseconds(STEP_MS));
    return !m_stop.load();
}

// Returns a connected socket, or -1 after the retry pause has already been spent here, so
// ConnectionThread can call again at once without spinning.
int CSerialRfc2217::Connect()
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(m_tcpPort);
    if (getaddrinfo(m_host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
        Status(PORTS_TEXT_COULD_NOT_RESOLVE, true);
        WaitStoppable(RESOLVE_RETRY_MS);
        return -1;
    }
    int connected = -1;
    // Tries the resolved addresses in order, IPv4 or IPv6, and keeps the first that connects.
    for (addrinfo* a = list; a && connected < 0 && !m_stop.load(); a = a->ai_next) {
        const int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (s < 0)
            break;
        bool ok = ::connect(s, a->ai_addr, a->ai_addrlen) == 0;
        if (!ok && errno == EINPROGRESS) {
            // Wait in steps, so that closing the port does not hang on an unanswered connect.
            while (!m_stop.load()) {
                pollfd pfd{s, POLLOUT, 0};
                const int r = poll(&pfd, 1, STEP_MS);
                if (r == 0)
                    continue;
                int error = 0;
                socklen_t len = sizeof error;
                // A failed connect also ends the wait, so SO_ERROR has to tell it from a good one.
                ok = r > 0 && getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
                break;
            }
        }
        if (ok && !m_stop.load()) {
            // Non-blocking mode served only the connect. SendRaw needs a blocking socket, since it
            // gives up on any error but EINTR, and the send timeout below has effect only on
            // blocking calls.
            fcntl(s, F_SETFL, fcntl(s, F_GETFL) & ~O_NONBLOCK);
            const int one = 1;
            // Short writes such as single commands go out at once instead of being gathered into
            // larger packets.
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            timeval sendTimeout{1, 0}; // a stalled server must not hold the port's lock for long
            setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
            connected = s;
        } else {
            ::close(s);
        }
    }
    freeaddrinfo(list);
    if (connected < 0 && !m_stop.load()) {
        Status(PORTS_TEXT_COULD_NOT_REACH, true);
        WaitStoppable(m_connectRetryMs);
    }
    return connected;
}

void CSerialRfc2217::ConnectionThread()
{
    uint8_t chunk[RECEIVE_CHUNK];
    while (!m_stop.load()) {
        const int s = Connect();
        if (s < 0)
            continue;
        {
            std::lock_guard lock(m_lock);
            m_socket.store(s);
        }
        if (m_stop.load()) { // Close ran between the connect and the store
            std::lock_guard lock(m_lock);
            m_socket.store(-1);
            ::close(s);
            break;
        }
        // Half a telnet sequence from the previous connection must not be joined to the first
        // bytes of this one.
        m_telnetInput.clear();
        m_connections.fetch_add(1);
        Status(PORTS_TEXT_CONNECTED, false);
        while (!m_stop.load()) {
            pollfd pfd{s, POLLIN, 0};
            // This wait has no time limit; the shutdown in Close ends it by making the socket
            // readable, with recv then returning 0.
            const int r = poll(&pfd, 1, -1);
            if (r < 0 && errno == EINTR)
                continue;
            // A failed wait is a lost connection as much as a closed one: reconnect.
            if (r <= 0)
                break;
            const ssize_t n = recv(s, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            m_idle.store(0);
            OnReceive(chunk, static_cast<int>(n));
        }
        {
            // Clearing and closing under one lock keeps a sender from writing to a descriptor
            // number that has since been given to something else.
            std::lock_guard lock(m_lock);
            m_socket.store(-1);
            ::close(s);
        }
        if (!m_stop.load())
            Status(PORTS_TEXT_LOST_CONNECTION, true);
    }
}

void CSerialRfc2217::OnReceive(const uint8_t* chunk, int n)
{
    // Drops the oldest held bytes until the chunk fits, so a sequence that never ends cannot grow
    // the buffer without bound.
    while (!m_telnetInput.empty() && static_cast<int>(m_telnetInput.size()) + n >= TELNET_BUFFER_SIZE)
        m_telnetInput.erase(m_telnetInput.begin());
    m_telnetInput.insert(m_telnetInput.end(), chunk, chunk + n);

    std::vector<uint8_t> data;
    int requests = 0;
    RFC2217_parse(m_telnetInput, data, requests);
    for (int i = 0; i < requests; ++i)
        SendPortSettings();
    if (!data.empty()) {
        // The bytes must be stored before the notice, because a callback reads them from
        // m_received straight away.
        m_received.Append(data.data(), static_cast<int>(data.size()));
        NotifyData(static_cast<int>(data.size()));
    }
}

// The caller must hold m_lock. A partial send is continued from where it stopped; without a
// connection nothing is sent and the result is false.
bool CSerialRfc2217::SendRaw(const std::vector<uint8_t>& bytes)
{
    const int s = m_socket.load();
    if (s < 0)
        return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

void CSerialRfc2217::SendPortSettings()
{
    std::lock_guard lock(m_lock);
    SendRaw(RFC2217_portSettings(m_config));
}

void CSerialRfc2217::KeepAliveThread()
{
    while (!m_stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(STEP_MS));
        // fetch_add gives the value before the increment, and each pass takes about 100 ms. With a
        // limit of 10, the NOP goes out on the twelfth pass after the last reset, roughly 1.2
        // seconds.
        if (m_idle.fetch_add(1) > m_keepAliveTicks) {
            m_idle.store(0);
            std::lock_guard lock(m_lock);
            SendRaw({IAC, NOP});
        }
    }
}

int CSerialRfc2217::SendData(const void* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    std::lock_guard lock(m_lock);
    if (!m_open.load() || m_socket.load() < 0)
        return 0;
    if (!SendRaw(RFC2217_escape(bytes, length)))
        return 0;
    m_idle.store(0);
    // Counts the caller's bytes, not the escaped ones: three bytes with one 255 among them travel
    // as four but report 3.
    return length;
}

int CSerialRfc2217::ReadData(void* buffer, int maximum)
{
    // Bytes left over from before the close are discarded, so reading a closed port yields nothing
    // old.
    if (!m_open.load())
        m_received.Clear();
    return m_received.Read(buffer, maximum);
}

int CSerialRfc2217::ReadDataWaiting()
{
    return m_open.load() ? m_received.GetLength() : 0;
}

void CSerialRfc2217::SetRTS(bool on)
{
    // The lock keeps this command from landing in the middle of data that another thread is
    // sending.
    std::lock_guard lock(m_lock);
    SendRaw(RFC2217_setControl(on ? CONTROL_RTS_ON : CONTROL_RTS_OFF));
}

void CSerialRfc2217::SetDTR(bool on)
{
    std::lock_guard lock(m_lock);
    SendRaw(RFC2217_setControl(on ? CONTROL_DTR_ON : CONTROL_DTR_OFF));
}
