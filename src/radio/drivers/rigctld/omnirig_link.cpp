#include "radio/drivers/rigctld/omnirig_link.h"

#include "foundation/frame_status_text_access.h"
#include "platform/hook_default.h"
#include "foundation/settings_store.h"
#include "ports/ports_config.h"
#include "ports/radio_model_traits.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using RigctldClock = std::chrono::steady_clock;

constexpr int kRigctldRetryMs = 3000;
// The pause before another attempt at an absent server (OMNIRIG_setRetryPeriod).
std::atomic<int> g_rigctldRetryMs{kRigctldRetryMs};
constexpr auto kRigctldPollPeriod = std::chrono::milliseconds(100);
constexpr int kRigctldConnectTimeoutMs = 2000;
constexpr int kRigctldAnswerTimeoutMs = 1500;
// How long a raw command's own connection waits for the server's reply.
constexpr int kRigctldRawReplyMs = 1000;
// Orders whose line begins so are raw commands for the rig (send_cmd).
constexpr const char* kRigctldRawPrefix = "w ";
constexpr size_t kRigctldMaxLine = 1024;
// rigctld's answers for a command the rig or its backend cannot do.
constexpr int kRigctldNotImplemented = -4;
constexpr int kRigctldNotAvailable = -11;

// One table between the mode bits and rigctld's mode names: the first name the rig lists is
// the one sent, every name is understood when read.
struct RigctldModeName {
    uint32_t bit;
    const char* names[3];
};
constexpr RigctldModeName kRigctldModes[] = {
    // The program's normal CW is the lower bit: it goes to Hamlib's normal CW, and its
    // reverse CW to Hamlib's reverse.
    {omnirig::kCwLower, {"CW", nullptr, nullptr}},
    {omnirig::kCwUpper, {"CWR", nullptr, nullptr}},
    {omnirig::kSsbUpper, {"USB", nullptr, nullptr}},
    {omnirig::kSsbLower, {"LSB", nullptr, nullptr}},
    {omnirig::kDataUpper, {"RTTYR", "PKTUSB", nullptr}},
    {omnirig::kDataLower, {"RTTY", "PKTLSB", nullptr}},
    {omnirig::kFm, {"FM", "PKTFM", "WFM"}},
};

// A reply of the extended response form: the echo line, "Key: value" lines (or bare
// values), then "RPRT n".
struct RigctldReply {
    int code = -1;
    std::vector<std::string> lines;
    // The value of "Key: ..."; empty when absent.
    std::string Value(const char* key) const
    {
        const size_t n = std::strlen(key);
        for (const auto& l : lines)
            if (l.size() > n + 1 && l.compare(0, n, key) == 0 && l[n] == ':')
                return trimRigctld(l.substr(n + 1));
        return {};
    }
    static std::string trimRigctld(std::string s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.erase(0, 1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
            s.pop_back();
        return s;
    }
};

// Hz as rigctld writes them ("14025000" or "14025000.000000"), read without the locale; false
// for anything else.
bool parseRigctldHz(const std::string& text, uint32_t* hz)
{
    if (text.empty())
        return false;
    uint64_t v = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + uint64_t(text[i] - '0');
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (i == 0)
        return false;
    if (i < text.size()) {
        if (text[i] != '.')
            return false;
        for (++i; i < text.size(); ++i)
            if (text[i] < '0' || text[i] > '9')
                return false;
    }
    *hz = uint32_t(v);
    return true;
}

bool parseRigctldInt(const std::string& text, int* value)
{
    if (text.empty() || text.size() > 11)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = int(text[0] == '-' ? -v : v);
    return true;
}

// 0 VFO A, 1 VFO B, -1 a name of neither (the dummy rig says "Main" and "Sub").
int rigctldVfoOfName(const std::string& name)
{
    if (name == "VFOA" || name == "Main" || name == "MainA" || name == "A")
        return 0;
    if (name == "VFOB" || name == "Sub" || name == "MainB" || name == "B")
        return 1;
    return -1;
}

const char* rigctldVfoName(bool b) { return b ? "VFOB" : "VFOA"; }

struct RigctldCaps {
    bool setFreq = false, getVfo = false, setVfo = false, getSplit = false, setSplit = false;
    bool getRit = false, getRitFunc = false, vfoInfo = false, getMode = false, setMode = false;
    std::vector<std::string> modes;
};

class RigctldWorker {
public:
    RigctldWorker(int rig, std::string host, int port) : m_rig(rig), m_host(std::move(host)), m_port(port)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~RigctldWorker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // The worker closes its own socket on the way out.
        if (m_thread.joinable())
            m_thread.join();
    }

