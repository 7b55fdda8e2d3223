/*
 * Passes X protocol bytes between clients and a server's local socket on one background thread,
 * measuring them on the way. start() binds a loopback port, makes a pipe and launches run(), which
 * polls the pipe, the listening socket and both ends of each joined pair. Bytes from a client are
 * forwarded unchanged, then fed to that pair's RequestReader, which finds the images. Other
 * threads see the results through atomic counters and a list of rectangles under a mutex. stop()
 * wakes the thread through the pipe and joins it before closing the descriptors.
 */
#include "x_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace qxbench {

namespace {

constexpr int kPutImage = 72;

// What one client sends, read as the protocol frames it: the connection's opening, then
// requests, each with its length in its header (or, with the big-requests extension, in
// the word after it).
class RequestReader {
public:
    struct Image {
        long long bytes;
        XRelay::Image placed;
    };
    // Takes the next bytes of the stream; calls image() for each PutImage whose header has
    // come.
    template <class OnImage> void take(const uint8_t* data, size_t size, OnImage image)
    {
        // Chunks can end anywhere, so a partial header and the count still to skip stay in the
        // members until the next call.
        while (size > 0) {
            if (m_skip > 0) {
                const size_t n = std::min<size_t>(size, m_skip);
                m_skip -= n;
                data += n;
                size -= n;
                continue;
            }
            // The size wanted grows as bytes arrive: from an empty header, a PutImage asks for 4
            // and then 20, a big one for 4, 8 and then 24. The header is finished only when its
            // own bytes no longer raise the size.
            const size_t want = headerSize();
            const size_t n = std::min(size, want - m_header.size());
            m_header.insert(m_header.end(), data, data + n);
            data += n;
            size -= n;
            if (m_header.size() < want)
                continue;
            if (headerSize() != want) // a big request: its length word has come
                continue;
            finishHeader(image);
        }
    }

private:
    uint16_t u16(size_t at) const
    {
        return m_little ? uint16_t(m_header[at] | m_header[at + 1] << 8) : uint16_t(m_header[at] << 8 | m_header[at + 1]);
    }
    uint32_t u32(size_t at) const
    {
        return m_little ? uint32_t(u16(at) | uint32_t(u16(at + 2)) << 16) : uint32_t(uint32_t(u16(at)) << 16 | u16(at + 2));
    }
    // The bytes the current piece's header needs before its length is known.
    size_t headerSize() const
    {
        if (!m_opened)
            return 12;
        if (m_header.size() >= 4 && u16(2) == 0)
            return 8 + (m_header.size() >= 8 && m_header[0] == kPutImage ? 16 : 0);
        return m_header.size() >= 1 && m_header[0] == kPutImage ? 20 : 4;
    }
    template <class OnImage> void finishHeader(OnImage image)
    {
        if (!m_opened) {
            // The first byte sets the byte order that u16() and u32() use from here on, so it must
            // be read before the two lengths below.
            m_little = m_header[0] == 'l';
            const auto pad = [](size_t n) { return (n + 3) & ~size_t(3); };
            // Both strings after the opening are padded to 4 bytes: lengths 18 and 16 give 20 + 16
            // = 36 bytes to skip.
            m_skip = pad(u16(6)) + pad(u16(8));
            m_opened = true;
            m_header.clear();
            return;
        }
        const bool big = u16(2) == 0;
        // Lengths count 4-byte units, header included. A 100 by 10 image at 4 bytes a pixel states
        // 1006, so total is 4024; with 20 bytes held, m_skip becomes 4004.
        const size_t total = size_t(big ? u32(4) : u16(2)) * 4;
        if (m_header[0] == kPutImage) {
            const size_t at = big ? 4 : 0; // the fields after the length word
            image(Image{(long long)total, XRelay::Image{u32(4 + at), int16_t(u16(16 + at)), int16_t(u16(18 + at)),
                                                        u16(12 + at), u16(14 + at)}});
        }
        // Held at 0 when the stated length is below what was already taken, as the unsigned
        // subtraction would wrap to a huge skip.
        m_skip = total > m_header.size() ? total - m_header.size() : 0;
        m_header.clear();
    }

