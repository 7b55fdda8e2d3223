// The Icom CI-V drivers over a real pseudo-terminal, in lock step with the test as the
// radio: the frame codec, the confirmed command queue, the request rhythm counted in poll
// passes, the newer driver's status chain, CI-V transceive, every model's constants, the
// radio manager's transceive menu item and IC-Generic address, and Hamlib's older Icom
// backends as an independent encoder of the set-frequency frame.
#include "civ_bus.h"
#include "text_cat_harness.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "ports/radio_model_traits.h"
#include "radio/drivers/icom/icom_models.h"
#include "radio/frequency_offsets.h"
#include "radio/radio_manager.h"

#include <cstdlib>

using namespace qxtest;

namespace {

std::string hexByte(int value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}
// Frames of the controller to the radio, of the radio to the controller, and of the radio
// to everyone (CI-V transceive), with the body given as hex.
std::string toRig(int address, const std::string& body) { return "FE FE " + hexByte(address) + " E0 " + body + " FD"; }
std::string fromRig(int address, const std::string& body) { return "FE FE E0 " + hexByte(address) + " " + body + " FD"; }
std::string toAll(int address, const std::string& body) { return "FE FE 00 " + hexByte(address) + " " + body + " FD"; }

constexpr int k7300 = 0x94;
constexpr int k7610 = 0x98;

class Icom : public TextCatTest {
protected:
    void TearDown() override
    {
        FREQOFFSET_setEnabled(0);
        TextCatTest::TearDown();
    }
    // The model's driver from the radio manager's maker, opened; CI-V transceive 0 or 1 set as the
    // radio manager sets it after opening (which writes the models' menu item), -1 left.
    std::unique_ptr<CRadioGeneric> openIcom(int model, int transceive = -1)
    {
        auto driver = openModel(model);
        if (driver && transceive >= 0)
            driver->SetCivTransceive(transceive);
        return driver;
    }
    // Opened in CI-V transceive: the VFO select and the menu item written and confirmed.
    std::unique_ptr<CRadioGeneric> openTransceiving(int model, int address, const char* select, const char* item)
    {
        auto driver = openIcom(model, 1);
        const std::string opening = toRig(address, select) + " " + toRig(address, item);
        EXPECT_EQ(wrote(opening), opening);
        ok(*driver, address);
        ok(*driver, address);
        frequencyMessages();
        return driver;
    }
    // What the driver wrote, as hex, waiting for the bytes of `expected`.
    std::string wrote(const std::string& expected) { return civHex(sent(civBytes(expected))); }
    // The radio's frame reaches the driver's port, then one poll pass.
    void from(CRadioGeneric& driver, const std::string& hex)
    {
        answer(driver, civBytes(hex));
        driver.Poll();
    }
    void ok(CRadioGeneric& driver, int address) { from(driver, fromRig(address, "FB")); }
    std::vector<uint64_t> messageFrequencies()
    {
        std::vector<uint64_t> found;
        for (const auto& m : frequencyMessages())
            found.push_back(uint64_t(m.wParam));
        return found;
    }
};

} // namespace

TEST(CivCodec, BcdBothWaysAndTheHeaderTest)
{
    struct Bcd {
        uint64_t hz;
        int bytes;
        const char* hex;
    };
    // Least significant pair first; above 2^31 Hz too; a four-byte radio keeps 8 digits.
    for (const Bcd& c : {Bcd{14025000, 5, "00 50 02 14 00"}, Bcd{7012300, 5, "00 23 01 07 00"},
                         Bcd{2400123400, 5, "00 34 12 00 24"}, Bcd{9999999999, 5, "99 99 99 99 99"},
                         Bcd{14025000, 4, "00 50 02 14"}, Bcd{123456789, 4, "89 67 45 23"}}) {
        SCOPED_TRACE(c.hex);
        std::string out;
        CIV_appendBcd(out, c.hz, c.bytes);
        EXPECT_EQ(civHex(out), c.hex);
        uint64_t back = 0;
        ASSERT_TRUE(CIV_readBcd(reinterpret_cast<const uint8_t*>(out.data()), c.bytes, &back));
        EXPECT_EQ(back, c.bytes == 4 ? c.hz % 100000000 : c.hz);
    }
    uint64_t value = 7;
    for (const char* bad : {"0A 50 02 14 00", "00 50 F2 14 00", "00 50 02 14 A0"}) {
        const std::string bytes = civBytes(bad);
        EXPECT_FALSE(CIV_readBcd(reinterpret_cast<const uint8_t*>(bytes.data()), 5, &value)) << bad;
    }
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(civHex(CIV_frame(0x94, {0x25, 0x01}, 14025000, 5)), "FE FE 94 E0 25 01 00 50 02 14 00 FD");

    struct Header {
        const char* hex;
        bool accepted;
    };
    for (const Header& c : {Header{"FE FE E0 94 FB FD", true}, Header{"FE FE 00 94 00 00 50 02 14 00 FD", true},
                            Header{"FE FE 94 E0 03 FD", false},  // our own frame, echoed by the bus
                            Header{"FE FE E0 48 FB FD", false},  // another radio
                            Header{"FE FE E1 94 FB FD", false},  // another controller
                            Header{"FC FC FC FD", false},        // a collision's jam
                            Header{"FC FE FE E0 94 FB FD", false}, // jam in front of a frame
                            Header{"FE FE FE E0 94 FB FD", false}, Header{"FE FE E0 94 FD", false}}) {
        const std::string bytes = civBytes(c.hex);
        EXPECT_EQ(CIV_isFromRadio(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), 0x94),
                  c.accepted)
            << c.hex;
    }

    // Frames are taken up to their FD with what stands in front; a part stays buffered.
    CBuffer buffer;
    const std::string stream = civBytes("FC FC FD FE FE E0 94 FB FD FE FE E0");
    buffer.Append(stream.data(), int(stream.size()));
    std::string frame;
    ASSERT_TRUE(CIV_takeFrame(buffer, &frame));
    EXPECT_EQ(civHex(frame), "FC FC FD");
    ASSERT_TRUE(CIV_takeFrame(buffer, &frame));
    EXPECT_EQ(civHex(frame), "FE FE E0 94 FB FD");
    EXPECT_FALSE(CIV_takeFrame(buffer, &frame));
    EXPECT_EQ(buffer.GetLength(), 3);
    // A full stretch of bytes without an FD can hold no frame: it goes.
    const std::string noise(civ::kScanLength, char(0x55));
    buffer.Append(noise.data(), int(noise.size()));
    EXPECT_FALSE(CIV_takeFrame(buffer, &frame));
    EXPECT_EQ(buffer.GetLength(), 3);
}

