// The seven serial controllers against their far end on a pseudo-terminal: the bytes of
// every command, replies whole and split, status lines, readout updates, the refresh and
// link rules, noise, and a device that is missing at first.
#include "rot_test_support.h"

#include "platform/ini_store.h"
#include "rotators/rot_app.h"
#include "rotators/serial_controllers.h"
#include "without_permission_override.h"

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

using Make = std::function<std::unique_ptr<CControllersMngGeneric>(int, IRotatorHost&)>;

// Wraps each controller class in a function of one type, so the table can hold them side by side
// and a test decides when construction, which opens the port, takes place.
template <class T>
Make make()
{
    return [](int n, IRotatorHost& host) { return std::make_unique<T>(n, host); };
}

// Builds a frame from numbers, because the frames contain zero bytes, at which a string made from
// a plain literal would end.
std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list)
        out += static_cast<char>(b);
    return out;
}

struct Model {
    const char* name;
    Make create;
    // For HygainDcu1 a turn by hand is a go-to of 15 degrees onward, hence AP1015 from position 0
    // and AP1000 the other way, where it cannot go below 0.
    std::string goTo90, query, clockwise, counterClockwise, stop;
    std::string reply;  // the controller's answer for the position below
    int degrees;        // in the status lines
    // The readout keeps the tenths that the status line cuts off: 123.4 is 1234 here and 123
    // there.
    int tenths;         // to the readout
    // Must be the exact start of reply and hold no end marker, since the test sends
    // reply.substr(split1.size()) as the second part.
    std::string split1; // the same answer cut in two
    // The age of the last valid reply at which the link is shown as down. With 3, it is still up
    // after 2 seconds and down after 3.
    int linkSeconds;
    bool queryNeedsSilence; // the M2 controllers report on their own and are asked only when silent
};

std::vector<Model> models()
{
    // AlphaSpidRak angles travel with 360 added: 90 goes out as the characters 0450, and the
    // clockwise end, 360, as 0720. The reply carries its digits as plain values, so 4 5 0 means
    // 450 - 360 = 90.
    const std::string spidStatus = bytes({'W', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1F, 0x20});
    // The \x02 stands in a literal of its own because a hex escape takes in every hex digit that
    // follows: written together, "\x02AG" would begin with the escape \x02A.
    return {
        {"Yaesu", make<CControllersMngYaesu>(), "M090\r", "C\r", "R\r", "L\r", "A\r", "+0123\r\n", 123, 1230, "+01",
         3, false},
        {"K3ng", make<CControllersMngK3ng>(), "M090\r", "C\r", "R\r", "L\r", "A\r", "AZ=045\r", 45, 450, "AZ=0", 3,
         false},
        {"HygainDcu1", make<CControllersMngHygainDcu1>(), "AP1090;AM1;", "AI1;", "AP1015;AM1;", "AP1000;AM1;", ";",
         "123;", 123, 1230, "12", 3, false},
        {"Prosistel", make<CControllersMngProsistel>(), "\x02" "AG090\r", "\x02" "A?\r", "\x02" "AG3600\r",
         "\x02" "AG000\r", "\x02" "AG9970\r", "\x02" "A,?,087,B,?,000\r", 87, 870, "\x02" "A,?", 3, false},
        {"AlphaSpidRak", make<CControllersMngAlphaSpidRak>(), bytes({'W', '0', '4', '5', '0', 1, 0, 0, 0, 0, 1, 0x2F, 0x20}),
         spidStatus, bytes({'W', '0', '7', '2', '0', 1, 0, 0, 0, 0, 1, 0x2F, 0x20}),
         bytes({'W', '0', '3', '6', '0', 1, 0, 0, 0, 0, 1, 0x2F, 0x20}),
         bytes({'W', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x20}), bytes({'W', 4, 5, 0, 0, 10, 0, 0, 0, 0, 10, 0x20}), 90,
         900, bytes({'W', 4, 5, 0}), 3, false},
        {"M2Rc2800Pa", make<CControllersMngM2Rc2800Pa>(), "90\r", "\r", "360\r", "0\r", "S\r", "A=123.4\r", 123, 1234,
         "A=12", 5, true},
        {"M2Rc2800Px", make<CControllersMngM2Rc2800Px>(), "A90.0\r", "A\r", "A360.0\r", "A0.0\r", "S\r", "A=123.4\r",
         123, 1234, "A=12", 5, true},
    };
}

