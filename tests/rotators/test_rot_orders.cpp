// Turning azimuth orders into rotator angles, the status lines, the forced refresh and
// the controller's settings as it reads them from qxRotators.ini.
#include "rot_test_support.h"

#include "platform/ini_store.h"
#include "rotators/rot_app.h"

#include <gtest/gtest.h>

namespace {

// The base controller with its go-to recorded: the order logic is the base's own.
class GoToProbe : public CControllersMngGeneric {
public:
    // The settings are read during construction, so writeRotator must come first. The tests
    // declare the host before the probe, since the controller still saves its readout's place
    // while it is destroyed.
    GoToProbe(int n, IRotatorHost& host) : CControllersMngGeneric(n, host) { LoadSettings(); }
    void GoToAzimuth(int angle) override { gotos.push_back(angle); }
    std::vector<int> gotos;
};

// Appends a section to the ini, so groups and rotators written earlier stay and several
// controllers can be set up in turn. The keys must end with a line break, or the next section
// header would be glued to the last key.
void writeRotator(int n, const std::string& keys)
{
    std::string ini = qxtest::readFile(RotApp().IniPath());
    ini += "[Controller" + std::to_string(n) + "Rotator1]\n" + keys;
    qxtest::writeFile(RotApp().IniPath(), ini);
    // The file was written past the profile store, which could otherwise answer from what it read
    // before.
    platform::clearProfileCache();
}

} // namespace

TEST(RotOrders, SettingsReadWithTheirDefaults)
{
    rottest::RotStart start;
    rottest::RecordingHost host;
    GoToProbe c(1, host);
    EXPECT_EQ(c.RotatorName(), "");
    EXPECT_EQ(c.ComPort(), 0);
    EXPECT_EQ(c.GroupName(), "");
    EXPECT_EQ(c.RotationLimitStart(), -1);
    EXPECT_EQ(c.RotationLimitStop(), -1);
    EXPECT_EQ(c.GlobalOffset(), -999);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c.Antenna(i).name, "");
    ASSERT_NE(c.Readout(), nullptr); // ShowController defaults to 1
    EXPECT_EQ(host.readoutX, 0);
    EXPECT_EQ(host.readoutY, 0);
    // The value -999, which stands for no offset, must not reach the display; the readout gets 0
    // instead.
    EXPECT_EQ(host.readout->globalOffset, 0);
}

TEST(RotOrders, SettingsReadFromTheFile)
{
    rottest::RotStart start;
    qxtest::writeFile(start.ini(), "[Groups]\nGroupName4=Stack\n");
    writeRotator(2, "RotatorName=Tower\nComPort=3\nAffectedGroup=4\nRotationLimitsStart=30\n"
                    "RotationLimitsStop=330\nGlobalOffset=10\nPosition=100,200\n"
                    "Antenna1=\"Yagi\" 5 20 60 140 1\nAntenna2=bad value\nAntenna10=\"Dipole\" 3 -999 -1 -1 0\n");
    rottest::RecordingHost host;
    {
        GoToProbe c(2, host);
        EXPECT_EQ(c.RotatorName(), "Tower");
        EXPECT_EQ(c.ComPort(), 3);
        EXPECT_EQ(c.GroupName(), "Stack");
        EXPECT_EQ(c.RotationLimitStart(), 30);
        EXPECT_EQ(c.RotationLimitStop(), 330);
        EXPECT_EQ(c.GlobalOffset(), 10);
        EXPECT_EQ(c.Antenna(0).name, "Yagi");
        // Antenna2 does not parse, so its slot stays unnamed, yet the later Antenna10 is still
        // read. Key numbers run from 1 and slots from 0.
        EXPECT_EQ(c.Antenna(1).name, "");
        EXPECT_EQ(c.Antenna(9).name, "Dipole");
        EXPECT_EQ(host.readoutX, 100);
        EXPECT_EQ(host.readoutY, 200);
        EXPECT_EQ(host.readout->globalOffset, 10);
        // Moves the readout as a user would. Closing the block destroys the controller, and that
        // writes the new place to the ini.
        host.readout->x = 321;
        host.readout->y = 45;
    }
    std::string place;
    RotApp().GetProfileString("Controller2Rotator1", "Position", "", place);
    EXPECT_EQ(place, "321,45"); // written back when the controller goes

    // Places the screen cannot hold, or that do not read as "%d,%d", become 0,0.
    for (const char* bad : {"-5,10", "10,-5", "1879,10", "10,1049", "12 40", "7"}) {
        // One bad coordinate resets both: "-5,10" gives 0 for y as well as for x. "12 40" lacks
        // the comma and "7" the second number.
        RotApp().WriteProfileString("Controller2Rotator1", "Position", bad);
        rottest::RecordingHost h;
        GoToProbe c(2, h);
        EXPECT_EQ(h.readoutX, 0) << bad;
        EXPECT_EQ(h.readoutY, 0) << bad;
    }
    RotApp().WriteProfileString("Controller2Rotator1", "Position", "1878,1038");
    RotApp().WriteProfileString("Controller2Rotator1", "ShowController", "0");
    rottest::RecordingHost h;
    // With ShowController=0 no readout is made, so callers of Readout() must expect null.
    GoToProbe hidden(2, h);
    EXPECT_EQ(hidden.Readout(), nullptr);
}

