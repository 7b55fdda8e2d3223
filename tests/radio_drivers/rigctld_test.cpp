// Model 6000 radios over Hamlib's rigctld: the dummy rig served by a real rigctld on
// 127.0.0.1, changed and read back with rigctl, a server that is absent or goes away, and a
// fake server whose replies do not parse.
#include "../radio/radio_test_fixture.h"
#include "rigctld_peers.h"
#include "../ports/serial_peers.h"

#include "foundation/band_utils.h"
#include "foundation/frame_status_text_access.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/drivers/rigctld/radio_omnirig.h"
#include "radio/frequency_offsets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using namespace qxtest;

namespace {

class Rigctld : public RadioTest {
protected:
    // A server that comes or comes back is tried again within a tenth of a second, not the
    // program's seconds: the tests wait for the retry, not for its pause.
    void SetUp() override
    {
        RadioTest::SetUp();
        OMNIRIG_setRetryPeriod(100);
    }
    void TearDown() override
    {
        RADIO_closeAll();
        OMNIRIG_disconnect();
        OMNIRIG_setRetryPeriod(0);
        FREQOFFSET_setEnabled(0);
        RadioTest::TearDown();
    }
    void useRigctld(int radio, int port)
    {
        setModel(radio, 6000);
        const std::string section = "RADIO" + std::to_string(radio + 1);
        QxApp().WriteSettingStringByName(section.c_str(), "RigctldPort", std::to_string(port).c_str());
    }
    // The port start as the program runs it: the link first, then the radios.
    void startPorts()
    {
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "");
        OMNIRIG_connect();
        RADIO_openAll();
        platform::takePostedMessages();
    }
    // Polls as the main window's timer does until `done` holds; the frequency messages seen
    // pile up in `seen`.
    template <class F> bool pollUntil(F done, int timeoutMs = 4000)
    {
        return waitFor(
            [&] {
                RADIO_pollAll();
                for (const auto& m : frequencyMessages())
                    seen.push_back(m);
                return done();
            },
            timeoutMs);
    }
    bool sawFrequency(int radio, uint32_t frequency, int mode = -1)
    {
        for (const auto& m : seen)
            if (m.message == uint32_t(radio ? 0x8012 : 0x8011) && m.wParam == frequency && (mode < 0 || m.lParam == mode))
                return true;
        return false;
    }
    std::string status() { return FRAME_getStatusText(QX_STATUS_SLOT_NETWORK); }

    std::vector<platform::PostedMessage> seen;
};

