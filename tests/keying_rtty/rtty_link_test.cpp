// The fldigi link over XML-RPC: against the loopback fake (fake_fldigi.py) for the
// handshake, text both ways, transmit on/off/abort, a refused handshake, a lost
// connection, and starting the program; against the real fldigi under Xvfb when it is
// installed. Also the XML-RPC client's reply parsing.
#include "keying/rtty/rtty_fldigi_link.h"
#include "keying/rtty/rtty_xmlrpc.h"
#include "test_support.h"
#include "x_server.h"
#include "../ports/serial_peers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace qxtest;

namespace {

const std::string kFake = std::string(QX_TEST_DATA) + "/../keying_rtty/fake_fldigi.py";

// What the link delivered, in order.
struct Events {
    std::mutex lock;
    std::vector<tagRTTY_LINK_EVENT> all;
    RttyLinkSink sink()
    {
        return [this](const tagRTTY_LINK_EVENT& e) {
            std::lock_guard g(lock);
            all.push_back(e);
        };
    }
    int count(int kind)
    {
        std::lock_guard g(lock);
        return int(std::count_if(all.begin(), all.end(), [kind](const tagRTTY_LINK_EVENT& e) { return e.kind == kind; }));
    }
    std::string text(int kind)
    {
        std::lock_guard g(lock);
        std::string out;
        for (const tagRTTY_LINK_EVENT& e : all)
            if (e.kind == kind)
                out += e.kind == RTTY_LINK_RECEIVED || e.kind == RTTY_LINK_TRANSMITTED ? std::string(1, char(e.value)) : e.text;
        return out;
    }
    std::vector<int> txStates()
    {
        std::lock_guard g(lock);
        std::vector<int> out;
        for (const tagRTTY_LINK_EVENT& e : all)
            if (e.kind == RTTY_LINK_TX_STATE)
                out.push_back(e.value);
        return out;
    }
};

std::vector<std::string> lines(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

struct FldigiLink : ::testing::Test {
    TempDir dir;
    int port = freeLoopbackPort();
    ChildProcess fake;
    Events events;
    std::string record = dir.file("calls.txt");

    void startFake(std::vector<std::string> extra = {})
    {
        std::vector<std::string> argv {"python3", kFake, "--xmlrpc-server-port", std::to_string(port), "--record", record};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ASSERT_TRUE(fake.Start(argv, dir.file("fake.log")));
        ASSERT_TRUE(waitForPeerListening(port));
    }
};

TEST(XmlRpcReply, ParsesValuesAndFaults)
{
    tagXMLRPC_VALUE v;
    bool fault = false;
    std::string error;
    ASSERT_TRUE(XMLRPC_parseResponse("<?xml version=\"1.0\"?><methodResponse><params><param>\n\t<value>TX</value>\n"
                                     "</param></params></methodResponse>",
                                     v, fault, error));
    EXPECT_EQ(v.kind, tagXMLRPC_VALUE::STRING);
    EXPECT_EQ(v.text, "TX");
    ASSERT_TRUE(XMLRPC_parseResponse("<methodResponse><params><param><value><base64>UllSWQ0=</base64></value>"
                                     "</param></params></methodResponse>",
                                     v, fault, error));
    EXPECT_EQ(v.text, "RYRY\r");
    ASSERT_TRUE(XMLRPC_parseResponse("<methodResponse><params><param><value><array><data><value><struct><member>"
                                     "<name>name</name><value>main.tx</value></member></struct></value></data></array>"
                                     "</value></param></params></methodResponse>",
                                     v, fault, error));
    ASSERT_EQ(v.items.size(), 1u);
    ASSERT_NE(v.items[0].Member("name"), nullptr);
    EXPECT_EQ(v.items[0].Member("name")->text, "main.tx");
    EXPECT_FALSE(XMLRPC_parseResponse("<methodResponse><fault><value><struct><member><name>faultString</name>"
                                      "<value><string>no such method</string></value></member></struct></value>"
                                      "</fault></methodResponse>",
                                      v, fault, error));
    EXPECT_TRUE(fault);
    EXPECT_EQ(error, "no such method");
    EXPECT_FALSE(XMLRPC_parseResponse("<html>busy</html>", v, fault, error));
    EXPECT_FALSE(XMLRPC_parseResponse("<methodResponse><params><param><value><base64>U!</base64></value></param>"
                                      "</params></methodResponse>",
                                      v, fault, error));
    EXPECT_EQ(XMLRPC_escape("<a&b>"), "&lt;a&amp;b&gt;");
}

// The configuration folder of an fldigi the program starts: the user's own settings when
// there are any, else the station's callsign; a folder already set up is left alone.
TEST_F(FldigiLink, TheConfigFolderIsSeededOnceFromTheUserOrTheCallsign)
{
    const std::string fresh = dir.file("radio1/fldigi");
    ASSERT_TRUE(FLDIGI_seedConfigDir(fresh, "F5XYZ", dir.file("no-such-defaults.xml")));
    EXPECT_EQ(readFile(fresh + "/fldigi_def.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FLDIGI_DEFS>\n<MYCALL>F5XYZ</MYCALL>\n</FLDIGI_DEFS>\n");

    const std::string user = dir.file("user_def.xml");
    writeFile(user, "<FLDIGI_DEFS><MYCALL>DL1AB</MYCALL><AUDIOIO>1</AUDIOIO></FLDIGI_DEFS>\n");
    const std::string copied = dir.file("fldigi2");
    ASSERT_TRUE(FLDIGI_seedConfigDir(copied, "F5XYZ", user));
    EXPECT_EQ(readFile(copied + "/fldigi_def.xml"), readFile(user));

    writeFile(fresh + "/fldigi_def.xml", "set up by hand\n");
    ASSERT_TRUE(FLDIGI_seedConfigDir(fresh, "F5XYZ", user));
    EXPECT_EQ(readFile(fresh + "/fldigi_def.xml"), "set up by hand\n");
}

TEST_F(FldigiLink, HandshakeTextBothWaysAndTransmitStates)
{
    startFake({"--rx", "CQ TEST DE K1ABC\r"});
    CFldigiLink link(port);
    link.Open(events.sink());
    ASSERT_TRUE(waitFor([&] { return events.count(RTTY_LINK_READY) == 1; }));
    EXPECT_EQ(events.text(RTTY_LINK_IDENTITY), "fldigi 4.1.23");
    ASSERT_TRUE(waitFor([&] { return events.text(RTTY_LINK_RECEIVED) == "CQ TEST DE K1ABC\r"; }));
    EXPECT_TRUE(contains(lines(record), "modem.set_by_name(RTTY)"));

    for (char c : std::string("K1ABC 599 14 <&>"))
        link.SendChar(static_cast<unsigned char>(c));
    link.SetTransmit(true);
    ASSERT_TRUE(waitFor([&] { return events.text(RTTY_LINK_TRANSMITTED) == "K1ABC 599 14 <&>"; }));
    link.SetTransmit(false);
    ASSERT_TRUE(waitFor([&] { return events.txStates() == std::vector<int> {1, 0}; }));
    link.SetTransmit(true);
    link.Flush();
    link.Stop();
    ASSERT_TRUE(waitFor([&] { return contains(lines(record), "main.abort"); }));
    link.Close();
    const std::vector<std::string> calls = lines(record);
    EXPECT_TRUE(contains(calls, "main.tx"));
    EXPECT_TRUE(contains(calls, "main.rx"));
    EXPECT_TRUE(contains(calls, "text.clear_tx"));
    EXPECT_EQ(events.count(RTTY_LINK_STATUS), 0);
}

TEST_F(FldigiLink, RefusesAFldigiWithoutAMethodItUses)
{
    startFake({"--missing", "tx.get_data"});
    CFldigiLink link(port, {}, 50, 100);
    link.Open(events.sink());
    ASSERT_TRUE(waitFor([&] { return events.count(RTTY_LINK_STATUS) == 1; }));
    EXPECT_NE(events.text(RTTY_LINK_STATUS).find("does not offer tx.get_data"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(events.count(RTTY_LINK_STATUS), 1) << "reported once";
    EXPECT_EQ(events.count(RTTY_LINK_READY), 0);
    // Nothing is sent to a modem that is not linked.
    link.SendChar('X');
    link.Close();
    EXPECT_FALSE(contains(lines(record), "text.add_tx(X)"));
}

TEST_F(FldigiLink, ALostConnectionIsReportedOnceAndTakenUpAgain)
{
    startFake();
    CFldigiLink link(port, {}, 20, 100);
    link.Open(events.sink());
    ASSERT_TRUE(waitFor([&] { return events.count(RTTY_LINK_READY) == 1; }));
    fake.Stop();
    ASSERT_TRUE(waitFor([&] { return events.count(RTTY_LINK_STATUS) == 1; }));
    EXPECT_NE(events.text(RTTY_LINK_STATUS).find("Connection lost"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(events.count(RTTY_LINK_STATUS), 1);
    startFake({"--rx", "QRZ"});
    ASSERT_TRUE(waitFor([&] { return events.count(RTTY_LINK_READY) == 2; }, 5000));
    ASSERT_TRUE(waitFor([&] { return events.text(RTTY_LINK_RECEIVED) == "QRZ"; }));
    EXPECT_EQ(events.count(RTTY_LINK_IDENTITY), 2);
}

TEST_F(FldigiLink, StartsTheProgramWhenNothingAnswersAndEndsItWithTheLink)
{
    tagFLDIGI_LAUNCH launch;
    launch.program = kFake;
    launch.args = {"--record", record};
    pid_t pid = -1;
    {
        CFldigiLink link(port, launch);
        link.Open(events.sink());
        // The link gives the program it started its start wait to answer, then says so.
        ASSERT_TRUE(waitFor([&] { return events.count(RTTY_LINK_READY) + events.count(RTTY_LINK_NO_ANSWER) > 0; },
                            launch.startWaitMs + kPeerStartMs))
            << "the link said nothing";
        ASSERT_EQ(events.count(RTTY_LINK_READY), 1)
            << "the started program did not answer within the link's start wait: " << events.text(RTTY_LINK_NO_ANSWER);
        pid = link.StartedPid();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(kill(pid, 0), 0);
    }
    // Ended and reaped with the link.
    EXPECT_NE(kill(pid, 0), 0);
    EXPECT_FALSE(loopbackPortOpen(port));
}

TEST_F(FldigiLink, ReportsAProgramThatCannotStartOrNothingAnswering)
{
    struct Case {
        std::string program;
        int kind;
    };
    for (const Case& c : {Case {dir.file("no-such-fldigi"), RTTY_LINK_START_FAILED}, Case {"", RTTY_LINK_NO_ANSWER},
                          Case {"/bin/true", RTTY_LINK_NO_ANSWER}}) {
        Events seen;
        tagFLDIGI_LAUNCH launch;
        launch.program = c.program;
        launch.startWaitMs = 2000;
        CFldigiLink link(port, launch, 50, 200);
        link.Open(seen.sink());
        ASSERT_TRUE(waitFor([&] { return seen.count(c.kind) == 1; }, 4000)) << c.program;
        EXPECT_EQ(seen.count(RTTY_LINK_READY), 0);
    }
}

// The CPU seconds a process has used, or -1 once it has ended.
double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(name + 1));
    std::string state, skipped;
    fields >> state;
    for (int i = 0; i < 10; ++i)
        fields >> skipped;
    unsigned long long user = 0, system = 0;
    if (state == "Z" || state == "X" || !(fields >> user >> system))
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// Waits for a started program to listen on 127.0.0.1:port, bounded by the CPU time it may
// use meanwhile rather than by the clock (a busy machine stretches the one, not the other),
// with the clock bounding only a program that hangs without working. Empty when it
// listens, else why not.
std::string waitForProgramListening(pid_t pid, int port, double cpuBudgetSeconds, int hangMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hangMs);
    for (;;) {
        if (loopbackPortOpen(port))
            return {};
        const double used = cpuSeconds(pid);
        if (used < 0)
            return "it ended";
        if (used > cpuBudgetSeconds)
            return "it used " + std::to_string(used) + " s of CPU without listening";
        if (std::chrono::steady_clock::now() > deadline)
            return "it did not listen within " + std::to_string(hangMs / 1000) + " s (" + std::to_string(used) +
                   " s of CPU)";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The real fldigi on an X server of the test's own, with a configuration folder and a home
// of the test's own prepared so that its first-start wizard does not wait. fldigi runs in a
// process group of its own, ended with the test; the X server is not in it, so that it ends
// gently and removes its lock.
// Eight times what fldigi's start takes; the clock's bound is a hang's only.
constexpr double kFldigiStartCpuSeconds = 60;
constexpr int kFldigiHangMs = 300000;
// How long fldigi may take to do what it is asked (send four letters at 45 baud, change
// over): a minute, for a machine that gives it a fraction of a core.
constexpr int kFldigiActsMs = 60000;

struct RealFldigi : FldigiLink {
    XServer server;
    pid_t group = -1;
    void TearDown() override
    {
        if (group > 0) {
            kill(-group, SIGTERM);
            int status = 0;
            bool reaped = false;
            for (int i = 0; i < 300 && !(reaped = waitpid(group, &status, WNOHANG) == group); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Once its leader is reaped and its group empty, the number is free for another test's
            // processes (an X server leads a group of its own): only a group still led is killed.
            if (!reaped) {
                kill(-group, SIGKILL);
                waitpid(group, &status, 0);
            }
        }
        server.stop();
    }
};

TEST_F(RealFldigi, SendsTextAndFollowsTransmitAndAbort)
{
    if (access("/usr/bin/fldigi", X_OK) != 0 || access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "fldigi or Xvfb is not installed";
    ASSERT_TRUE(server.start("800x600x24")) << "Xvfb did not start";
    const std::string config = dir.file("fldigi");
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    writeFile(config + "/fldigi_def.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FLDIGI_DEFS>\n<MYCALL>N0CALL</MYCALL>\n</FLDIGI_DEFS>\n");
    std::vector<std::string> args {"fldigi", "--config-dir", config, "--xmlrpc-server-address", "127.0.0.1",
                                   "--xmlrpc-server-port", std::to_string(port)};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its folders beside the configuration (~/.nbems, FLTK's ~/.fltk) go into the test's folder.
    std::vector<std::string> variables {"DISPLAY=" + server.display(), "HOME=" + dir.path()};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "HOME=", 5) != 0)
            variables.push_back(*e);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = dir.file("fldigi.log");
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(posix_spawn(&group, "/usr/bin/fldigi", &actions, &attr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);

    CFldigiLink link(port, {}, 50, 250);
    link.Open(events.sink());
    // fldigi computes its tables for some 7 s of CPU before it listens, which a machine busy
    // with other tests stretches to minutes: its CPU time bounds the wait.
    const std::string notListening = waitForProgramListening(group, port, kFldigiStartCpuSeconds, kFldigiHangMs);
    ASSERT_EQ(notListening, "") << "fldigi never listened: " << readFile(log);
    // Once it listens, the link's next try (a quarter second apart) finds it.
    ASSERT_TRUE(waitFor([&] { return events.count(RTTY_LINK_READY) == 1; }, kPeerStartMs))
        << "fldigi listens, the link never linked: " << events.text(RTTY_LINK_NO_ANSWER) << readFile(log);
    EXPECT_EQ(events.text(RTTY_LINK_IDENTITY).rfind("fldigi 4.1", 0), 0u) << events.text(RTTY_LINK_IDENTITY);
    for (char c : std::string("RYRY"))
        link.SendChar(static_cast<unsigned char>(c));
    link.SetTransmit(true);
    ASSERT_TRUE(waitFor([&] { return events.text(RTTY_LINK_TRANSMITTED).find("RYRY") != std::string::npos; }, kFldigiActsMs))
        << events.text(RTTY_LINK_TRANSMITTED);
    ASSERT_TRUE(waitFor([&] { return !events.txStates().empty() && events.txStates()[0] == 1; }, kFldigiActsMs));
    link.Stop();
    ASSERT_TRUE(waitFor([&] { return events.txStates().size() >= 2 && events.txStates().back() == 0; }, kFldigiActsMs));

    // A transmission fldigi starts itself (its T/R button does what another client's
    // main.tx does) is followed too, and so is its end.
    auto told = [&] {
        std::lock_guard g(events.lock);
        std::string out;
        for (const tagRTTY_LINK_EVENT& e : events.all)
            if (e.kind != RTTY_LINK_RECEIVED && e.kind != RTTY_LINK_TRANSMITTED)
                out += std::to_string(e.kind) + ":" + std::to_string(e.value) + " " + e.text + "\n";
        return out;
    };
    CXmlRpcClient button("127.0.0.1", port);
    tagXMLRPC_VALUE reply;
    // fldigi passes through OTHER while it aborts; a press then is lost in the abort.
    ASSERT_TRUE(waitFor([&] { return button.Call("main.get_trx_state", {}, reply) && reply.text == "RX"; }, kFldigiActsMs))
        << reply.text;
    const size_t before = events.txStates().size();
    // On a busy machine fldigi can still lose a press after it says RX: the press is made
    // again until fldigi itself says it transmits, and the link must then follow.
    ASSERT_TRUE(waitFor(
        [&] {
            if (!button.Call("main.tx", {}, reply))
                return false;
            return waitFor([&] { return button.Call("main.get_trx_state", {}, reply) && reply.text == "TX"; }, 5000);
        },
        kFldigiActsMs))
        << "fldigi did not transmit when pressed: " << reply.text << " " << button.LastError();
    EXPECT_TRUE(waitFor([&] { return events.txStates().size() > before && events.txStates().back() == 1; }, kFldigiActsMs))
        << "fldigi's own transmission not seen\n" << told();
    ASSERT_TRUE(button.Call("main.rx", {}, reply)) << button.LastError();
    EXPECT_TRUE(waitFor([&] { return events.txStates().size() > before + 1 && events.txStates().back() == 0; }, kFldigiActsMs))
        << "the end of fldigi's own transmission not seen\n" << told();
    link.Close();
}

} // namespace