    bool ReadCache(tagOMNIRIG_CACHE* out)
    {
        std::lock_guard lock(m_mutex);
        *out = m_cache;
        return m_valid && m_polledThrough == m_queued;
    }
    tagOMNIRIG_CACHE Cache()
    {
        std::lock_guard lock(m_mutex);
        return m_cache;
    }
    bool Connected() const { return m_connected.load(); }
    // An order: server command lines carried out in turn. A rig without its server takes
    // no orders: they would tune it long after the operator gave them.
    void Queue(std::vector<std::string> lines)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_valid)
                return;
            m_orders.push_back(std::move(lines));
            ++m_queued;
        }
        m_wake.notify_all();
    }
    void AskCapabilities()
    {
        {
            std::lock_guard lock(m_mutex);
            m_capsWanted = true;
        }
        m_wake.notify_all();
    }
    void Wake() { m_wake.notify_all(); }
    // The name sent for a mode bit: the first of its names that the rig lists.
    std::string ModeName(uint32_t bit)
    {
        std::lock_guard lock(m_mutex);
        for (const auto& m : kRigctldModes) {
            if (m.bit != bit)
                continue;
            for (const char* name : m.names)
                if (name && (m_modes.empty() || std::find(m_modes.begin(), m_modes.end(), name) != m_modes.end()))
                    return name;
        }
        return {};
    }
    std::string StateText()
    {
        std::lock_guard lock(m_mutex);
        return m_stateText;
    }