TEST(CivCodec, ModeBytesBothWays)
{
    const int band40 = TOOLS_getBandFromFrequency(70250), band30 = TOOLS_getBandFromFrequency(101250);
    const int band160 = TOOLS_getBandFromFrequency(18250), band60 = TOOLS_getBandFromFrequency(53570);
    struct Sent {
        int mode, band, cwReverse;
        uint8_t byte;
    };
    for (const Sent& c : {Sent{1, band160, 0, 0x00}, Sent{1, band40, 0, 0x00}, Sent{1, band30, 0, 0x01},
                          Sent{1, band60, 0, 0x01}, Sent{1, 12, 0, 0x01}, Sent{0, 5, 0, 0x03}, Sent{0, 5, 1, 0x07},
                          Sent{2, 5, 0, 0x04}, Sent{3, 5, 0, 0x05}, Sent{4, 5, 0, 0x03}, Sent{5, 5, 0, 0x03},
                          Sent{6, 5, 0, 0x01}, Sent{7, 5, 0, 0x01}}) {
        EXPECT_EQ(CIV_modeByte(c.mode, c.band, c.cwReverse), c.byte) << c.mode << " on band " << c.band;
    }
    struct Received {
        uint8_t byte;
        int mode, cwReverse;
    };
    for (const Received& c : {Received{0x00, 1, 5}, Received{0x01, 1, 5}, Received{0x03, 0, 0}, Received{0x07, 0, 1},
                              Received{0x04, 2, 5}, Received{0x05, 3, 5}, Received{0x06, 3, 5},
                              Received{0x02, 6, 5}, Received{0x08, 6, 5}}) {
        int cwReverse = 5; // untouched unless the byte is a CW one
        EXPECT_EQ(CIV_modeOfByte(c.byte, 6, &cwReverse), c.mode) << int(c.byte);
        EXPECT_EQ(cwReverse, c.cwReverse) << int(c.byte);
    }
}

TEST_F(Icom, QueueKeepsOneCommandOnTheBusUntilItsOk)
{
    auto rig = openIcom(17300);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(wrote(toRig(k7300, "07 00")), toRig(k7300, "07 00"));
    // Two orders while the select waits: nothing more goes out.
    rig->SetFrequency(140250);
    rig->SetMode(0, 5);
    EXPECT_EQ(civHex(sentUpToNow(*rig)), "");
    // Neither the bus's echo of our frame, another radio's OK, a jam, a part of a frame nor
    // the radio's NG confirms it.
    for (const std::string& frame : {toRig(k7300, "07 00"), fromRig(0x48, "FB"), std::string("FC FC FC FD"),
                                     "FC " + fromRig(k7300, "FB"), fromRig(k7300, "FA")}) {
        SCOPED_TRACE(frame);
        from(*rig, frame);
        rig->Poll();
        EXPECT_EQ(civHex(sentUpToNow(*rig)), "");
    }
    // The OK releases the next command on the next pass, one at a time.
    ok(*rig, k7300);
    EXPECT_EQ(civHex(sentUpToNow(*rig)), "");
    rig->Poll();
    EXPECT_EQ(wrote(toRig(k7300, "05 00 50 02 14 00")), toRig(k7300, "05 00 50 02 14 00"));
    ok(*rig, k7300);
    rig->Poll();
    EXPECT_EQ(wrote(toRig(k7300, "06 01")), toRig(k7300, "06 01")); // the sideband of 20 m
    // Unconfirmed: written again on the 30th pass after it went out.
    quietPasses(*rig, 29);
    rig->Poll();
    EXPECT_EQ(wrote(toRig(k7300, "06 01")), toRig(k7300, "06 01"));
    ok(*rig, k7300);
    rig->Poll();
    EXPECT_EQ(wrote(toRig(k7300, "06 03")), toRig(k7300, "06 03"));
    ok(*rig, k7300);
    rig->Poll();
    EXPECT_EQ(civHex(sentUpToNow(*rig)), "");
}