    bool m_opened = false, m_little = true;
    std::vector<uint8_t> m_header;
    size_t m_skip = 0;
};

// Owns both descriptors, so erasing a pair closes its two sides together. run() keeps it behind a
// unique_ptr, since a copy would close them again.
struct Pair {
    int client = -1, server = -1;
    RequestReader requests;
    ~Pair()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    // A stream socket may accept only part of the data, so the rest is offered again. A false
    // result makes run() drop the pair.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

int connectServer(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

bool XRelay::start(const std::string& serverDisplay)
{
    stop();
    // ":99" gives X99; without a colon, npos + 1 wraps to 0 and the whole string is used.
    m_server = "/tmp/.X11-unix/X" + serverDisplay.substr(serverDisplay.find(':') + 1);
    // A display number whose port on loopback is free; the server's own displays are
    // local sockets, never these ports.
    for (int number = 150; number < 600 && m_listen < 0; ++number) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0) {
            m_listen = fd;
            m_display = "127.0.0.1:" + std::to_string(number);
        } else {
            ::close(fd);
        }
    }
    if (m_listen < 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    // Started last, because run() reads m_server and the descriptors without a lock.
    m_thread = std::thread([this] { run(); });
    return true;
}

void XRelay::stop()
{
    // The thread must end before its descriptors close, or it could poll a reused number. A
    // repeated call finds nothing to do.
    if (m_thread.joinable()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

std::vector<XRelay::Image> XRelay::takeImages()
{
    const std::lock_guard<std::mutex> lock(m_imagesMutex);
    return std::exchange(m_placed, {});
}

void XRelay::run()
{
    std::vector<std::unique_ptr<Pair>> pairs;
    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
        // Rebuilt each turn: pair k sits at entries 2k + 2 (client) and 2k + 3 (server).
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        for (const auto& p : pairs) {
            fds.push_back({p->client, POLLIN, 0});
            fds.push_back({p->server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectServer(m_server) : -1;
            if (server >= 0) {
                auto p = std::make_unique<Pair>();
                p->client = client;
                p->server = server;
                pairs.push_back(std::move(p));
                ++m_connections;
            } else if (client >= 0) {
                ::close(client);
            }
        }
        std::vector<size_t> ended;
        // Bounded by fds, not pairs: a connection accepted this turn has no poll result until the
        // next.
        for (size_t i = 0; i + 2 < fds.size(); i += 2) {
            Pair& p = *pairs[i / 2];
            bool open = true;
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(p.client, buffer.data(), buffer.size());
                open = n > 0 && writeAll(p.server, buffer.data(), size_t(n));
                if (n > 0) {
                    // Counted before this thread can relay the server's reply, so a client that
                    // has completed a round trip finds its earlier bytes in the counts.
                    m_toServer += n;
                    p.requests.take(buffer.data(), size_t(n), [this](const RequestReader::Image& image) {
                        ++m_images;
                        m_imageBytes += image.bytes;
                        // Widened first, since 65535 by 65535 exceeds an int.
                        m_imagePixels += (long long)image.placed.width * image.placed.height;
                        const std::lock_guard<std::mutex> lock(m_imagesMutex);
                        m_placed.push_back(image.placed);
                    });
                }
            }
            if (open && (fds[i + 3].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::read(p.server, buffer.data(), buffer.size());
                open = n > 0 && writeAll(p.client, buffer.data(), size_t(n));
                if (n > 0)
                    m_toClients += n;
            }
            if (!open)
                ended.push_back(i / 2);
        }
        // Indexes were gathered in ascending order; erasing from the back keeps the remaining ones
        // valid, as with 3 before 1.
        for (auto it = ended.rbegin(); it != ended.rend(); ++it)
            pairs.erase(pairs.begin() + long(*it));
    }
}

} // namespace qxbench