// The controller reads its port and rotator from the profile while it is made, so SetUp writes
// them first. The path in dev does not exist until a PtyPair is made there, which lets a test
// begin with the device missing.
class RotProtocols : public ::testing::TestWithParam<Model> {
protected:
    void SetUp() override
    {
        dev = dir.file("ttyRot");
        RotApp().WriteProfileString("Ports", "COM5", dev.c_str());
        RotApp().WriteProfileString("Controller1Rotator1", "RotatorName", "Tower");
        RotApp().WriteProfileString("Controller1Rotator1", "ComPort", "5");
        // With no offset and no range, the position read from the device is also the azimuth in
        // both status fields, and an order for 90 goes out as 90.
        RotApp().WriteProfileString("Controller1Rotator1", "Antenna1", "\"Yagi\" 5 0 -1 -1 0");
    }
    std::unique_ptr<CControllersMngGeneric> open()
    {
        // The far end has to exist before the controller, which tries its port during
        // construction.
        pty = std::make_unique<rottest::PtyPair>(dev);
        auto c = GetParam().create(1, host);
        // The RC-2800P-A's start-up pair goes on its first query after opening.
        if (std::string(GetParam().name) == "M2Rc2800Pa") {
            c->RequestPosition();
            // Reading the four bytes here also keeps them out of the comparisons that the test
            // makes afterwards.
            EXPECT_EQ(pty->receive(4), "A\rU\r");
        }
        return c;
    }
    // Sends the reply and ticks until a status line comes.
    bool answer(CControllersMngGeneric& c, const std::string& reply)
    {
        // The count is taken before sending, so a line from an earlier reply cannot pass for this
        // answer. An unchanged position gives no line, so callers must advance the clock or arm
        // the refresh before they repeat a reply.
        size_t before = host.statuses.size();
        pty->send(reply);
        return rottest::pump(c, host, [&] { return host.statuses.size() > before; });
    }
    std::string status(int degrees) const
    {
        return "\"\" \"Tower\" \"Yagi\" 5 " + std::to_string(degrees) + " " + std::to_string(degrees);
    }

    rottest::RotStart start;
    qxtest::TempDir dir;
    std::string dev;
    rottest::RecordingHost host;
    // Held by pointer so that a test can pull the device with reset() and make a new one under the
    // same path.
    std::unique_ptr<rottest::PtyPair> pty;
};

} // namespace

TEST_P(RotProtocols, CommandsGoOutAsTheControllerExpects)
{
    const Model& m = GetParam();
    auto c = open();
    EXPECT_EQ(host.logs, std::vector<std::string>{"\nCOM5 to Tower: opened"});
    c->GoToAzimuth(90);
    EXPECT_EQ(pty->receive(m.goTo90.size()), m.goTo90);
    // The number 1 turns clockwise and 2 counter-clockwise; the last argument starts the turn with
    // 1 and ends it with 0. The stop command is the same for both directions.
    c->ManualRotate("", 1, 1);
    EXPECT_EQ(pty->receive(m.clockwise.size()), m.clockwise);
    c->ManualRotate("", 1, 0);
    EXPECT_EQ(pty->receive(m.stop.size()), m.stop);
    c->ManualRotate("", 2, 1);
    EXPECT_EQ(pty->receive(m.counterClockwise.size()), m.counterClockwise);
    c->ManualRotate("", 2, 0);
    EXPECT_EQ(pty->receive(m.stop.size()), m.stop);

    if (m.queryNeedsSilence) {
        c->RequestPosition();
        EXPECT_EQ(pty->receive(1, 100), ""); // a reply came less than 2 s ago (the creation)
        host.now += 3;
    }
    c->RequestPosition();
    EXPECT_EQ(pty->receive(m.query.size()), m.query);

    ROT_ORDER order;
    order.kind = ROT_ORDER::KIND_ROTATOR;
    order.target = "Tower";
    order.azimuth = 90;
    EXPECT_EQ(c->OnNetworkOrder(order), 1);
    EXPECT_EQ(pty->receive(m.goTo90.size()), m.goTo90);
}