private:
    // A server that is down, goes away, or answers the frequency with an error is the same
    // to the operator: no radio. Each is said on the status line (a state that goes on is
    // said once) and the server is tried again after the retry pause; the link is said
    // connected once the server has answered a whole pass.
    void Run()
    {
        std::string said;
        while (!Stopping()) {
            std::string error;
            if (!Connect(&error)) {
                if (Stopping())
                    break; // a stop cuts the attempt short: nothing to report
                SetState(false, "not available; retrying", error, &said);
                WaitFor(std::chrono::milliseconds(g_rigctldRetryMs.load()), false);
                continue;
            }
            if (Stopping()) {
                closeSocket();
                break;
            }
            m_failure.clear();
            bool answered = false;
            bool alive = ReadCaps();
            while (alive && !Stopping()) {
                // Passes start a poll period apart, however long each took: a move of the
                // rig waits at most one period for the pass that reads it.
                const auto passStart = RigctldClock::now();
                alive = RunOrders() && PollOnce();
                if (alive && !answered) {
                    answered = true;
                    SetState(true, "connected", {}, &said);
                }
                if (alive)
                    WaitFor(std::max<RigctldClock::duration>(passStart + kRigctldPollPeriod - RigctldClock::now(), {}), true);
            }
            closeSocket();
            {
                std::lock_guard lock(m_mutex);
                m_valid = false;
                m_orders.clear();
                m_polledThrough = m_queued;
            }
            if (!Stopping()) {
                SetState(false, m_failure.empty() ? "went away; retrying" : m_failure, {}, &said);
                WaitFor(std::chrono::milliseconds(g_rigctldRetryMs.load()), false);
            }
        }
        m_connected = false;
    }

    // The status line shows about 56 characters, centring a longer text and cutting both
    // ends: the radio and the server come first and the state is a few words; the reason
    // (`detail`) goes only to the state text of the server's dialog.
    void SetState(bool connected, const std::string& what, const std::string& detail, std::string* said)
    {
        const std::string text =
            "Radio " + std::to_string(m_rig) + ": rigctld " + m_host + ":" + std::to_string(m_port) + " " + what;
        m_connected = connected;
        {
            std::lock_guard lock(m_mutex);
            m_stateText = detail.empty() ? text : text + " (" + detail + ")";
        }
        if (text != *said)
            FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, text);
        *said = text;
    }
    bool Stopping()
    {
        std::lock_guard lock(m_mutex);
        return m_stop;
    }
    // Sleeps up to `period`; an order (when wanted) or the stop ends it early.
    void WaitFor(RigctldClock::duration period, bool ordersWake)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, period, [&] { return m_stop || (ordersWake && (!m_orders.empty() || m_capsWanted)); });
    }

    bool Connect(std::string* error)
    {
        const int fd = OpenConnection(error);
        if (fd < 0)
            return false;
        m_fd = fd;
        m_pending.clear();
        return true;
    }
    // A connection to the server, or -1 with the reason.
    int OpenConnection(std::string* error)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(m_port);
        if (const int rc = ::getaddrinfo(m_host.c_str(), port.c_str(), &hints, &found); rc != 0 || !found) {
            *error = rc ? gai_strerror(rc) : "no address";
            return -1;
        }
        std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> guard(found, &::freeaddrinfo);
        for (addrinfo* a = found; a; a = a->ai_next) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
            if (fd < 0) {
                *error = std::strerror(errno);
                continue;
            }
            int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
            if (rc != 0 && errno == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                const auto deadline = RigctldClock::now() + std::chrono::milliseconds(kRigctldConnectTimeoutMs);
                rc = -1;
                int failure = ETIMEDOUT;
                while (!Stopping() && RigctldClock::now() < deadline) {
                    if (::poll(&p, 1, 100) > 0) {
                        int soError = 0;
                        socklen_t len = sizeof soError;
                        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
                        rc = soError ? -1 : 0;
                        failure = soError;
                        break;
                    }
                }
                errno = failure;
            }
            if (rc == 0) {
                int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                return fd;
            }
            *error = std::strerror(errno);
            ::close(fd);
        }
        return -1;
    }
    // A raw command (send_cmd) goes on a connection of its own, closed after its reply: the
    // server's answer to it depends on the rig (some backends never end it), and the polling
    // connection must stay in step whatever comes back.
    void SendRawAside(const std::string& line)
    {
        std::string error;
        const int fd = OpenConnection(&error);
        if (fd < 0)
            return;
        const std::string text = "+" + line + "\n";
        size_t sent = 0;
        const auto deadline = RigctldClock::now() + std::chrono::milliseconds(kRigctldRawReplyMs);
        while (sent < text.size() && RigctldClock::now() < deadline && !Stopping()) {
            const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                break;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 50);
        }
        // The reply is not used; waiting for its end keeps the command from being cut off by
        // the close on a server that reads lazily.
        std::string reply;
        while (sent == text.size() && RigctldClock::now() < deadline && !Stopping() &&
               reply.find("RPRT ") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char chunk[512];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            reply.append(chunk, size_t(n));
            if (reply.size() > kRigctldMaxLine)
                reply.erase(0, reply.size() - 16);
        }
        ::close(fd);
    }
    void closeSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // One command and its reply; false when the connection failed or the server did not
    // finish its reply in time (the stream is then out of step and the connection is dropped).
    bool Ask(const std::string& command, RigctldReply* reply)
    {
        const std::string line = "+" + command + "\n";
        size_t sent = 0;
        while (sent < line.size()) {
            const ssize_t n = ::send(m_fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += size_t(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{m_fd, POLLOUT, 0};
                if (::poll(&p, 1, kRigctldAnswerTimeoutMs) <= 0)
                    return false;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        reply->code = -1;
        reply->lines.clear();
        const auto deadline = RigctldClock::now() + std::chrono::milliseconds(kRigctldAnswerTimeoutMs);
        for (;;) {
            for (size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
                std::string l = RigctldReply::trimRigctld(m_pending.substr(0, end));
                m_pending.erase(0, end + 1);
                if (l.compare(0, 5, "RPRT ") == 0) {
                    int code = -1;
                    reply->code = parseRigctldInt(l.substr(5), &code) ? code : -1;
                    return true;
                }
                if (reply->lines.size() < 512)
                    reply->lines.push_back(std::move(l));
            }
            if (m_pending.size() > kRigctldMaxLine)
                m_pending.clear(); // an endless line is nothing the link can use
            if (Stopping())
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - RigctldClock::now()).count();
            if (left <= 0) {
                m_failure = "does not answer; retrying";
                return false;
            }
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(std::min<long long>(left, 100)));
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            char chunk[2048];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n == 0)
                return false;
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                return false;
            }
            m_pending.append(chunk, size_t(n));
        }
    }

    bool ReadCaps()
    {
        {
            std::lock_guard lock(m_mutex);
            m_capsWanted = false;
        }
        RigctldReply r;
        if (!Ask("\\dump_caps", &r))
            return false;
        RigctldCaps caps;
        auto can = [&](const char* what) {
            const std::string v = r.Value(what);
            return !v.empty() && (v[0] == 'Y' || v[0] == 'E');
        };
        if (r.code == 0) {
            caps.setFreq = can("Can set Frequency");
            caps.getMode = can("Can get Mode");
            caps.setMode = can("Can set Mode");
            caps.getVfo = can("Can get VFO");
            caps.setVfo = can("Can set VFO");
            caps.getSplit = can("Can get Split VFO");
            caps.setSplit = can("Can set Split VFO");
            caps.getRit = can("Can get RIT");
            const std::string funcs = " " + r.Value("Get functions") + " ";
            caps.getRitFunc = can("Can get Func") && funcs.find(" RIT ") != std::string::npos;
            std::string list = r.Value("Mode list");
            for (size_t at = 0; at < list.size();) {
                const size_t end = std::min(list.find(' ', at), list.size());
                if (end > at)
                    caps.modes.push_back(list.substr(at, end - at));
                at = end + 1;
            }
        } else {
            // A server without its capability list: assume the basic commands, and learn
            // from the answers which are refused.
            caps.setFreq = caps.getMode = caps.setMode = caps.getVfo = caps.setVfo = true;
            caps.getSplit = caps.setSplit = caps.getRit = true;
        }
        if (!Ask("\\get_vfo_info VFOA", &r))
            return false;
        uint32_t hz = 0;
        caps.vfoInfo = r.code == 0 && parseRigctldHz(r.Value("Freq"), &hz);

        uint32_t readable = omnirig::kFreq, writable = caps.setFreq ? omnirig::kFreq : 0;
        if (caps.vfoInfo) {
            readable |= omnirig::kFreqA | omnirig::kFreqB;
            if (caps.setFreq && caps.setVfo)
                writable |= omnirig::kFreqA | omnirig::kFreqB;
        }
        if (caps.getMode)
            readable |= omnirig::kModeMask;
        if (caps.setMode)
            for (const auto& m : kRigctldModes)
                for (const char* name : m.names)
                    if (name && (caps.modes.empty() || std::find(caps.modes.begin(), caps.modes.end(), name) != caps.modes.end()))
                        writable |= m.bit;
        if (caps.getVfo)
            readable |= omnirig::kVfoMask;
        if (caps.setVfo)
            writable |= omnirig::kVfoMask;
        if (caps.getSplit)
            readable |= omnirig::kSplitMask;
        if (caps.setSplit)
            writable |= omnirig::kSplitMask;
        if (caps.getVfo && caps.getSplit)
            readable |= omnirig::kVfoRxTxMask;
        if (caps.setVfo && caps.setSplit)
            writable |= omnirig::kVfoRxTxMask;
        if (caps.getRit)
            readable |= omnirig::kRitOffset;
        if (caps.getRitFunc)
            readable |= omnirig::kRitMask;
        std::lock_guard lock(m_mutex);
        m_modes = caps.modes;
        m_cache.readable = readable;
        m_cache.writable = writable;
        return true;
    }

    // Carries out the queued orders; false when the connection failed.
    bool RunOrders()
    {
        for (;;) {
            std::vector<std::string> order;
            bool caps = false;
            {
                std::lock_guard lock(m_mutex);
                caps = m_capsWanted;
                if (!caps) {
                    if (m_orders.empty())
                        return true;
                    order = std::move(m_orders.front());
                    m_orders.pop_front();
                }
            }
            if (caps) {
                if (!ReadCaps())
                    return false;
                continue;
            }
            for (const auto& line : order) {
                if (line.compare(0, 2, kRigctldRawPrefix) == 0) {
                    SendRawAside(line);
                    continue;
                }
                RigctldReply r;
                if (!Ask(line, &r))
                    return false;
                if (r.code != 0) {
                    // Said, not retried: the server answers, only not to this. The rest of
                    // the order builds on what was refused.
                    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "Radio " + std::to_string(m_rig) + ": rigctld refused " +
                                                                    line + " (RPRT " + std::to_string(r.code) + ")");
                    break;
                }
            }
            std::lock_guard lock(m_mutex);
            ++m_done;
        }
    }

    // Asks one value when the rig reads `bits`; false only when the connection failed. What
    // the server says it cannot do goes into `refused` and is not asked again.
    bool Query(const tagOMNIRIG_CACHE& c, uint32_t bits, const char* command, RigctldReply* r, uint32_t* refused)
    {
        r->code = -1;
        r->lines.clear();
        if (!(c.readable & bits))
            return true;
        if (!Ask(command, r))
            return false;
        if (r->code == kRigctldNotImplemented || r->code == kRigctldNotAvailable)
            *refused |= bits;
        return true;
    }

    // The frequency is what the link is for: a server that answers its read with an error
    // ends the connection as one that went away does.
    bool Refused(const RigctldReply& r)
    {
        m_failure = "says RPRT " + std::to_string(r.code) + "; retrying";
        return false;
    }

    // Puts one answer into the cache as soon as it is read: a VFO the rig moved shows
    // without waiting for the rest of the pass, whose answers come one server round trip
    // (on some backends tens of milliseconds) apart.
    template <class Apply> void Publish(Apply apply)
    {
        std::lock_guard lock(m_mutex);
        apply(m_cache);
    }

    // Reads every value the rig can give, the current VFO's frequency first; a value that
    // does not parse leaves the cache as it was.
    bool PollOnce()
    {
        uint64_t doneBefore;
        tagOMNIRIG_CACHE c;
        {
            std::lock_guard lock(m_mutex);
            doneBefore = m_done;
            c = m_cache;
        }
        RigctldReply r;
        uint32_t hz = 0, refused = 0;
        int value = 0;
        bool modeKnown = false;
        // A VFO's frequency, and the mode with it when that VFO is the current one.
        auto askVfo = [&](bool b) {
            if (!Query(c, omnirig::kFreqA | omnirig::kFreqB, b ? "\\get_vfo_info VFOB" : "\\get_vfo_info VFOA", &r, &refused))
                return false;
            if (r.code != 0 || !parseRigctldHz(r.Value("Freq"), &hz))
                return true;
            const uint32_t mode = (c.readable & omnirig::kModeMask) ? OMNIRIG_modeBitOfName(r.Value("Mode")) : 0;
            Publish([&](tagOMNIRIG_CACHE& cache) {
                (b ? cache.frequencyB : cache.frequencyA) = hz;
                if (mode && cache.vfoB == b) {
                    cache.mode = mode;
                    modeKnown = true;
                }
            });
            return true;
        };
        const bool askedFirst = c.vfoB;
        if (c.readable & (omnirig::kFreqA | omnirig::kFreqB)) {
            if (!askVfo(askedFirst))
                return false;
            // A command the server cannot do is asked with "f" from the next pass on;
            // any other error is a rig that gives no frequency.
            if (r.code != 0 && r.code != kRigctldNotImplemented && r.code != kRigctldNotAvailable)
                return Refused(r);
        } else {
            if (!Query(c, omnirig::kFreq, "f", &r, &refused))
                return false;
            if (r.code != 0)
                return Refused(r);
            if (parseRigctldHz(r.Value("Frequency"), &hz))
                Publish([&](tagOMNIRIG_CACHE& cache) { cache.frequency = hz; });
        }
        if (!Query(c, omnirig::kVfoMask, "v", &r, &refused))
            return false;
        if (const int vfo = r.code == 0 ? rigctldVfoOfName(r.Value("VFO")) : -1; vfo >= 0) {
            Publish([&](tagOMNIRIG_CACHE& cache) { cache.vfoB = vfo == 1; });
            modeKnown = modeKnown && (vfo == 1) == c.vfoB;
            c.vfoB = vfo == 1;
        }
        if (!modeKnown) {
            if (!Query(c, omnirig::kModeMask, "m", &r, &refused))
                return false;
            if (r.code == 0) {
                const uint32_t mode = OMNIRIG_modeBitOfName(r.Value("Mode"));
                Publish([&](tagOMNIRIG_CACHE& cache) { cache.mode = mode; });
            }
        }
        if (!Query(c, omnirig::kSplitMask, "s", &r, &refused))
            return false;
        if (r.code == 0 && parseRigctldInt(r.Value("Split"), &value)) {
            const int tx = rigctldVfoOfName(r.Value("TX VFO"));
            Publish([&](tagOMNIRIG_CACHE& cache) {
                cache.split = value != 0;
                cache.rxOnB = cache.vfoB;
                cache.txOnB = cache.split && tx >= 0 ? tx == 1 : cache.vfoB;
            });
        }
        if ((c.readable & (omnirig::kFreqA | omnirig::kFreqB)) && !askVfo(!askedFirst))
            return false;
        if (!Query(c, omnirig::kRitOffset, "j", &r, &refused))
            return false;
        if (r.code == 0 && parseRigctldInt(r.Value("RIT"), &value))
            Publish([&](tagOMNIRIG_CACHE& cache) { cache.ritOffset = value; });
        if (!Query(c, omnirig::kRitMask, "u RIT", &r, &refused))
            return false;
        if (r.code == 0 && !r.lines.empty() && parseRigctldInt(r.lines.back(), &value))
            Publish([&](tagOMNIRIG_CACHE& cache) { cache.ritOn = value != 0; });
        // The combined receive/transmit state needs both the VFO and the split.
        if (refused & (omnirig::kVfoMask | omnirig::kSplitMask))
            refused |= omnirig::kVfoRxTxMask;
        std::lock_guard lock(m_mutex);
        m_cache.readable &= ~refused;
        m_valid = true;
        // Orders that came while this pass ran wait for the next one.
        if (m_orders.empty() && m_done == doneBefore)
            m_polledThrough = m_queued;
        return true;
    }

    const int m_rig;
    const std::string m_host;
    const int m_port;
    int m_fd = -1;
    std::string m_pending;
    // Why the connection was ended, when the server is still there: the words said.
    std::string m_failure;
    std::atomic<bool> m_connected{false};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_valid = false;
    bool m_capsWanted = false;
    tagOMNIRIG_CACHE m_cache;
    std::deque<std::vector<std::string>> m_orders;
    uint64_t m_queued = 0, m_done = 0, m_polledThrough = 0;
    std::string m_stateText;
    std::vector<std::string> m_modes;
    std::thread m_thread;
};

