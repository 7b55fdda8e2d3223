#include "network/ether_network.h"

#include "network/lan_frame.h"
#include "network/network_trace.h"
#include "platform/message_box.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kSocketBufferBytes = 65536;
constexpr size_t kDatagramBuffer = LAN_MAX_FRAME + 1;
}

CEtherNetwork::~CEtherNetwork() { Close(); }

void CEtherNetwork::Close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_pending.clear();
}

int CEtherNetwork::CreateBroadcastSocket(int port, const char* localAddress)
{
    Close();
    auto fail = [this](int error) {
        Close();
        m_lastError = error;
        return 0;
    };
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return fail(errno);
    const int on = 1, bytes = kSocketBufferBytes;
    if (::setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) != 0)
        return fail(errno);
    if (port < 0 || port > 65535)
        return fail(EINVAL);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (localAddress && ::inet_pton(AF_INET, localAddress, &local.sin_addr) != 1)
        return fail(EINVAL);
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return fail(errno);
    m_lastError = 0;
    return 1;
}

int CEtherNetwork::OpenQuietly(const char* destination, int port)
{
    m_destination = destination ? destination : "";
    m_port = port;
    return CreateBroadcastSocket(port);
}

int CEtherNetwork::Open(const char* destination, int port)
{
    if (OpenQuietly(destination, port))
        return 1;
    char text[64];
    std::snprintf(text, sizeof text, "Error opening UDP socket\n#%d", m_lastError);
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    return 0;
}

size_t CEtherNetwork::ReceiveFrame(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    if (m_socket >= 0) {
        char datagram[kDatagramBuffer];
        // MSG_TRUNC reports the real length: a datagram longer than a frame is lost whole.
        const ssize_t got = ::recv(m_socket, datagram, LAN_MAX_FRAME, MSG_TRUNC);
        if (got > 0 && size_t(got) <= LAN_MAX_FRAME) {
            const size_t text = strnlen(datagram, size_t(got));
            m_pending.append(datagram, text);
        }
    }
    size_t end = 0;
    while (end < m_pending.size() && !(static_cast<unsigned char>(m_pending[end]) & 0x80))
        ++end;
    if (end == m_pending.size()) {
        if (m_pending.size() > kMaxPending) {
            // A peer that never ends its frames must not grow this without bound.
            NETWORK_countOversize();
            m_pending.clear();
        }
        return 0;
    }
    const size_t n = std::min(end + 1, size - 1);
    std::memcpy(buffer, m_pending.data(), n);
    buffer[n] = 0;
    m_pending.erase(0, end + 1);
    return n;
}

int CEtherNetwork::SendFrame(const char* data, size_t length)
{
    if (m_socket < 0) {
        m_lastError = EBADF;
        return 0;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(m_port));
    if (::inet_pton(AF_INET, m_destination.c_str(), &to.sin_addr) != 1) {
        m_lastError = EDESTADDRREQ;
        return 0;
    }
    const ssize_t sent = ::sendto(m_socket, data, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (sent < 0 || size_t(sent) != length) {
        m_lastError = sent < 0 ? errno : EMSGSIZE;
        return 0;
    }
    return 1;
}