TEST_F(Icom, UnconfirmedCommandGoesOutThirteenTimesThenTheQueueEmpties)
{
    auto rig = openIcom(17300);
    EXPECT_EQ(wrote(toRig(k7300, "07 00")), toRig(k7300, "07 00"));
    ok(*rig, k7300);
    rig->SetMode(0, 5);
    rig->SetMode(2, 5); // queued behind it, dropped with it
    EXPECT_EQ(wrote(toRig(k7300, "06 03")), toRig(k7300, "06 03"));
    // Twelve timeouts of 30 passes; the frequency requests bypass the waiting command.
    std::vector<std::string> frames;
    for (int pass = 1; pass <= 12 * 30 + 60; ++pass) {
        rig->Poll();
        if (pass % 30 == 0)
            for (const std::string& f : civFrames(sentUpToNow(*rig)))
                frames.push_back(f);
    }
    int modeFrames = 0, requests = 0;
    for (const std::string& f : frames) {
        modeFrames += f == toRig(k7300, "06 03");
        requests += f == toRig(k7300, "03");
        EXPECT_NE(f, toRig(k7300, "06 04"));
    }
    EXPECT_EQ(modeFrames + 1, 13);
    EXPECT_EQ(requests, (12 * 30 + 60) / 51);
    // The queue is idle again: a new order goes out at once.
    rig->SetMode(3, 5);
    EXPECT_EQ(wrote(toRig(k7300, "06 05")), toRig(k7300, "06 05"));
}

TEST_F(Icom, FrequencyAndModePollingRhythmAndAnswerSkip)
{
    for (const int rate : {0, 100}) {
        SCOPED_TRACE(rate);
        QxApp().WriteSettingStringByName("RADIO1", "PollingRate", std::to_string(rate).c_str());
        auto rig = openIcom(17300);
        EXPECT_EQ(wrote(toRig(k7300, "07 00")), toRig(k7300, "07 00"));
        ok(*rig, k7300);
        frequencyMessages();
        // A silent radio is asked on the 51st quiet pass, and again 51 passes later.
        for (int round = 0; round < 2; ++round) {
            quietPasses(*rig, 50);
            rig->Poll();
            EXPECT_EQ(wrote(toRig(k7300, "03")), toRig(k7300, "03"));
        }
        // The frequency reply asks for the mode at once, the mode reply reports, and the
        // next request comes 21 passes after it, plus the polling rate. The VFO select of
        // the opening is an order like any other: the first mode reply after it is skipped.
        for (int cycle = 0; cycle < 3; ++cycle) {
            SCOPED_TRACE(cycle);
            from(*rig, fromRig(k7300, "03 00 50 02 14 00"));
            EXPECT_EQ(wrote(toRig(k7300, "04")), toRig(k7300, "04"));
            EXPECT_TRUE(frequencyMessages().empty());
            from(*rig, fromRig(k7300, "04 03 01"));
            EXPECT_EQ(messageFrequencies(), cycle == 1 ? std::vector<uint64_t>{140250} : std::vector<uint64_t>{});
            quietPasses(*rig, 20 + rate / 10);
            rig->Poll();
            EXPECT_EQ(wrote(toRig(k7300, "03")), toRig(k7300, "03"));
        }
        EXPECT_EQ(rig->GetMode(), 0);
        EXPECT_EQ(rig->GetFrequencyHz(0), 14025000u);
        rig.reset();
        sent();
    }

    // After an order the first mode reply may show the old state: it is ignored.
    QxApp().WriteSettingStringByName("RADIO1", "PollingRate", "0");
    auto rig = openIcom(17300);
    wrote(toRig(k7300, "07 00"));
    ok(*rig, k7300);
    from(*rig, fromRig(k7300, "03 00 50 02 14 00"));
    wrote(toRig(k7300, "04"));
    from(*rig, fromRig(k7300, "04 03 01"));
    rig->SetMode(1, 5);
    EXPECT_EQ(wrote(toRig(k7300, "06 01")), toRig(k7300, "06 01"));
    ok(*rig, k7300);
    frequencyMessages();
    from(*rig, fromRig(k7300, "03 00 50 02 14 00"));
    EXPECT_EQ(wrote(toRig(k7300, "04")), toRig(k7300, "04"));
    from(*rig, fromRig(k7300, "04 03 01"));
    EXPECT_TRUE(frequencyMessages().empty());
    EXPECT_EQ(rig->GetMode(), 1);
    from(*rig, fromRig(k7300, "04 03 01"));
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{140250});
    EXPECT_EQ(rig->GetMode(), 0);
}

