// The older Yaesus' binary CAT over a real pseudo-terminal: the command blocks of every
// operation and model, the pauses between blocks measured on the line, the request rhythm
// in poll passes, each model's status records and what they do to the radio's state, and
// the answers that must be dropped.
#include "binary_cat_harness.h"

#include "log/file/log_accessors.h"
#include "radio/drivers/yaesu_binary/radio_yaesu.h"
#include "radio/frequency_offsets.h"

#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace qxtest;

namespace {

// Each table row or test opens one driver through openModel, lets it write to the line, and
// compares the bytes read at the far end as hex. Commands go through the driver's paced queue, so
// the bytes appear only while a test drains or polls. For answers the test plays the radio: it
// polls until the request is out, writes a built record, polls again and then reads the getters.
// Settings, the frequency offset, the log's mode id and posted messages outlive a driver, so rows
// and TearDown put them back. The last test compares the FT-817 frequency block with the one that
// Hamlib's rigctl writes.
CPacedSender& pacedOf(CRadioGeneric& d);

class YaesuBinary : public TextCatTest {
public:
    void offsetOn20m()
    {
        // The value counts in units of 100 Hz: with 10 set, 140250 goes out as 140240, which is
        // 14,024.0 kHz, so its block begins 00 24 40 01 in place of 00 25 40 01.
        QxApp().WriteSettingStringByName("FrequencyOffset", "R0B5", "10");
        FREQOFFSET_setEnabled(1);
    }
    std::unique_ptr<CRadioGeneric> model(int id) { return openModel(id); }
    // The request the first pass sends, read and thrown away.
    void firstRequest(CRadioGeneric& d)
    {
        d.Poll();
        sent("", [&] { d.Poll(); }, 300);
    }
    // What the driver wrote, its paced blocks drained meanwhile. A dozen blocks 100 ms apart
    // take over a second, and each pause ends late on a busy machine: the wait, over as soon
    // as the expected bytes are in, allows for that.
    std::string sentBlocks(CRadioGeneric& d, const std::string& expected)
    {
        return sent(expected, [&] { pacedOf(d).Drain(); }, 10000);
    }
    std::vector<uint64_t> messageFrequencies()
    {
        std::vector<uint64_t> found;
        // The frequency travels in wParam, in the 100 Hz units of GetVfoFrequency. The list keeps
        // the order of posting, and the tests compare that order too.
        for (const auto& m : frequencyMessages())
            found.push_back(uint64_t(m.wParam));
        return found;
    }

protected:
    void TearDown() override
    {
        // The mode id and the offset switch are not part of the fixture, so a later test would
        // inherit them. They are put back even when an assertion ended the test early, because
        // gtest still runs TearDown then.
        LOG_setCurrentModeId(0);
        FREQOFFSET_setEnabled(0);
        TextCatTest::TearDown();
    }
};

// Records of the models, fields as the radios lay them out.
std::string be(uint64_t value, int bytes)
{
    // Most significant byte first, whatever the byte order of the host. be(1402500, 3) gives 15 66
    // 84; bits above the asked width are dropped.
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}
// Sixteen bytes per VFO: the count of 10 Hz in bytes 1 to 3, the RIT offset in 5 and 6, the mode
// in 7. A full answer is two of these joined, 32 bytes. The offset is signed, so -3 goes through
// int16_t and uint16_t and becomes FF FD.
std::string record16(uint32_t count10Hz, uint8_t mode, uint8_t byte8 = 0, uint8_t byte4 = 0, int rit10Hz = 0)
{
    std::string r(16, '\0');
    r.replace(1, 3, be(count10Hz, 3));
    r[4] = char(byte4);
    r.replace(5, 2, be(uint16_t(int16_t(rit10Hz)), 2));
    r[7] = char(mode);
    r[8] = char(byte8);
    return r;
}
// The count takes four bytes here and is shifted left by four bits, so its lowest step is a
// sixteenth of 10 Hz: 1402500 becomes 01 56 68 40. Mode and byte 8 stay where record16 has them.
std::string mpRecord(uint32_t count10Hz, uint8_t mode, uint8_t byte8 = 0)
{
    std::string r(16, '\0');
    r.replace(1, 4, be(uint64_t(count10Hz) << 4, 4));
    r[7] = char(mode);
    r[8] = char(byte8);
    return r;
}
// Nine bytes, with the RIT offset one byte earlier than in record16 and the mode in byte 6. The
// RIT switch is bit 0x20 of the last byte, separate from the offset.
std::string ft900Record(uint32_t count10Hz, uint8_t mode, bool ritOn = false, int rit10Hz = 0)
{
    std::string r(9, '\0');
    r.replace(1, 3, be(count10Hz, 3));
    r.replace(4, 2, be(uint16_t(int16_t(rit10Hz)), 2));
    r[6] = char(mode);
    r[8] = char(ritOn ? 0x20 : 0);
    return r;
}
// Fourteen bytes, with frequency and RIT offset both in plain Hz. That is why this record can
// carry 14025010, whose last 10 Hz are lost in the driver's 100 Hz value but kept in
// GetFrequencyHz.
std::string ft920Record(uint32_t hz, uint8_t mode, bool ritOn = false, int ritHz = 0)
{
    std::string r(14, '\0');
    r.replace(1, 4, be(hz, 4));
    r.replace(5, 2, be(uint16_t(int16_t(ritHz)), 2));
    r[7] = char(mode);
    r[8] = char(ritOn ? 2 : 0);
    return r;
}
// One count is 1.25 Hz, so Hz times 4/5 gives the count: 14025000 becomes 11220000. The
// multiplication comes first, because dividing first would lose the remainder of frequencies that
// are no multiple of 5.
std::string ft100Record(uint32_t hz, uint8_t mode)
{
    std::string r(16, '\0');
    r.replace(1, 4, be(uint64_t(hz) * 4 / 5, 4));
    r[5] = char(mode);
    return r;
}
// The FT-817 group's frequency answer: BCD of 10 Hz, most significant pair first, and mode.
std::string ft817Answer(const char* bcd, uint8_t mode) { return bytesOf(bcd) + char(mode); }
// One 75-byte block holds both VFOs: frequency and mode of A in bytes 10 to 14, of B in 15 to 19,
// and the status bits in byte 0. The frequencies are BCD, least significant pair first, so 00 25
// 40 01 reads as 01402500 tens of Hz.
std::string ft757Block(const char* bcdA, uint8_t modeA, const char* bcdB, uint8_t modeB, uint8_t byte0)
{
    std::string b(75, '\0');
    b[0] = char(byte0);
    b.replace(10, 4, bytesOf(bcdA));
    b[14] = char(modeA);
    b.replace(15, 4, bytesOf(bcdB));
    b[19] = char(modeB);
    return b;
}

// The paced queue of a driver: blocks wait in it for their pauses; the poll drains it, and
// the command tests drain it alone so that no request of the poll mixes in.
struct PacedPeek : CRadioYaesuGeneric {
    // Inside a derived class the inherited member may be named, and the pointer made from it has
    // the base's type. It therefore works on any CRadioYaesuGeneric, though no PacedPeek object is
    // ever created.
    static CPacedSender CRadioYaesuGeneric::*member() { return &PacedPeek::m_paced; }
    // Lets a row switch RIT on in the driver's state directly, without first playing a status
    // record to it.
    static int CRadioGeneric::*ritOn() { return &PacedPeek::m_ritOn; }
};
// The cast is to a reference, so a model that is not a CRadioYaesuGeneric throws std::bad_cast
// here and does not yield a null.
CPacedSender& pacedOf(CRadioGeneric& d) { return dynamic_cast<CRadioYaesuGeneric&>(d).*PacedPeek::member(); }

// One command case. settings runs before the driver exists, setup after it is open, and op is the
// part whose blocks must equal expected; settings and setup may be null. An empty expected means
// that the command must write nothing.
struct BlockRow {
    const char* name;
    int model;
    std::function<void(YaesuBinary&)> settings;
    std::function<void(CRadioGeneric&)> setup; // its blocks are read and not compared
    std::function<void(CRadioGeneric&)> op;
    const char* expected;
};

} // namespace