TEST_P(RotProtocols, RepliesGivePositionsStatusLinesAndReadoutUpdates)
{
    const Model& m = GetParam();
    auto c = open();
    ASSERT_TRUE(answer(*c, m.reply));
    EXPECT_EQ(host.statuses.back().line, status(m.degrees));
    EXPECT_EQ(host.positions(), std::vector<int>{m.tenths});
    EXPECT_EQ(host.links().back(), 1);

    // Split across ticks: nothing until the rest arrives.
    host.now += 16; // the same position is then due again
    pty->send(m.split1);
    // The first part has no end marker, so it must wait in the buffer over several ticks. The 100
    // ms give it time to arrive and to be used too early, if that could happen.
    rottest::pumpFor(*c, host, 100);
    EXPECT_EQ(host.statuses.size(), 1u);
    ASSERT_TRUE(answer(*c, m.reply.substr(m.split1.size())));
    EXPECT_EQ(host.statuses.size(), 2u);
    EXPECT_EQ(host.statuses.back().line, status(m.degrees));
}

TEST_P(RotProtocols, UnchangedPositionsAreReReportedEveryFifteenSecondsAndWhenArmed)
{
    const Model& m = GetParam();
    auto c = open();
    ASSERT_TRUE(answer(*c, m.reply));
    host.now += 10;
    pty->send(m.reply); // the same position 10 s later: nothing new
    rottest::pumpFor(*c, host, 200);
    // The repeated reply also does not restart the fifteen seconds: the 10 + 6 = 16 below are
    // counted from the first report.
    EXPECT_EQ(host.statuses.size(), 1u);
    host.now += 6;
    ASSERT_TRUE(answer(*c, m.reply)); // 16 s after the last burst
    EXPECT_EQ(host.statuses.size(), 2u);
    c->IsRefreshDue(1);
    host.now += 1;
    ASSERT_TRUE(answer(*c, m.reply));
    // Three positions for four replies: the first, the one after 16 seconds and the armed one.
    // Readout updates thus follow the same rule as status lines.
    EXPECT_EQ(host.positions().size(), 3u);
}

TEST_P(RotProtocols, LinkFollowsTheLastValidReply)
{
    const Model& m = GetParam();
    auto c = open();
    ASSERT_TRUE(answer(*c, m.reply));
    host.now += m.linkSeconds - 1;
    rottest::pumpFor(*c, host, 20);
    EXPECT_EQ(host.links().back(), 1);
    // A reply without a position is no sign of life.
    const std::string name = m.name;
    // The text ends with the model's own end marker, 0x20, ; or CR, so it is taken as a complete
    // reply and fails in the parser, instead of waiting in the buffer for more.
    pty->send(name == "AlphaSpidRak" ? bytes({'X', 0x20}) : name == "HygainDcu1" ? std::string("?;") : std::string("?\r"));
    host.now += 1;
    rottest::pumpFor(*c, host, 100);
    EXPECT_EQ(host.links().back(), 0);
    EXPECT_EQ(host.statuses.size(), 1u);
}

TEST_P(RotProtocols, NoiseWithoutAnEndMarkerIsDroppedAtOneReplysWorth)
{
    const Model& m = GetParam();
    auto c = open();
    // The letter x is no model's end marker, so the noise cannot form a reply.
    pty->send(std::string(1023, 'x'));
    rottest::pumpFor(*c, host, 300);
    // Were the noise kept, this reply would lie beyond the part of the buffer looked at.
    ASSERT_TRUE(answer(*c, m.reply));
    EXPECT_EQ(host.statuses.back().line, status(m.degrees));
}