TEST_F(Icom, RepliesOfTheWrongLengthOrNotInBcdAreDropped)
{
    struct Case {
        const char* name;
        int model, address;
        std::string frequencyReply;
        bool asksMode;
        std::string modeReply;
        bool reports;
    };
    const Case cases[] = {
        {"IC-7300: five bytes, mode with filter", 17300, k7300, "03 00 50 02 14 00", true, "04 03 01", true},
        {"IC-7300: four bytes", 17300, k7300, "03 00 50 02 14", false, "", false},
        {"IC-7300: six bytes", 17300, k7300, "03 00 50 02 14 00 00", false, "", false},
        {"IC-7300: not BCD", 17300, k7300, "03 00 5A 02 14 00", false, "", false},
        {"IC-7300: mode without filter", 17300, k7300, "03 00 50 02 14 00", true, "04 03", false},
        {"IC-735: four bytes, mode without filter", 1735, 0x04, "03 00 50 02 14", true, "04 03", true},
        {"IC-735: five bytes", 1735, 0x04, "03 00 50 02 14 00", false, "", false},
        {"IC-735: mode with filter", 1735, 0x04, "03 00 50 02 14", true, "04 03 01", false},
        {"IC-275: mode with filter", 1275, 0x10, "03 00 50 02 14 00", true, "04 03 01", false},
        {"IC-751: mode without filter", 1751, 0x1C, "03 00 50 02 14 00", true, "04 03", true},
        {"IC-751: mode with filter", 1751, 0x1C, "03 00 50 02 14 00", true, "04 03 01", true},
        {"IC-751: mode of 9 bytes", 1751, 0x1C, "03 00 50 02 14 00", true, "04 03 01 00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rig = openIcom(c.model);
        wrote(toRig(c.address, "07 00"));
        ok(*rig, c.address);
        frequencyMessages();
        from(*rig, fromRig(c.address, c.frequencyReply));
        EXPECT_EQ(wrote(c.asksMode ? toRig(c.address, "04") : ""), c.asksMode ? toRig(c.address, "04") : "");
        // The first mode reply after the opening's VFO select is skipped; the second tells.
        for (int reply = 0; c.asksMode && reply < 2; ++reply)
            from(*rig, fromRig(c.address, c.modeReply));
        EXPECT_EQ(messageFrequencies(), c.reports ? std::vector<uint64_t>{140250} : std::vector<uint64_t>{});
        rig.reset();
        sent();
    }
}

TEST_F(Icom, TransceiveFramesKeepTheDriverCurrentWithoutRequests)
{
    auto rig = openTransceiving(17300, k7300, "07 00", "1A 05 00 71 01");
    // Asked until the first frequency reply, then never again.
    quietPasses(*rig, 50);
    rig->Poll();
    EXPECT_EQ(wrote(toRig(k7300, "03")), toRig(k7300, "03"));
    from(*rig, fromRig(k7300, "03 00 50 02 14 00"));
    EXPECT_EQ(wrote(toRig(k7300, "04")), toRig(k7300, "04"));
    // Right after an order the mode reply still counts in transceive.
    rig->SetMode(0, 5);
    EXPECT_EQ(wrote(toRig(k7300, "06 03")), toRig(k7300, "06 03"));
    ok(*rig, k7300);
    from(*rig, fromRig(k7300, "04 01 01"));
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{140250});
    EXPECT_EQ(rig->GetMode(), 1);
    quietPasses(*rig, 200);

    // The radio's own frames, addressed to everyone.
    from(*rig, toAll(k7300, "00 00 50 02 21 00"));
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{210250});
    EXPECT_EQ(rig->GetFrequency(), 210250u);
    EXPECT_EQ(rig->GetFrequencyHz(0), 21025000u);
    EXPECT_EQ(rig->GetTxFrequency(), 210250u);
    from(*rig, toAll(k7300, "01 07 01"));
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{210250});
    EXPECT_EQ(rig->GetMode(), 0);
    EXPECT_EQ(rig->GetCwReverse(), 1);
    from(*rig, toAll(k7300, "00 00 5F 02 21 00")); // not BCD
    EXPECT_TRUE(frequencyMessages().empty());
    EXPECT_EQ(civHex(sentUpToNow(*rig)), "");
    rig.reset();
    sent();

    // Without transceive the same frames are not read.
    auto polled = openIcom(17300, 0);
    EXPECT_EQ(wrote(toRig(k7300, "07 00") + " " + toRig(k7300, "1A 05 00 71 00")),
              toRig(k7300, "07 00") + " " + toRig(k7300, "1A 05 00 71 00"));
    frequencyMessages();
    from(*polled, toAll(k7300, "00 00 50 02 21 00"));
    from(*polled, toAll(k7300, "01 07 01"));
    EXPECT_TRUE(frequencyMessages().empty());
}