TEST_F(YaesuBinary, EveryModelWritesItsCommandBlocks)
{
    const auto setFreq = [](uint32_t f) { return [f](CRadioGeneric& d) { d.SetFrequency(f); }; };
    const auto vfoB = [](CRadioGeneric& d) { d.SelectVfo(1); };
    const auto on20m = [](CRadioGeneric& d) { d.SetFrequency(140250); };
    // Frequencies are given in 100 Hz and sent as eight BCD digits of 10 Hz. 140250 is 01 40 25
    // 00: most of the models send the pairs reversed, 00 25 40 01 and then opcode 0A, while the
    // FT-817 group sends them in order before opcode 01. VFO B adds 80 to the frequency opcode and
    // to the mode byte, hence 8A and 81. 10000000 would need nine digits, 100000000, and so
    // nothing is sent.
    const std::vector<BlockRow> rows = {
        {"family order, SSB on 20 m", 2100, nullptr, nullptr, setFreq(140250), "00 25 40 01 0A 00 00 00 01 0C 00 00 00 00 8C"},
        {"FT-757: frequency and mode", 207572, nullptr, nullptr, setFreq(140250), "00 25 40 01 0A 00 00 00 01 0C"},
        {"FT-897: reversed order", 20897, nullptr, nullptr, setFreq(140250), "01 40 25 00 01 01 00 00 00 07"},
        {"FT-817 on 40 m: LSB", 20817, nullptr, nullptr, setFreq(70250), "00 70 25 00 01 00 00 00 00 07"},
        {"FT-847: the same blocks", 20847, nullptr, nullptr, setFreq(140250), "01 40 25 00 01 01 00 00 00 07"},
        {"FT-920 on VFO B", 2092, nullptr, vfoB, setFreq(140250), "00 25 40 01 8A 00 00 00 81 0C"},
        {"frequency offset removed", 2110, [](YaesuBinary& t) { t.offsetOn20m(); }, nullptr, setFreq(140250),
         "00 24 40 01 0A 00 00 00 01 0C"},
        {"a frequency beyond eight digits is not sent", 2100, nullptr, nullptr, setFreq(10000000), ""},
        {"RIT on: cleared after the frequency", 2110, nullptr,
         [](CRadioGeneric& d) { dynamic_cast<CRadioYaesuGeneric&>(d).*PacedPeek::ritOn() = 1; }, setFreq(140250),
         "00 25 40 01 0A 00 00 00 01 0C 00 00 00 01 09"},
        {"family modes on 20 m", 2110, nullptr, nullptr,
         [](CRadioGeneric& d) {
             // The second argument is the band index, 5 for 20 m. With the three calls below there
             // are twelve calls but eleven blocks expected, so at least one call writes nothing; a
             // change that gives every mode a block breaks this row.
             for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 8})
                 d.SetMode(mode, 5);
             d.SetMode(1, 3);
             d.SetMode(1, 4);
             d.SetMode(1, -1);
         },
         "00 00 00 02 0C 00 00 00 01 0C 00 00 00 08 0C 00 00 00 06 0C 00 00 00 08 0C 00 00 00 0A 0C "
         "00 00 00 01 0C 00 00 00 01 0C 00 00 00 00 0C 00 00 00 01 0C 00 00 00 00 0C"},
        {"CW reverse", 2110, [](YaesuBinary&) { QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "1"); },
         nullptr, [](CRadioGeneric& d) { d.SetMode(0, 5); }, "00 00 00 03 0C"},
        {"FT-900 modes", 2090, nullptr, nullptr,
         [](CRadioGeneric& d) {
             for (int mode : {0, 2, 5})
                 d.SetMode(mode, 5);
             // The same mode 2 gives code 09 on band 5 and 08 on band 3, so the band must reach
             // the mode choice here as it does for SSB.
             d.SetMode(2, 3);
         },
         "00 00 00 03 0C 00 00 00 09 0C 00 00 00 08 0C 00 00 00 08 0C"},
        {"FT-920 modes", 2092, nullptr, nullptr,
         [](CRadioGeneric& d) {
             for (int mode : {0, 4, 5})
                 d.SetMode(mode, 5);
         },
         "00 00 00 02 0C 00 00 00 09 0C 00 00 00 0A 0C"},
        {"FT-817 modes", 20817, nullptr, nullptr,
         [](CRadioGeneric& d) {
             for (int mode : {0, 2, 3})
                 d.SetMode(mode, 5);
         },
         "02 00 00 00 07 09 00 00 00 07 06 00 00 00 07"},
        {"FT-1000 CW and the mode setting block on VFO B", 2100, nullptr, vfoB,
         [](CRadioGeneric& d) { d.SetMode(0, 5); }, "00 00 00 83 0C 00 00 00 80 8C"},
        {"VFO select", 2100, nullptr, nullptr,
         [](CRadioGeneric& d) {
             // After VFO B, -1 brings the block that selects VFO A. The call depends on the one
             // before it, so the order of the two matters.
             d.SelectVfo(1);
             d.SelectVfo(-1);
         },
         "00 00 00 01 05 00 00 00 00 05"},
        {"FT-1000MP VFO select", 2110, nullptr, nullptr, [](CRadioGeneric& d) { d.SelectVfo(1); }, "00 00 00 02 05"},
        {"FT-920 VFO select", 2092, nullptr, nullptr, [](CRadioGeneric& d) { d.SelectVfo(1); }, "00 00 00 01 01"},
        {"FT-817 VFO select sends nothing", 20817, nullptr, nullptr, [](CRadioGeneric& d) { d.SelectVfo(1); }, ""},
        {"RIT clear", 2100, nullptr, nullptr, [](CRadioGeneric& d) { d.ClearRit(); }, "00 00 00 01 09"},
        {"other VFO: FT-1000MP", 2110, nullptr, nullptr,
         [](CRadioGeneric& d) { EXPECT_EQ(d.SetOtherVfoFrequency(140300, 0), 1); }, "00 30 40 01 8A"},
        {"other VFO: FT-1000 sets VFO B's mode", 2100, nullptr, nullptr,
         [](CRadioGeneric& d) {
             // The frequency and mode go to VFO B by their own opcode and mode bytes, 8A and 83.
             // No VFO select block is needed, and the current VFO stays 0.
             EXPECT_EQ(d.SetOtherVfoFrequency(140300, 0), 1);
             EXPECT_EQ(d.GetVfo(), 0);
         },
         "00 30 40 01 8A 00 00 00 83 0C 00 00 00 80 8C"},
        {"other VFO: none on the FT-757", 207572, nullptr, nullptr,
         [](CRadioGeneric& d) { EXPECT_EQ(d.SetOtherVfoFrequency(140300, 0), 0); }, ""},
        {"split on and off, family", 207572, nullptr, on20m,
         [](CRadioGeneric& d) {
             // This model is led through both VFOs: select A, receive frequency with its mode,
             // split on, select B, transmit frequency with its mode, back to A. The mode block
             // surrounds each frequency block. Split off then takes two blocks, select A and split
             // off. The getters are checked before the queue is drained, so the driver's state
             // must change with the call and not when the bytes leave.
             d.SetSplit(140300);
             EXPECT_EQ(d.GetTxFrequency(), 140300u);
             EXPECT_EQ(d.GetRxFrequency(), 140250u);
             EXPECT_EQ(d.GetVfo(), 0);
             d.SetSplit(0);
             EXPECT_EQ(d.GetTxFrequency(), 140250u);
         },
         "00 00 00 00 05 00 00 00 02 0C 00 25 40 01 0A 00 00 00 02 0C 00 00 00 01 01 00 00 00 01 05 "
         "00 00 00 02 0C 00 30 40 01 0A 00 00 00 02 0C 00 00 00 00 05 00 00 00 00 05 00 00 00 00 01"},
        {"split on ends on VFO B where the model says so", 2092, nullptr, on20m,
         [](CRadioGeneric& d) {
             // The sequence is like the FT-757's, but the VFO is selected with opcode 01, B is
             // written with 8A and 82, and the last block selects B again. The driver's current
             // VFO must follow that last block.
             d.SetSplit(140300);
             EXPECT_EQ(d.GetVfo(), 1);
         },
         "00 00 00 00 01 00 00 00 02 0C 00 25 40 01 0A 00 00 00 02 0C 00 00 00 01 01 00 00 00 01 01 "
         "00 00 00 82 0C 00 30 40 01 8A 00 00 00 82 0C 00 00 00 01 01"},
        {"FT-817 split", 20817, nullptr, on20m,
         [](CRadioGeneric& d) {
             // The transmit frequency goes first, then opcode 81, then the receive frequency, then
             // 02 for split on. Were the two frequencies exchanged, the radio would end up on the
             // transmit one. Split off is the single block with 82.
             d.SetSplit(140300);
             d.SetSplit(0);
         },
         "01 40 30 00 01 01 00 00 00 07 00 00 00 00 81 01 40 25 00 01 01 00 00 00 07 00 00 00 00 02 "
         "00 00 00 00 82"},
        {"FT-847 split does nothing", 20847, nullptr, nullptr, [](CRadioGeneric& d) { d.SetSplit(140300); }, ""},
        {"FT-1000MP split", 2110, nullptr, on20m,
         [](CRadioGeneric& d) {
             // The transmit frequency is written straight to VFO B with 8A, so there is no change
             // to B and back. The select A block follows split on, and comes before split off.
             d.SetSplit(140300);
             EXPECT_TRUE(d.IsSplit());
             d.SetSplit(0);
             EXPECT_FALSE(d.IsSplit());
         },
         "00 00 00 00 85 00 30 40 01 8A 00 00 00 01 01 00 00 00 00 05 00 00 00 00 05 00 00 00 00 01"},
        {"FT-990 frequency and mode", 2099, nullptr, nullptr,
         [](CRadioGeneric& d) { d.SetFrequencyAndMode(140250, 0); },
         "00 25 40 01 0A 00 00 00 02 0C 00 00 00 02 0C 00 00 00 00 8C"},
        {"band memory recall", 2100,
         [](YaesuBinary&) { QxApp().WriteSettingStringByName("RADIO1", "B5M0", "140100 140200"); }, nullptr,
         [](CRadioGeneric& d) {
             // The first number of the stored pair is recalled. The frequency brings its own SSB
             // mode block (01) first, and the recalled CW block (03) must come after it, or the
             // radio would stay in SSB.
             d.RecallBandMemory(5, 0);
             EXPECT_EQ(d.GetFrequency(), 140100u);
             EXPECT_EQ(d.GetMode(), 0);
         },
         "00 10 40 01 0A 00 00 00 01 0C 00 00 00 00 8C 00 00 00 03 0C 00 00 00 00 8C"},
    };
    for (const BlockRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The mode id is shared by all rows, so each row starts from 0 whatever the row before it
        // left.
        LOG_setCurrentModeId(0);
        if (row.settings)
            row.settings(*this);
        // Opened after the settings are written, so that the driver finds them from its start on.
        auto d = model(row.model);
        ASSERT_TRUE(d);
        if (row.setup) {
            // The queue releases blocks only after their pauses, so one Drain may not be enough.
            // Draining until it is idle, and then discarding the line, keeps setup blocks out of
            // the comparison.
            row.setup(*d);
            while (!pacedOf(*d).Idle())
                pacedOf(*d).Drain();
            discardSent(*d);
        }
        row.op(*d);
        const std::string expected = bytesOf(row.expected);
        EXPECT_EQ(hexOf(sentBlocks(*d, expected)), row.expected);
        // The driver is closed before the line is read out, so that nothing it left there can
        // count for the next row.
        d.reset();
        sent();
        // Rows that turn on CW reverse or the offset would otherwise change the mode codes and
        // frequencies of the rows after them.
        QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "0");
        FREQOFFSET_setEnabled(0);
    }
}

