#include "fake_rig.h"
#include "radio_test_fixture.h"
#include "../radio_drivers/rigctld_peers.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "log/file/log_accessors.h"
#include "ports/port_status.h"
#include "ports/ports_config.h"
#include "ports/radio_model_ids.h"
#include "ports/radio_model_traits.h"
#include "radio/drivers/driver_classes.h"
#include "radio/drivers/none/radio_none.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/radio_generic.h"

#include <chrono>
#include <typeinfo>

using namespace qxtest;

namespace {
constexpr int kDummy = 9999;

class RadioManager : public RadioTest {};

// A driver of a made-up protocol, enough to carry bytes both ways through the pty: "F;"
// asks for the frequency, "F<8 digits>;" is the answer in 100 Hz units.
class CRadioProbe : public CRadioGeneric {
public:
    int Poll() override
    {
        const int n = CRadioGeneric::Poll();
        char text[16] = {};
        while (m_rxBuffer.GetLength() >= 10) {
            m_rxBuffer.Read(text, 10);
            if (text[0] == 'F' && text[9] == ';')
                OnFrequencyReport(0, 0, uint32_t(std::strtoul(text + 1, nullptr, 10)), 0);
        }
        if (!IsPollHeld() && ++m_passes >= m_requestPeriod) {
            m_passes = 0;
            SendRaw("F;", -1);
            ResetPollTimer();
        }
        return n;
    }
    int m_passes = 0;
};
} // namespace

TEST_F(RadioManager, WithoutCatPortsBothRadiosGetTheNoRadioDriver)
{
    // Before opening every getter answers as for an empty slot.
    EXPECT_EQ(RADIO_getModel(-1), -1);
    EXPECT_TRUE(RADIO_isVfoUnavailable(0, 1));
    EXPECT_FALSE(RADIO_isVfoUnavailable(0, 0));
    EXPECT_EQ(RADIO_getFrequency(0), 0u);
    RADIO_setFrequency(140250, 0); // tolerated
    EXPECT_EQ(RADIO_setOtherVfoFrequency(0, 140250, 0), 0);

    RADIO_openAll();
    for (int r = 0; r < 2; ++r) {
        ASSERT_NE(RADIO_getDriver(r), nullptr);
        EXPECT_NE(dynamic_cast<CRadioNone*>(RADIO_getDriver(r)), nullptr);
        EXPECT_EQ(RADIO_getModel(r), 0);
        EXPECT_EQ(RADIO_hasCat(r), 0);
        EXPECT_EQ(RADIO_getProtocol(r), 0);
        EXPECT_FALSE(RADIO_getDriver(r)->IsPortOpen());
    }
    EXPECT_EQ(RADIO_getCurrentRadio(), 0);
    EXPECT_TRUE(RADIO_isRadio1Current());
}

TEST_F(RadioManager, PortStartFillsTheSlotsByPortKindAndModel)
{
    TempDir extra;
    PtyPair first(extra), second(extra);
    ASSERT_TRUE(first.ok() && second.ok());
    setDevice(3, first.a);
    setDevice(5, second.a);
    setPort(3, DEVICE_KIND_RADIO1);
    setPort(5, DEVICE_KIND_RADIO1); // a second CAT port of radio 1 is ignored
    setModel(0, kDummy);
    setModel(1, 6000); // OmniRig needs no port
    RADIO_openAll();
    ASSERT_NE(RADIO_getDriver(0), nullptr);
    EXPECT_TRUE(RADIO_getDriver(0)->IsPortOpen());
    EXPECT_EQ(PORTS_getPortObject(2), RADIO_getDriver(0)->GetOpenSerial());
    EXPECT_EQ(PORTS_getPortObject(4), nullptr);
    EXPECT_EQ(RADIO_getModel(0), 0); // "Dummy" reports model 0
    ASSERT_NE(RADIO_getDriver(1), nullptr);
    EXPECT_FALSE(RADIO_getDriver(1)->IsPortOpen());
    RADIO_closeAll();
    EXPECT_EQ(PORTS_getPortObject(2), nullptr);
    EXPECT_EQ(RADIO_getDriver(0), nullptr);
    EXPECT_EQ(RADIO_getDriver(1), nullptr);

    // An unknown model keeps a plain driver that is never opened and not replaced.
    setModel(0, 4242);
    RADIO_openAll();
    ASSERT_NE(RADIO_getDriver(0), nullptr);
    EXPECT_EQ(dynamic_cast<CRadioNone*>(RADIO_getDriver(0)), nullptr);
    EXPECT_FALSE(RADIO_getDriver(0)->IsPortOpen());
    EXPECT_EQ(PORTS_getPortObject(2), nullptr);
    EXPECT_EQ(RADIO_getModel(0), -1);
    EXPECT_EQ(RADIO_hasCat(0), 1);
}