TEST_P(RotProtocols, AMissingDeviceIsReportedOnceAndRetriedEveryTwentyFiveTicks)
{
    const Model& m = GetParam();
    auto c = GetParam().create(1, host);
    EXPECT_EQ(host.logs,
              (std::vector<std::string>{"\nCOM5 to Tower: failed to open", "\n        " + dev + " is missing; waiting for it"}));
    c->RequestPosition(); // goes nowhere
    // Thirty ticks take in the retry at tick 25, which must fail without a new log entry.
    for (int i = 0; i < 30; ++i)
        c->ReadReplies();
    EXPECT_EQ(host.logs.size(), 2u); // quiet retries
    EXPECT_TRUE(host.readouts.empty());

    pty = std::make_unique<rottest::PtyPair>(dev);
    int ticks = 0;
    // The bound of 30 makes the test fail, not hang, if the port is never tried again.
    while (host.logs.size() == 2 && ticks < 30) {
        c->ReadReplies();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20); // 30 ticks so far: the next attempt is at tick 50
    EXPECT_EQ(host.logs.back(), "\nCOM5 to Tower: opened");
    if (std::string(m.name) == "M2Rc2800Pa") {
        c->RequestPosition();
        EXPECT_EQ(pty->receive(4), "A\rU\r");
    }
    host.now += 3;
    c->RequestPosition();
    EXPECT_EQ(pty->receive(m.query.size()), m.query);
    ASSERT_TRUE(answer(*c, m.reply));
    EXPECT_EQ(host.statuses.back().line, status(m.degrees));
}

// A USB cable pulled while the port is open: said once, looked for again quietly as a port
// that failed to open, and taken again (with "opened") when it is back.
TEST_P(RotProtocols, APulledDeviceIsReportedOnceAndTakenAgainWhenItIsBack)
{
    const Model& m = GetParam();
    auto c = open();
    // The far end goes while the controller still has the port open. The thirty ticks that follow
    // take in a retry as well, and the failed attempt must add nothing to the one "device lost".
    pty.reset();
    for (int i = 0; i < 30; ++i)
        c->ReadReplies();
    EXPECT_EQ(host.logs, (std::vector<std::string>{"\nCOM5 to Tower: opened", "\nCOM5 to Tower: device lost"}));

    pty = std::make_unique<rottest::PtyPair>(dev);
    for (int i = 0; i < 25 && host.logs.size() == 2; ++i)
        c->ReadReplies();
    ASSERT_EQ(host.logs.size(), 3u);
    EXPECT_EQ(host.logs.back(), "\nCOM5 to Tower: opened");
    // The start-up pair belongs to each opening of the port, not to the life of the controller, so
    // it is sent again here.
    if (std::string(m.name) == "M2Rc2800Pa") {
        c->RequestPosition();
        EXPECT_EQ(pty->receive(4), "A\rU\r");
    }
    host.now += 3;
    c->RequestPosition();
    EXPECT_EQ(pty->receive(m.query.size()), m.query);
    ASSERT_TRUE(answer(*c, m.reply));
    EXPECT_EQ(host.statuses.back().line, status(m.degrees));
}