namespace {
// One dialogue with a radio. Some models ask for records and flags in one request, so reply then
// ends with the flags and followUp is empty. The others ask for the flags only after the records
// have arrived, and flags holds that second answer.
struct AnswerRow {
    const char* name;
    int model;
    const char* request; // what the first pass (and the pauses after it) write
    std::string reply;
    const char* followUp; // the flags request the first reply brings, or ""
    std::string flags;
    std::function<void(CRadioGeneric&)> check;
};
} // namespace

TEST_F(YaesuBinary, EachModelsRecordsSetFrequenciesModesSplitAndVfo)
{
    const std::vector<AnswerRow> rows = {
        {"FT-1000: split from the flags", 2100, "00 00 00 03 10",
         record16(1402500, 2, 0x11, 0x02, -3) + record16(1403000, 1), "00 00 00 00 FA", bytesOf("01 00 00 00 00"),
         [](CRadioGeneric& d) {
             // The count 1402500 of 10 Hz becomes 140250 in 100 Hz and 14025000 in Hz. Mode codes
             // are translated too: 2 on the line is mode 0, 1 is mode 1. Flags byte 01 means split
             // with VFO B current, and transmit is on B.
             EXPECT_EQ(d.GetVfoFrequency(0), 140250u);
             EXPECT_EQ(d.GetVfoMode(0), 0);
             EXPECT_EQ(d.GetVfoFrequency(1), 140300u);
             EXPECT_EQ(d.GetVfoMode(1), 1);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetVfo(), 1);
             EXPECT_EQ(d.GetTxFrequency(), 140300u);
             EXPECT_EQ(d.GetRxFrequency(), 140250u);
             EXPECT_EQ(d.GetFrequencyHz(0), 14025000u);
         }},
        {"FT-1000MP: key 16, CW reverse from VFO A", 2110, "00 00 00 03 10",
         mpRecord(1402500, 2, 0x80) + mpRecord(1403000, 1), "00 00 00 01 FA", bytesOf("01 00 00 00 00 00"),
         [](CRadioGeneric& d) {
             // The first flags byte is 01 as on the FT-1000, and transmit is on B again, but here
             // the current VFO stays A. The flags need reading by model.
             EXPECT_EQ(d.GetVfoFrequency(0), 140250u);
             EXPECT_EQ(d.GetVfoMode(0), 0);
             EXPECT_EQ(d.GetCwReverse(), 1);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetVfo(), 0);
             EXPECT_EQ(d.GetTxFrequency(), 140300u);
             EXPECT_EQ(d.GetRxFrequency(), 140250u);
         }},
        {"FT-1000MP: key 34 with bit 7", 2110, "00 00 00 03 10", mpRecord(1402500, 5) + mpRecord(1403000, 6),
         "00 00 00 01 FA", bytesOf("82 00 00 00 00 02"),
         [](CRadioGeneric& d) {
             // Compared with the row above, the other flags exchange the sides: split is still on,
             // but A transmits and B receives.
             EXPECT_EQ(d.GetVfoMode(0), 2);
             EXPECT_EQ(d.GetVfoMode(1), 5);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetVfo(), 0);
             EXPECT_EQ(d.GetTxFrequency(), 140250u);
             EXPECT_EQ(d.GetRxFrequency(), 140300u);
         }},
        {"FT-817: status FF", 20817, "00 00 00 00 03", ft817Answer("01 40 25 00", 0x02), "00 00 00 00 F7",
         bytesOf("FF"),
         [](CRadioGeneric& d) {
             // FF has all bits set and yet must read as no split on VFO A, so it has to be caught
             // before single bits are tested.
             EXPECT_EQ(d.GetVfoFrequency(0), 140250u);
             EXPECT_EQ(d.GetVfoMode(0), 0);
             EXPECT_FALSE(d.IsSplit());
             EXPECT_EQ(d.GetVfo(), 0);
             EXPECT_EQ(d.GetTxFrequency(), 140250u);
             EXPECT_EQ(d.GetRxFrequency(), 140250u);
             EXPECT_TRUE(d.IsVfoUnavailable(1));
         }},
        {"FT-897: split on VFO B", 20897, "00 00 00 00 03", ft817Answer("01 40 30 00", 0x01), "00 00 00 00 F7",
         bytesOf("A0"),
         [](CRadioGeneric& d) {
             // The radio answers with one frequency only, and the status byte puts it on VFO B.
             // Nothing has been reported for A yet, so the receive frequency is 0, the value for
             // not known.
             EXPECT_EQ(d.GetVfoFrequency(1), 140300u);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetVfo(), 0);
             EXPECT_EQ(d.GetTxFrequency(), 140300u);
             EXPECT_EQ(d.GetRxFrequency(), 0u);
         }},
        {"FT-847: CAT on first, VFO A only", 20847, "00 00 00 00 00 00 00 00 00 03",
         ft817Answer("01 40 25 00", 0x01), "", "",
         [](CRadioGeneric& d) {
             EXPECT_EQ(d.GetVfoFrequency(0), 140250u);
             EXPECT_EQ(d.GetVfoMode(0), 1);
             EXPECT_EQ(d.GetTxFrequency(), 140250u);
             EXPECT_EQ(d.GetRxFrequency(), 140250u);
         }},
        {"FT-900: RIT of the first record, VFO and split from the flags", 2090, "00 00 00 03 10",
         ft900Record(1402500, 2, true, -12) + ft900Record(1403000, 7), "00 00 00 00 FA", bytesOf("44 00 00 00 00"),
         [](CRadioGeneric& d) {
             // The first record's -12 steps of 10 Hz give -120 Hz. The second record has RIT off
             // and offset 0, so taking it from there would fail both RIT checks.
             EXPECT_EQ(d.GetVfoMode(0), 0);
             EXPECT_EQ(d.GetVfoMode(1), 3);
             EXPECT_TRUE(d.IsRitOn());
             EXPECT_EQ(d.GetRitOffset(), -120);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetVfo(), 1);
             EXPECT_EQ(d.GetTxFrequency(), 140250u);
             EXPECT_EQ(d.GetRxFrequency(), 140300u);
         }},
        {"FT-920: records in Hz, flags byte", 2092, "00 00 00 03 10 00 00 00 00 FA",
         ft920Record(14025010, 65, true, 50) + ft920Record(14030000, 64) + bytesOf("01 00 00 00 00"), "", "",
         [](CRadioGeneric& d) {
             // 14025010 Hz is 140250 in 100 Hz units, and only GetFrequencyHz shows the last 10
             // Hz. The RIT offset is already in Hz, so 50 stays 50.
             EXPECT_EQ(d.GetVfoFrequency(0), 140250u);
             EXPECT_EQ(d.GetFrequencyHz(0), 14025010u);
             EXPECT_EQ(d.GetVfoMode(0), 0);
             EXPECT_EQ(d.GetVfoMode(1), 1);
             EXPECT_TRUE(d.IsRitOn());
             EXPECT_EQ(d.GetRitOffset(), 50);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetVfo(), 1);
             EXPECT_EQ(d.GetTxFrequency(), 140300u);
             EXPECT_EQ(d.GetRxFrequency(), 140250u);
         }},
        {"FT-990: reported as current, RIT of the last record", 2099, "00 00 00 03 10 00 00 00 00 FA",
         record16(1402500, 2) + record16(1403000, 4, 0, 0x02, 5) + bytesOf("01 00 00 00 00"), "", "",
         [](CRadioGeneric& d) {
             EXPECT_EQ(d.GetVfoFrequency(0), 140250u);
             EXPECT_EQ(d.GetMode(), 1); // the stored mode is not changed
             EXPECT_TRUE(d.IsRitOn());
             EXPECT_EQ(d.GetRitOffset(), 50);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetTxFrequency(), 140300u);
             EXPECT_EQ(d.GetRxFrequency(), 140250u);
         }},
        {"FT-100: 1.25 Hz counts, transmit on the current VFO", 2010, "00 00 00 03 10 00 00 00 01 FA",
         ft100Record(14025000, 2) + ft100Record(14030000, 1) + bytesOf("81 00 00 00 00 00 00 00"), "", "",
         [](CRadioGeneric& d) {
             // The driver turns counts back with 1.25: 11220000 counts are 14025000 Hz. Both VFOs
             // are checked in Hz, since a wrong factor shows there at full resolution.
             EXPECT_EQ(d.GetVfoFrequency(0), 140250u);
             EXPECT_EQ(d.GetFrequencyHz(0), 14025000u);
             EXPECT_EQ(d.GetFrequencyHz(1), 14030000u);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetTxFrequency(), 140250u);
             EXPECT_EQ(d.GetRxFrequency(), 140300u);
         }},
        {"FT-757GX II: BCD least significant first", 207572, "00 00 00 00 10",
         ft757Block("00 25 40 01", 2, "00 30 40 01", 4, 0x02), "", "",
         [](CRadioGeneric& d) {
             // The least significant pair comes first, so 00 25 40 01 is 1402500 tens of Hz.
             // Status byte 02 gives split with B current, and here the other VFO, A, transmits.
             EXPECT_EQ(d.GetVfoFrequency(0), 140250u);
             EXPECT_EQ(d.GetVfoMode(0), 0);
             EXPECT_EQ(d.GetVfoFrequency(1), 140300u);
             EXPECT_EQ(d.GetVfoMode(1), 3);
             EXPECT_TRUE(d.IsSplit());
             EXPECT_EQ(d.GetVfo(), 1);
             EXPECT_EQ(d.GetTxFrequency(), 140250u);
             EXPECT_EQ(d.GetRxFrequency(), 140300u);
         }},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto d = model(row.model);
        ASSERT_TRUE(d);
        d->Poll();
        // Polling goes on while the bytes are read, because the second block of a two-block
        // request waits in the queue for its pause.
        EXPECT_EQ(hexOf(sent(bytesOf(row.request), [&] { d->Poll(); })), row.request);
        answer(*d, row.reply);
        d->Poll();
        // Models that got their flags with the records are complete after one answer; asking for a
        // second request there would wait for nothing.
        if (*row.followUp) {
            EXPECT_EQ(hexOf(sent(bytesOf(row.followUp))), row.followUp);
            answer(*d, row.flags);
            d->Poll();
        }
        row.check(*d);
        // The answer is complete: the next request follows after 20 passes.
        quietPasses(*d, 20);
        d->Poll();
        // Only the presence of a request matters here; its bytes were compared above.
        EXPECT_FALSE(sent(std::string(5, '\0'), [&] { pacedOf(*d).Drain(); }).empty());
        d.reset();
        sent();
        // Frequency messages of this row are thrown away so that they do not turn up in the count
        // of a later one.
        platform::takePostedMessages();
    }
}