TEST_F(Rigctld, FollowsTheRigAndItsOrdersReachIt)
{
    RigctldServer server(dir, freeRigctldPort());
    ASSERT_TRUE(server.Start());
    // The dummy starts on 2 m FM: a known state first.
    server.Rigctl("V VFOA S 0 VFOA F 14025000 M CW 500 J 0 U RIT 0");
    useRigctld(0, server.port());
    startPorts();
    ASSERT_NE(dynamic_cast<CRadioOmniRig*>(RADIO_getDriver(0)), nullptr);

    ASSERT_TRUE(pollUntil([&] { return sawFrequency(0, 140250, 0); })) << status();
    EXPECT_NE(status().find("connected"), std::string::npos) << status();
    EXPECT_EQ(RADIO_getDriver(0)->GetCwReverse(), 0);

    // Changes made at the rig.
    server.Rigctl("F 7010000 M CWR 500");
    ASSERT_TRUE(pollUntil([&] { return sawFrequency(0, 70100, 0); }));
    EXPECT_TRUE(pollUntil([&] { return RADIO_getDriver(0)->GetCwReverse() == 1; }));
    server.Rigctl("M LSB 2400");
    EXPECT_TRUE(pollUntil([&] { return RADIO_getMode(0) == 1; }));
    server.Rigctl("J 300 U RIT 1");
    EXPECT_TRUE(pollUntil([&] { return RADIO_getRitOffset(0) == 300 && RADIO_isRitOn(0); }));
    EXPECT_TRUE(RADIO_hasRit(0));
    server.Rigctl("V VFOB F 7020000 V VFOA S 1 VFOB");
    // rigctl makes the changes one at a time: a pass may read VFO B current before the split.
    EXPECT_TRUE(pollUntil([&] {
        return RADIO_isSplit(0) && RADIO_getTxFrequency(0) == 70200 && RADIO_getRxFrequency(0) == 70100;
    })) << RADIO_getRxFrequency(0);
    server.Rigctl("S 0 VFOA V VFOB");
    ASSERT_TRUE(pollUntil([&] { return RADIO_getVfo(0) == 1 && sawFrequency(0, 70200); }));
    // Each answer shows as it is read: the split's may come a little after the VFO's.
    EXPECT_TRUE(pollUntil([&] { return !RADIO_isSplit(0); }));

    // Orders of the program, read back by an independent client.
    CRadioGeneric* d = RADIO_getDriver(0);
    d->SelectVfo(0);
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("v") == "Main" || server.Rigctl("v") == "VFOA"; }));
    d->SetFrequency(140300);
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("f") == "14030000"; }));
    d->SetMode(1, 5); // SSB on 20 m
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("m").rfind("USB", 0) == 0; }));
    d->SetMode(1, 1); // SSB on 80 m
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("m").rfind("LSB", 0) == 0; }));
    d->SetMode(3, 5);
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("m").rfind("FM", 0) == 0; }));
    d->SetMode(2, 5); // RTTY
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("m").rfind("RTTY\n", 0) == 0; }));
    d->SetMode(0, 5);
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("m").rfind("CWR", 0) == 0; })) << "the rig's last CW was reverse";
    d->SetSplit(140350);
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("s") == "1\nVFOB"; }));
    EXPECT_NE(server.Raw("\\get_vfo_info VFOB").find("Freq: 14035000"), std::string::npos);
    EXPECT_EQ(server.Rigctl("f"), "14030000");
    d->SetSplit(0);
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("s").rfind("0\n", 0) == 0; }));
    EXPECT_EQ(d->SetOtherVfoFrequency(140400, 0), 1);
    EXPECT_TRUE(waitFor([&] { return server.Raw("\\get_vfo_info VFOB").find("Freq: 14040000") != std::string::npos; }));
    EXPECT_EQ(server.Rigctl("f"), "14030000");
    // The program's own order does not come back as the old frequency while it travels.
    seen.clear();
    d->SetFrequency(140100);
    ASSERT_TRUE(waitFor([&] { return server.Rigctl("f") == "14010000"; }));
    pollUntil([&] { return false; }, 400);
    EXPECT_FALSE(sawFrequency(0, 140300));
}

TEST_F(Rigctld, FrequencyOffsetGoesToTheRig)
{
    RigctldServer server(dir, freeRigctldPort());
    ASSERT_TRUE(server.Start());
    server.Rigctl("V VFOA S 0 VFOA F 14024000 M USB 2400");
    QxApp().WriteSettingStringByName("FrequencyOffset", "R0B5", "10");
    FREQOFFSET_setEnabled(1);
    useRigctld(0, server.port());
    startPorts();
    // What the rig reads goes to the log through the entry line's band, which the main
    // window's test follows.
    ASSERT_TRUE(pollUntil([&] { return RADIO_getMode(0) == 1; }));
    RADIO_getDriver(0)->SetFrequency(140300);
    EXPECT_TRUE(waitFor([&] { return server.Rigctl("f") == "14029000"; }));
}

TEST_F(Rigctld, TwoRadiosOnTwoServers)
{
    RigctldServer one(dir, freeRigctldPort());
    ASSERT_TRUE(one.Start());
    RigctldServer two(dir, freeRigctldPort());
    ASSERT_TRUE(two.Start());
    one.Rigctl("V VFOA S 0 VFOA F 14025000 M CW 500");
    two.Rigctl("V VFOA S 0 VFOA F 21300000 M USB 2400");
    useRigctld(0, one.port());
    useRigctld(1, two.port());
    startPorts();
    ASSERT_TRUE(pollUntil([&] { return sawFrequency(0, 140250, 0) && sawFrequency(1, 213000, 1); }));
    RADIO_getDriver(1)->SetFrequency(211000);
    EXPECT_TRUE(waitFor([&] { return two.Rigctl("f") == "21100000"; }));
    EXPECT_EQ(one.Rigctl("f"), "14025000");
}