// The 10 ms poll is wanted only while a radio has a line to read and is polled.
// Every row of the model list is its line in the interface setup's list, in order, and
// the radio manager makes its model into the row's driver class, reporting the row's model.
// A row's traits follow from its driver class: the set address and the rigctld link are
// exactly their classes', and only an Icom's driver has CI-V (the Icom test counts the Icoms
// that have it). Every row of the rigctld trait, started as the program starts its ports,
// follows a real rigctld: the link goes by the row's trait, whatever its number.
TEST_F(RadioManager, EveryModelOfTheListIsListedAndMadeAsItsRowSays)
{
    RigctldServer server(dir, freeRigctldPort());
    ASSERT_TRUE(server.Start());
    server.Rigctl("V VFOA S 0 VFOA F 14025000 M CW 500");
    OMNIRIG_setRetryPeriod(100);
    QxApp().WriteSettingStringByName("RADIO1", "RigctldPort", std::to_string(server.port()).c_str());
    int rigctldRows = 0;
    struct Row {
        const char* id;
        int number;
        const char* name;
        int flags;
        unsigned traits;
        const std::type_info& type;
        int reported;
    };
    const Row rows[] = {
#define QX_RADIO_MODEL(ID, number, name, flags, traits, Class, place) {#ID, number, name, flags, traits, typeid(Class), ID},
#define QX_RADIO_MODEL_AS(ID, number, name, flags, traits, Class, place, as) \
    {#ID, number, name, flags, traits, typeid(Class), as},
#include "ports/radio_models.h"
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_STREQ(PORTS_getRadioModelName(i), row.name);
        EXPECT_EQ(PORTS_getRadioModelId(i), row.number);
        EXPECT_EQ(PORTS_getRadioModelFlags(i), row.flags);
        ++i;
        ASSERT_EQ(RADIO_create(0, row.number), 1);
        CRadioGeneric* driver = RADIO_getDriver(0);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(typeid(*driver), row.type);
        EXPECT_EQ(RADIO_getModel(0), row.reported);
        EXPECT_EQ(PORTS_getRadioModelTraits(row.number), row.traits);
        if (row.traits & RADIO_TRAIT_CIV) {
            EXPECT_NE(dynamic_cast<CRadioCivDriver*>(driver), nullptr);
        }
        EXPECT_EQ((row.traits & RADIO_TRAIT_SET_ADDRESS) != 0, typeid(*driver) == typeid(CRadioIcomGeneric));
        EXPECT_EQ((row.traits & RADIO_TRAIT_RIGCTLD) != 0, dynamic_cast<CRadioOmniRig*>(driver) != nullptr);
        if (row.traits & RADIO_TRAIT_RIGCTLD) {
            ++rigctldRows;
            setModel(0, row.number);
            OMNIRIG_connect();
            RADIO_openAll();
            platform::takePostedMessages();
            bool followed = false;
            EXPECT_TRUE(waitFor(
                [&] {
                    RADIO_pollAll();
                    for (const auto& m : frequencyMessages())
                        followed = followed || (m.message == QXM_RADIO1_FREQUENCY && m.wParam == 140250);
                    return followed;
                },
                10000))
                << "the rig's 14025 kHz never reached radio 1";
            RADIO_closeAll();
            OMNIRIG_disconnect();
        }
    }
    EXPECT_STREQ(PORTS_getRadioModelName(i), ""); // the list's end
    EXPECT_GT(rigctldRows, 0);
    OMNIRIG_setRetryPeriod(0);
}

TEST_F(RadioManager, ThePollIsNeededOnlyByARadioWithALineToRead)
{
    TempDir extra;
    PtyPair pty(extra);
    ASSERT_TRUE(pty.ok());
    struct Case {
        const char* what;
        int kind;            // of COM3
        const char* device;  // of COM3
        int model;           // of radio 1
        const char* dontPoll;
        int needed;
    };
    const Case cases[] = {
        {"no CAT port", DEVICE_KIND_NONE, "", 1, "0", 0},
        {"Dummy on an open port", DEVICE_KIND_RADIO1, "pty", kDummy, "0", 1},
        {"a port that did not open", DEVICE_KIND_RADIO1, "/nonexistent/tty", kDummy, "0", 0},
        {"the rigctld link, no port", DEVICE_KIND_NONE, "", 6000, "0", 1},
        {"polling switched off", DEVICE_KIND_RADIO1, "pty", kDummy, "1", 0},
    };
    for (const Case& c : cases) {
        setDevice(3, std::string(c.device) == "pty" ? pty.a : c.device);
        setPort(3, c.kind);
        setModel(0, c.model);
        QxApp().WriteSettingStringByName("Interfaces", "RADIO1DontPoll", c.dontPoll);
        RADIO_openAll();
        EXPECT_EQ(RADIO_needsPoll(), c.needed) << c.what;
        RADIO_closeAll();
        EXPECT_EQ(RADIO_needsPoll(), 0) << c.what << ", closed";
    }
}

TEST_F(RadioManager, MultiKeyerPortCarriesTheOtherRadiosCat)
{
    TempDir extra;
    PtyPair one(extra), two(extra);
    ASSERT_TRUE(one.ok() && two.ok());
    setDevice(2, one.a);
    setDevice(4, two.a);
    setPort(2, DEVICE_KIND_RADIO1);
    setPort(4, DEVICE_KIND_MULTIKEYER);
    setModel(0, kDummy);
    setModel(1, kDummy);
    PORTS_takeStatusTexts();
    RADIO_openAll();
    ASSERT_NE(RADIO_getDriver(1), nullptr);
    EXPECT_TRUE(RADIO_getDriver(1)->IsPortOpen());
    EXPECT_EQ(PORTS_getPortObject(3), RADIO_getDriver(1)->GetOpenSerial());
    EXPECT_TRUE(PORTS_takeStatusTexts().empty()) << "the keyer has its lines";
    RADIO_closeAll();

    // Radio 2 of model "---": nothing is built on the Multi-Keyer's port, and the status
    // line says the keyer cannot key.
    setModel(1, 0);
    RADIO_openAll();
    EXPECT_FALSE(RADIO_getDriver(1)->IsPortOpen());
    EXPECT_EQ(PORTS_getPortObject(3), nullptr);
    EXPECT_EQ(PORTS_takeStatusTexts(), std::vector<std::string>{"Multi-Keyer: COM4 is not open; nothing is keyed"});
    RADIO_closeAll();

    // On a network port it never can: there are no modem-control lines to clock it.
    setPort(4, DEVICE_KIND_NONE);
    QxApp().WriteSettingStringByName("Interfaces", "NET2", "6 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000");
    RADIO_openAll();
    EXPECT_EQ(PORTS_takeStatusTexts(),
              std::vector<std::string>{
                  "Multi-Keyer: NET2 is a network port; the keyer needs the RTS, DTR, CTS and DSR lines of a serial port"});
}

TEST_F(RadioManager, DummyOnAPortSendsNothingAndReadsWhatComes)
{
    TempDir extra;
    PtyPair pair(extra);
    ASSERT_TRUE(pair.ok());
    setDevice(3, pair.a);
    setPort(3, DEVICE_KIND_RADIO1);
    setModel(0, kDummy);
    FakeRig rig(pair.b);
    ASSERT_TRUE(rig.ok());
    RADIO_openAll();
    ASSERT_TRUE(RADIO_getDriver(0)->IsPortOpen());
    RADIO_setFrequency(140250, 0);
    RADIO_setMode(1, 5, 0);
    RADIO_selectVfo(0, -1);
    rig.Send("FA00014025000;");
    int received = 0;
    EXPECT_TRUE(waitFor([&] {
        received += RADIO_getDriver(0)->Poll();
        return received == 14;
    }));
    // Anything the program had sent would have crossed the pty by now.
    RADIO_pollAll();
    EXPECT_EQ(rig.ReceivedText(), "");
}

TEST_F(RadioManager, PortFailureDialogRetriesDisablesForTheSessionOrForGood)
{
    setDevice(3, dir.file("no-such-device"));
    setPort(3, DEVICE_KIND_RADIO1);
    setModel(0, kDummy);

    dialogAnswers = {CComPortErrorDlg::RESULT_RETRY, CComPortErrorDlg::RESULT_RETRY,
                     CComPortErrorDlg::RESULT_DISABLE_SESSION};
    RADIO_openAll();
    ASSERT_EQ(dialogTexts.size(), 3u);
    EXPECT_EQ(dialogTexts[0], "Unable to open COM3 - Radio1!");
    ASSERT_NE(RADIO_getDriver(0), nullptr); // goes on without its port
    EXPECT_FALSE(RADIO_getDriver(0)->IsPortOpen());
    EXPECT_EQ(PORTS_getPortObject(2), nullptr);
    RADIO_closeAll();
    EXPECT_NE(setting("Interfaces", "COM3").find("3 9600"), std::string::npos);

    dialogTexts.clear();
    dialogAnswers = {CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY};
    RADIO_openAll();
    EXPECT_EQ(dialogTexts.size(), 1u);
    ASSERT_NE(RADIO_getDriver(0), nullptr); // the no-radio driver, without a port
    EXPECT_EQ(RADIO_getModel(0), 0);
    tagINTERFACES_CONFIG config{};
    PORTS_readConfig(&config);
    EXPECT_EQ(config.kind[2], DEVICE_KIND_NONE);
}

TEST_F(RadioManager, FakeRigHarnessCarriesADriversRequestsAndAnswers)
{
    TempDir extra;
    PtyPair pair(extra);
    ASSERT_TRUE(pair.ok());
    FakeRig rig(pair.b);
    ASSERT_TRUE(rig.ok());
    rig.AddRule({"F;", "F00140250;", 5});
    CRadioProbe probe;
    tagINTERFACES_CONFIG config{};
    setDevice(7, pair.a);
    setPort(7, DEVICE_KIND_RADIO1);
    PORTS_readConfig(&config);
    tagSERIAL_CONFIG settings = PORTS_makeSerialConfig(config, 7, DEVICE_KIND_RADIO1);
    ASSERT_EQ(probe.Open(&settings, 0), 1);
    ASSERT_TRUE(probe.IsPortOpen());
    frequencyMessages();
    // The first request goes out after one request period; the answer comes back as the
    // frequency message and the band memory.
    std::vector<platform::PostedMessage> got;
    EXPECT_TRUE(waitFor([&] {
        probe.Poll();
        for (const auto& m : frequencyMessages())
            got.push_back(m);
        return !got.empty();
    }));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].message, 0x8011u);
    EXPECT_EQ(got[0].wParam, 140250u);
    EXPECT_EQ(probe.GetVfoFrequency(0), 140250u);
    const int band = TOOLS_getBandFromFrequency(140250);
    EXPECT_EQ(setting("RADIO1", ("B" + std::to_string(band) + "M0").c_str()).substr(0, 7), "140250 ");
    const auto log = rig.ReceivedLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(rig.ReceivedText().substr(0, 2), "F;");
    // A silent rig: requests keep coming, nothing is reported.
    rig.SetSilent(true);
    const size_t before = rig.ReceivedText().size();
    EXPECT_TRUE(waitFor([&] {
        probe.Poll();
        return rig.ReceivedText().size() > before;
    }));
}

