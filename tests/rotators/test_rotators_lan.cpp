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

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long the test waits for what the program does by itself: its start, its position
// query each second and its look at the replies every 200 ms, all of which a loaded machine
// runs late. Only a program that never does it waits this long.
constexpr int kPatienceMs = 30000;

// The go-to the test orders every rotator to after something it checks: orders are handled
// in the order they come, so whatever the earlier one sent a controller is on its line before
// this.
constexpr int kRotatorOrder = 2; // PROTOCOL_formatSetAzimuth's kind ROTATOR
constexpr int kMarkerHeading = 77;
const std::string kMarker = "M077\r";

struct Report {
    std::vector<std::string> tokens;
};

// A thread of the test, told to stop (when it has a flag) and joined however the test ends.
struct Joined {
    std::thread& thread;
    std::atomic<bool>* stop;
    ~Joined()
    {
        if (stop)
            *stop = true;
        thread.join();
    }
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

    // The ini, both controllers on their pseudo-terminals, the logger's socket, the program.
    void startWithControllers()
    {
        writeIni();
        towerLine = std::make_unique<rottest::PtyPair>(dir.file("ttyTower"));
        mastLine = std::make_unique<rottest::PtyPair>(dir.file("ttyMast"));
        ASSERT_EQ(logger.Open("127.255.255.255", port), 1);
        start();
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

    // Reports arriving within ms (or until `count` have come), each checked and dispatched as
    // the logger does.
    std::vector<Report> reports(int ms, size_t count = SIZE_MAX)
    {
        std::vector<Report> out;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        char frame[LAN_MAX_FRAME + 1];
        while (Clock::now() < end && out.size() < count) {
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

    // Orders both rotators to the marker heading and reads each line up to its go-to: what
    // came before it, the marker left out (an order that should have turned nothing shows
    // here, with no wait on a clock).
    void beforeMarker(rottest::PtyPair& tower, rottest::PtyPair& mast, std::string& towerGot, std::string& mastGot)
    {
        for (const char* name : {"Tower", "Mast"})
            sendOrder(kRotatorOrder, name, 0, kMarkerHeading);
        for (auto [line, got] : {std::pair{&tower, &towerGot}, std::pair{&mast, &mastGot}}) {
            got->clear();
            if (line->waitFor(kMarker, kPatienceMs, got))
                got->resize(got->size() - kMarker.size());
            else
                ADD_FAILURE() << "the go-to " << kMarkerHeading << " never reached " << line->device();
        }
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
    std::unique_ptr<rottest::PtyPair> towerLine, mastLine;
};

TEST_F(RotatorsLan, ReportsOrdersGreetingsAndTheQuitRequest)
{
    startWithControllers();
    rottest::PtyPair& tower = *towerLine;
    rottest::PtyPair& mast = *mastLine;

    // Both controllers are polled; the positions read go out as one report per antenna.
    ASSERT_TRUE(tower.waitFor("C\r", kPatienceMs));
    ASSERT_TRUE(mast.waitFor("C\r", kPatienceMs));
    EXPECT_TRUE(platform::companionIsRunning("qxRotators"));
    const std::time_t firstAnswer = std::time(nullptr);
    tower.send("+0123\r\n");
    mast.send("AZ=045\r");
    std::vector<Report> got = reports(kPatienceMs, 3);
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

    // An unchanged position is not reported again within 15 s: the controller answers the
    // same position, then a new one, whose reports show the program has read the first.
    tower.send("+0123\r\n");
    tower.send("+0124\r\n");
    got.clear();
    const auto anyLeft = Clock::now() + std::chrono::milliseconds(kPatienceMs);
    const auto newOnes = [&got] {
        return std::count_if(got.begin(), got.end(), [](const Report& r) { return r.tokens.at(8) == "124"; });
    };
    while (newOnes() < 2 && Clock::now() < anyLeft) {
        for (Report& r : reports(100))
            got.push_back(std::move(r));
    }
    ASSERT_EQ(newOnes(), 2);
    // The program's clock began its 15 s no earlier than the first answer; a machine so slow
    // that they have passed since sees the position reported again by that rule.
    if (std::time(nullptr) - firstAnswer <= 15) {
        EXPECT_EQ(got.size(), 2u) << "the unchanged position was reported again";
    }

    // Orders of every kind reach the right controllers, and no other.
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
    std::string towerGot, mastGot;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.azimuth));
        sendOrder(c.kind, c.name, c.first, c.azimuth);
        if (c.tower) {
            EXPECT_TRUE(tower.waitFor(c.tower, kPatienceMs));
        }
        if (c.mast) {
            EXPECT_TRUE(mast.waitFor(c.mast, kPatienceMs));
        }
        beforeMarker(tower, mast, towerGot, mastGot);
        EXPECT_EQ(towerGot.find('M'), std::string::npos) << towerGot;
        EXPECT_EQ(mastGot.find('M'), std::string::npos) << mastGot;
    }

    // Orders the program must ignore: a kind word in lower case, a seventh token, an
    // empty rotator name.
    for (const char* text : {"SETAZIMUTH: \"LOGGER\" \"\" auto 5 100",
                             "SETAZIMUTH: \"LOGGER\" \"\" ROTATOR \"Mast\" 100 7",
                             "SETAZIMUTH: \"LOGGER\" \"\" ROTATOR \"\" 100"}) {
        SCOPED_TRACE(text);
        sendText(text);
        beforeMarker(tower, mast, towerGot, mastGot);
        EXPECT_EQ(towerGot.find('M'), std::string::npos) << towerGot;
        EXPECT_EQ(mastGot.find('M'), std::string::npos) << mastGot;
    }

    // A HELLO: makes the program report the unchanged position with the first reply it
    // reads after the clock's next second. The marker order after it shows it was handled.
    std::string hello;
    PROTOCOL_formatHello(hello);
    sendFrame(hello);
    beforeMarker(tower, mast, towerGot, mastGot);
    const std::time_t handled = std::time(nullptr);
    while (std::time(nullptr) <= handled)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    tower.send("+0124\r\n");
    got = reports(kPatienceMs, 2);
    ASSERT_EQ(got.size(), 2u);
    for (const Report& r : got) {
        EXPECT_EQ(r.tokens[4], "Tower");
        EXPECT_EQ(r.tokens[8], "124");
    }

    // The logger's quit request ends the program as a close does: the list and the
    // places are saved.
    ASSERT_TRUE(platform::companionRequestQuit("qxRotators"));
    EXPECT_EQ(waitExit(kPatienceMs), 0);
    EXPECT_FALSE(platform::companionIsRunning("qxRotators"));
    const std::string saved = qxtest::readFile(ini);
    EXPECT_NE(saved.find("Active Controllers=1,2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Controller1Rotator1]"), std::string::npos);
    EXPECT_NE(saved.find("Position="), std::string::npos);
}

// Every order the LAN can carry to a serial controller, as the real frame reaches the
// real program: a heading of 0 to 360 written as a whole number turns the rotator, anything
// else (past 360, negative, more digits than an int holds, letters, nothing) turns nothing.
// "Nothing" is seen without waiting on a clock: the next order's command is the first that
// comes.
TEST_F(RotatorsLan, OnlyAHeadingOfZeroTo360TurnsTheRotator)
{
    startWithControllers();
    rottest::PtyPair& tower = *towerLine;
    ASSERT_TRUE(tower.waitFor("C\r", kPatienceMs));
    struct Case {
        const char* order; // after the sender and the addressee
        const char* command; // the controller's go-to, or null for none
    } cases[] = {
        {"ROTATOR \"Tower\" 123", "M123\r"},
        {"ROTATOR \"Tower\" 0", "M000\r"},
        {"ROTATOR \"Tower\" 360", "M000\r"},
        {"ANTENNA \"Yagi40\" 10", "M350\r"},
        {"AUTO 5 100", "M100\r"},
        {"ROTATOR \"Tower\" 361", nullptr},
        {"ROTATOR \"Tower\" -90", nullptr},
        {"ROTATOR \"Tower\" 99999999999", nullptr},
        {"ROTATOR \"Tower\" abc", nullptr},
        {"ROTATOR \"Tower\" \"\"", nullptr},
        {"ROTATOR \"Tower\" 90x", nullptr},
        {"ANTENNA \"Yagi40\" 4294967386", nullptr}, // 90 past 2^32
        {"AUTO abc 100", nullptr},
        {"AUTO 5 -260", nullptr},
    };
    const std::string marker = "M077\r";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        tower.drain(20);
        sendText((std::string("SETAZIMUTH: \"LOGGER\" \"\" ") + c.order).c_str());
        sendText("SETAZIMUTH: \"LOGGER\" \"\" ROTATOR \"Tower\" 77");
        std::string got;
        ASSERT_TRUE(tower.waitFor(marker, 10000, &got)) << got;
        const size_t first = got.find('M');
        if (c.command) {
            EXPECT_EQ(got.substr(first, 5), c.command) << got;
            EXPECT_EQ(got.find('M', first + 1), got.size() - marker.size()) << got;
        } else {
            EXPECT_EQ(first, got.size() - marker.size()) << got;
        }
    }
}

