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
#include <sys/uio.h>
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
    m_urgent.clear();
    m_chatter.clear();
    m_overflows = 0;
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
        ::setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) != 0 ||
        // The kernel tells, with each datagram, how many it dropped on a full buffer.
        ::setsockopt(m_socket, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on) != 0)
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

bool CEtherNetwork::IsChatter(const char* frame, size_t length)
{
    return PROTOCOL_frameBeginsWith(frame, length, "STATUS: ") || PROTOCOL_frameBeginsWith(frame, length, "GAB: ");
}

void CEtherNetwork::Enqueue(const char* frame, size_t length)
{
    const bool chatter = IsChatter(frame, length);
    if (QueuedFrames() >= kQueueFrames) {
        if (chatter) {
            NETWORK_countChatterDropped(1);
            return;
        }
        if (m_chatter.empty()) {
            // Nothing left to give up for it: lost like a datagram on a full buffer.
            NETWORK_traceOverflow(1);
            return;
        }
        m_chatter.pop_front();
        NETWORK_countChatterDropped(1);
    }
    (chatter ? m_chatter : m_urgent).emplace_back(frame, length);
}

// Reads one datagram, if one is waiting; false when none is. Its frames are queued for
// ReceiveFrame, or the whole datagram is dropped.
bool CEtherNetwork::ReadDatagram()
{
    char datagram[kDatagramBuffer];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint32_t))];
    iovec part{datagram, LAN_MAX_FRAME};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_TRUNC reports the real length: a datagram longer than a frame is lost whole.
    const ssize_t got = ::recvmsg(m_socket, &message, MSG_TRUNC);
    if (got < 0)
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SO_RXQ_OVFL)
            continue;
        uint32_t overflows = 0;
        std::memcpy(&overflows, CMSG_DATA(c), sizeof overflows);
        if (overflows != m_overflows)
            NETWORK_traceOverflow(overflows - m_overflows);
        m_overflows = overflows;
    }
    if (size_t(got) > LAN_MAX_FRAME)
        return true;
    // A datagram carries its frames and a NUL.
    datagram[got] = 0;
    const size_t length = strnlen(datagram, size_t(got));
    const char* at = datagram;
    while (at < datagram + length) {
        const char* end = PROTOCOL_findFrameEnd(at);
        if (!end) {
            ++m_dropped;
            NETWORK_reportBadFrame(datagram);
            return true;
        }
        at = end + 1;
    }
    for (at = datagram; at < datagram + length;) {
        const char* end = PROTOCOL_findFrameEnd(at) + 1;
        Enqueue(at, size_t(end - at));
        at = end;
    }
    return true;
}

size_t CEtherNetwork::ReceiveFrame(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    for (int read = 0; m_socket >= 0 && read < kMaxDatagramsPerCall; ++read)
        if (!ReadDatagram())
            break;
    std::deque<std::string>& queue = m_urgent.empty() ? m_chatter : m_urgent;
    if (queue.empty())
        return 0;
    const size_t n = std::min(queue.front().size(), size - 1);
    std::memcpy(buffer, queue.front().data(), n);
    buffer[n] = 0;
    queue.pop_front();
    return n;
}

int CEtherNetwork::TakeDroppedDatagrams()
{
    const int dropped = m_dropped;
    m_dropped = 0;
    return dropped;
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
