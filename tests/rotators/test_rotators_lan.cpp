// The real qxRotators process against the logger's own LAN code: a hand-written
// qxRotators.ini, two serial controllers played on pseudo-terminals, and this test as the
// logger on loopback (127.255.255.255) sending its SETAZIMUTH: and HELLO: frames with the
// logger's formatters and checking every READAZIMUTH: report with the logger's frame
// checker and dispatcher. The program is stopped through its local socket, as the logger
// stops it.
#include "pty_pair.h"
#include "test_support.h"

#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "platform/companion_link.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Report {
    std::vector<std::string> tokens;
};

class RotatorsLan : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = qxtest::freeUdpPort();
        ASSERT_GT(port, 0);
        root = dir.path() + "root/";
        ::mkdir(root.c_str(), 0777);
        ::mkdir((root + "cfg").c_str(), 0777);
        runtime = dir.path() + "run";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ini = root + "cfg/qxRotators.ini";
        PROTOCOL_setOwnStationName("LOGGER");
    }

    void TearDown() override
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    void writeIni(const std::string& extra = {})
    {
        qxtest::writeFile(ini, "[Network Settings]\n"
                               "BroadcastIPAddress=127.255.255.255\n"
                               "PortNumber=" + std::to_string(port) + "\n"
                               "ApplicationID=ROT\"1\n"
                               "NetworkDisabled=0\n"
                               "[General]\n"
                               "Active Controllers=1, 2\n"
                               "[Groups]\n"
                               "GroupName1=Stack\n"
                               "[Ports]\n"
                               "COM5=" + dir.file("ttyTower") + "\n"
                               "COM6=" + dir.file("ttyMast") + "\n"
                               "[Controller1]\n"
                               "ControllerName=Tower\n"
                               "ControllerModelID=2\n"
                               "[Controller1Rotator1]\n"
                               "RotatorName=Tower\n"
                               "ComPort=5\n"
                               "AffectedGroup=1\n"
                               "Antenna1=\"Yagi20\" 5 0 60 140 0\n"
                               "Antenna2=\"Yagi40\" 3 20 -1 -1 0\n"
                               "[Controller2]\n"
                               "ControllerName=Mast\n"
                               "ControllerModelID=8\n"
                               "[Controller2Rotator1]\n"
                               "RotatorName=Mast\n"
                               "ComPort=6\n"
                               "Antenna1=\"Dipole\" 5 0 -1 -1 0\n" + extra);
    }

    void start()
    {
        pid = ::fork();
        if (pid == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(QX_ROTATORS_PROGRAM, "qxRotators", "-a", root.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
    }

    // Reports arriving within ms, each checked and dispatched as the logger does.
    std::vector<Report> reports(int ms)
    {
        std::vector<Report> out;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        char frame[LAN_MAX_FRAME + 1];
        while (Clock::now() < end) {
            if (logger.ReceiveFrame(frame, sizeof frame) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            char text[LAN_MAX_FRAME + 1];
            EXPECT_EQ(NETWORK_checkChecksum(frame), 1);
            PROTOCOL_unseal(frame, text);
            if (std::strncmp(text, "READAZIMUTH:", 12) != 0)
                continue; // the logger's own orders, back from the loopback
            EXPECT_EQ(PROTOCOL_dispatch(frame, 0), 1) << text;
            char* tokens[LAN_TOKEN_TABLE_SIZE];
            const int n = PROTOCOL_tokenize(tokens, text);
            Report r;
            for (int i = 0; i < n; ++i)
                r.tokens.push_back(tokens[i]);
            out.push_back(r);
        }
        return out;
    }

    void sendFrame(std::string frame)
    {
        ASSERT_EQ(logger.SendFrame(frame.c_str(), frame.size() + 1), 1);
    }
    void sendOrder(int kind, const char* name, int first, int azimuth)
    {
        std::string frame;
        PROTOCOL_formatSetAzimuth(frame, kind, name, first, azimuth);
        sendFrame(frame);
    }
    void sendText(const char* text)
    {
        std::string frame = text;
        PROTOCOL_seal(frame);
        sendFrame(frame);
    }

    // Waits for the program to end by itself; its exit status, or -1.
    int waitExit(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root, ini, runtime;
    int port = 0;
    pid_t pid = -1;
    CEtherNetwork logger;
};

TEST_F(RotatorsLan, ReportsOrdersGreetingsAndTheQuitRequest)
{
    writeIni();
    rottest::PtyPair tower(dir.file("ttyTower"));
    rottest::PtyPair mast(dir.file("ttyMast"));
    ASSERT_EQ(logger.Open("127.255.255.255", port), 1);
    start();

    // Both controllers are polled; the positions read go out as one report per antenna.
    ASSERT_TRUE(tower.waitFor("C\r", 5000));
    ASSERT_TRUE(mast.waitFor("C\r", 3000));
    EXPECT_TRUE(platform::companionIsRunning("qxRotators"));
    tower.send("+0123\r\n");
    mast.send("AZ=045\r");
    std::vector<Report> got = reports(1500);
    ASSERT_EQ(got.size(), 3u);
    std::map<std::string, std::vector<std::string>> byAntenna;
    for (const Report& r : got) {
        ASSERT_EQ(r.tokens.size(), 9u);
        byAntenna[r.tokens[5]] = r.tokens;
    }
    const std::vector<std::string> yagi40 = {"READAZIMUTH:", "ROT\"1", "", "Stack", "Tower", "Yagi40", "3", "143", "123"};
    EXPECT_EQ(byAntenna["Yagi40"], yagi40);
    EXPECT_EQ(byAntenna["Yagi20"][7], "123");
    const std::vector<std::string> dipole = {"READAZIMUTH:", "ROT\"1", "", "", "Mast", "Dipole", "5", "45", "45"};
    EXPECT_EQ(byAntenna["Dipole"], dipole);

    // Orders of every kind reach the right controllers.
    struct Case {
        int kind;
        const char* name;
        int first, azimuth;
        const char* tower; // expected go-to, or null for none
        const char* mast;
    } cases[] = {
        {2, "Mast", 0, 200, nullptr, "M200\r"},
        {3, "Yagi40", 0, 10, "M350\r", nullptr},
        {1, "Stack", 0, 45, "M045\r", nullptr},
        {4, nullptr, 5, 100, "M100\r", nullptr},      // the range 60-140 holds 100: first pass only
        {4, nullptr, 5, 200, "M200\r", "M200\r"},     // no range holds 200: both, second pass
        {5, nullptr, 1, 90, nullptr, nullptr},        // ALL: no controller takes it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.azimuth));
        tower.drain(50);
        mast.drain(50);
        sendOrder(c.kind, c.name, c.first, c.azimuth);
        if (c.tower) {
            EXPECT_TRUE(tower.waitFor(c.tower, 2000));
        }
        if (c.mast) {
            EXPECT_TRUE(mast.waitFor(c.mast, 2000));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!c.tower) {
            EXPECT_EQ(tower.drain(50).find('M'), std::string::npos);
        }
        if (!c.mast) {
            EXPECT_EQ(mast.drain(50).find('M'), std::string::npos);
        }
    }

    // Orders the program must ignore: a kind word in lower case, a seventh token, an
    // empty rotator name.
    for (const char* text : {"SETAZIMUTH: \"LOGGER\" \"\" auto 5 100",
                             "SETAZIMUTH: \"LOGGER\" \"\" ROTATOR \"Mast\" 100 7",
                             "SETAZIMUTH: \"LOGGER\" \"\" ROTATOR \"\" 100"}) {
        SCOPED_TRACE(text);
        tower.drain(50);
        mast.drain(50);
        sendText(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(tower.drain(50).find('M'), std::string::npos);
        EXPECT_EQ(mast.drain(50).find('M'), std::string::npos);
    }

    // An unchanged position is not reported again within 15 s, unless a HELLO: came.
    reports(100);
    tower.send("+0123\r\n");
    EXPECT_TRUE(reports(700).empty());
    std::string hello;
    PROTOCOL_formatHello(hello);
    sendFrame(hello);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    tower.send("+0123\r\n");
    got = reports(800);
    EXPECT_EQ(got.size(), 2u);

    // The logger's quit request ends the program as a close does: the list and the
    // places are saved.
    ASSERT_TRUE(platform::companionRequestQuit("qxRotators"));
    EXPECT_EQ(waitExit(5000), 0);
    EXPECT_FALSE(platform::companionIsRunning("qxRotators"));
    const std::string saved = qxtest::readFile(ini);
    EXPECT_NE(saved.find("Active Controllers=1,2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Controller1Rotator1]"), std::string::npos);
    EXPECT_NE(saved.find("Position="), std::string::npos);
}

} // namespace
