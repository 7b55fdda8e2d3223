// An FT-1000 and a Ten-Tec Orion in the real main window: the radio manager builds the
// driver on the CAT port the settings name, the frame's 10 ms poll asks the fake radio on
// the far end of a pseudo-terminal, a turn of the radio's dial moves the entry line, and a
// frequency typed in the entry line reaches the radio.
#include "../ports/serial_peers.h"
#include "app/ui/main_frame.h"
#include "foundation/band_utils.h"
#include "log/file/log_accessors.h"
#include "radio/drivers/tentec/radio_tentec.h"
#include "radio/drivers/yaesu_binary/radio_yaesu.h"
#include "radio/radio_manager.h"
#include "radio_frame_start.h"
#include "station/entry_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Runs the event loop (the frame's 10 ms poll) until `done` holds. Every wait here is for
// something that must come, with no time the program promises (a round trip through the
// port thread and the radio's answer): the bound only ends a test that hangs, and holds on
// a loaded machine.
template <class F> bool settleUntil(F done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A fake radio on a pty: bytes in, a reply function, bytes out, on its own thread.
class FakeRig {
public:
    using Handler = std::function<std::string(std::string& pending)>;
    FakeRig(const std::string& path, Handler handler) : m_fd(qxtest::openPeer(path)), m_handler(std::move(handler))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~FakeRig()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    std::mutex lock;

private:
    void Run()
    {
        std::string pending;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char chunk[256];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                continue;
            pending.append(chunk, size_t(n));
            std::string reply;
            {
                std::lock_guard guard(lock);
                reply = m_handler(pending);
            }
            if (!reply.empty())
                (void)!::write(m_fd, reply.data(), reply.size());
        }
    }
    int m_fd;
    Handler m_handler;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::string ft1000Record(uint32_t hz, uint8_t mode)
{
    std::string r(16, '\0');
    const uint32_t count = hz / 10;
    r[1] = char(count >> 16);
    r[2] = char(count >> 8);
    r[3] = char(count);
    r[7] = char(mode);
    return r;
}

uint32_t bcdLeastFirst(const std::string& block)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        const uint8_t b = uint8_t(block[size_t(i)]);
        v = v * 100 + (b >> 4) * 10 + (b & 0x0F);
    }
    return v * 10;
}

struct RadioState {
    uint32_t hz = 7025000;
    int modeCode = 2; // FT-1000: CW; Orion: digit 2, CW
    std::vector<std::string> received;
};

} // namespace

TEST(BinaryCatInTheFrame, Ft1000DialMovesTheEntryLineAndATypedFrequencyTunesTheRadio)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::TempDir ptyDir;
    qxtest::PtyPair pty(ptyDir);
    ASSERT_TRUE(pty.ok());
    RadioState state;
    FakeRig rig(pty.b, [&](std::string& pending) {
        std::string reply;
        while (pending.size() >= 5) {
            const std::string block = pending.substr(0, 5);
            pending.erase(0, 5);
            state.received.push_back(block);
            switch (uint8_t(block[4])) {
            case 0x10:
                reply += ft1000Record(state.hz, uint8_t(state.modeCode)) + ft1000Record(14030000, 1);
                break;
            case 0xFA:
                reply += std::string(5, '\0');
                break;
            case 0x0A:
                state.hz = bcdLeastFirst(block);
                break;
            case 0x0C:
                state.modeCode = uint8_t(block[3]) & 0x7F;
                break;
            default:
                break;
            }
        }
        return reply;
    });

    auto frame = qxtest::startWithRadio(dir, pty.a, 2100);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(settleUntil([&] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    ASSERT_NE(dynamic_cast<CRadioFt1000*>(RADIO_getDriver(0)), nullptr);

    EXPECT_TRUE(settleUntil([&] { return RADIO_getFrequency(0) == 70250u; })) << RADIO_getFrequency(0);
    EXPECT_TRUE(settleUntil([&] {
        return LOG_getEntryQso(0)->nBandID == TOOLS_getBandFromFrequency(70250) && LOG_getEntryQso(0)->nModeID == 0;
    }));

    // The dial turned to 15 m in USB.
    {
        std::lock_guard guard(rig.lock);
        state.hz = 21025000;
        state.modeCode = 1;
    }
    EXPECT_TRUE(settleUntil([&] {
        return LOG_getEntryQso(0)->nBandID == TOOLS_getBandFromFrequency(210250) && LOG_getEntryQso(0)->nModeID == 1;
    })) << LOG_getEntryQso(0)->nBandID;

    // A QSY typed in the entry line.
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("14010"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(settleUntil([&] {
        std::lock_guard guard(rig.lock);
        return state.hz == 14010000u;
    }));
    EXPECT_TRUE(settleUntil([&] { return LOG_getEntryQso(0)->nBandID == TOOLS_getBandFromFrequency(140100); }));
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}

TEST(BinaryCatInTheFrame, OrionDialMovesTheEntryLineAndATypedFrequencyTunesTheRadio)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::TempDir ptyDir;
    qxtest::PtyPair pty(ptyDir);
    ASSERT_TRUE(pty.ok());
    RadioState state;
    FakeRig rig(pty.b, [&](std::string& pending) {
        std::string reply;
        for (size_t end; (end = pending.find('\r')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string command = pending.substr(0, end);
            state.received.push_back(command);
            if (command == "?AF")
                reply += "@AF" + std::to_string(state.hz) + "\r";
            else if (command == "?BF")
                reply += "@BF14030000\r";
            else if (command == "?RMM")
                reply += "@RMM" + std::to_string(state.modeCode) + "\r";
            else if (command == "?RSM")
                reply += "@RSM1\r";
            else if (command == "?KV")
                reply += "@KVABA\r";
            else if (command == "?RMF")
                reply += "@RMF2400\r";
            else if (command.rfind("*AF", 0) == 0)
                state.hz = uint32_t(std::stoul(command.substr(3)));
            else if (command.rfind("*RMM", 0) == 0)
                state.modeCode = command[4] - '0';
        }
        return reply;
    });

    auto frame = qxtest::startWithRadio(dir, pty.a, 3000);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(settleUntil([&] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    ASSERT_NE(dynamic_cast<CRadioTentecOrion*>(RADIO_getDriver(0)), nullptr);

    EXPECT_TRUE(settleUntil([&] { return RADIO_getFrequency(0) == 70250u; })) << RADIO_getFrequency(0);
    EXPECT_TRUE(settleUntil([&] {
        return LOG_getEntryQso(0)->nBandID == TOOLS_getBandFromFrequency(70250) && LOG_getEntryQso(0)->nModeID == 0;
    }));

    {
        std::lock_guard guard(rig.lock);
        state.hz = 21025000;
        state.modeCode = 0; // USB
    }
    EXPECT_TRUE(settleUntil([&] {
        return LOG_getEntryQso(0)->nBandID == TOOLS_getBandFromFrequency(210250) && LOG_getEntryQso(0)->nModeID == 1;
    })) << LOG_getEntryQso(0)->nBandID;

    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("14010"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(settleUntil([&] {
        std::lock_guard guard(rig.lock);
        return state.hz == 14010000u;
    }));
    // The filter read was answered and its value written back.
    EXPECT_TRUE(settleUntil([&] {
        std::lock_guard guard(rig.lock);
        return std::find(state.received.begin(), state.received.end(), "*RMF2400") != state.received.end();
    }));
    EXPECT_TRUE(settleUntil([&] { return LOG_getEntryQso(0)->nBandID == TOOLS_getBandFromFrequency(140100); }));
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}