TEST_F(YaesuBinary, AFrequencyAnswerMovesTheEntryLineOnlyWhenItChanges)
{
    auto d = model(2100);
    d->Poll();
    sent(bytesOf("00 00 00 03 10"));
    // Messages posted before the first answer are removed, so that round 0 sees only what the
    // answer itself causes.
    platform::takePostedMessages();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        answer(*d, record16(1402500, 2) + record16(1403000, 2));
        d->Poll();
        sent(bytesOf("00 00 00 00 FA"));
        answer(*d, bytesOf("00 00 00 00 00"));
        d->Poll();
        // The first answer reports VFO A (current) and VFO B (not current: 0); the same
        // answer again reports nothing.
        const std::vector<uint64_t> expected = round == 0 ? std::vector<uint64_t>{140250, 0} : std::vector<uint64_t>{};
        EXPECT_EQ(messageFrequencies(), expected);
        quietPasses(*d, 20);
        d->Poll();
        sent(bytesOf("00 00 00 03 10"));
    }
}

TEST_F(YaesuBinary, WrongLengthsAndFrequenciesThatAreNoFrequencyAreDropped)
{
    // Each reply has a single fault in an otherwise good answer. On the FT-1000MP rows the second
    // record is valid, and still nothing of the answer may be used.
    struct DropRow {
        const char* name;
        int model;
        std::string reply;
    };
    const std::vector<DropRow> rows = {
        {"FT-1000MP: 33 bytes", 2110, mpRecord(1402500, 2) + mpRecord(1403000, 2) + '\0'},
        {"FT-1000MP: 30,000.01 kHz", 2110, mpRecord(3000001, 2) + mpRecord(1403000, 2)},
        {"FT-1000MP: below 100 kHz", 2110, mpRecord(9999, 2) + mpRecord(1403000, 2)},
        {"FT-817: a nibble above 9", 20817, ft817Answer("01 4A 25 00", 0x02)},
        {"FT-847: a nibble above 9", 20847, ft817Answer("F1 40 25 00", 0x02)},
        {"FT-757GX II: a nibble above 9", 207572, ft757Block("00 25 40 0B", 2, "00 30 40 01", 2, 0)},
    };
    for (const DropRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto d = model(row.model);
        d->Poll();
        int passes = 0;
        // The passes made while waiting are counted, since each one moves the driver's request
        // counter on.
        std::string request = sent("", [&] {
            d->Poll();
            ++passes;
        });
        request += sentUpToNow(*d);
        platform::takePostedMessages();
        answer(*d, row.reply);
        d->Poll();
        EXPECT_EQ(d->GetVfoFrequency(0), 0u);
        // An unchanged frequency alone would not show that the entry line was left in peace; the
        // empty message list does.
        EXPECT_TRUE(frequencyMessages().empty());
        // No flags request follows: the status request is repeated on the counter.
        quietPasses(*d, 50 - passes - 1);
        d->Poll();
        if (row.model == 20847)
            request = request.substr(5); // CAT on goes out once
        EXPECT_EQ(hexOf(sent(request)), hexOf(request));
        d.reset();
        sent();
    }
    // The edge that is a frequency: 29,999.99 kHz.
    auto d = model(2110);
    d->Poll();
    sent(bytesOf("00 00 00 03 10"));
    answer(*d, mpRecord(2999999, 2) + mpRecord(1403000, 2));
    d->Poll();
    // 2999999 tens of Hz are 299999.9 in 100 Hz units and are cut, not rounded, to 299999. The
    // flags request below shows that the answer was accepted.
    EXPECT_EQ(d->GetVfoFrequency(0), 299999u);
    EXPECT_EQ(hexOf(sent(bytesOf("00 00 00 01 FA"))), "00 00 00 01 FA");
}