TEST_F(Rigctld, AbsentOrLostServerReportsNothingAndIsRetried)
{
    const int port = freeRigctldPort();
    useRigctld(0, port);
    startPorts();
    ASSERT_TRUE(pollUntil([&] { return status().find("not available") != std::string::npos; })) << status();
    EXPECT_NE(status().find("Radio 1: rigctld 127.0.0.1:" + std::to_string(port)), std::string::npos) << status();
    pollUntil([&] { return false; }, 300);
    EXPECT_TRUE(seen.empty());
    // Orders to a rig that is not there go nowhere and stop nothing.
    RADIO_getDriver(0)->SetFrequency(140250);
    RADIO_getDriver(0)->SetSplit(140300);

    RigctldServer server(dir, port);
    ASSERT_TRUE(server.Start());
    server.Rigctl("V VFOA S 0 VFOA F 7025000 M CW 500");
    ASSERT_TRUE(pollUntil([&] { return sawFrequency(0, 70250, 0); }, 8000)) << status();

    server.Stop();
    ASSERT_TRUE(pollUntil([&] { return status().find("went away; retrying") != std::string::npos; })) << status();
    seen.clear();
    pollUntil([&] { return false; }, 300);
    EXPECT_TRUE(seen.empty());

    // An order given while the rig is away is not kept for its return.
    RADIO_getDriver(0)->SetFrequency(140250);
    ASSERT_TRUE(server.Start());
    server.Rigctl("V VFOA S 0 VFOA F 3525000 M CW 500");
    EXPECT_TRUE(pollUntil([&] { return sawFrequency(0, 35250, 0); }, 8000)) << status();
    pollUntil([&] { return false; }, 300);
    EXPECT_EQ(server.Rigctl("f"), "3525000");
}

// A server that answers every command with an error (a rigctld whose rig does not answer,
// or that cannot give a frequency) is no radio: the link says so, as for a server that is
// down, and tries again until a server that answers stands on that port.
TEST_F(Rigctld, AServerThatAnswersOnlyErrorsIsReportedAndRetried)
{
    std::atomic<int> asked{0};
    auto fake = std::make_unique<FakeRigctld>([&](const std::string& line) {
        ++asked;
        return line.substr(1) + ":\nRPRT -11\n";
    });
    const int port = fake->port();
    useRigctld(0, port);
    startPorts();
    const std::string said = "Radio 1: rigctld 127.0.0.1:" + std::to_string(port) + " says RPRT -11; retrying";
    ASSERT_TRUE(pollUntil([&] { return status() == said; })) << status();
    EXPECT_LE(status().size(), 56u) << "the whole text shows on the status line";
    EXPECT_EQ(OMNIRIG_getStateText(1), said);
    EXPECT_FALSE(OMNIRIG_isConnected(1));
    // Tried again, and said once while it goes on.
    ASSERT_TRUE(pollUntil([&] { return fake->Connections() >= 3; })) << fake->Connections();
    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "");
    const int connections = fake->Connections();
    ASSERT_TRUE(pollUntil([&] { return fake->Connections() >= connections + 2; }));
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(seen.empty());

    // The server closes; a real one comes on the same port and is used.
    fake.reset();
    RigctldServer server(dir, port);
    ASSERT_TRUE(server.Start());
    server.Rigctl("V VFOA S 0 VFOA F 7025000 M CW 500");
    ASSERT_TRUE(pollUntil([&] { return sawFrequency(0, 70250, 0); }, 8000)) << status();
    EXPECT_TRUE(pollUntil([&] { return status().find("connected") != std::string::npos; })) << status();
    EXPECT_TRUE(OMNIRIG_isConnected(1));
}