TEST_F(RadioManager, NoRadioDriverEchoesEveryOrder)
{
    RADIO_openAll();
    CRadioGeneric* radio = RADIO_getDriver(0);
    RADIO_recallBandMemory(TOOLS_getBandFromFrequency(140250), 0, 0);
    frequencyMessages();

    RADIO_setFrequency(140255, 0);
    auto messages = frequencyMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, 0x8011u);
    EXPECT_EQ(messages[0].wParam, 140255u);
    EXPECT_EQ(messages[0].lParam, 0);
    const int band = TOOLS_getBandFromFrequency(140255);
    const std::string key = "B" + std::to_string(band) + "M0";
    EXPECT_EQ(setting("RADIO1", key.c_str()).substr(0, 7), "140255 ");
    // Without split the radio receives and transmits where it was tuned.
    EXPECT_EQ(RADIO_getRxFrequency(0), 140255u);
    EXPECT_EQ(RADIO_getTxFrequency(-1), 140255u);
    EXPECT_EQ(RADIO_getBand(0), band);

    // A band recall reports the same frequency twice (the tuning and the mode order).
    const int band80 = TOOLS_getBandFromFrequency(35000);
    RADIO_recallBandMemory(band80, 1, 0);
    messages = frequencyMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].wParam, messages[1].wParam);
    EXPECT_EQ(TOOLS_getBandFromFrequency(uint32_t(messages[0].wParam)), band80);
    EXPECT_EQ(RADIO_getMode(0), 1);

    // Split: off, then on with the other VFO taking the transmit frequency.
    RADIO_setSplit(0, 0);
    EXPECT_EQ(RADIO_isSplit(0), 0);
    RADIO_setSplit(35100, 0);
    EXPECT_EQ(RADIO_isSplit(-1), 1);
    EXPECT_EQ(radio->GetVfoFrequency(1), 35100u);
    EXPECT_EQ(RADIO_getTxFrequency(0), 35100u);

    // The other VFO: its frequency is posted and it becomes current.
    RADIO_selectVfo(0, -1);
    EXPECT_EQ(RADIO_getVfo(0), 1);
    messages = frequencyMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().wParam, 35100u);
}