std::unique_ptr<RigctldWorker> s_rigWorkers[2];
// Without a window the rig's dialog does not open.
constexpr auto kNoRigDialog = [](int) {};
OmniRigDialogHandler s_rigctldDialog = kNoRigDialog;

RigctldWorker* rigctldWorker(int rig) { return rig == 1 || rig == 2 ? s_rigWorkers[rig - 1].get() : nullptr; }

std::string rigctldSection(int rig) { return "RADIO" + std::to_string(rig); }

uint32_t rigctldWritable(int rig)
{
    RigctldWorker* w = rigctldWorker(rig);
    return w ? w->Cache().writable : 0;
}

std::string rigctldSetFreq(uint32_t hz) { return "F " + std::to_string(hz); }

void rigctldStart(int rig)
{
    s_rigWorkers[rig - 1] = std::make_unique<RigctldWorker>(rig, OMNIRIG_getHost(rig), OMNIRIG_getPort(rig));
}
} // namespace

uint32_t OMNIRIG_modeBitOfName(const std::string& name)
{
    for (const auto& m : kRigctldModes)
        for (const char* n : m.names)
            if (n && name == n)
                return m.bit;
    return 0;
}

void OMNIRIG_connect()
{
    OMNIRIG_disconnect();
    tagINTERFACES_CONFIG config{};
    PORTS_readConfig(&config);
    for (int r = 0; r < 2; ++r)
        if (PORTS_getRadioModelTraits(config.radioModel[r]) & RADIO_TRAIT_RIGCTLD)
            rigctldStart(r + 1);
}