TEST_F(Icom, EveryModelConstructsWithItsIdAddressAndConstants)
{
    struct Row {
        int id, model, address;
        bool newer;
        int bytes; // frequency bytes
        const char* cw; // the CW mode frame's body
        bool mainSub;
    };
    const Row rows[] = {
        {1275, 1275, 0x10, false, 5, "06 03", false},      {1475, 1475, 0x14, false, 5, "06 03", false},
        {1703, 1703, 0x68, false, 5, "06 03", false},      {1705, 1705, 0xA4, false, 5, "06 03", false},
        {1706, 1706, 0x48, false, 5, "06 03", false},      {17061, 17061, 0x4E, false, 5, "06 03", false},
        {17062, 17062, 0x58, false, 5, "06 03", false},    {1718, 1718, 0x5E, false, 5, "06 03", false},
        {1725, 1725, 0x28, false, 5, "06 03", false},      {1728, 1728, 0x38, false, 5, "06 03", false},
        {1729, 1729, 0x3A, false, 5, "06 03", false},      {1735, 1735, 0x04, false, 4, "06 03", false},
        {1736, 1736, 0x40, false, 5, "06 03", false},      {1737, 1737, 0x3C, false, 5, "06 03", false},
        {1738, 1738, 0x44, false, 5, "06 03", false},      {1746, 1746, 0x56, false, 5, "06 03", false},
        {17761, 17761, 0x66, false, 5, "06 03", false},    {1751, 1751, 0x1C, false, 5, "06 03", false},
        {1756, 1756, 0x50, false, 5, "06 03 02", false},   {17561, 17561, 0x5C, false, 5, "06 03", true},
        {17562, 17562, 0x64, false, 5, "06 03", true},     {17563, 17563, 0x6E, false, 5, "06 03", true},
        {1761, 1761, 0x1E, false, 5, "06 03", false},      {1765, 1765, 0x2C, false, 5, "06 03 02", false},
        {1775, 1775, 0x46, false, 5, "06 03 02", false},   {1781, 1781, 0x26, false, 5, "06 03", false},
        {1910, 1910, 0x60, false, 5, "06 03", false},      {1970, 1910, 0x60, false, 5, "06 03", false},
        {11275, 11275, 0x18, false, 5, "06 03", false},    {17000, 17000, 0x70, false, 5, "06 03", false},
        {17100, 17100, 0x88, false, 5, "06 03", false},    {17200, 17200, 0x76, false, 5, "06 03", false},
        {17300, 17300, 0x94, false, 5, "06 03", false},    {17301, 17301, 0xB6, false, 5, "06 03", false},
        {17410, 17410, 0x80, false, 5, "06 03", false},    {17600, 17600, 0x7A, true, 5, "06 03", true},
        {17610, 17610, 0x98, true, 5, "06 03", true},      {17700, 17700, 0x74, false, 5, "06 03", false},
        {17760, 17760, 0xB2, false, 5, "06 03", false},    {17800, 17800, 0x6A, true, 5, "06 03", true},
        {17850, 17850, 0x8E, true, 5, "06 03", true},      {19100, 19100, 0x7C, false, 5, "06 03", true},
        {19700, 19700, 0xA2, true, 5, "06 03", false},     {1000, 1000, 0x00, false, 5, "06 03", false},
    };
    int tableModels = 0;
    for (int i = 0; PORTS_getRadioModelName(i) && *PORTS_getRadioModelName(i); ++i)
        tableModels += (PORTS_getRadioModelTraits(PORTS_getRadioModelId(i)) & RADIO_TRAIT_CIV) != 0;
    EXPECT_EQ(tableModels, int(std::size(rows)));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto rig = openIcom(r.id);
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(dynamic_cast<CRadioNewIcomGeneric*>(rig.get()) != nullptr, r.newer);
        EXPECT_EQ(dynamic_cast<CRadioIcomGeneric*>(rig.get()) != nullptr, !r.newer);
        EXPECT_EQ(rig->GetModel(), r.model);
        EXPECT_EQ(rig->GetProtocol(), 1);
        EXPECT_EQ(rig->HasVfoB(), r.newer ? 1 : 0);
        EXPECT_EQ(rig->HasRit(), r.newer ? 1 : 0);
        EXPECT_EQ(rig->IsVfoUnavailable(1), r.newer ? 0 : 1);
        const std::string select = toRig(r.address, r.mainSub ? "07 D0" : "07 00");
        EXPECT_EQ(wrote(select), select);
        ok(*rig, r.address);
        rig->SetFrequencyAndMode(140250, 0);
        const std::string frequency = toRig(r.address, r.bytes == 4 ? "05 00 50 02 14" : "05 00 50 02 14 00");
        EXPECT_EQ(wrote(frequency), frequency);
        ok(*rig, r.address);
        rig->Poll();
        EXPECT_EQ(wrote(toRig(r.address, r.cw)), toRig(r.address, r.cw));
        rig.reset();
        sent();
    }
    // The maker makes nothing for a number outside the model list.
    EXPECT_EQ(RADIO_makeDriver(4242), nullptr);
}