TEST(RotOrders, OrdersTurnTheRightRotatorsToTheRightAngles)
{
    // Offsets are subtracted from the ordered azimuth and the result is wrapped: 10 - 20 gives
    // 350, 10 + 30 gives 40, and 90 - 10 - 20 gives 60. An angle outside the limits goes to the
    // nearer one by plain difference, not round the circle: with limits 100 to 200, 350 is 150
    // from the stop and 250 from the start, so it becomes 200.
    struct Case {
        const char* name;
        const char* rotator; // keys of Controller1Rotator1
        int kind;
        const char* target;
        int azimuth;
        int taken;
        // The angle sent to the rotator, not compared when nothing is taken. Limits act when both
        // are set and the start lies below the stop, so 330 to 30, or a start without a stop,
        // leaves the angle alone.
        int angle;
    } cases[] = {
        {"rotator by name", "RotatorName=Tower\n", 3, "Tower", 123, 1, 123},
        {"rotator name is case-sensitive", "RotatorName=Tower\n", 3, "tower", 123, 0, 0},
        {"group", "RotatorName=Tower\nAffectedGroup=2\n", 2, "Group #2", 45, 1, 45},
        {"an empty group matches no rotator without a group", "RotatorName=Tower\n", 2, "", 45, 0, 0},
        {"an empty name matches no unnamed rotator", "Antenna1=\"\" 5 0 -1 -1 0\n", 3, "", 45, 0, 0},
        {"an empty antenna name matches nothing", "RotatorName=T\nAntenna1=\"\" 5 0 -1 -1 0\n", 4, "", 45, 0, 0},
        {"antenna offset", "RotatorName=T\nAntenna1=\"Yagi\" 5 20 -1 -1 0\n", 4, "Yagi", 10, 1, 350},
        {"last matching antenna wins", "RotatorName=T\nAntenna1=\"Y\" 5 20 -1 -1 0\nAntenna4=\"Y\" 5 -30 -1 -1 0\n", 4,
         "Y", 10, 1, 40},
        {"global offset", "RotatorName=T\nGlobalOffset=10\n", 3, "T", 90, 1, 80},
        {"global offset -999 is none", "RotatorName=T\nGlobalOffset=-999\n", 3, "T", 90, 1, 90},
        {"global and antenna offsets", "RotatorName=T\nGlobalOffset=10\nAntenna1=\"A\" 5 20 -1 -1 0\n", 4, "A", 90, 1, 60},
        {"azimuth normalised", "RotatorName=T\n", 3, "T", 370, 1, 10},
        {"limits clamp to the start", "RotatorName=T\nRotationLimitsStart=30\nRotationLimitsStop=330\n", 3, "T", 10, 1, 30},
        {"limits clamp to the stop", "RotatorName=T\nRotationLimitsStart=30\nRotationLimitsStop=330\n", 3, "T", 340, 1, 330},
        {"far above the range takes the stop", "RotatorName=T\nRotationLimitsStart=100\nRotationLimitsStop=200\n", 3, "T", 350, 1, 200},
        {"limits nearer by plain difference", "RotatorName=T\nRotationLimitsStart=100\nRotationLimitsStop=200\n", 3, "T", 10, 1, 100},
        {"inside limits", "RotatorName=T\nRotationLimitsStart=30\nRotationLimitsStop=330\n", 3, "T", 200, 1, 200},
        {"limits across north not applied", "RotatorName=T\nRotationLimitsStart=330\nRotationLimitsStop=30\n", 3, "T", 200, 1, 200},
        {"full-scale limits keep every angle", "RotatorName=T\nRotationLimitsStart=0\nRotationLimitsStop=360\n", 3, "T", 200, 1, 200},
        {"limits 0-359", "RotatorName=T\nRotationLimitsStart=0\nRotationLimitsStop=359\n", 3, "T", 359, 1, 359},
        {"no stop limit", "RotatorName=T\nRotationLimitsStart=30\n", 3, "T", 10, 1, 10},
        {"ALL turns nothing", "RotatorName=T\nAntenna1=\"A\" 5 0 -1 -1 0\n", 5, "5", 10, 0, 0},
        {"unknown kind", "RotatorName=T\n", 9, "T", 10, 0, 0},
    };
    for (const Case& c : cases) {
        // A new start for every case keeps the offsets and limits of one row out of the next.
        rottest::RotStart start;
        writeRotator(1, c.rotator);
        rottest::RecordingHost host;
        GoToProbe probe(1, host);
        host.logs.clear();
        ROT_ORDER order;
        order.kind = c.kind;
        order.target = c.target;
        order.band = std::atoi(c.target);
        order.azimuth = c.azimuth;
        EXPECT_EQ(probe.OnNetworkOrder(order), c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(probe.gotos, std::vector<int>{c.angle}) << c.name;
            char text[80];
            // The log names the rotator's own angle, after offsets and limits, padded to three
            // digits: an order for 10 with an antenna offset of 20 logs 350.
            std::snprintf(text, sizeof text, "\nSet %s rotator to: %03d", probe.RotatorName().c_str(), c.angle);
            EXPECT_EQ(host.logs, std::vector<std::string>{text}) << c.name;
        } else {
            EXPECT_TRUE(probe.gotos.empty()) << c.name;
            EXPECT_TRUE(host.logs.empty()) << c.name;
        }
    }
}

