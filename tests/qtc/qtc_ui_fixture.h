// The started program on a WAE log for the QTC window tests: a data root with the real
// country file, a second station's socket on the loopback LAN that keeps the "QTC:" and
// "UPDQSO:" messages it hears, and the texts handed to the keyer facade.
#pragma once
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "qtc_fixture.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace qtctest {

using qxtest::settle;
using qxtest::waitFor;
// A second station's socket on the loopback LAN: it keeps the "QTC:" messages it hears.
struct LanListener {
    int fd = -1;
    explicit LanListener(int port)
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(uint16_t(port));
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~LanListener()
    {
        if (fd >= 0)
            ::close(fd);
    }
    std::vector<std::string> qtcMessages;
    std::vector<std::string> qsoUpdates;
    void drain()
    {
        char buffer[2048];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            const std::string frame(buffer, size_t(n));
            if (frame.rfind("QTC:", 0) == 0)
                qtcMessages.push_back(frame.substr(0, frame.find('\0')));
            else if (frame.rfind("UPDQSO:", 0) == 0)
                qsoUpdates.push_back(frame.substr(0, frame.find('\0')));
        }
    }
};

struct QtcWindowTest : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log = dir.file("wae.qx4");
    std::unique_ptr<qxui::CQxFrame> frame;
    int port = qxtest::freeUdpPort();
    std::unique_ptr<LanListener> lan;
    std::vector<std::string> keyed; // the texts handed to the keyer facade

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::takePostedMessages();
        ASSERT_NE(port, 0);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[DataFiles]\nCtyFile=0\n[Interfaces]\nETHERNET=1 127.255.255.255 " + std::to_string(port) + "\n");
        lan = std::make_unique<LanListener>(port);
        ASSERT_GE(lan->fd, 0);
    }
    void TearDown() override
    {
        platform::setPostWakeup({});
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Starts the program on a WAE log of a station (European unless told) with its QSOs and
    // QTC lines.
    void start(int modeCategory, const std::vector<Qso>& qsos, const std::string& qtcFile = {},
               const std::string& station = "DL1ABC")
    {
        qxtest::writeFile(log, logBytes(waeStation(station, modeCategory), qsos));
        if (!qtcFile.empty())
            qxtest::writeFile(log + ".qtc", qtcFile);
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        ASSERT_TRUE(frame->IsLogOpen());
        // The keyer texts are seen on their way to the facade, which still gets them.
        qxui::CQxFrame* f = frame.get();
        platform::setPostWakeup([this, f] {
            QMetaObject::invokeMethod(f, [this, f] {
                for (const platform::PostedMessage& m : platform::takePostedMessages()) {
                    if (m.message == QXM_KEYER_SEND_TEXT && uintptr_t(m.lParam) >= 0x10000)
                        keyed.emplace_back(reinterpret_cast<const char*>(m.lParam));
                    if (frame.get() == f)
                        f->OnMessage(m);
                }
            }, Qt::QueuedConnection);
        });
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    // The widget with the focus, once a window has given it back.
    static QWidget* focused()
    {
        waitFor([] { return QApplication::focusWidget() != nullptr; }, 1000);
        return QApplication::focusWidget();
    }
    // A key to whichever widget has the focus, then the queued reports.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(focused(), k, m);
        settle(20);
    }
    // Typed key by key into whichever field has the focus at each key.
    static void type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            QTest::keyClick(focused(), *c);
            settle(5);
        }
        settle(20);
    }
};

} // namespace qtctest