TEST_F(Icom, SplitOrderSendsItsFramesInOrder)
{
    struct Case {
        int model, address;
        const char *equalize, *vfoB, *vfoA;
        bool refreshes;
    };
    for (const Case& c : {Case{17300, k7300, "07 A0", "07 01", "07 00", true},
                          Case{17563, 0x6E, "07 B1", "07 D1", "07 D0", true},
                          Case{17610, k7610, "07 B1", "07 D1", "07 D0", false},
                          Case{19700, 0xA2, "07 A0", "07 01", "07 00", false}}) {
        SCOPED_TRACE(c.model);
        auto rig = openIcom(c.model);
        wrote(toRig(c.address, c.vfoA));
        ok(*rig, c.address);
        rig->SetFrequency(140250);
        for (const char* body : {"05 00 50 02 14 00", "06 01"}) {
            EXPECT_EQ(wrote(toRig(c.address, body)), toRig(c.address, body));
            ok(*rig, c.address);
            rig->Poll();
        }
        rig->SetSplit(140300);
        for (const char* body : {c.equalize, "0F 01", c.vfoB, "05 00 00 03 14 00", "06 01", c.vfoA}) {
            EXPECT_EQ(wrote(toRig(c.address, body)), toRig(c.address, body));
            ok(*rig, c.address);
            rig->Poll();
        }
        EXPECT_EQ(rig->IsSplit(), 1);
        EXPECT_EQ(rig->GetVfo(), 0);
        EXPECT_EQ(rig->GetTxFrequency(), 140300u);
        EXPECT_EQ(rig->GetRxFrequency(), 140250u);
        EXPECT_EQ(rig->GetVfoFrequency(1), 140300u);
        platform::takePostedMessages();
        rig->SetSplit(0);
        EXPECT_EQ(wrote(toRig(c.address, "0F 00")), toRig(c.address, "0F 00"));
        EXPECT_EQ(rig->IsSplit(), 0);
        EXPECT_EQ(rig->GetTxFrequency(), 140250u);
        bool refreshed = false;
        for (const auto& m : platform::takePostedMessages())
            refreshed |= m.message == platform::WM_APP && m.wParam == uintptr_t(QX_WND_RADIO1);
        EXPECT_EQ(refreshed, c.refreshes);
        rig.reset();
        sent();
    }
}

TEST_F(Icom, NewerDriverRunsItsSevenStepStatusChainOneReplyAtATime)
{
    auto rig = openIcom(17610);
    EXPECT_EQ(wrote(toRig(k7610, "07 D0")), toRig(k7610, "07 D0"));
    ok(*rig, k7610);
    frequencyMessages();
    quietPasses(*rig, 50);
    rig->Poll();
    EXPECT_EQ(wrote(toRig(k7610, "25 00")), toRig(k7610, "25 00"));
    struct Step {
        std::string reply, next;
    };
    const Step cycle[] = {
        {"25 00 00 50 02 14 00", "25 01"}, {"25 01 00 00 03 14 00", "21 01"}, {"21 01 01", "21 00"},
        {"21 00 20 01 00", "07 D2"},       {"07 D2 00", "0F"},                {"0F 01", "04"},
    };
    for (const Step& s : cycle) {
        SCOPED_TRACE(s.reply);
        quietPasses(*rig, 3); // nothing before the reply
        from(*rig, fromRig(k7610, s.reply));
        EXPECT_EQ(wrote(toRig(k7610, s.next)), toRig(k7610, s.next));
        EXPECT_TRUE(frequencyMessages().empty()); // stored, not reported
    }
    EXPECT_EQ(rig->GetVfoFrequency(0), 140250u);
    EXPECT_EQ(rig->GetVfoFrequency(1), 140300u);
    EXPECT_EQ(rig->GetFrequencyHz(1), 14030000u);
    EXPECT_EQ(rig->IsRitOn(), 1);
    EXPECT_EQ(rig->GetRitOffset(), 120);
    EXPECT_EQ(rig->IsSplit(), 1);
    EXPECT_EQ(rig->GetRxFrequency(), 140250u);
    EXPECT_EQ(rig->GetTxFrequency(), 140300u);
    // The mode reply ends the cycle and reports.
    from(*rig, fromRig(k7610, "04 03 01"));
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{140250});
    EXPECT_EQ(rig->GetMode(), 0);
    EXPECT_EQ(civHex(sentUpToNow(*rig)), "");

    // Next cycle 21 passes later: RIT below zero, a reply of the wrong length moves the
    // chain on without its data, and the dial moved with the mode unchanged: reported at
    // the cycle's end.
    quietPasses(*rig, 20);
    rig->Poll();
    EXPECT_EQ(wrote(toRig(k7610, "25 00")), toRig(k7610, "25 00"));
    const Step second[] = {
        {"25 00 00 60 02 14 00", "25 01"}, {"25 01 00 00 03 14", "21 01"}, {"21 01 00", "21 00"},
        {"21 00 20 01 01", "07 D2"},       {"07 D2 00", "0F"},             {"0F 00", "04"},
    };
    for (const Step& s : second) {
        SCOPED_TRACE(s.reply);
        from(*rig, fromRig(k7610, s.reply));
        EXPECT_EQ(wrote(toRig(k7610, s.next)), toRig(k7610, s.next));
    }
    EXPECT_EQ(rig->GetRitOffset(), -120);
    EXPECT_EQ(rig->IsRitOn(), 0);
    EXPECT_EQ(rig->IsSplit(), 0);
    EXPECT_EQ(rig->GetTxFrequency(), 140260u);
    EXPECT_TRUE(frequencyMessages().empty());
    from(*rig, fromRig(k7610, "04 03 01"));
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{140260});

    // After an order of ours the next cycle's dial change waits out the answer skip.
    rig->SetMode(0, 5);
    wrote(toRig(k7610, "06 03"));
    ok(*rig, k7610);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        quietPasses(*rig, 20);
        rig->Poll();
        EXPECT_EQ(wrote(toRig(k7610, "25 00")), toRig(k7610, "25 00"));
        for (const Step& s : {Step{round ? "25 00 00 80 02 14 00" : "25 00 00 70 02 14 00", "25 01"},
                              Step{"25 01 00 00 03 14 00", "21 01"}, Step{"21 01 00", "21 00"},
                              Step{"21 00 00 00 00", "07 D2"}, Step{"07 D2 00", "0F"}, Step{"0F 00", "04"}}) {
            from(*rig, fromRig(k7610, s.reply));
            EXPECT_EQ(wrote(toRig(k7610, s.next)), toRig(k7610, s.next));
        }
        from(*rig, fromRig(k7610, "04 03 01"));
        EXPECT_EQ(messageFrequencies(), round ? std::vector<uint64_t>{140280} : std::vector<uint64_t>{});
    }
}

