#include "ports/byte_buffer.h"
#include "ports/com_port_error_dlg.h"
#include "ports/port_status.h"
#include "ports/serial.h"
#include "ports/serial_com_port.h"
#include "ports_fixture.h"
#include "test_support.h"
#include "without_permission_override.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

using namespace qxtest;

namespace {

tagSERIAL_CONFIG localConfig(int port, int dtrMode = LINE_MODE_ALWAYS_OFF, int rtsMode = LINE_MODE_ALWAYS_OFF)
{
    tagSERIAL_CONFIG c{};
    c.transport = SERIAL_TRANSPORT_LOCAL;
    c.deviceKind = DEVICE_KIND_RADIO1;
    c.port = port;
    c.baudRate = 9600;
    c.dataBitsCode = 3;
    c.dtrMode = dtrMode;
    c.rtsMode = rtsMode;
    return c;
}

std::vector<platform::PostedMessage> portDataMessages()
{
    std::vector<platform::PostedMessage> out;
    for (auto& m : platform::takePostedMessages())
        if (m.message == WM_PORT_DATA)
            out.push_back(m);
    return out;
}

class SerialPort : public PortsTest {
protected:
    void SetUp() override
    {
        PortsTest::SetUp();
        ASSERT_TRUE(pty.ok()) << "socat did not give two pseudo-terminals";
        setDevice(3, pty.a);
        peer = openPeer(pty.b);
        ASSERT_GE(peer, 0);
    }
    void TearDown() override
    {
        if (peer >= 0)
            close(peer);
        PortsTest::TearDown();
    }
    PtyPair pty{dir};
    int peer = -1;
};

} // namespace

TEST(ByteBuffer, QueuesAnyBytesInOrder)
{
    CBuffer buffer;
    char out[8] = {};
    EXPECT_EQ(buffer.ReadByte(), -1);
    EXPECT_EQ(buffer.Read(out, 4), 0);
    EXPECT_EQ(buffer.Append("a\0\xff" "b", 4), 4);
    EXPECT_EQ(buffer.Append("c", 1), 5);
    EXPECT_EQ(buffer.Peek(out, 2), 2);
    EXPECT_EQ(buffer.GetLength(), 5);
    EXPECT_EQ(buffer.ReadByte(), 'a');
    EXPECT_EQ(buffer.Read(out, 8), 4); // asks for more than is held: gets what is held
    EXPECT_EQ(std::string(out, 4), std::string("\0\xff" "bc", 4));
    buffer.Append("xy", 2);
    buffer.Clear();
    EXPECT_EQ(buffer.GetLength(), 0);
}