void OMNIRIG_setRetryPeriod(int ms) { g_rigctldRetryMs = ms > 0 ? ms : kRigctldRetryMs; }

void OMNIRIG_disconnect()
{
    s_rigWorkers[0].reset();
    s_rigWorkers[1].reset();
}

void OMNIRIG_readCapabilities(int rig)
{
    if (RigctldWorker* w = rigctldWorker(rig))
        w->AskCapabilities();
}

void OMNIRIG_readAll(int rig)
{
    if (RigctldWorker* w = rigctldWorker(rig))
        w->Wake();
}

bool OMNIRIG_readCache(int rig, tagOMNIRIG_CACHE* out)
{
    RigctldWorker* w = rigctldWorker(rig);
    if (!w) {
        *out = tagOMNIRIG_CACHE{};
        return false;
    }
    return w->ReadCache(out);
}

int OMNIRIG_isConnected(int rig)
{
    RigctldWorker* w = rigctldWorker(rig);
    return w && w->Connected();
}

uint32_t OMNIRIG_getVfoAFrequency(const tagOMNIRIG_CACHE& c)
{
    if (c.readable & omnirig::kFreqA)
        return c.frequencyA;
    return (c.readable & omnirig::kFreq) ? c.frequency : 0;
}
uint32_t OMNIRIG_getVfoBFrequency(const tagOMNIRIG_CACHE& c) { return (c.readable & omnirig::kFreqB) ? c.frequencyB : 0; }
int OMNIRIG_getRitOffset(const tagOMNIRIG_CACHE& c) { return (c.readable & omnirig::kRitOffset) ? c.ritOffset : 0; }
int OMNIRIG_isRitOn(const tagOMNIRIG_CACHE& c) { return (c.readable & omnirig::kRitMask) ? c.ritOn : 0; }
int OMNIRIG_canSetVfoB(const tagOMNIRIG_CACHE& c) { return (c.writable & omnirig::kFreqB) != 0; }
int OMNIRIG_canReadRit(const tagOMNIRIG_CACHE& c) { return (c.readable & omnirig::kRitMask) != 0; }
int OMNIRIG_hasVfoState(const tagOMNIRIG_CACHE& c) { return (c.readable & omnirig::kVfoRxTxMask) != 0; }