// An order the server refuses is said on the status line; the rig still answers, so the
// link goes on.
TEST_F(Rigctld, ARefusedOrderIsSaid)
{
    FakeRigctld fake([&](const std::string& line) -> std::string {
        if (line.rfind("+F ", 0) == 0)
            return "set_freq:\nRPRT -9\n";
        return dummyRigctldReply(line, "14025000", "CW");
    });
    useRigctld(0, fake.port());
    startPorts();
    ASSERT_TRUE(pollUntil([&] { return sawFrequency(0, 140250, 0); })) << status();
    RADIO_getDriver(0)->SetFrequency(140300);
    EXPECT_TRUE(pollUntil([&] { return status() == "Radio 1: rigctld refused F 14030000 (RPRT -9)"; })) << status();
    EXPECT_TRUE(OMNIRIG_isConnected(1));
    EXPECT_EQ(fake.Connections(), 1);
}

TEST_F(Rigctld, MalformedRepliesAreDropped)
{
    struct Case {
        const char* name;
        const char* frequency;
    };
    const Case cases[] = {
        {"letters", "abc"},
        {"trailing letters", "14025000xyz"},
        {"negative", "-14025000"},
        {"beyond 32 bits", "99999999999"},
        {"empty", ""},
        {"two points", "14025000.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRigctld fake([&](const std::string& line) { return dummyRigctldReply(line, c.frequency, "CW"); });
        useRigctld(0, fake.port());
        seen.clear();
        startPorts();
        ASSERT_TRUE(waitFor([&] { return OMNIRIG_isConnected(1); }));
        pollUntil([&] { return false; }, 300);
        EXPECT_TRUE(seen.empty());
        RADIO_closeAll();
        OMNIRIG_disconnect();
    }

    // A reply that never ends, or lines with no end, cost the connection, which is made again.
    std::atomic<bool> garbage{true};
    FakeRigctld fake([&](const std::string& line) -> std::string {
        if (garbage && line == "+f")
            return std::string(5000, 'x') + "\nFrequency: 14025000\n";
        return dummyRigctldReply(line, "14025000", "CW");
    });
    useRigctld(0, fake.port());
    seen.clear();
    startPorts();
    ASSERT_TRUE(waitFor([&] { return fake.Connections() >= 2; }, 8000));
    EXPECT_TRUE(seen.empty());
    garbage = false;
    EXPECT_TRUE(pollUntil([&] { return sawFrequency(0, 140250, 0); }, 8000)) << status();
}

TEST_F(Rigctld, WhatTheServerCannotDoIsNotAskedAgain)
{
    std::atomic<int> vfoAsked{0};
    FakeRigctld fake([&](const std::string& line) -> std::string {
        if (line == "+\\dump_caps")
            return "dump_caps:\nCan set Frequency:\tY\nCan get Mode:\tY\nCan get VFO:\tY\nRPRT 0\n";
        if (line == "+v") {
            ++vfoAsked;
            return "get_vfo:\nRPRT -11\n";
        }
        return dummyRigctldReply(line, "14025000", "USB");
    });
    useRigctld(0, fake.port());
    startPorts();
    ASSERT_TRUE(pollUntil([&] { return sawFrequency(0, 140250, 1); })) << status();
    pollUntil([&] { return false; }, 500);
    EXPECT_EQ(vfoAsked.load(), 1);
    tagOMNIRIG_CACHE c;
    ASSERT_TRUE(OMNIRIG_readCache(1, &c));
    EXPECT_FALSE(OMNIRIG_hasVfoState(c));
    EXPECT_FALSE(c.readable & omnirig::kVfoMask);
}

// Raw CAT bytes go to the rig through the server's send_cmd, in turn with the frequency,
// mode and split orders; text as it is, anything else as hex bytes.
TEST_F(Rigctld, RawCommandsGoThroughSendCmdInTurnWithTheOrders)
{
    std::mutex lock;
    std::vector<std::string> orders; // what the server was told to do, in arrival order
    FakeRigctld fake([&](const std::string& line) -> std::string {
        if (line == "+\\dump_caps")
            return "dump_caps:\nCan set Frequency:\tY\nCan get Mode:\tY\nCan set Mode:\tY\nCan get VFO:\tY\n"
                   "Can set VFO:\tY\nCan get Split VFO:\tY\nCan set Split VFO:\tY\nMode list: CW USB LSB\nRPRT 0\n";
        if (line == "+v")
            return "get_vfo:\nVFO: VFOA\nRPRT 0\n";
        if (line == "+s")
            return "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n";
        const char first = line.size() > 1 ? line[1] : 0;
        if (first == 'w' || first == 'F' || first == 'M' || first == 'V' || first == 'S') {
            std::lock_guard g(lock);
            orders.push_back(line.substr(1));
            return "done:\nRPRT 0\n";
        }
        return dummyRigctldReply(line, "14025000", "CW");
    });
    auto taken = [&] {
        std::lock_guard g(lock);
        return std::exchange(orders, {});
    };
    auto count = [&] {
        std::lock_guard g(lock);
        return orders.size();
    };
    useRigctld(0, fake.port());
    startPorts();
    ASSERT_TRUE(pollUntil([&] { return sawFrequency(0, 140250, 0); })) << status();

    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    };
    const Case cases[] = {
        {"Kenwood text", "FA00014010000;", "w FA00014010000;"},
        {"CI-V frame", std::string("\xFE\xFE\x94\xE0\x03\xFD", 6), "w \\0xFE\\0xFE\\0x94\\0xE0\\0x03\\0xFD"},
        {"text with a blank", "MD 3;", "w \\0x4D\\0x44\\0x20\\0x33\\0x3B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RADIO_sendText(c.bytes.data(), 0, int(c.bytes.size()));
        EXPECT_TRUE(waitFor([&] { return count() > 0; }));
        EXPECT_EQ(taken(), std::vector<std::string>{c.line});
    }

    // In turn: frequency, raw text, then a band recalled with its mode.
    RADIO_setFrequency(140100, 0);
    RADIO_sendText("FR0;", 0, 4);
    RADIO_recallBandMemory(TOOLS_getBandFromFrequency(70250), 0, 0);
    EXPECT_TRUE(waitFor([&] { return count() >= 4; }));
    std::vector<std::string> got = taken();
    ASSERT_EQ(got.size(), 4u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0], "F 14010000");
    EXPECT_EQ(got[1], "w FR0;");
    EXPECT_EQ(got[2], "M CW 0");
    EXPECT_EQ(got[3].rfind("F 7", 0), 0u) << got[3];

    // Split: receive on the own VFO, transmit tuned on the other, then split on.
    pollUntil([&] { return false; }, 300);
    RADIO_setSplit(70300, 0);
    EXPECT_TRUE(waitFor([&] { return count() >= 5; }));
    got = taken();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1], "V VFOB");
    EXPECT_EQ(got[2], "F 7030000");
    EXPECT_EQ(got[3], "V VFOA");
    EXPECT_EQ(got[4], "S 1 VFOB");
}

TEST_F(Rigctld, ModeTable)
{
    struct Row {
        const char* name;
        uint32_t bit;
    };
    const Row rows[] = {{"CW", omnirig::kCwLower},       {"CWR", omnirig::kCwUpper},   {"USB", omnirig::kSsbUpper},
                        {"LSB", omnirig::kSsbLower},     {"RTTY", omnirig::kDataLower}, {"PKTLSB", omnirig::kDataLower},
                        {"RTTYR", omnirig::kDataUpper},  {"PKTUSB", omnirig::kDataUpper}, {"FM", omnirig::kFm},
                        {"AM", 0},                       {"", 0}};
    for (const auto& r : rows)
        EXPECT_EQ(OMNIRIG_modeBitOfName(r.name), r.bit) << r.name;
}

} // namespace