// A rig reporting while it is tuned: its band memory reaches the settings file at most
// every couple of seconds, not on every report, and the last one is written at close.
TEST_F(RadioManager, RigReportsWriteTheBandMemoryCoalescedAndTheLastOneAtClose)
{
    RADIO_openAll();
    CRadioGeneric* radio = RADIO_getDriver(0);
    ASSERT_TRUE(radio);
    const int band = TOOLS_getBandFromFrequency(140000);
    const std::string key = "B" + std::to_string(band) + "M0";
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t f = 140000; f < 140500; f += 10)
        radio->OnFrequencyReport(0, 0, f, 0);
    if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
        EXPECT_NE(setting("RADIO1", key.c_str()).substr(0, 7), "140490 ");
    }
    RADIO_closeAll();
    EXPECT_EQ(setting("RADIO1", key.c_str()).substr(0, 7), "140490 ");
}

TEST_F(RadioManager, InitAndCwReverseAreSavedAtCloseAndTheBandComesBack)
{
    const int band20 = TOOLS_getBandFromFrequency(140250);
    const int band40 = TOOLS_getBandFromFrequency(70250);
    QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "1");
    RADIO_openAll();
    RADIO_setFrequency(70250, 0);
    RADIO_selectVfo(0, 1);
    RADIO_setFrequency(140250, 0);
    RADIO_closeAll();
    EXPECT_EQ(setting("RADIO1", "Init"), std::to_string(band40) + " " + std::to_string(band20));
    EXPECT_EQ(setting("RADIO1", "CwReverse"), "1");

    // The next start puts both VFOs back on their bands; "-1 -1" takes the entry line's.
    QxApp().WriteSettingStringByName("RADIO2", "Init", "-1 -1");
    RADIO_openAll();
    EXPECT_EQ(RADIO_getBand(1), LOG_getCurrentBandId());
    EXPECT_EQ(RADIO_getBand(0), band40);
    EXPECT_EQ(TOOLS_getBandFromFrequency(RADIO_getVfoFrequency(0, 1)), band20);
    EXPECT_EQ(RADIO_getVfo(0), 0);
}

