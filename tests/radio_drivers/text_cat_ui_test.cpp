// A Kenwood rig in the real main window: the radio manager builds the Kenwood driver on
// the CAT port the settings name, the frame's 10 ms poll asks the rig, the rig's "IF"
// answer moves the entry line's band and mode, and a frequency typed in the entry line
// goes to the rig as its set command.
#include "../ports/serial_peers.h"
#include "app/ui/main_frame.h"
#include "foundation/band_utils.h"
#include "log/entry/entry_keys.h"
#include "log/log_accessors.h"
#include "radio/drivers/kenwood/radio_kenwood.h"
#include "radio/radio_manager.h"
#include "radio_frame_start.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

template <class F> bool settleUntil(F done, int ms = 5000)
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

// The rig: answers "IF;", "FA;" and "FB;" with what the test sets, keeps what it received.
class KenwoodRig {
public:
    explicit KenwoodRig(const std::string& path) : m_fd(qxtest::openPeer(path))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~KenwoodRig()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void SetIf(const std::string& answer)
    {
        std::lock_guard lock(m_lock);
        m_if = answer;
    }
    std::string Received()
    {
        std::lock_guard lock(m_lock);
        return m_received;
    }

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
            std::string reply;
            {
                std::lock_guard lock(m_lock);
                m_received.append(chunk, size_t(n));
                pending.append(chunk, size_t(n));
                for (size_t end; (end = pending.find(';')) != std::string::npos; pending.erase(0, end + 1)) {
                    const std::string command = pending.substr(0, end + 1);
                    if (command == "IF;")
                        reply += m_if;
                    else if (command == "FA;")
                        reply += "FA00014025000;";
                    else if (command == "FB;")
                        reply += "FB00014030000;";
                }
            }
            if (!reply.empty())
                (void)!::write(m_fd, reply.data(), reply.size());
        }
    }
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::string m_if, m_received;
    std::thread m_thread;
};

std::string kenwoodIfAnswer(unsigned long long hz, char mode)
{
    char text[64];
    std::snprintf(text, sizeof text, "IF%011llu     +0000000000%c0000000;", hz, mode);
    return text;
}

} // namespace

TEST(KenwoodInTheFrame, RigAnswersMoveTheEntryLineAndATypedFrequencyTunesTheRig)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::PtyPair pty(dir);
    ASSERT_TRUE(pty.ok());
    KenwoodRig rig(pty.b);
    rig.SetIf(kenwoodIfAnswer(7025000, '3'));

    auto frame = qxtest::startWithRadio(dir, pty.a, 1);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(settleUntil([&] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    ASSERT_NE(dynamic_cast<CRadioKenwood*>(RADIO_getDriver(0)), nullptr);

    const int band40 = TOOLS_getBandFromFrequency(70250);
    const int band15 = TOOLS_getBandFromFrequency(210250);
    EXPECT_TRUE(settleUntil([&] { return RADIO_getFrequency(0) == 70250u; })) << RADIO_getFrequency(0);
    EXPECT_TRUE(settleUntil([&] { return LOG_getEntryQso(0)->nBandID == band40 && LOG_getEntryQso(0)->nModeID == 0; }));

    rig.SetIf(kenwoodIfAnswer(21025000, '2'));
    EXPECT_TRUE(settleUntil([&] { return LOG_getEntryQso(0)->nBandID == band15 && LOG_getEntryQso(0)->nModeID == 1; }))
        << LOG_getEntryQso(0)->nBandID << " " << LOG_getEntryQso(0)->nModeID;
    rig.SetIf(kenwoodIfAnswer(21025000, '3'));
    EXPECT_TRUE(settleUntil([&] { return LOG_getEntryQso(0)->nModeID == 0; }));

    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("14010"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(settleUntil([&] { return rig.Received().find("FA00014010000;MD3;") != std::string::npos; }))
        << rig.Received();
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}
