// The EA4TX RCI SE through a test transport that records what is poked and answers the
// position requests: connection texts, polling, orders with limits, manual rotation, and
// the transport of this system, which never connects.
#include "rot_test_support.h"

#include "platform/ini_store.h"
#include "rotators/controller_list.h"
#include "rotators/rci_se.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Plays ARSWIN for the controller under test. The fixture owns this record and each TestDde refers
// to it, so a test can change replies or drop the link while the controller runs, then read what
// was poked. The order is load(), then make(), because the controller reads its sections, connects
// and asks for positions while it is being built.
struct DdeState {
    bool up = true;      // ARSWIN answers
    std::vector<std::string> pokes;
    // Looked up by the whole command. An order such as GA:80 has no entry, so operator[] would add
    // one and answer with empty text.
    std::map<std::string, std::string> replies{{"RA:", "RA:123"}, {"RE:", "RE:045"}};
    int connects = 0;
    int disconnects = 0;
};

class TestDde : public CDDE {
public:
    // The controller owns the transport and destroys it, so the counts live outside in the
    // fixture's state and can still be read afterwards.
    explicit TestDde(DdeState& s) : m_s(s) {}
    bool Connect(const char* service, const char* topic) override
    {
        ++m_s.connects;
        EXPECT_STREQ(service, "ARSWIN");
        EXPECT_STREQ(topic, "RCI");
        return m_s.up;
    }
    void Disconnect() override { ++m_s.disconnects; }
    bool Transact(const char* command, const char* item, std::string* reply) override
    {
        EXPECT_STREQ(item, "AZIMUTH");
        // A request that fails is not recorded and leaves the caller's reply as it was.
        if (!m_s.up)
            return false;
        m_s.pokes.push_back(command);
        if (reply)
            *reply = m_s.replies[command];
        return true;
    }

private:
    DdeState& m_s;
};

// Antenna words are name, band, offset, range start, range stop and a both-ways flag. Az is
// limited to 10-350 and carries Yagi (band 5, offset 20) and Quad (band 7, bearings 60-140); El
// has no limits, and Sat's offset of -999 means none. Many expected numbers below depend on these
// values.
const char* const kTwoRotators =
    "[Groups]\nGroupName3=Stack\n"
    "[Controller4]\nControllerName=RCI\nControllerModelID=1\n"
    "[Controller4Rotator1]\nRotatorName=Az\nAffectedGroup=3\nRotationLimitsStart=10\nRotationLimitsStop=350\n"
    "Position=20,30\nAntenna1=\"Yagi\" 5 20 -1 -1 0\nAntenna2=\"Quad\" 7 -1 60 140 0\n"
    "[Controller4Rotator2]\nRotatorName=El\nAffectedGroup=3\nPosition=40,50\nAntenna1=\"Sat\" 5 -999 -1 -1 0\n";

class RciSe : public ::testing::Test {
protected:
    void load(const std::string& ini)
    {
        qxtest::writeFile(start.ini(), ini);
        // The text is written straight to disk, past the profile functions, so a cached copy of
        // the old contents has to be dropped.
        platform::clearProfileCache();
    }
    std::unique_ptr<CControllersMngRciSe> make()
    {
        // The 4 has to match the Controller4 sections of the ini text.
        return std::make_unique<CControllersMngRciSe>(4, host, std::make_unique<TestDde>(dde));
    }
    std::vector<std::string> takePokes()
    {
        // Clearing on each take lets every check see only what was sent since the one before.
        auto p = dde.pokes;
        dde.pokes.clear();
        return p;
    }
    rottest::RotStart start;
    rottest::RecordingHost host;
    DdeState dde;
};