TEST_F(RadioManager, CurrentRadioAndPttLinesFollowTheLastChoice)
{
    RADIO_openAll();
    RADIO_selectRadio(1, 1);
    EXPECT_EQ(RADIO_getCurrentRadio(), 1);
    EXPECT_TRUE(RADIO_isCurrent(1));
    EXPECT_FALSE(RADIO_isRadio1Current());
    RADIO_selectRadio(-1, 1);
    RADIO_selectRadio(-1, 1);
    EXPECT_EQ(RADIO_getCurrentRadio(), 1); // twice toggled: back where it was
    // -1 stands for the current radio where the table says so.
    RADIO_setFrequency(210250, -1);
    EXPECT_EQ(RADIO_getRxFrequency(-1), 210250u);
    EXPECT_EQ(RADIO_getFrequency(1), 210250u);
    EXPECT_NE(RADIO_getFrequency(0), 210250u);
    RADIO_selectRadio(0, 1);

    RADIO_pttOn(1);
    EXPECT_EQ(RADIO_getPttRadio(), 1);
    RADIO_pttOff();
    EXPECT_EQ(RADIO_getPttRadio(), 1); // kept after the lines go off
    RADIO_pttOn(0);
    EXPECT_EQ(RADIO_getPttRadio(), 0);
}