TEST_F(SerialPort, NotifiesOncePerArmingAndPassesDataBothWays)
{
    CSerial port;
    const tagSERIAL_CONFIG config = localConfig(3);
    ASSERT_TRUE(port.Open(&config, nullptr, 1));
    EXPECT_GE(port.GetHandle(), 0);

    ASSERT_EQ(write(peer, "FA;\0\xff", 5), 5);
    ASSERT_TRUE(waitFor([&] { return port.ReadDataWaiting() == 5; }));
    std::vector<platform::PostedMessage> posted;
    ASSERT_TRUE(waitFor([&] { auto m = portDataMessages(); posted.insert(posted.end(), m.begin(), m.end()); return !posted.empty(); }));
    EXPECT_EQ(posted[0].wParam, 3u);
    EXPECT_GE(posted[0].lParam, 1);

    // Disarmed: more data posts nothing until the owner re-arms.
    ASSERT_EQ(write(peer, "X", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(portDataMessages().empty());

    char in[16] = {};
    EXPECT_EQ(port.ReadData(in, sizeof in), 6);
    EXPECT_EQ(std::string(in, 6), std::string("FA;\0\xffX", 6));
    port.ArmNotify();
    ASSERT_EQ(write(peer, "Y", 1), 1);
    EXPECT_TRUE(waitFor([] { return !portDataMessages().empty(); }));

    EXPECT_EQ(port.SendData("IF;\r\n\xff", 6), 6);
    EXPECT_EQ(port.SendByte(0), 1);
    EXPECT_EQ(readPeer(peer, 7), std::string("IF;\r\n\xff\0", 7));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Close(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.ReadData(in, sizeof in), 0);
    EXPECT_EQ(port.SendData("x", 1), 0);
}

TEST_F(SerialPort, CallbackRunsOnTheReaderThreadAndReadsTheData)
{
    CSerial port;
    std::atomic<int> received{0};
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> otherThread{false};
    const tagSERIAL_CONFIG config = localConfig(3);
    ASSERT_TRUE(port.Open(&config, [&] {
        otherThread = std::this_thread::get_id() != caller;
        char buf[64];
        received += port.ReadData(buf, sizeof buf);
    }, 1));
    ASSERT_EQ(write(peer, "0123456789", 10), 10);
    EXPECT_TRUE(waitFor([&] { return received == 10; }));
    EXPECT_TRUE(otherThread);
    port.Close();
    EXPECT_TRUE(portDataMessages().empty()); // with a callback nothing is posted
}

TEST_F(SerialPort, NeitherCallbackNorNotifyMeansTheOwnerPolls)
{
    CSerial port;
    const tagSERIAL_CONFIG config = localConfig(3);
    ASSERT_TRUE(port.Open(&config, nullptr, 0));
    ASSERT_EQ(write(peer, "abc", 3), 3);
    ASSERT_TRUE(waitFor([&] { return port.ReadDataWaiting() == 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(portDataMessages().empty());
}

TEST(SerialLineSettings, RecordBecomesTermios)
{
    struct Case {
        int baud, dataBits, parity, stop, rtsMode;
        speed_t speed;
        tcflag_t size, parityFlags;
        bool twoStop, rtsCts;
    } cases[] = {
        {9600, 3, 0, 0, LINE_MODE_ALWAYS_OFF, B9600, CS8, 0, false, false},
        {4800, 3, 0, 2, LINE_MODE_ALWAYS_OFF, B4800, CS8, 0, true, false},
        {19200, 2, 1, 0, LINE_MODE_HANDSHAKE, B19200, CS7, PARENB, false, true},
        {57600, 2, 2, 0, LINE_MODE_PTT, B57600, CS7, PARENB | PARODD, false, false},
        {1200, 0, 3, 1, LINE_MODE_ALWAYS_ON, B1200, CS5, PARENB | PARODD | CMSPAR, true, false},
        {115200, 9, 4, 0, LINE_MODE_CW, B115200, CS8, PARENB | CMSPAR, false, false},
        {1, 1, 0, 0, LINE_MODE_CW, B2400, CS6, 0, false, false}, // an unknown speed keeps the device's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        tagSERIAL_CONFIG config = localConfig(3, LINE_MODE_ALWAYS_OFF, c.rtsMode);
        config.baudRate = c.baud;
        config.dataBitsCode = c.dataBits;
        config.parityCode = c.parity;
        config.stopBitsCode = c.stop;
        termios tio{};
        tio.c_lflag = ICANON | ECHO;
        tio.c_cflag = PARENB | CRTSCTS;
        cfsetspeed(&tio, B2400);
        SERIAL_applyLineSettings(config, tio);
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parityFlags);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStop);
        EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u); // raw bytes
        EXPECT_NE(tio.c_cflag & CREAD, 0u);
    }
}

TEST_F(SerialPort, OpenAppliesTheSpeedToTheDevice)
{
    tagSERIAL_CONFIG config = localConfig(3);
    config.baudRate = 38400;
    config.stopBitsCode = 2;
    CSerial port;
    ASSERT_TRUE(port.Open(&config));
    termios tio{};
    ASSERT_EQ(tcgetattr(port.GetHandle(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B38400);
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
}

TEST_F(SerialPort, LinesStartFromTheirModesAndRtsKeepsOnlyADrivenDtr)
{
    struct Case {
        int dtrMode, rtsMode;
        std::vector<std::string> atOpen, afterSetRtsOn;
    } cases[] = {
        // Switched lines start off, "Always ON" starts on; RTS puts back the DTR we set.
        {LINE_MODE_PTT, LINE_MODE_CW, {"DTR-", "RTS-", "DTR-"}, {"RTS+", "DTR-"}},
        {LINE_MODE_ALWAYS_ON, LINE_MODE_ALWAYS_OFF, {"DTR+", "RTS-", "DTR+"}, {"RTS+", "DTR+"}},
        // A handshake DTR is the driver's: neither opening nor RTS changes touch it.
        {LINE_MODE_HANDSHAKE, LINE_MODE_PTT, {"RTS-"}, {"RTS+"}},
        {LINE_MODE_HANDSHAKE, LINE_MODE_HANDSHAKE, {}, {"RTS+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dtrMode << "/" << c.rtsMode);
        CSerial port;
        const tagSERIAL_CONFIG config = localConfig(3, c.dtrMode, c.rtsMode);
        lines.take();
        ASSERT_TRUE(port.Open(&config));
        EXPECT_EQ(lines.take(), c.atOpen);
        port.SetRTS(true);
        EXPECT_EQ(lines.take(), c.afterSetRtsOn);
    }
    CSerial port;
    const tagSERIAL_CONFIG config = localConfig(3, LINE_MODE_PTT, LINE_MODE_PTT);
    ASSERT_TRUE(port.Open(&config));
    lines.take();
    port.SetDTR(true);
    port.SetRTS(false);
    EXPECT_EQ(lines.take(), (std::vector<std::string>{"DTR+", "RTS-", "DTR+"}));
}

TEST_F(SerialPort, ADeviceThatGoesAwayIsReportedOnceAndNotSpunOn)
{
    CSerial port;
    const tagSERIAL_CONFIG config = localConfig(3);
    ASSERT_TRUE(port.Open(&config, nullptr, 1));
    close(peer);
    peer = -1;
    pty.Stop();
    EXPECT_TRUE(waitStatus("COM3: lost connection to " + PORTS_shortDeviceName(pty.a)));
    auto* impl = static_cast<CSerialComPort*>(port.GetImplementation());
    EXPECT_TRUE(impl->IsLost());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(PORTS_takeStatusTexts().empty());
    EXPECT_EQ(port.SendData("x", 1), 0);
    const auto start = std::chrono::steady_clock::now();
    port.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(SerialPort, OpenFailuresLeaveNoPortAndHexTraceRecordsTraffic)
{
    QxApp().WriteSettingStringByName("Debug", "COM3", "hEX");
    QxApp().WriteSettingStringByName("Debug", "COM4", "h");
    setDevice(4, dir.file("no-such-device"));
    {
        CSerial missing;
        const tagSERIAL_CONFIG config = localConfig(4);
        EXPECT_EQ(missing.Open(&config), 0);
        EXPECT_FALSE(missing.IsOpen());
        tagSERIAL_CONFIG other = localConfig(3);
        other.transport = 2;
        EXPECT_EQ(missing.Open(&other), 0);
    }
    const std::string failure = readFile(QxApp().GetCfgPath() + "COM4_debug.txt");
    EXPECT_NE(failure.find("[Open] CreateFile Error 0x0002"), std::string::npos) << failure;

    {
        CSerial port;
        const tagSERIAL_CONFIG config = localConfig(3);
        ASSERT_TRUE(port.Open(&config));
        EXPECT_EQ(port.SendData("\x01\xff", 2), 2);
        ASSERT_EQ(write(peer, "\x0a", 1), 1);
        ASSERT_TRUE(waitFor([&] { return port.ReadDataWaiting() == 1; }));
        char in[4];
        EXPECT_EQ(port.ReadData(in, sizeof in), 1);
    }
    const std::string trace = readFile(QxApp().GetCfgPath() + "COM3_debug.txt");
    for (const char* line : {": Initializing COM port #3: 9600 / 8-None-1 / DTR Always OFF / RTS Always OFF\n",
                             ": -> 01 ff\n", ": <- 0a\n", ": Closed\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\nin:\n" << trace;
}

TEST_F(SerialPort, FrameReaderCutsLanMessagesAndKeepsZeroBytes)
{
    CSerialNetwork link;
    const tagSERIAL_CONFIG config = localConfig(3);
    ASSERT_TRUE(link.Open(&config));
    char frame[16];
    EXPECT_EQ(link.ReadFrame(frame, 15), 0);
    // Two frames in one read (each ends with a byte that has bit 7 set), a zero inside the
    // second, and the start of a third.
    ASSERT_EQ(write(peer, "AB\x81" "C\0D\x82" "EF", 9), 9);
    ASSERT_TRUE(waitFor([&] { return link.ReadDataWaiting() == 9; }));
    EXPECT_EQ(link.ReadFrame(frame, 15), 3);
    EXPECT_EQ(std::string(frame, 4), std::string("AB\x81\0", 4));
    EXPECT_EQ(link.ReadFrame(frame, 15), 4);
    EXPECT_EQ(std::string(frame, 4), std::string("C\0D\x82", 4));
    EXPECT_EQ(link.ReadFrame(frame, 15), 0);
    // A frame longer than the maximum is cut, and removed whole.
    ASSERT_EQ(write(peer, "GHIJK\x83Z\x84", 8), 8);
    ASSERT_TRUE(waitFor([&] { return link.ReadDataWaiting() == 8; }));
    EXPECT_EQ(link.ReadFrame(frame, 4), 4);
    EXPECT_EQ(std::string(frame, 5), std::string("EFGH\0", 5));
    EXPECT_EQ(link.ReadFrame(frame, 15), 2);
    EXPECT_EQ(std::string(frame, 2), "Z\x84");
    // Text that never ends a frame is dropped once it passes the limit: the frame that
    // finally ends comes with at most the limit's worth of noise in front of it.
    const std::string noise(1000, 'x');
    for (size_t sent = 0; sent < 3 * CSerialNetwork::MAX_PENDING; sent += noise.size()) {
        ASSERT_EQ(write(peer, noise.data(), noise.size()), ssize_t(noise.size()));
        ASSERT_TRUE(waitFor([&] {
            EXPECT_EQ(link.ReadFrame(frame, 15), 0);
            return link.ReadDataWaiting() == 0;
        }));
    }
    ASSERT_EQ(write(peer, "OK\x85", 3), 3);
    std::string big(2 * CSerialNetwork::MAX_PENDING, '\0');
    int got = 0;
    ASSERT_TRUE(waitFor([&] { return (got = link.ReadFrame(big.data(), int(big.size()) - 1)) != 0; }));
    EXPECT_LE(got, int(CSerialNetwork::MAX_PENDING + CSerialNetwork::READ_CHUNK));
    EXPECT_EQ(big.substr(size_t(got) - 3, 3), "OK\x85");
}

// The exclusive mark is taken off before the close: on a pseudo-terminal whose other side
// stays open it would outlive the port, and only root could open the device again.
TEST_F(SerialPort, TheExclusiveMarkGoesWithTheClose)
{
    const int probe = open(pty.a.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    auto exclusive = [&] {
        int on = -1;
        return ioctl(probe, TIOCGEXCL, &on) == 0 ? on : -1;
    };
    for (int notify : {0, 1}) {
        SCOPED_TRACE(notify ? "read by its thread" : "polled");
        CSerial port;
        const tagSERIAL_CONFIG config = localConfig(3);
        ASSERT_TRUE(port.Open(&config, nullptr, notify));
        EXPECT_EQ(exclusive(), 1);
        port.Close();
        EXPECT_EQ(exclusive(), 0);
    }
    close(probe);
}

namespace {

class UnpluggedDevice : public SerialPort {
protected:
    void SetUp() override
    {
        SerialPort::SetUp();
        setenv("QX_SERIAL_DEVICE_DIR", dir.file("dev").c_str(), 1);
        SERIAL_setReopenPeriod(100);
        setDevice(3, adapter.link);
    }
    void TearDown() override
    {
        SERIAL_setReopenPeriod(0);
        unsetenv("QX_SERIAL_DEVICE_DIR");
        SerialPort::TearDown();
    }
    PluggedDevice adapter{dir};
};

} // namespace

// A device pulled while open is reported once and taken again when it is back, by a port
// read by its thread, with a callback, or polled by its owner; what the device sends then
// reaches the owner.
TEST_F(UnpluggedDevice, APulledDeviceIsReportedOnceAndTakenAgainWhenItIsBack)
{
    const std::string lost = "COM3: lost connection to " + PORTS_shortDeviceName(adapter.link);
    enum { NOTIFY, CALLBACK, POLLED };
    for (int how : {NOTIFY, CALLBACK, POLLED}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(adapter.Plug());
        CSerial port;
        std::atomic<int> called{0};
        const tagSERIAL_CONFIG config = localConfig(3);
        SerialCallback callback;
        if (how == CALLBACK)
            callback = [&] { ++called; };
        ASSERT_TRUE(port.Open(&config, callback, how == NOTIFY));
        statusSeen.clear();
        PORTS_takeStatusTexts();
        adapter.Unplug();
        EXPECT_TRUE(waitStatus(lost));
        std::this_thread::sleep_for(std::chrono::milliseconds(400)); // several looks for it
        EXPECT_TRUE(PORTS_takeStatusTexts().empty()) << "said once";
        EXPECT_EQ(port.SendData("x", 1), 0);

        ASSERT_TRUE(adapter.Plug());
        EXPECT_TRUE(waitStatus("COM3: connected"));
        ASSERT_EQ(write(adapter.peer, "FA;", 3), 3);
        std::string got;
        EXPECT_TRUE(waitFor([&] {
            char buffer[16];
            const int n = port.ReadData(buffer, sizeof buffer);
            got.append(buffer, size_t(std::max(n, 0)));
            return got == "FA;";
        })) << got;
        EXPECT_EQ(port.SendData("IF;", 3), 3);
        EXPECT_EQ(readPeer(adapter.peer, 3), "IF;");
        port.Close();
        adapter.Unplug();
    }
}

// A device of the machine's device folder that is not plugged in at the open: the open
// succeeds, says the device is missing, and takes it when it comes. A path elsewhere that
// does not exist is a mistake and fails the open as before.
TEST_F(UnpluggedDevice, AMissingDeviceIsWaitedForAndAMissingPathElsewhereFails)
{
    struct Case {
        std::string path;
        bool opens;
    } cases[] = {{adapter.link, true}, {dir.file("no-such-device"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        setDevice(3, c.path);
        statusSeen.clear();
        CSerial port;
        const tagSERIAL_CONFIG config = localConfig(3, LINE_MODE_ALWAYS_ON, LINE_MODE_ALWAYS_OFF);
        EXPECT_EQ(port.Open(&config, nullptr, 0), c.opens ? 1 : 0);
        EXPECT_EQ(SERIAL_getOpenError(3), ENOENT);
        if (!c.opens)
            continue;
        EXPECT_TRUE(waitStatus("COM3: " + PORTS_shortDeviceName(c.path) + " is missing; waiting for it"));
        EXPECT_TRUE(lines.take().empty()) << "no device, no lines";
        ASSERT_TRUE(adapter.Plug());
        EXPECT_TRUE(waitStatus("COM3: connected"));
        EXPECT_EQ(lines.take(), (std::vector<std::string>{"DTR+", "RTS-", "DTR+"})) << "as the open sets them";
        EXPECT_EQ(SERIAL_getOpenError(3), 0);
        EXPECT_EQ(port.SendData("FA;", 3), 3);
        EXPECT_EQ(readPeer(adapter.peer, 3), "FA;");
    }
}

// The status line shows 56 characters and centres a longer text, cutting both ends: a
// device's long by-id name is shortened there, so that the port's name, first, shows, and
// with it the name's end, which tells two cables apart.
TEST_F(UnpluggedDevice, ALongDeviceNameIsShortenedOnTheStatusLine)
{
    PluggedDevice dual(dir, "usb-Silicon_Labs_CP2105_Dual_USB_to_UART_Bridge_Controller_00A1B2C3-if01-port0");
    setDevice(12, dual.link);
    CSerial port;
    const tagSERIAL_CONFIG config = localConfig(12);
    ASSERT_EQ(port.Open(&config, nullptr, 1), 1);
    const std::string missing = "COM12: Silicon_...A1B2C3-if01 is missing; waiting for it";
    EXPECT_TRUE(waitStatus(missing));
    ASSERT_TRUE(dual.Plug());
    EXPECT_TRUE(waitStatus("COM12: connected"));
    dual.Unplug();
    const std::string lost = "COM12: lost connection to Silicon_...A1B2C3-if01";
    EXPECT_TRUE(waitStatus(lost));
    EXPECT_LE(std::string("COM42: " + PORTS_shortDeviceName(dual.link) + " is missing; waiting for it").size(), 56u);

    const std::pair<std::string, std::string> names[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0", "FTDI_FT2...A12345-if00"},
        {"/dev/serial/by-id/usb-Test_Adapter-if00-port0", "Test_Adapter-if00"},
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", "pci-0000...usb-0:2:1.0"},
    };
    for (const auto& [path, shown] : names)
        EXPECT_EQ(PORTS_shortDeviceName(path), shown) << path;
}

// Closing a port that waits for its device ends the wait at once, not at the next look for
// the device, which is seconds away: the program's exit and a change of interfaces must not
// stall on an unplugged cable.
TEST_F(UnpluggedDevice, ClosingAPortThatWaitsForItsDeviceIsImmediate)
{
    SERIAL_setReopenPeriod(0); // the program's own pause between two looks
    CSerial port;
    const tagSERIAL_CONFIG config = localConfig(3);
    ASSERT_EQ(port.Open(&config, nullptr, 1), 1);
    EXPECT_TRUE(waitStatus("COM3: " + PORTS_shortDeviceName(adapter.link) + " is missing; waiting for it"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // into the pause
    const auto start = std::chrono::steady_clock::now();
    port.Close();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 500);
}

// A device this user may not open: the failure dialog says so and names the group to join.
TEST_F(SerialPort, ADeviceThisUserMayNotOpenSaysWhatToDo)
{
    const std::string device = dir.file("ttyUSB7");
    writeFile(device, "");
    chmod(device.c_str(), 0);
    setDevice(3, device);
    CSerial port;
    const tagSERIAL_CONFIG config = localConfig(3);
    {
        WithoutPermissionOverride user;
        ASSERT_TRUE(user.ok());
        EXPECT_EQ(port.Open(&config), 0);
    }
    EXPECT_EQ(SERIAL_getOpenError(3), EACCES);
    CComPortErrorDlg dialog;
    dialog.m_messageId = CComPortErrorDlg::MSG_UNABLE_TO_OPEN_RADIO;
    dialog.m_port = 3;
    dialog.m_extra = 1;
    const std::string advice = dialog.Advice();
    EXPECT_NE(advice.find("Permission denied: this user may not open " + device), std::string::npos) << advice;
    EXPECT_NE(advice.find("usermod -aG "), std::string::npos) << advice;
    dialog.m_port = 4; // a port that opened, or never tried, keeps the usual advice
    EXPECT_EQ(dialog.Advice(), CComPortErrorDlg::ADVICE);
}