TEST_F(YaesuBinary, ShortAnswersWaitForTheirLastBytes)
{
    auto d = model(2100);
    d->Poll();
    sent(bytesOf("00 00 00 03 10"));
    const std::string records = record16(1402500, 2) + record16(1403000, 2);
    // Two records are 32 bytes. With 31 the driver must keep what it has and send no flags
    // request; the last byte alone then completes the answer.
    answer(*d, records.substr(0, 31));
    d->Poll();
    EXPECT_EQ(sentUpToNow(*d), "");
    answer(*d, records.substr(31));
    d->Poll();
    EXPECT_EQ(hexOf(sent(bytesOf("00 00 00 00 FA"))), "00 00 00 00 FA");
    // The five flags bytes are split too, across two passes, so the bytes of the first pass have
    // to be kept for the second.
    answer(*d, bytesOf("00 00"));
    d->Poll();
    answer(*d, bytesOf("00 00 00"));
    d->Poll();
    EXPECT_EQ(d->GetVfoFrequency(0), 140250u);
    EXPECT_FALSE(d->IsSplit());
}

TEST_F(YaesuBinary, SilentRequestsRepeatOnTheCounter)
{
    // The two requests differ only for model 20847, whose first one is preceded by the CAT on
    // block.
    struct RequestRow {
        int model;
        const char* first;
        const char* again;
    };
    const RequestRow rows[] = {
        {2010, "00 00 00 03 10 00 00 00 01 FA", "00 00 00 03 10 00 00 00 01 FA"},
        {207572, "00 00 00 00 10", "00 00 00 00 10"},
        {20817, "00 00 00 00 03", "00 00 00 00 03"},
        {20857, "00 00 00 00 03", "00 00 00 00 03"},
        {20847, "00 00 00 00 00 00 00 00 00 03", "00 00 00 00 03"},
        {2090, "00 00 00 03 10", "00 00 00 03 10"},
        {2092, "00 00 00 03 10 00 00 00 00 FA", "00 00 00 03 10 00 00 00 00 FA"},
        {2099, "00 00 00 03 10 00 00 00 00 FA", "00 00 00 03 10 00 00 00 00 FA"},
        {2100, "00 00 00 03 10", "00 00 00 03 10"},
        {2110, "00 00 00 03 10", "00 00 00 03 10"},
    };
    for (const RequestRow& row : rows) {
        SCOPED_TRACE(row.model);
        auto d = model(row.model);
        // The first pass asks at once.
        d->Poll();
        int passes = 0;
        EXPECT_EQ(hexOf(sent(bytesOf(row.first), [&] {
                      d->Poll();
                      ++passes;
                  })),
                  row.first);
        // Guards the subtraction below: more passes than this would leave too few, or a negative
        // number, to count quietly.
        ASSERT_LT(passes, 45);
        // Unanswered: asked again on the 51st pass after.
        quietPasses(*d, 50 - passes);
        d->Poll();
        // The queue is drained without polling, so the second block of a two-block request gets
        // out while the pass counter stands still.
        EXPECT_EQ(hexOf(sent(bytesOf(row.again), [&] { pacedOf(*d).Drain(); })), row.again);
        d.reset();
        sent();
    }
}