TEST_F(RciSe, ConnectsReadsBothRotatorsAndReportsTheirAntennas)
{
    load(kTwoRotators);
    auto c = make();
    ASSERT_TRUE(c->IsConnected());
    // Only the first position starts a new line; El's text continues the line that Az began.
    EXPECT_EQ(host.logs, (std::vector<std::string>{"\nARSWIN: DDE connection established with RCI!",
                                                   "\n        Az=123", " El=045"}));
    EXPECT_EQ(takePokes(), (std::vector<std::string>{"RA:", "RE:"}));
    ASSERT_EQ(host.made.size(), 2u);
    EXPECT_EQ(host.made[0]->name, "Az");
    EXPECT_EQ(host.made[0]->x, 20);
    EXPECT_EQ(host.made[1]->name, "El");
    EXPECT_EQ(host.made[0]->updates.size(), 2u);
    // Readouts take tenths of a degree: the reply RA:123 becomes 1230, and RE:045 becomes 450.
    EXPECT_EQ(host.made[0]->updates[0].value, 1230);
    EXPECT_EQ(host.made[1]->updates[0].value, 450);
    // One line for each antenna: two on Az and one on El.
    ASSERT_EQ(host.statuses.size(), 3u);
    // The antenna's bearing comes before the rotator's own: 123 + 20 = 143, then 123. Sat has no
    // usable offset, so both of its numbers are 45.
    EXPECT_EQ(host.statuses[0].line, "\"Stack\" \"Az\" \"Yagi\" 5 143 123");
    EXPECT_EQ(host.statuses[2].line, "\"Stack\" \"El\" \"Sat\" 5 45 45");

    // A poll re-reports only what moved; a failed request ends the connection.
    host.statuses.clear();
    dde.replies["RA:"] = "RA:124";
    c->RequestPosition();
    EXPECT_EQ(host.statuses.size(), 2u); // the azimuth rotator's two antennas
    dde.up = false;
    host.logs.clear();
    c->RequestPosition();
    EXPECT_FALSE(c->IsConnected());
    EXPECT_EQ(host.logs, std::vector<std::string>{"\nARSWIN: lost DDE connection with RCI :-("});
    // A link update with value 0 tells the readout that the connection is gone.
    EXPECT_EQ(host.made[1]->updates.back().what, IRotatorReadout::UPDATE_LINK);
    EXPECT_EQ(host.made[1]->updates.back().value, 0);
    EXPECT_EQ(dde.disconnects, 1);

    // Looked for again quietly every 5 s; once found the texts come again.
    dde.up = true;
    const int connects = dde.connects;
    // Four polls after the loss make no attempt to connect; the fifth does.
    for (int i = 0; i < 4; ++i)
        c->RequestPosition();
    EXPECT_EQ(dde.connects, connects);
    c->RequestPosition();
    EXPECT_EQ(dde.connects, connects + 1);
    EXPECT_TRUE(c->IsConnected());

    // Destruction says goodbye and keeps both readouts' places.
    host.made[1]->x = 77;
    c.reset();
    EXPECT_EQ(host.logs.back(), "\nARSWIN: DDE connection closed with RCI.");
    const std::string ini = qxtest::readFile(start.ini());
    EXPECT_NE(ini.find("Position=20,30\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Position=77,50\n"), std::string::npos) << ini;
}

TEST_F(RciSe, OnlyTheElevationRotatorActive)
{
    std::string ini = kTwoRotators;
    // 15 is the length of "RotatorName=Az" with its line end, so the name is put back and
    // IsActive=0 follows it in the same section.
    ini.replace(ini.find("RotatorName=Az\n"), 15, "RotatorName=Az\nIsActive=0\n");
    load(ini);
    auto c = make();
    EXPECT_EQ(host.logs, (std::vector<std::string>{"\nARSWIN: DDE connection established with RCI!",
                                                   "\n        El=045"}));
    EXPECT_EQ(takePokes(), std::vector<std::string>{"RE:"});
    ASSERT_EQ(host.made.size(), 1u); // an inactive rotator shows no readout
    EXPECT_EQ(host.made[0]->name, "El");
}

