/*
 * Checks the network serial port from its byte handling up to a live server. The first two tests
 * call the parser and the framing functions directly and need no socket. The others open a port
 * against a server driven byte by byte, a TCP port where nobody listens, and ser2net in front of a
 * pseudo-terminal. Opening does not wait for the connection, so these tests wait for a status text
 * before they exchange data. Network ports are numbered from 33, which appears as NET1 in those
 * texts.
 */
#include "ports/serial.h"
#include "ports/serial_rfc2217.h"
#include "ports_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <termios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qxtest;
using Bytes = std::vector<uint8_t>;

namespace {

tagSERIAL_CONFIG networkConfig(int port, int tcpPort, const char* host = "127.0.0.1")
{
    // Zeroed first, so what is not set below, such as the parity and stop bit codes, is 0 unless a
    // test changes it.
    tagSERIAL_CONFIG c{};
    c.transport = SERIAL_TRANSPORT_NETWORK;
    c.deviceKind = DEVICE_KIND_RADIO1;
    c.port = port;
    c.baudRate = 19200;
    c.dataBitsCode = 3;
    c.dtrMode = LINE_MODE_ALWAYS_OFF;
    c.rtsMode = LINE_MODE_ALWAYS_OFF;
    std::snprintf(c.host, sizeof c.host, "%s", host);
    c.tcpPort = tcpPort;
    return c;
}

// Takes ints so that characters and telnet codes above 127 can stand in one list; each is then cut
// to a byte.
Bytes bytes(std::initializer_list<int> list)
{
    Bytes out;
    for (int b : list)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

// A bare TCP server on 127.0.0.1 that the test drives byte by byte.
class RawServer {
public:
    RawServer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in addr is still 0, so the system picks a free one, and getsockname below finds
        // out which. Test runs side by side then do not collide.
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The system completes a connection while it waits in this backlog, so the client may
        // connect before Accept is called.
        listen(m_listen, 1);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~RawServer()
    {
        if (client >= 0)
            close(client);
        close(m_listen);
    }
    bool Accept()
    {
        pollfd pfd{m_listen, POLLIN, 0};
        // The wait is bounded, so a client that never connects fails the test and does not hang
        // it.
        if (poll(&pfd, 1, 3000) <= 0)
            return false;
        client = accept(m_listen, nullptr, nullptr);
        return client >= 0;
    }
    // A failed ASSERT leaves only this function, and the calling test runs on with the failure
    // recorded.
    void Send(const Bytes& b) { ASSERT_EQ(send(client, b.data(), b.size(), 0), static_cast<ssize_t>(b.size())); }
    Bytes Receive(size_t count, int timeoutMs = 2000)
    {
        const std::string s = readPeer(client, count, timeoutMs);
        return Bytes(s.begin(), s.end());
    }
    int port = 0;
    int client = -1;

private:
    int m_listen = -1;
};

} // namespace

TEST(Rfc2217Parser, StripsTelnetCommandsAndHoldsWhatIsUnfinished)
{
    // data is what the reader of the port should see, rest what must stay in the input until more
    // bytes arrive, and requests how often the server asked for the port settings. In the last row
    // 5 is no telnet command, so parsing stops at its IAC and even the 'q' behind it is held.
    struct Case {
        const char* name;
        Bytes input, data, rest;
        int requests;
    } cases[] = {
        {"plain data", bytes({'a', 0, 'b'}), bytes({'a', 0, 'b'}), {}, 0},
        {"doubled IAC is one 255", bytes({255, 255, 'x'}), bytes({255, 'x'}), {}, 0},
        {"lone IAC waits", bytes({'a', 255}), bytes({'a'}), bytes({255}), 0},
        {"subnegotiation dropped whole", bytes({255, 250, 44, 101, 0, 0, 75, 0, 255, 240, 'x'}), bytes({'x'}), {}, 0},
        {"unfinished subnegotiation held", bytes({'y', 255, 250, 44, 101, 0}), bytes({'y'}),
         bytes({255, 250, 44, 101, 0}), 0},
        {"DO COM-PORT-OPTION asks for settings", bytes({255, 253, 44, 'z'}), bytes({'z'}), {}, 1},
        {"other negotiation ignored", bytes({255, 251, 1, 255, 253, 0, 255, 254, 1, 'q'}), bytes({'q'}), {}, 0},
        {"negotiation cut short waits", bytes({255, 253}), {}, bytes({255, 253}), 0},
        {"two-byte commands ignored", bytes({255, 241, 'n', 255, 236, 'm'}), bytes({'n', 'm'}), {}, 0},
        {"IAC then no command stops", bytes({'k', 255, 5, 'q'}), bytes({'k'}), bytes({255, 5, 'q'}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes input = c.input, data;
        int requests = 0;
        // The parser takes what it has dealt with out of input and appends to data, so whatever is
        // left can be put in front of the next receive.
        RFC2217_parse(input, data, requests);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(input, c.rest);
        EXPECT_EQ(requests, c.requests);
    }

    // A subnegotiation split over two receives is dropped when its end arrives.
    Bytes input = bytes({255, 250, 44, 105}), data;
    int requests = 0;
    // This first call finds no end mark and must leave all four bytes in place. The second then
    // sees 255 250 44 105 3 255 240 as one whole command, drops it and passes on only 'w'.
    RFC2217_parse(input, data, requests);
    input.insert(input.end(), {3, 255, 240, 'w'});
    RFC2217_parse(input, data, requests);
    EXPECT_EQ(data, bytes({'w'}));
    EXPECT_TRUE(input.empty());
}

TEST(Rfc2217Wire, SettingsControlsAndDataAreFramed)
{
    tagSERIAL_CONFIG c = networkConfig(33, 1);
    c.dataBitsCode = 2;
    c.parityCode = 1;
    c.stopBitsCode = 2;
    c.rtsMode = LINE_MODE_HANDSHAKE;
    c.dtrMode = LINE_MODE_ALWAYS_ON;
    // The settings go out as baud rate, data bits, parity, stop bits, RTS and DTR, each in a frame
    // of its own. The rate is four bytes with the highest first: 19200 is 0x4B00, hence 0, 0,
    // 0x4B, 0. The codes are translated on the way: data bits code 2 is sent as 7 and parity code
    // 1 as 3.
    EXPECT_EQ(RFC2217_portSettings(c),
              bytes({255, 250, 44, 1, 0, 0, 0x4B, 0, 255, 240, 255, 250, 44, 2, 7, 255, 240, 255, 250, 44, 3, 3, 255,
                     240, 255, 250, 44, 4, 2, 255, 240, 255, 250, 44, 5, 3, 255, 240, 255, 250, 44, 5, 8, 255, 240}));
    // Codes out of range fall back to 8 bits, no parity, one stop bit; other line modes are off.
    c.baudRate = 4800;
    c.dataBitsCode = 9;
    c.parityCode = 7;
    c.stopBitsCode = 5;
    c.rtsMode = LINE_MODE_PTT;
    c.dtrMode = LINE_MODE_CW;
    EXPECT_EQ(RFC2217_portSettings(c),
              bytes({255, 250, 44, 1, 0, 0, 0x12, 0xC0, 255, 240, 255, 250, 44, 2, 8, 255, 240, 255, 250, 44, 3, 1, 255,
                     240, 255, 250, 44, 4, 1, 255, 240, 255, 250, 44, 5, 12, 255, 240, 255, 250, 44, 5, 9, 255, 240}));
    // The literal is split because "\xffa" would be read as one longer hex number. Three of the
    // four bytes are 255 and are doubled, which gives seven.
    EXPECT_EQ(RFC2217_escape("\xff" "a\xff\xff", 4), bytes({255, 255, 'a', 255, 255, 255, 255}));
}

TEST_F(PortsTest, NetworkPortTalksTelnetToARawServer)
{
    RawServer server;
    CSerial port;
    const tagSERIAL_CONFIG config = networkConfig(34, server.port);
    // Short keep-alive so the test sees it: 5 ticks of 100 ms.
    auto* impl = new CSerialRfc2217(5);
    ASSERT_EQ(impl->Open(&config, nullptr, 1), 1);
    std::unique_ptr<CSerialGeneric> owner(impl);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(waitStatus("NET2: connected"));

    // Server data with telnet commands mixed in; the client never offers the option itself.
    server.Send(bytes({'h', 255, 255, 255, 251, 1, 'i', 255, 241}));
    // Nine bytes were sent, but only 'h', one 255 and 'i' are data; the doubled 255 counts once
    // and the two commands not at all.
    ASSERT_TRUE(waitFor([&] { return impl->ReadDataWaiting() == 3; }));
    char in[8];
    EXPECT_EQ(impl->ReadData(in, sizeof in), 3);
    EXPECT_EQ(std::string(in, 3), "h\xffi");
    auto posted = platform::takePostedMessages();
    // The three bytes are announced by a single message, with the port number in wParam and the
    // byte count in lParam.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_PORT_DATA);
    EXPECT_EQ(posted[0].wParam, 34u);
    EXPECT_EQ(posted[0].lParam, 3);

    // The result counts the caller's two bytes, not the three on the wire. As these three are the
    // first the server reads, they also show that the client sent no reply to the 251 1 above.
    EXPECT_EQ(impl->SendData("\xff\x01", 2), 2);
    EXPECT_EQ(server.Receive(3), bytes({255, 255, 1}));
    impl->SetDTR(true);
    EXPECT_EQ(server.Receive(7), bytes({255, 250, 44, 5, 8, 255, 240}));
    impl->SetRTS(false);
    EXPECT_EQ(server.Receive(7), bytes({255, 250, 44, 5, 12, 255, 240}));

    // Silence: a NOP goes out, and again while the silence lasts.
    EXPECT_EQ(server.Receive(2, 1500), bytes({255, 241}));
    EXPECT_EQ(server.Receive(2, 1500), bytes({255, 241}));

    // Asked for the option, the client answers with the port settings.
    server.Send(bytes({255, 253, 44}));
    EXPECT_EQ(server.Receive(RFC2217_portSettings(config).size()), RFC2217_portSettings(config));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(impl->Close(), 1);
    // Close has to end the background work promptly and not sit out a wait. A second Close finds
    // nothing open and returns 0.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(impl->Close(), 0);
    EXPECT_EQ(readPeer(server.client, 1, 300), ""); // the socket was closed
}

TEST_F(PortsTest, UnreachableNetworkPortOpensAtOnceAndClosesAtOnce)
{
    const int closedPort = freeLoopbackPort();
    CSerial port;
    const tagSERIAL_CONFIG config = networkConfig(33, closedPort);
    const auto start = std::chrono::steady_clock::now();
    // Open reports success although nobody listens, since it only starts the attempt. The failure
    // comes later as a status text.
    ASSERT_EQ(port.Open(&config), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(waitStatus("NET1: could not reach 127.0.0.1"));
    // Without a connection, sending and reading give 0 bytes and no error, so callers can simply
    // try again.
    EXPECT_EQ(port.SendData("x", 1), 0);
    char in[4];
    EXPECT_EQ(port.ReadData(in, 4), 0);
    EXPECT_EQ(port.GetHandle(), -1);
    const auto closing = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Close(), 1);
    // The port may be waiting for its next attempt at this moment, and Close must cut that wait
    // short.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(500));
}

TEST_F(PortsTest, NetworkPortThroughSer2net)
{
    // ser2net opens one end of the pair as its serial device, and the test plays the equipment at
    // the other end.
    PtyPair pty(dir);
    ASSERT_TRUE(pty.ok());
    Ser2net server(dir, pty.a, freeLoopbackPort());
    ASSERT_TRUE(server.Start()) << readFile(dir.file("ser2net.log"));
    const int peer = openPeer(pty.b);
    ASSERT_GE(peer, 0);

    tagSERIAL_CONFIG config = networkConfig(33, server.port());
    // The rate and stop bits differ from those of networkConfig, so the check below looks for
    // values set by this test.
    config.baudRate = 4800;
    config.stopBitsCode = 2;
    // A short wait before connecting again, so that the server's return below is seen soon.
    CSerialRfc2217 port(CSerialRfc2217::KEEPALIVE_TICKS, 300);
    ASSERT_TRUE(port.Open(&config, nullptr, 1));
    ASSERT_TRUE(waitStatus("NET1: connected"));

    // ser2net asks for the option at connect; our answer sets its device's line.
    ASSERT_TRUE(waitFor([&] {
        termios tio{};
        // Line settings belong to the terminal and not to one descriptor, so a second open sees
        // what ser2net has set. O_NOCTTY keeps the terminal from becoming the controlling one of
        // the test.
        const int fd = open(pty.a.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        const bool ok = fd >= 0 && tcgetattr(fd, &tio) == 0 && cfgetospeed(&tio) == B4800 && (tio.c_cflag & CSTOPB);
        if (fd >= 0)
            close(fd);
        return ok;
    }));

    // The explicit length keeps the zero byte inside the string. Zero, 255 and the line end are
    // the bytes that telnet handling could change, so both directions carry them.
    const std::string out("FA;\r\n\0\xff\xff\x01", 9);
    EXPECT_EQ(port.SendData(out.data(), static_cast<int>(out.size())), 9);
    EXPECT_EQ(readPeer(peer, out.size()), out);

    const std::string back("\xff\x00\r\nIF;\xfe", 8);
    ASSERT_EQ(write(peer, back.data(), back.size()), static_cast<ssize_t>(back.size()));
    std::string got;
    // The bytes may arrive in several pieces, so they are gathered until all eight are there.
    ASSERT_TRUE(waitFor([&] {
        char in[64];
        const int n = port.ReadData(in, sizeof in);
        got.append(in, static_cast<size_t>(n));
        return got.size() >= back.size();
    }));
    EXPECT_EQ(got, back);
    bool posted = false;
    for (auto& m : platform::takePostedMessages())
        posted = posted || (m.message == WM_PORT_DATA && m.wParam == 33u);
    EXPECT_TRUE(posted);

    // The server goes away and comes back: the port reconnects by itself and works again.
    server.Stop();
    ASSERT_TRUE(waitStatus("NET1: lost connection to 127.0.0.1"));
    ASSERT_TRUE(server.Start());
    // waitStatus searches every text seen so far, so the first "NET1: connected" would satisfy the
    // next wait at once if it were kept.
    statusSeen.clear();
    ASSERT_TRUE(waitStatus("NET1: connected", 20000));
    // SendData gives 0 while there is no connection, so it is repeated until all five bytes are
    // taken.
    ASSERT_TRUE(waitFor([&] { return port.SendData("again", 5) == 5; }));
    EXPECT_EQ(readPeer(peer, 5), "again");
    close(peer);
}
