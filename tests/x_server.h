// An X server of a test's own: Xvfb on a free display number, for what needs a real X
// display (the keyboard's layouts, the notification area, a real peer program's window).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace qxtest {

// The server takes a free display number itself and says it once it listens (-displayfd): a
// number looked for beforehand may be taken by another test's server in between. It listens
// on its local socket only, and its keys do not repeat (-r): a key stays one press however
// long a busy machine keeps a test between the key's press and its release. It does not reset
// when its last client leaves (-noreset): a reset closes the connections it has accepted and
// not yet set up, so a program starting as another client leaves would find no display. It
// runs in a process group of its own, so that a test ending a peer's group does not kill it
// before it removes its lock, and it is told to end (SIGTERM) when the test process ends.
class XServer {
public:
    XServer() = default;
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // How long a server may take to say its display before the start is taken for a hang.
    static constexpr int kStartBoundSeconds = 180;
    // Starts the server with one screen of the given size (and the further arguments); false
    // when Xvfb is not installed, ended before it listened, or said no display within the
    // bound.
    bool start(const std::string& screen = "1280x1024x24", const std::vector<std::string>& arguments = {});
    // Ends the server and waits for it: it removes its lock and socket as it goes.
    void stop();
    const std::string& display() const { return m_display; } // ":N"
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace qxtest