// A flood of orders on a line that takes bytes slower than they come: the window's thread
// never waits for the line, so the program goes on reading the controller's replies and
// reporting them within its tick; only the newest heading goes out once the line has room.
TEST_F(RotatorsLan, AFloodOfOrdersOnASlowLineLeavesTheWindowAnswering)
{
    rottest::HeldPty line(dir.file("ttyTower"));
    ASSERT_TRUE(line.ok());
    writeIni();
    // The other controller's line stays free: an order to it, sent behind the flood, goes
    // out once the program has read every order before it, since orders are handled in the
    // order they come.
    mastLine = std::make_unique<rottest::PtyPair>(dir.file("ttyMast"));
    // The line is full before the program opens it: nothing it writes goes out.
    ASSERT_GT(line.fill('x'), 0u);
    ASSERT_EQ(logger.Open("127.255.255.255", port), 1);
    start(); // before the test's threads: the child sets its environment before it runs

    // Every rotator heading reported, with the time it came, read on a thread of its own so
    // that the flood's own copies never crowd a report out.
    std::mutex lock;
    std::vector<std::pair<Clock::time_point, int>> heard;
    std::atomic<bool> stop{false};
    std::thread listener([&] {
        char frame[LAN_MAX_FRAME + 1], text[LAN_MAX_FRAME + 1];
        while (!stop.load()) {
            if (logger.ReceiveFrame(frame, sizeof frame) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            PROTOCOL_unseal(frame, text);
            char* tokens[LAN_TOKEN_TABLE_SIZE];
            if (std::strncmp(text, "READAZIMUTH:", 12) != 0 || PROTOCOL_tokenize(tokens, text) != 9 ||
                std::strcmp(tokens[4], "Tower") != 0)
                continue;
            std::lock_guard guard(lock);
            heard.emplace_back(Clock::now(), std::atoi(tokens[8]));
        }
    });
    const Joined listening{listener, &stop};
    // The controller answers with position p; how long until the program reports it, or
    // nothing when it has not within `ms`.
    auto answer = [&](int p, int ms) -> std::optional<std::chrono::milliseconds> {
        const auto sent = Clock::now();
        line.send("+0" + std::to_string(p) + "\r\n");
        const auto end = sent + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            {
                std::lock_guard guard(lock);
                for (const auto& [when, heading] : heard)
                    if (heading == p && when >= sent)
                        return std::chrono::duration_cast<std::chrono::milliseconds>(when - sent);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    };
    // How long a report may take with every core busy many times over.
    constexpr int kAnswerBoundMs = 60000;
    ASSERT_TRUE(answer(100, kAnswerBoundMs)) << "the program never read the controller";

    // 1,000 orders a second for 4 s, from a thread of their own, then the newest, 321, and
    // the Mast's marker order, both again every 20 ms until the newest has gone out: a
    // datagram is the LAN's to lose, and while a starved program's socket holds a backlog the
    // kernel drops or refuses what comes next, the flood's last order as any other.
    constexpr int kOrders = 4000, kLast = 321;
    std::atomic<bool> flooding{true}, wentOut{false};
    std::thread flood([&] {
        CEtherNetwork sender;
        if (sender.Open("127.255.255.255", port) == 1) {
            auto order = [&](int heading, const char* rotator = "Tower") {
                std::string frame = std::string("SETAZIMUTH: \"LOGGER\" \"\" ROTATOR \"") + rotator + "\" " +
                                    std::to_string(heading);
                PROTOCOL_seal(frame);
                sender.SendFrame(frame.c_str(), frame.size() + 1);
            };
            const auto begin = Clock::now();
            for (int i = 0; i < kOrders - 1; ++i) {
                order((i * 7) % 360);
                if (i % 10 == 9)
                    std::this_thread::sleep_until(begin + std::chrono::milliseconds(i + 1));
            }
            order(kLast);
            order(kMarkerHeading, "Mast");
            flooding = false;
            while (!wentOut.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                order(kLast);
                order(kMarkerHeading, "Mast");
            }
        }
        flooding = false;
    });
    const Joined flooded{flood, &wentOut};
    // The window keeps answering all through the flood: every position the controller
    // reports is passed on while the line stays full, three at least (the flood lasts as long
    // as they take). How soon is the machine's: the bound is a hang's.
    int probes = 0;
    std::chrono::milliseconds slowest{0};
    for (int p = 101; flooding.load() || probes < 3; ++p) {
        const auto took = answer(p, kAnswerBoundMs);
        ASSERT_TRUE(took) << "no report of position " << p << " within " << kAnswerBoundMs / 1000
                          << " s during the flood";
        slowest = std::max(slowest, *took);
        ++probes;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("%d positions reported during the flood, the slowest after %lld ms\n", probes,
                static_cast<long long>(slowest.count()));

    // Every order of the flood the LAN delivered has been read once the Mast's marker goes
    // out behind them: the Tower's line, still full, holds back only the newest heading.
    // Reading a backlog of a few thousand orders takes the program well under a second; the
    // bound is a hang's.
    ASSERT_TRUE(mastLine->waitFor(kMarker, kAnswerBoundMs))
        << "the order to the Mast sent behind the flood never went out within " << kAnswerBoundMs / 1000 << " s";

    // The line frees: what was queued goes out, then the newest heading the program has
    // read, not four thousand; then the repeated newest one.
    std::string out;
    const std::string last = "M" + std::to_string(kLast) + "\r";
    const auto end = Clock::now() + std::chrono::milliseconds(kAnswerBoundMs);
    while (out.find(last) == std::string::npos && Clock::now() < end) {
        out += line.take();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    wentOut = true;
    const size_t filler = out.find_first_not_of('x');
    const std::string sent = out.substr(filler == std::string::npos ? out.size() : filler);
    ASSERT_NE(out.find(last), std::string::npos) << "the newest heading never went out: " << sent;
    int before = 0;
    for (size_t at = out.find('M'); at < out.find(last); at = out.find('M', at + 1))
        ++before;
    EXPECT_LE(before, 2) << sent;
}

} // namespace