TEST_F(YaesuBinary, PausesBetweenBlocksAreKeptOnTheLine)
{
    struct PauseRow {
        const char* name;
        int model;
        std::function<void(CRadioGeneric&)> op;
        int blocks;
        int gapAfter; // the block after which the pause falls
        int minimumMs;
    };
    const std::vector<PauseRow> rows = {
        {"FT-897 frequency then mode", 20897, [](CRadioGeneric& d) { d.SetFrequency(140250); }, 2, 0, 100},
        {"FT-817 mode then split", 20817,
         [](CRadioGeneric& d) {
             d.SetMode(0, 5);
             d.SetSplit(0);
         },
         2, 0, 100},
        {"FT-1000MP split", 2110, [](CRadioGeneric& d) { d.SetSplit(140300); }, 4, 0, 50},
        {"FT-100 request", 2010, [](CRadioGeneric& d) { d.Poll(); }, 2, 0, 100},
        {"FT-990 request", 2099, [](CRadioGeneric& d) { d.Poll(); }, 2, 0, 100},
    };
    // Measured from the command: the bytes may reach the far end late under load, never
    // before they were written.
    for (const PauseRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto d = model(row.model);
        // Taken before the command. The first block cannot leave earlier than this and the pause
        // comes after it, so the time to the next block is at least the pause, however slow the
        // machine is.
        const auto start = std::chrono::steady_clock::now();
        row.op(*d);
        std::vector<std::chrono::steady_clock::time_point> arrived;
        std::string got;
        while (int(arrived.size()) < row.blocks && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
            pacedOf(*d).Drain();
            // Asks only for the rest of the current block: with 7 bytes in hand, 3 more. Reading
            // across a block's end would give two blocks the same arrival time.
            got += readPeer(m_peer, 5 - got.size() % 5, 2);
            while (got.size() >= 5 * (arrived.size() + 1))
                arrived.push_back(std::chrono::steady_clock::now());
        }
        // Must stop the test when blocks are missing, because the next lines index arrived beyond
        // the first block.
        ASSERT_EQ(int(arrived.size()), row.blocks) << hexOf(got);
        const auto after =
            std::chrono::duration_cast<std::chrono::milliseconds>(arrived[row.gapAfter + 1] - start);
        EXPECT_GE(after.count(), row.minimumMs) << hexOf(got);
        d.reset();
        sent();
    }
}