TEST(RadioGeneric, PollingRateGateAndBaseOperations)
{
    TempDir dir;
    SETTINGS_initNames();
    QxApp().SetDataRoot(dir.path());
    QxApp().WriteSettingStringByName("RADIO1", "PollingRate", "100");
    CRadioGeneric radio;
    tagSERIAL_CONFIG none{};
    ASSERT_EQ(radio.Open(&none, 0), 1);
    EXPECT_FALSE(radio.IsPollHeld()); // the first pass after opening goes out
    radio.ResetPollTimer();
    int held = 0;
    while (radio.IsPollHeld())
        ++held;
    EXPECT_EQ(held, 10);
    radio.SetDontPoll(1);
    radio.ResetPollTimer();
    EXPECT_FALSE(radio.IsPollHeld());

    radio.SetFrequency(140250);
    EXPECT_EQ(radio.GetFrequencyHz(0), 14025000u);
    const uint32_t vfoB = radio.GetVfoFrequency(1);
    radio.SetSplit(0);
    EXPECT_EQ(radio.GetVfoFrequency(1), vfoB);
    EXPECT_EQ(radio.GetTxFrequency(), 140250u);
    radio.SelectVfo(1);
    radio.SetSplit(140300);
    EXPECT_EQ(radio.GetVfoFrequency(0), 140300u);
    platform::takePostedMessages();
    // A report for the VFO that is not current keeps the entry line where it is.
    radio.OnFrequencyReport(0, 0, 140310, 1);
    const auto messages = platform::takePostedMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].wParam, 0u);
    EXPECT_EQ(radio.GetVfo(), 1);
    EXPECT_EQ(radio.GetBandMemory(TOOLS_getBandFromFrequency(140310), 0, 0), 140310u);
    QxApp().SetIniPath("");
}