void OMNIRIG_setFrequency(int rig, uint32_t hz)
{
    RigctldWorker* w = rigctldWorker(rig);
    if (!w)
        return;
    const tagOMNIRIG_CACHE c = w->Cache();
    if (c.writable & omnirig::kFreq)
        w->Queue({rigctldSetFreq(hz)});
}

void OMNIRIG_setMode(int rig, uint32_t modeBit)
{
    const uint32_t writable = rigctldWritable(rig);
    if (modeBit == omnirig::kCwLower && !(writable & omnirig::kCwLower))
        modeBit = omnirig::kCwUpper;
    if (!(writable & modeBit))
        return;
    RigctldWorker* w = rigctldWorker(rig);
    const std::string name = w ? w->ModeName(modeBit) : std::string();
    if (!name.empty())
        w->Queue({"M " + name + " 0"});
}

void OMNIRIG_setSplitOff(int rig)
{
    RigctldWorker* w = rigctldWorker(rig);
    if (!w)
        return;
    const tagOMNIRIG_CACHE c = w->Cache();
    if (c.writable & omnirig::kSplitOn)
        w->Queue({std::string("S 0 ") + rigctldVfoName(c.vfoB)});
}

void OMNIRIG_setSplitFrequencies(int rig, uint32_t rxHz, uint32_t txHz)
{
    RigctldWorker* w = rigctldWorker(rig);
    if (!w)
        return;
    const tagOMNIRIG_CACHE c = w->Cache();
    if (!(c.writable & omnirig::kFreq) || !(c.writable & omnirig::kSplitOn))
        return;
    const char* own = rigctldVfoName(c.vfoB);
    const char* other = rigctldVfoName(!c.vfoB);
    // The transmit VFO is tuned by selecting it: the server's split-frequency command does
    // not reach the other VFO on every backend.
    std::vector<std::string> lines{rigctldSetFreq(rxHz)};
    if (c.writable & omnirig::kVfoMask) {
        lines.push_back(std::string("V ") + other);
        lines.push_back(rigctldSetFreq(txHz));
        lines.push_back(std::string("V ") + own);
    }
    lines.push_back(std::string("S 1 ") + other);
    w->Queue(std::move(lines));
}