TEST(RotOrders, AutoGoesInTwoPassesByBearingRange)
{
    rottest::RotStart start;
    // Ranged can answer pass one on band 5, while its band 7 antenna has no range. Plain has no
    // range and an offset of 10, and None has no antenna for the bands ordered below.
    writeRotator(1, "RotatorName=Ranged\nAntenna1=\"R\" 5 0 60 140 0\nAntenna2=\"Other\" 7 0 -1 -1 0\n");
    writeRotator(2, "RotatorName=Plain\nAntenna1=\"P\" 5 10 -1 -1 0\n");
    writeRotator(3, "RotatorName=None\nAntenna1=\"N\" 3 0 -1 -1 0\n");
    rottest::RecordingHost host;
    GoToProbe ranged(1, host), plain(2, host), none(3, host);
    std::vector<CControllersMngGeneric*> all{&ranged, &plain, &none};
    struct Case {
        // At 5/200 no range holds the bearing, so pass one takes nothing and pass two turns both:
        // Ranged to 200 although its own range excludes it, and Plain to 200 - 10 = 190. Band 7 is
        // likewise taken in pass two, and band 4 in neither.
        int band, azimuth, taken;
        std::vector<int> ranged, plain;
    } cases[] = {
        {5, 100, 1, {100}, {}},        // the range holds 100: only that rotator turns
        {5, 200, 2, {200}, {190}},     // outside the range: every band-5 rotator in pass two
        {5, 60, 1, {60}, {}},          // range ends are inside
        {7, 10, 1, {10}, {}},
        {4, 10, 0, {}, {}},
    };
    for (const Case& c : cases) {
        ranged.gotos.clear();
        plain.gotos.clear();
        none.gotos.clear();
        ROT_ORDER order;
        order.kind = ROT_ORDER::KIND_AUTO;
        order.target = std::to_string(c.band);
        order.band = c.band;
        order.azimuth = c.azimuth;
        EXPECT_EQ(ROT_sendOrder(all, order), c.taken) << c.band << "/" << c.azimuth;
        EXPECT_EQ(ranged.gotos, c.ranged) << c.band << "/" << c.azimuth;
        EXPECT_EQ(plain.gotos, c.plain) << c.band << "/" << c.azimuth;
        EXPECT_TRUE(none.gotos.empty());
    }
}