TEST_F(Icom, NewerDriverAppliesTransceiveFramesAfterTheBandQuery)
{
    auto rig = openTransceiving(17610, k7610, "07 D0", "1A 05 01 12 01");
    // A frequency on the sub band: VFO B after 07 D2 and 0F, kept as the other VFO; frames
    // buffered behind it are dropped.
    from(*rig, toAll(k7610, "00 00 50 02 14 00") + " " + toAll(k7610, "01 03 01"));
    EXPECT_EQ(wrote(toRig(k7610, "07 D2")), toRig(k7610, "07 D2"));
    from(*rig, fromRig(k7610, "07 D2 01"));
    EXPECT_EQ(wrote(toRig(k7610, "0F")), toRig(k7610, "0F"));
    from(*rig, fromRig(k7610, "0F 00"));
    EXPECT_EQ(civHex(sentUpToNow(*rig)), "");
    EXPECT_EQ(rig->GetVfoFrequency(1), 140250u);
    EXPECT_EQ(rig->GetFrequencyHz(1), 14025000u);
    EXPECT_EQ(rig->GetVfo(), 0);
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{0}); // the other VFO: the entry line stays
    // On the main band it is VFO A's, reported.
    from(*rig, toAll(k7610, "00 00 50 02 07 00"));
    wrote(toRig(k7610, "07 D2"));
    from(*rig, fromRig(k7610, "07 D2 00"));
    wrote(toRig(k7610, "0F"));
    from(*rig, fromRig(k7610, "0F 00"));
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{70250});
    EXPECT_EQ(rig->GetTxFrequency(), 70250u);
    // A mode frame leads on to a mode read, and cancels a frequency still pending.
    from(*rig, toAll(k7610, "00 00 60 02 07 00"));
    wrote(toRig(k7610, "07 D2"));
    from(*rig, toAll(k7610, "01 00 01"));
    EXPECT_EQ(civHex(sentUpToNow(*rig)), "");
    from(*rig, fromRig(k7610, "07 D2 00"));
    wrote(toRig(k7610, "0F"));
    from(*rig, fromRig(k7610, "0F 00"));
    EXPECT_EQ(wrote(toRig(k7610, "04")), toRig(k7610, "04"));
    from(*rig, fromRig(k7610, "04 00 01"));
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{70250});
    EXPECT_EQ(rig->GetMode(), 1);
    EXPECT_EQ(rig->GetVfoFrequency(0), 70250u);
}

TEST_F(Icom, NewerDriverSetsTheOtherVfoDirectly)
{
    auto rig = openIcom(17610);
    wrote(toRig(k7610, "07 D0"));
    ok(*rig, k7610);
    const uint32_t before = rig->GetVfoFrequency(1);
    EXPECT_EQ(rig->SetOtherVfoFrequency(140250, 0), 1);
    EXPECT_EQ(wrote(toRig(k7610, "25 01 00 50 02 14 00")), toRig(k7610, "25 01 00 50 02 14 00"));
    ok(*rig, k7610);
    rig->Poll();
    EXPECT_EQ(wrote(toRig(k7610, "26 01 03")), toRig(k7610, "26 01 03"));
    EXPECT_EQ(rig->GetVfoFrequency(1), before);
    EXPECT_FALSE(rig->IsVfoUnavailable(1));
    // The older driver cannot.
    std::unique_ptr<CRadioGeneric> older(RADIO_makeDriver(17300));
    EXPECT_EQ(older->SetOtherVfoFrequency(140250, 0), 0);
}

TEST_F(Icom, FrequenciesOf2To31HzAndAboveAndOffsetsTravelWhole)
{
    auto rig = openIcom(1910);
    wrote(toRig(0x60, "07 00"));
    ok(*rig, 0x60);
    rig->SetFrequencyAndMode(24001234, 3); // 2,400.1234 MHz FM
    EXPECT_EQ(wrote(toRig(0x60, "05 00 34 12 00 24")), toRig(0x60, "05 00 34 12 00 24"));
    EXPECT_EQ(rig->GetFrequencyHz(0), 2400123400u);
    ok(*rig, 0x60);
    rig->Poll();
    EXPECT_EQ(wrote(toRig(0x60, "06 05")), toRig(0x60, "06 05"));
    ok(*rig, 0x60);
    from(*rig, fromRig(0x60, "03 00 60 45 53 24"));
    EXPECT_EQ(wrote(toRig(0x60, "04")), toRig(0x60, "04"));
    EXPECT_EQ(rig->GetRxFrequency(), 24534560u);
    EXPECT_EQ(rig->GetFrequencyHz(0), 2453456000u);
    rig.reset();
    sent();

    // A transverter offset: the radio runs 1 kHz below the log on 20 m.
    QxApp().WriteSettingStringByName("FrequencyOffset", "R0B5", "10");
    FREQOFFSET_setEnabled(1);
    auto shifted = openIcom(17610);
    wrote(toRig(k7610, "07 D0"));
    ok(*shifted, k7610);
    shifted->SetFrequency(140250);
    EXPECT_EQ(wrote(toRig(k7610, "05 00 40 02 14 00")), toRig(k7610, "05 00 40 02 14 00"));
    EXPECT_EQ(shifted->GetFrequencyHz(0), 14024000u);
    EXPECT_EQ(shifted->GetFrequency(), 140250u);
}