int OMNIRIG_setOtherVfoFrequency(int rig, uint32_t hz)
{
    RigctldWorker* w = rigctldWorker(rig);
    if (!w)
        return 0;
    const tagOMNIRIG_CACHE c = w->Cache();
    if ((!c.vfoB && (c.writable & omnirig::kFreqB)) || (c.vfoB && (c.writable & omnirig::kFreqA))) {
        const char* own = rigctldVfoName(c.vfoB);
        const char* other = rigctldVfoName(!c.vfoB);
        w->Queue({std::string("V ") + other, rigctldSetFreq(hz), std::string("V ") + own});
        return 1;
    }
    return 0;
}

void OMNIRIG_selectVfo(int rig, int b)
{
    RigctldWorker* w = rigctldWorker(rig);
    if (!w)
        return;
    const tagOMNIRIG_CACHE c = w->Cache();
    const char* vfo = rigctldVfoName(b != 0);
    if (c.writable & omnirig::kVfoRxTxMask) {
        // Split keeps transmitting on the VFO not listened to.
        std::vector<std::string> lines{std::string("V ") + vfo};
        if (c.split)
            lines.push_back(std::string("S 1 ") + rigctldVfoName(b == 0));
        w->Queue(std::move(lines));
    } else if (c.writable & omnirig::kVfoMask) {
        w->Queue({std::string("V ") + vfo});
    }
}