// Why a controller's port did not open, in the log pane: its device is not there (it is
// looked for again), this user may not open it (the group to join), or no port is chosen.
TEST(RotPortMessages, TheLogPaneSaysWhyThePortDidNotOpen)
{
    rottest::RotStart start;
    qxtest::TempDir dir;
    const std::string missing = dir.file("ttyUSB3");
    const std::string refused = dir.file("ttyUSB4");
    qxtest::writeFile(refused, "");
    ::chmod(refused.c_str(), 0);
    // The advice names the device's own group. The file made here belongs to the group of
    // the user the tests run as; a device left to root's group is advised as dialout.
    struct stat st {};
    ASSERT_EQ(::stat(refused.c_str(), &st), 0);
    const group* owner = ::getgrgid(st.st_gid);
    ASSERT_NE(owner, nullptr);
    // The name is copied into a string at once, because a later lookup may overwrite the storage
    // that getgrgid returned.
    const std::string group = std::string(owner->gr_name) == "root" ? "dialout" : owner->gr_name;
    RotApp().WriteProfileString("Ports", "COM5", missing.c_str());
    RotApp().WriteProfileString("Ports", "COM6", refused.c_str());
    RotApp().WriteProfileString("Controller1Rotator1", "RotatorName", "Tower");
    struct Case {
        const char* name;
        const char* port;
        std::vector<std::string> logs;
    };
    const Case cases[] = {
        {"missing", "5", {"\nCOM5 to Tower: failed to open", "\n        " + missing + " is missing; waiting for it"}},
        {"no permission",
         "6",
         {"\nCOM6 to Tower: failed to open",
          "\n        Permission denied: this user may not open " + refused +
              ". Serial devices belong to the group " + group + ": add yourself to it (sudo usermod -aG " + group +
              " $USER), log out and in again."}},
        {"none chosen", "0", {"\nTower: no Com Port is chosen"}},
    };
    // Root's rights override file modes, so a file of mode 0 would open after all and the refused
    // case could not be seen. The guard has to live through the loop, and ok() tells whether the
    // refusal can be tested here.
    qxtest::WithoutPermissionOverride user;
    ASSERT_TRUE(user.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RotApp().WriteProfileString("Controller1Rotator1", "ComPort", c.port);
        rottest::RecordingHost host;
        CControllersMngYaesu controller(1, host);
        EXPECT_EQ(host.logs, c.logs);
        for (int i = 0; i < 60; ++i)
            controller.ReadReplies();
        EXPECT_EQ(host.logs.size(), c.logs.size()) << "quiet retries";
    }
}

// A reason that changes while the port is retried is said: the cable plugged in, but not
// this user's to open.
TEST(RotPortMessages, ANewReasonIsSaidWhileTheRetriesGoOn)
{
    rottest::RotStart start;
    qxtest::TempDir dir;
    const std::string device = dir.file("ttyUSB3");
    RotApp().WriteProfileString("Ports", "COM5", device.c_str());
    RotApp().WriteProfileString("Controller1Rotator1", "RotatorName", "Tower");
    RotApp().WriteProfileString("Controller1Rotator1", "ComPort", "5");
    qxtest::WithoutPermissionOverride user;
    ASSERT_TRUE(user.ok());
    rottest::RecordingHost host;
    CControllersMngYaesu controller(1, host);
    ASSERT_EQ(host.logs.size(), 2u);
    qxtest::writeFile(device, "");
    ::chmod(device.c_str(), 0);
    for (int i = 0; i < 60; ++i)
        controller.ReadReplies();
    // Sixty ticks hold at least two failed attempts with the new reason, yet they add just one
    // pair of entries to the first two.
    ASSERT_EQ(host.logs.size(), 4u);
    EXPECT_EQ(host.logs[2], "\nCOM5 to Tower: failed to open");
    // Searching backwards from position 0 can match at the beginning alone, so this tests a
    // prefix. The rest of the text names a group that depends on the machine.
    EXPECT_EQ(host.logs[3].rfind("\n        Permission denied: this user may not open " + device, 0), 0u) << host.logs[3];
    for (int i = 0; i < 60; ++i)
        controller.ReadReplies();
    EXPECT_EQ(host.logs.size(), 4u) << "said once";
}

// Every TEST_P above runs once per row of models(). The row's name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Models, RotProtocols, ::testing::ValuesIn(models()),
                         [](const ::testing::TestParamInfo<Model>& info) { return std::string(info.param.name); });