namespace {
class IcomOpened : public Icom {
protected:
    // The frames the radio manager's opening writes to the radio on the test's port.
    std::vector<std::string> openingFrames(int model, bool transceive, size_t count)
    {
        setModel(0, model);
        QxApp().WriteSettingStringByName("Interfaces", "RADIO1UseCIVTransceive", transceive ? "1" : "0");
        RADIO_openAll();
        std::vector<std::string> frames;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::string bytes;
        while (civFrames(bytes).size() < count && std::chrono::steady_clock::now() < end)
            bytes += readPeer(m_peer, 64, 20);
        bytes += readPeer(m_peer, 64, 30);
        RADIO_closeAll();
        return civFrames(bytes);
    }
};
} // namespace

TEST_F(IcomOpened, TransceiveMenuItemFollowsTheSettingEachTimeTheRadiosOpen)
{
    struct Case {
        int model, address;
        const char *select, *item;
    };
    const Case cases[] = {
        {1705, 0xA4, "07 00", "01 31"},  {17300, 0x94, "07 00", "00 71"}, {17301, 0xB6, "07 00", "00 89"},
        {17600, 0x7A, "07 D0", "00 97"}, {17610, 0x98, "07 D0", "01 12"}, {17700, 0x74, "07 00", "00 95"},
        {17760, 0xB2, "07 00", "01 50"}, {17800, 0x6A, "07 D0", "01 01"}, {17850, 0x8E, "07 D0", "01 55"},
        {19100, 0x7C, "07 D0", "00 58"}, {19700, 0xA2, "07 00", "01 27"}, {1706, 0x48, "07 00", nullptr},
        {17563, 0x6E, "07 D0", nullptr},
    };
    for (const Case& c : cases) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::to_string(c.model) + (on ? " on" : " off"));
            std::vector<std::string> expected = {toRig(c.address, c.select)};
            if (c.item)
                expected.push_back(toRig(c.address, std::string("1A 05 ") + c.item + (on ? " 01" : " 00")));
            EXPECT_EQ(openingFrames(c.model, on, expected.size()), expected);
        }
    }
}

TEST_F(IcomOpened, IcGenericTakesItsAddressFromTheNewerKeyAndMovesTheOlderOne)
{
    QxApp().WriteSettingStringByName("Interfaces", "IcomGenericAddr0", "5Eh");
    EXPECT_EQ(openingFrames(1000, false, 1), std::vector<std::string>{toRig(0x5E, "07 00")});
    EXPECT_EQ(setting("Interfaces", "IcomGenericRadio1"), "5eh");
    QxApp().WriteSettingStringByName("Interfaces", "IcomGenericRadio1", "94h");
    EXPECT_EQ(openingFrames(1000, false, 1), std::vector<std::string>{toRig(0x94, "07 00")});
    QxApp().WriteSettingStringByName("Interfaces", "IcomGenericRadio1", "NONE");
    EXPECT_EQ(openingFrames(1000, false, 1), std::vector<std::string>{toRig(0x5E, "07 00")});
}

// Hamlib's backends of the older Icoms as an independent encoder of the same protocol: the
// last set-frequency frame rigctl writes for its order is the one the driver writes.
TEST_F(Icom, SetFrequencyFrameMatchesHamlibsOlderIcomBackends)
{
    if (std::system("command -v rigctl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
    struct Case {
        int hamlibModel, model, address;
        uint64_t hz;
    };
    for (const Case& c : {Case{3009, 1706, 0x48, 14025000}, Case{3009, 1706, 0x48, 7012300},
                          Case{3057, 17563, 0x6E, 28123400}}) {
        SCOPED_TRACE(std::to_string(c.hamlibModel) + " " + std::to_string(c.hz));
        std::string hamlib;
        {
            CivBus bus(m_extra, uint8_t(c.address));
            ASSERT_TRUE(bus.ok());
            const std::string command = "timeout 20 rigctl -m " + std::to_string(c.hamlibModel) + " -s 9600 -r " +
                                        bus.Device() + " F " + std::to_string(c.hz) + " >" + m_extra.file("rigctl.txt") +
                                        " 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << readFile(m_extra.file("rigctl.txt"));
            for (const std::string& frame : bus.Frames())
                if (frame.rfind(toRig(c.address, "05").substr(0, 14), 0) == 0)
                    hamlib = frame;
        }
        auto rig = openIcom(c.model);
        wrote(toRig(c.address, c.model == 17563 ? "07 D0" : "07 00"));
        ok(*rig, c.address);
        rig->SetFrequency(uint32_t(c.hz / 100));
        EXPECT_EQ(wrote(hamlib), hamlib);
        rig.reset();
        sent();
    }
}