std::string OMNIRIG_rawCommandLine(const char* bytes, int n)
{
    std::string line = kRigctldRawPrefix;
    // Text as it is; anything a command line cannot carry as a word (blanks, control or
    // 8-bit bytes, the escape itself) makes the whole command hex bytes, as rigctld reads them.
    bool plain = true;
    for (int i = 0; i < n && plain; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        plain = b > 0x20 && b < 0x7F && b != '\\';
    }
    if (plain)
        return line.append(bytes, size_t(n));
    for (int i = 0; i < n; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\0x%02X", static_cast<unsigned char>(bytes[i]));
        line += hex;
    }
    return line;
}

int OMNIRIG_sendCustomCommand(int rig, const char* bytes, int n)
{
    RigctldWorker* w = rigctldWorker(rig);
    if (!bytes || n <= 0 || !w)
        return 0;
    w->Queue({OMNIRIG_rawCommandLine(bytes, n)});
    return n;
}

std::string OMNIRIG_getHost(int rig)
{
    std::string host;
    QxSettings().GetSettingStringByName(rigctldSection(rig).c_str(), "RigctldHost", "127.0.0.1", host);
    return host.empty() ? "127.0.0.1" : host;
}

int OMNIRIG_getPort(int rig)
{
    std::string text;
    const std::string fallback = rig == 2 ? "4533" : "4532";
    QxSettings().GetSettingStringByName(rigctldSection(rig).c_str(), "RigctldPort", fallback.c_str(), text);
    int port = 0;
    if (!parseRigctldInt(text, &port) || port <= 0 || port > 65535)
        return rig == 2 ? 4533 : 4532;
    return port;
}

void OMNIRIG_setServer(int rig, const std::string& host, int port)
{
    if (rig != 1 && rig != 2)
        return;
    QxSettings().WriteSettingStringByName(rigctldSection(rig).c_str(), "RigctldHost", host.c_str());
    QxSettings().WriteSettingStringByName(rigctldSection(rig).c_str(), "RigctldPort", std::to_string(port).c_str());
    if (s_rigWorkers[rig - 1]) {
        s_rigWorkers[rig - 1].reset();
        rigctldStart(rig);
    }
}

std::string OMNIRIG_getStateText(int rig)
{
    RigctldWorker* w = rigctldWorker(rig);
    if (!w)
        return "Radio " + std::to_string(rig) + ": not a Hamlib rigctld radio";
    const std::string text = w->StateText();
    return text.empty() ? "Radio " + std::to_string(rig) + ": connecting" : text;
}

void OMNIRIG_setDialogHandler(OmniRigDialogHandler handler) { HOOK_install(s_rigctldDialog, std::move(handler), kNoRigDialog); }

void OMNIRIG_showDialog(int visible, int rig)
{
    if (visible)
        s_rigctldDialog(rig);
}