TEST(RotProtocolReplies, ParsersOnTheirEdgeCases)
{
    auto u = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    int v = -1;
    struct Case {
        const char* name;
        // Takes the reply without its end marker. The parsers choose their starting point
        // differently: ROT_parseYaesuReply goes by the first marker, so "AZ=04 +0123" fails
        // although a good one follows, ROT_parseProsistelReply starts after the last 0x02, and
        // ROT_parseM2Reply passes over an A= that no digit follows.
        bool (*parse)(const uint8_t*, int, int&);
        std::string reply;
        bool ok;
        // Whole degrees from the first three parsers, tenths from ROT_parseAlphaSpidReply and
        // ROT_parseM2Reply. Digits past the tenths are cut, so 45.55 gives 455. For
        // ROT_parseAlphaSpidReply the sum is wrapped after taking off 360: 355 gives 3550, not
        // -50.
        int value;
    } cases[] = {
        {"yaesu +", ROT_parseYaesuReply, "+0123", true, 123},
        {"yaesu AZ=", ROT_parseYaesuReply, "AZ=045", true, 45},
        {"yaesu short", ROT_parseYaesuReply, "+01", false, 0},
        {"yaesu first marker decides", ROT_parseYaesuReply, "AZ=04 +0123", false, 0},
        {"yaesu text before", ROT_parseYaesuReply, "xyz AZ=359 EL=000", true, 359},
        {"yaesu lower case", ROT_parseYaesuReply, "az=045", false, 0},
        {"yaesu none", ROT_parseYaesuReply, "", false, 0},
        {"dcu1", ROT_parseDcu1Reply, "275", true, 275},
        {"dcu1 not digit", ROT_parseDcu1Reply, "?>", false, 0},
        {"prosistel", ROT_parseProsistelReply, "\x02" "A,?,087,B,?,000", true, 87},
        {"prosistel last stx", ROT_parseProsistelReply, "junk\x02zz\x02" "A,?,300", true, 300},
        {"prosistel no stx", ROT_parseProsistelReply, "A,?,012", true, 12},
        {"prosistel no prefix", ROT_parseProsistelReply, "\x02" "B,?,087", false, 0},
        {"prosistel no number", ROT_parseProsistelReply, "\x02" "A,?,", false, 0},
        {"spid 90", ROT_parseAlphaSpidReply, bytes({'W', 4, 5, 0, 0, 10, 0, 0, 0, 0, 10}), true, 900},
        {"spid 355", ROT_parseAlphaSpidReply, bytes({'W', 3, 5, 5, 0, 10, 0, 0, 0, 0, 10}), true, 3550},
        {"spid 0", ROT_parseAlphaSpidReply, bytes({'W', 3, 6, 0, 0, 10, 0, 0, 0, 0, 10}), true, 0},
        {"spid leading bytes", ROT_parseAlphaSpidReply, bytes({1, 2, 'W', 4, 5, 0, 0, 10, 0, 0, 0, 0, 10}), true, 900},
        {"spid short", ROT_parseAlphaSpidReply, bytes({'W', 4, 5, 0, 0, 10, 0, 0, 0, 10}), false, 0},
        {"spid not digits", ROT_parseAlphaSpidReply, bytes({'W', '4', '5', '0', '0', 10, 0, 0, 0, 0, 10}), false, 0},
        {"m2", ROT_parseM2Reply, "A=123.4", true, 1234},
        {"m2 exact tenths", ROT_parseM2Reply, "A=8.2", true, 82},
        {"m2 whole", ROT_parseM2Reply, "x A=7", true, 70},
        {"m2 empty", ROT_parseM2Reply, "A=", false, 0},
        {"m2 first with digit", ROT_parseM2Reply, "A=x A=45.55", true, 455},
    };
    for (const Case& c : cases) {
        v = -1;
        EXPECT_EQ(c.parse(u(c.reply), static_cast<int>(c.reply.size()), v), c.ok) << c.name;
        // The value is compared after a success alone, so callers should not count on what a
        // failed parse leaves in it.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.name;
        }
    }
}