TEST(RotOrders, AGroupSharedByTwoControllersTurnsBoth)
{
    rottest::RotStart start;
    qxtest::writeFile(start.ini(), "[Groups]\nGroupName3=Stack\n");
    writeRotator(1, "RotatorName=Upper\nAffectedGroup=3\n");
    writeRotator(2, "RotatorName=Lower\nAffectedGroup=3\n");
    rottest::RecordingHost host;
    GoToProbe a(1, host), b(2, host);
    host.logs.clear();
    ROT_ORDER order;
    order.kind = ROT_ORDER::KIND_GROUP;
    order.target = "Stack";
    order.azimuth = 77;
    // A group order does not stop at the first match. The rotators turn in list order, as the log
    // entries show.
    EXPECT_EQ(ROT_sendOrder({&a, &b}, order), 2);
    EXPECT_EQ(a.gotos, std::vector<int>{77});
    EXPECT_EQ(b.gotos, std::vector<int>{77});
    EXPECT_EQ(host.logs, (std::vector<std::string>{"\nSet Upper rotator to: 077", "\nSet Lower rotator to: 077"}));
}

TEST(RotOrders, StatusLinesOnePerNamedAntenna)
{
    rottest::RotStart start;
    qxtest::writeFile(start.ini(), "[Groups]\nGroupName1=St\"ack\n");
    writeRotator(1, "RotatorName=To\\wer\nAffectedGroup=1\nGlobalOffset=10\n"
                    "Antenna2=\"Yagi\" 5 20 -1 -1 0\nAntenna5=\"Dip\xe9\" 3 -999 -1 -1 0\n");
    writeRotator(2, "RotatorName=Bare\nAntenna1=bad\n");
    rottest::RecordingHost host;
    GoToProbe c(1, host), bare(2, host);
    // Status lines undo the arithmetic of an order: the first number adds both offsets, 80 + 10 +
    // 20 = 110, and the second the global offset alone, 90. An antenna offset of -999 adds
    // nothing. At 355 the sums wrap, 385 to 25 and 365 to 5.
    c.SendStatus(1, 80);
    c.SendStatus(1, 355);
    // Bare has no antenna that parses, so it sends nothing. The four lines are two antennas times
    // two positions.
    bare.SendStatus(2, 80);
    ASSERT_EQ(host.statuses.size(), 4u);
    EXPECT_EQ(host.statuses[0].line, "\"St\\\"ack\" \"To\\\\wer\" \"Yagi\" 5 110 90");
    // Quotes and backslashes get a backslash in front, and the byte 0xE9 becomes octal \351, so
    // the line is plain ASCII.
    EXPECT_EQ(host.statuses[1].line, "\"St\\\"ack\" \"To\\\\wer\" \"Dip\\351\" 3 90 90");
    EXPECT_EQ(host.statuses[2].line, "\"St\\\"ack\" \"To\\\\wer\" \"Yagi\" 5 25 5");
    EXPECT_EQ(host.statuses[3].line, "\"St\\\"ack\" \"To\\\\wer\" \"Dip\\351\" 3 5 5");
}

TEST(RotOrders, ForcedRefreshEveryFifteenSecondsOrWhenArmed)
{
    rottest::RotStart start;
    rottest::RecordingHost host;
    GoToProbe c(1, host);
    EXPECT_EQ(c.IsRefreshDue(0), 0);
    host.now += 15;
    // The period must be passed, not just reached: 15 seconds is not yet due, 16 is.
    EXPECT_EQ(c.IsRefreshDue(0), 0);
    host.now += 1;
    EXPECT_EQ(c.IsRefreshDue(0), 1);
    // A due answer restarts the period, so asking twice in the same second gives 1 once.
    EXPECT_EQ(c.IsRefreshDue(0), 0);
    // The argument 1 arms the refresh, and this call itself still answers 0.
    EXPECT_EQ(c.IsRefreshDue(1), 0);
    EXPECT_EQ(c.IsRefreshDue(0), 0); // armed: due once the clock passes its next second
    host.now += 1;
    EXPECT_EQ(c.IsRefreshDue(0), 1);
}
