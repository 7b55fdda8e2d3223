#include "network/ether_network.h"

#include "network/lan_frame.h"
#include "network/lan_kinds.h"
#include "network/network_trace.h"
#include "platform/message_box.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
constexpr int kSocketBufferBytes = 65536;
// What the system may keep for this socket while the program is busy elsewhere (the
// system caps it at its own maximum): 64 KB of small datagrams is about 13 ms of a
// 10,000-a-second flood, and a reader the scheduler leaves waiting longer than that
// would lose the QSO frames among them with the rest.
constexpr int kReceiveBufferBytes = 4 << 20;
constexpr size_t kDatagramBuffer = LAN_MAX_FRAME + 1;
}

CEtherNetwork::~CEtherNetwork() { Close(); }

void CEtherNetwork::Close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    for (auto& queue : m_queues)
        queue.clear();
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
    const int on = 1, bytes = kSocketBufferBytes, receiveBytes = kReceiveBufferBytes;
    if (::setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes) != 0 ||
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

int CEtherNetwork::PriorityOf(const char* frame, size_t length)
{
    const LAN_KIND* kind = LAN_kindOfFrame(frame, length);
    // A kind this program does not know waits with the ordinary ones: the dispatcher
    // refuses it quickly.
    return int(kind ? kind->priority : LanPriority::Ordinary);
}

namespace {

// The sender of a sealed frame as its bytes stand: its first quoted field.
std::string_view senderOf(std::string_view frame)
{
    const size_t open = frame.find('"');
    const size_t close = open == std::string_view::npos ? open : frame.find('"', open + 1);
    return close == std::string_view::npos ? std::string_view() : frame.substr(open + 1, close - open - 1);
}

} // namespace

void CEtherNetwork::Enqueue(const char* frame, size_t length)
{
    const int priority = PriorityOf(frame, length);
    std::string incoming(frame, length);
    if (QueuedFrames() >= kQueueFrames) {
        // The newest frame of the lowest kind waiting below this one makes room: a QSO
        // frame is given up only for another QSO frame, never for another kind.
        int lowest = kPriorities - 1;
        while (lowest > priority && m_queues[lowest].empty())
            --lowest;
        auto giveUp = [](int level) {
            if (level == int(LanPriority::Qso))
                NETWORK_traceOverflow(1);
            else
                NETWORK_countGivenUp(level == int(LanPriority::Chatter), 1);
        };
        if (lowest == priority && priority == int(LanPriority::Chatter)) {
            giveUp(priority);
            return;
        }
        if (lowest == priority) {
            // Among frames of one kind the sender with the most of them waiting gives one
            // up: a station flooding QSOs (or log-ins) loses its own, never another's.
            std::deque<std::string>& queue = m_queues[priority];
            std::unordered_map<std::string_view, size_t> waiting;
            for (const std::string& f : queue)
                ++waiting[senderOf(f)];
            const std::string_view own = senderOf(incoming);
            std::string_view most = own;
            size_t mostCount = ++waiting[own];
            for (const auto& [sender, count] : waiting)
                if (count > mostCount) {
                    most = sender;
                    mostCount = count;
                }
            giveUp(priority);
            if (most == own)
                return;
            const std::string victim(most);
            for (auto it = queue.end(); it != queue.begin();) {
                --it;
                if (senderOf(*it) == victim) {
                    queue.erase(it);
                    break;
                }
            }
        } else {
            m_queues[lowest].pop_back();
            giveUp(lowest);
        }
    }
    m_queues[priority].push_back(std::move(incoming));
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
    std::deque<std::string>* next = nullptr;
    for (auto& queue : m_queues)
        if (!queue.empty()) {
            next = &queue;
            break;
        }
    if (!next)
        return 0;
    std::deque<std::string>& queue = *next;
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