TEST_F(RciSe, OrdersGoToTheRotatorsTheyName)
{
    load(kTwoRotators);
    auto c = make();
    // Drops the two position requests sent during construction, which would otherwise show up in
    // the first case.
    takePokes();
    // Antenna orders subtract the offset, so Yagi at 100 gives 100 - 20 = GA:80, while rotator and
    // group orders start from the angle as given. An angle beyond the limits is moved to the
    // nearer end, not refused.
    struct Case {
        int kind;
        const char* target;
        int band, azimuth;
        std::vector<std::string> pokes;
    } cases[] = {
        {ROT_ORDER::KIND_ROTATOR, "El", 0, 30, {"GE:30"}},
        {ROT_ORDER::KIND_GROUP, "Stack", 0, 40, {"GA:40", "GE:40"}},
        {ROT_ORDER::KIND_ANTENNA, "Yagi", 0, 10, {}},           // 10 - 20 < 0: nothing
        {ROT_ORDER::KIND_ANTENNA, "Yagi", 0, 100, {"GA:80"}},
        {ROT_ORDER::KIND_ROTATOR, "Az", 0, 355, {"GA:350"}},    // limits 10-350
        {ROT_ORDER::KIND_ROTATOR, "Az", 0, 5, {"GA:10"}},
        {ROT_ORDER::KIND_ROTATOR, "Nobody", 0, 5, {}},
        {ROT_ORDER::KIND_AUTO, "", 5, 100, {"GA:80", "GE:100"}}, // a negative offset counts 0
        {ROT_ORDER::KIND_ALL, "", 0, 100, {}},
    };
    for (const Case& k : cases) {
        ROT_ORDER order;
        order.kind = k.kind;
        order.target = k.target;
        order.band = k.band;
        order.azimuth = k.azimuth;
        // Mode 2 is AUTO's second pass, which no longer looks at bearing ranges.
        order.mode = k.kind == ROT_ORDER::KIND_AUTO ? 2 : 0;
        // The return value says whether anything was sent, so an empty list of pokes goes with 0.
        EXPECT_EQ(c->OnNetworkOrder(order), k.pokes.empty() ? 0 : 1) << k.target << " " << k.azimuth;
        EXPECT_EQ(takePokes(), k.pokes) << k.target << " " << k.azimuth;
    }
    // AUTO's first pass counts only antennas whose bearing range holds the angle.
    ROT_ORDER order;
    order.kind = ROT_ORDER::KIND_AUTO;
    order.band = 7;
    order.azimuth = 200;
    // ROT_sendOrder goes through the passes itself. Quad is the only antenna on band 7 and 200
    // lies outside its 60-140, so the first pass finds nothing. Its offset of -1 counts as 0,
    // which leaves 200 unchanged.
    EXPECT_EQ(ROT_sendOrder({c.get()}, order), 1);
    EXPECT_EQ(takePokes(), std::vector<std::string>{"GA:200"}); // second pass
    order.azimuth = 100;
    order.mode = 1;
    // Mode 1 alone is enough here, since 100 lies within 60-140.
    EXPECT_EQ(c->OnNetworkOrder(order), 1);
    EXPECT_EQ(takePokes(), std::vector<std::string>{"GA:100"});
    EXPECT_EQ(host.logs.back(), "\nARSWIN: Set Az rotator to: 100");

    // Manual rotation: each rotator's own codes; another name sends nothing.
    c->ManualRotate("Az", 1, 1);
    c->ManualRotate("Az", 2, 1);
    c->ManualRotate("Az", 1, 0);
    c->ManualRotate("El", 1, 1);
    c->ManualRotate("El", 2, 1);
    c->ManualRotate("El", 2, 0);
    c->ManualRotate("Other", 1, 1);
    // A last argument of 0 sends AR:0 for Az but AR:7 for El, so the codes of one rotator must not
    // be used for the other.
    EXPECT_EQ(takePokes(), (std::vector<std::string>{"AR:4", "AR:2", "AR:0", "AR:6", "AR:8", "AR:7"}));
}

TEST_F(RciSe, OnThisSystemArswinIsNeverFound)
{
    load(kTwoRotators);
    // The factory supplies the system's own transport, so the fixture's dde plays no part in this
    // test.
    auto c = ROT_makeController(ROT_MODEL_RCI_SE, 4, host);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(host.logs, (std::vector<std::string>{"\nARSWIN: can't establish DDE connection with RCI",
                                                   "\n        Is ARSWIN running?"}));
    for (rottest::RecordingReadout* r : host.made) {
        ASSERT_FALSE(r->updates.empty());
        EXPECT_EQ(r->updates.back().what, IRotatorReadout::UPDATE_LINK);
        EXPECT_EQ(r->updates.back().value, 0);
    }
    // Retried quietly: no more texts; an order is not taken, and nothing claims it was.
    for (int i = 0; i < 12; ++i)
        c->RequestPosition();
    ROT_ORDER order;
    order.kind = ROT_ORDER::KIND_ROTATOR;
    order.target = "Az";
    order.azimuth = 90;
    EXPECT_EQ(c->OnNetworkOrder(order), 0);
    // Still the two texts from construction, although the 12 polls were enough for more than one
    // new attempt.
    EXPECT_EQ(host.logs.size(), 2u);
    EXPECT_TRUE(host.statuses.empty());
}

} // namespace