namespace {
// Hamlib's FT-817 backend on the far end of a pty: the test plays the radio, answering its
// EEPROM and status reads and acknowledging every other command with the 0 byte the
// backend reads after it (unacknowledged, the backend waits out its 3 s time-out), and
// keeps every block the backend wrote.
class Ft817ForHamlib {
public:
    // If the path cannot be opened no thread is started, which is why the joins below ask joinable
    // first.
    explicit Ft817ForHamlib(const std::string& path) : m_fd(openPeer(path))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~Ft817ForHamlib()
    {
        // The thread is stopped and joined before the descriptor is closed, since Run still polls
        // and reads it until then.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    std::vector<std::string> Blocks()
    {
        // Ends the radio's part before copying, so the list needs no lock. After this call nothing
        // is answered any more; call it when rigctl has finished.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_blocks;
    }

private:
    void Run()
    {
        std::string pending;
        while (!m_stop) {
            // The 10 ms limit lets the loop look at m_stop even when the line is silent; a
            // blocking read would hang the join.
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char chunk[64];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                continue;
            pending.append(chunk, size_t(n));
            // A read can bring part of a block or several at once, so bytes gather in pending and
            // are taken off five at a time. The last byte of a block is its opcode.
            while (pending.size() >= 5) {
                const std::string block = pending.substr(0, 5);
                pending.erase(0, 5);
                m_blocks.push_back(block);
                std::string reply;
                switch (uint8_t(block[4])) {
                case 0xBB: // EEPROM read
                    reply = std::string(2, '\0');
                    break;
                case 0x03: // frequency and mode
                    reply = bytesOf("01 40 25 00 01");
                    break;
                case 0xE7: // receive status
                case 0xF7: // transmit status
                default:   // a command's acknowledgement
                    reply = std::string(1, '\0');
                    break;
                }
                if (!reply.empty())
                    (void)!::write(m_fd, reply.data(), reply.size());
            }
        }
    }
    int m_fd;
    // Written by the test's thread and read by Run's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::vector<std::string> m_blocks;
    // Declared last, so the members that Run uses exist before it.
    std::thread m_thread;
};
} // namespace

TEST_F(YaesuBinary, Ft817BlocksMatchHamlibsFt817Backend)
{
    // A missing tool skips the test and does not fail it, so the suite also runs on machines
    // without Hamlib.
    if (std::system("command -v rigctl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
    struct Case {
        const char* args;
        uint8_t opcode;
        std::function<void(CRadioGeneric&)> ours;
    };
    // rigctl takes Hz and the driver 100 Hz, so 14025000 and 140250 are the same frequency. The
    // second case fills the leading digits: 144300000 Hz is 14 43 00 00 in BCD.
    const Case cases[] = {
        {"F 14025000", 0x01, [](CRadioGeneric& d) { d.SetFrequency(140250); }},
        {"F 144300000", 0x01, [](CRadioGeneric& d) { d.SetFrequency(1443000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string hamlib;
        {
            PtyPair pty(m_extra);
            ASSERT_TRUE(pty.ok());
            // Declared after the pty pair and so destroyed before it: the thread has ended by the
            // time the pair goes.
            Ft817ForHamlib rig(pty.b);
            // The 30 s limit keeps a stuck rigctl from hanging the suite, and its output goes to a
            // file that is shown if it fails.
            const std::string command = "timeout 30 rigctl -m 1020 -s 9600 -r " + pty.a + " " + c.args + " >" +
                                        m_extra.file("rigctl.txt") + " 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << readFile(m_extra.file("rigctl.txt"));
            // rigctl also writes blocks for its own reads, so only those with the wanted opcode
            // count. If there are several, the last one is kept.
            for (const std::string& block : rig.Blocks())
                if (uint8_t(block[4]) == c.opcode)
                    hamlib = block;
        }
        // Also catches the case in which no block had the opcode: hamlib is then still empty, and
        // comparing with it would prove nothing.
        ASSERT_EQ(hamlib.size(), 5u);
        auto d = model(20817);
        c.ours(*d);
        // Ours is followed by the mode block; the frequency block is Hamlib's.
        EXPECT_EQ(hexOf(sentBlocks(*d, hamlib).substr(0, 5)), hexOf(hamlib));
        d.reset();
        sent();
    }
}
