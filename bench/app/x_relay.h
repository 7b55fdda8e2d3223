// A relay between X clients and an X server, counting what goes through: it listens on
// loopback at the TCP port of a display number of its own (DISPLAY=127.0.0.1:M) and joins
// each connection to the server's local socket. It reads the requests the clients send as
// the X protocol frames them, so that the images among them (PutImage: the pixels of a
// repaint sent without shared memory) are counted apart, and kept with the place they go to.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qxbench {

class XRelay {
public:
    XRelay() = default;
    ~XRelay() { stop(); }
    XRelay(const XRelay&) = delete;
    XRelay& operator=(const XRelay&) = delete;

    // Relays to the server of serverDisplay (":N", its local socket); false when no port
    // of the display numbers tried was free.
    bool start(const std::string& serverDisplay);
    void stop();
    // The display the clients are given: "127.0.0.1:M".
    const std::string& display() const { return m_display; }

    struct Counts {
        long long toServer = 0, toClients = 0; // bytes
        long long images = 0, imageBytes = 0, imagePixels = 0; // PutImage requests
        long long connections = 0;
    };
    Counts counts() const
    {
        return {m_toServer.load(), m_toClients.load(), m_images.load(), m_imageBytes.load(), m_imagePixels.load(),
                m_connections.load()};
    }
    // The images sent since the last call: where each went (its drawable, and the rectangle
    // in it).
    struct Image {
        uint32_t drawable;
        int x, y, width, height;
    };
    std::vector<Image> takeImages();

private:
    void run();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::string m_server, m_display;
    std::thread m_thread;
    std::mutex m_imagesMutex;
    std::vector<Image> m_placed;
    std::atomic<long long> m_toServer{0}, m_toClients{0}, m_images{0}, m_imageBytes{0}, m_imagePixels{0},
        m_connections{0};
};

} // namespace qxbench