TEST(RotProtocolsAlone, YaesuTakesEveryWholeReplyInOneTick)
{
    rottest::RotStart start;
    qxtest::TempDir dir;
    rottest::PtyPair pty(dir.file("tty"));
    RotApp().WriteProfileString("Ports", "COM2", pty.device().c_str());
    RotApp().WriteProfileString("Controller1Rotator1", "ComPort", "2");
    RotApp().WriteProfileString("Controller1Rotator1", "RotatorName", "T");
    RotApp().WriteProfileString("Controller1Rotator1", "Antenna1", "\"A\" 5 0 -1 -1 0");
    rottest::RecordingHost host;
    CControllersMngYaesu c(1, host);
    // Two whole replies, one too short and the start of a fourth go out in a single write. Both
    // positions must come in the same tick, the short one must vanish, and AZ= must stay in the
    // buffer until 045 completes it.
    pty.send("+0123\r\n+0124\r\n+01\r\nAZ=");
    ASSERT_TRUE(rottest::pump(c, host, [&] { return !host.statuses.empty(); }));
    ASSERT_EQ(host.statuses.size(), 2u);
    EXPECT_EQ(host.statuses[0].tick, host.statuses[1].tick);
    EXPECT_EQ(host.statusHeadings(), (std::vector<int>{123, 124}));
    EXPECT_EQ(host.positions(), (std::vector<int>{1230, 1240}));
    pty.send("045\r");
    ASSERT_TRUE(rottest::pump(c, host, [&] { return host.statuses.size() == 3; }));
    EXPECT_EQ(host.statusHeadings().back(), 45);
}

TEST(RotProtocolsAlone, Dcu1StepsByFifteenDegrees)
{
    rottest::RotStart start;
    qxtest::TempDir dir;
    rottest::PtyPair pty(dir.file("tty"));
    RotApp().WriteProfileString("Ports", "COM2", pty.device().c_str());
    RotApp().WriteProfileString("Controller1Rotator1", "ComPort", "2");
    rottest::RecordingHost host;
    CControllersMngHygainDcu1 c(1, host);
    // Feeds in one position and returns what the controller writes back. It waits for a new
    // position on the readout, and an unchanged one gives none, so each value must differ from the
    // one before.
    auto report = [&](const std::string& deg) {
        int before = static_cast<int>(host.positions().size());
        pty.send(deg + ";");
        rottest::pump(c, host, [&] { return static_cast<int>(host.positions().size()) > before; });
        return pty.receive(64, 100);
    };
    EXPECT_EQ(report("100"), "");
    c.ManualRotate("", 1, 1);
    EXPECT_EQ(pty.receive(11), "AP1115;AM1;");
    // The step is counted from the reported position: at 112, 3 degrees short of 115, the next
    // target is 112 + 15 = 127. At 105, 22 degrees short, nothing is sent, and at 124, again 3
    // short, it becomes 139.
    EXPECT_EQ(report("112"), "AP1127;AM1;");
    EXPECT_EQ(report("105"), "");
    EXPECT_EQ(report("124"), "AP1139;AM1;");
    EXPECT_EQ(report("350"), "");
    c.ManualRotate("", 1, 0);
    EXPECT_EQ(pty.receive(1), ";");
    // After the stop no further step follows. Reporting 349 also makes the 350 after it a new
    // position.
    EXPECT_EQ(report("349"), "");
    EXPECT_EQ(report("350"), "");
    c.ManualRotate("", 1, 1); // near the end of the scale the target stays at 360
    EXPECT_EQ(pty.receive(11), "AP1360;AM1;");
    c.ManualRotate("", 1, 0);
    pty.receive(1);

    EXPECT_EQ(report("20"), "");
    // From 20 the step goes to 20 - 15 = 5. From 7 it would go to -8, so the target is held at 0.
    c.ManualRotate("", 2, 1);
    EXPECT_EQ(pty.receive(11), "AP1005;AM1;");
    EXPECT_EQ(report("7"), "AP1000;AM1;");
    EXPECT_EQ(report("0"), ""); // at 0 counter-clockwise stepping stops re-issuing
}
