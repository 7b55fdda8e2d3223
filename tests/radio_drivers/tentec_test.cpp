// The Ten-Tec drivers over a real pseudo-terminal: the Orion's command lines with their
// 10 ms spacing and filter holds, its reply lines and poll schedule; the Jupiter and
// Omni VII's binary commands, their write gaps and status records; and the radio manager
// making every Ten-Tec and older Yaesu model.
#include "binary_cat_harness.h"

#include "log/file/log_accessors.h"
#include "radio/drivers/tentec/radio_tentec.h"
#include "radio/drivers/yaesu_binary/radio_yaesu.h"
#include "radio/frequency_offsets.h"
#include "radio/radio_manager.h"

#include <functional>
#include <typeinfo>

using namespace qxtest;

namespace {

// The Orion's sender, run alone so that the poll's queries do not mix in.
struct OrionPeek : CRadioTentecGeneric {
    static void (CRadioTentecGeneric::*sender())() { return &OrionPeek::RunSender; }
};
void runSender(CRadioGeneric& d) { (dynamic_cast<CRadioTentecGeneric&>(d).*OrionPeek::sender())(); }

struct CivPeek : CRadioTentecOmni6 {
    static int CRadioCivDriver::*address() { return &CivPeek::m_civAddress; }
};

class Tentec : public TextCatTest {
public:
    void offsetOn20m()
    {
        QxApp().WriteSettingStringByName("FrequencyOffset", "R0B5", "10");
        FREQOFFSET_setEnabled(1);
    }
    std::unique_ptr<CRadioGeneric> model(int id) { return openModel(id); }
    // The Orion's lines, its sender run meanwhile (filter holds take up to 500 ms each).
    std::string lines(CRadioGeneric& d, const std::string& expected)
    {
        return sent(expected, [&] { runSender(d); }, 4000);
    }
    void rigAnswers(CRadioGeneric& d, const std::string& text) { answer(d, text); }
    std::string jupiterRecord(char letter, uint32_t hz)
    {
        std::string r(1, letter);
        for (int i = 3; i >= 0; --i)
            r += char((hz >> (8 * i)) & 0xFF);
        return r + "\r";
    }

protected:
    void TearDown() override
    {
        FREQOFFSET_setEnabled(0);
        QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "0");
        TextCatTest::TearDown();
    }
};

struct LineRow {
    const char* name;
    std::function<void(Tentec&)> settings;
    std::function<void(CRadioGeneric&)> setup;
    std::function<void(CRadioGeneric&)> op;
    const char* expected;
};

} // namespace

TEST_F(Tentec, OrionWritesItsCommandLines)
{
    const auto on20m = [](CRadioGeneric& d) { d.SetFrequency(140250); };
    const std::vector<LineRow> rows = {
        {"frequency on 20 m: USB", nullptr, nullptr, on20m, "?RMF\r*AF14025000\r*RMM0\r"},
        {"frequency on 40 m in CW", nullptr, [](CRadioGeneric& d) { d.SetMode(0, 5); },
         [](CRadioGeneric& d) { d.SetFrequency(70250); }, "?RMF\r*AF7025000\r*RMM2\r"},
        {"frequency offset", [](Tentec& t) { t.offsetOn20m(); }, nullptr, on20m, "?RMF\r*AF14024000\r*RMM0\r"},
        {"modes", nullptr, nullptr,
         [](CRadioGeneric& d) {
             for (int mode : {2, 3, 4, 5, 6, 7, 8})
                 d.SetMode(mode, 5);
             d.SetMode(1, 3);
         },
         "*RMM6\r*RMM5\r*RMM6\r*RMM6\r*RMM0\r*RMM0\r*RMM1\r"},
        {"CW reverse", [](Tentec&) { QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "1"); }, nullptr,
         [](CRadioGeneric& d) { d.SetMode(0, 5); }, "*RMM3\r"},
        {"VFO select", nullptr, nullptr,
         [](CRadioGeneric& d) {
             d.SelectVfo(1);
             d.SelectVfo(1);
             d.SelectVfo(0);
             EXPECT_FALSE(d.IsSplit());
         },
         "*KVBAB\r*KVABA\r"},
        {"split on and off", nullptr, on20m,
         [](CRadioGeneric& d) {
             d.SetSplit(140300);
             EXPECT_TRUE(d.IsSplit());
             d.SetSplit(0);
             EXPECT_FALSE(d.IsSplit());
         },
         "?RMF\r*AF14025000\r?RSF\r*BF14030000\r*KVABB\r*KVABA\r"},
        {"frequency and split", nullptr, nullptr,
         [](CRadioGeneric& d) { d.SetFrequencyAndSplit(140250, 140300, 1); },
         "?RMF\r*AF14025000\r?RSF\r*BF14030000\r*KVABB\r"},
        {"other VFO with its mode", nullptr, nullptr,
         [](CRadioGeneric& d) { EXPECT_EQ(d.SetOtherVfoFrequency(140300, 0), 1); }, "?RSF\r*BF14030000\r*RSM2\r"},
        {"band memory recall", [](Tentec&) { QxApp().WriteSettingStringByName("RADIO1", "B5M0", "140100 140200"); },
         nullptr, [](CRadioGeneric& d) { d.RecallBandMemory(5, 0); }, "?RMF\r*AF14010000\r*RMM0\r*RMM2\r"},
        {"raw bytes: the given length", nullptr, nullptr,
         [](CRadioGeneric& d) {
             d.SendRaw("?KV\rjunk", 4);
             d.SendRaw("?AF\r", -1);
         },
         "?KV\r?AF\r"},
    };
    for (const LineRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.settings)
            row.settings(*this);
        auto d = model(3000);
        ASSERT_TRUE(d);
        if (row.setup) {
            row.setup(*d);
            // Its lines go out, and a filter hold of theirs runs out.
            for (int i = 0; i < 60; ++i) {
                runSender(*d);
                m_got += readPeer(m_peer, 4096, 10);
            }
            m_got.clear();
        }
        row.op(*d);
        EXPECT_EQ(lines(*d, row.expected), row.expected);
        d.reset();
        sent();
        FREQOFFSET_setEnabled(0);
        QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "0");
    }
}

TEST_F(Tentec, OrionHoldsBehindAFilterReadUntilItsReplyOr500Ms)
{
    using Clock = std::chrono::steady_clock;
    auto d = model(3004);
    ASSERT_EQ(d->GetModel(), 3004);
    // No reply: the mode line waits 500 ms behind the filter read.
    auto start = Clock::now();
    d->SetFrequency(140250);
    EXPECT_EQ(lines(*d, "?RMF\r*AF14025000\r"), "?RMF\r*AF14025000\r");
    std::string got;
    while (got.size() < 6 && Clock::now() - start < std::chrono::seconds(2)) {
        runSender(*d);
        got += readPeer(m_peer, 6 - got.size(), 2);
    }
    EXPECT_EQ(got, "*RMM0\r");
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 495);

    // A reply: the mode line goes out at once, and the filter value is written back behind it.
    start = Clock::now();
    d->SetFrequency(140300);
    EXPECT_EQ(sent("?RMF\r*AF14030000\r", [&] { runSender(*d); }), "?RMF\r*AF14030000\r");
    answer(*d, "@RMF2400\r");
    for (int i = 0; i < 3; ++i)
        d->Poll();
    EXPECT_EQ(lines(*d, "*RMM0\r*RMF2400\r"), "*RMM0\r*RMF2400\r");
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 400);
}

// The poll empties its receive buffer now and then to drop noise; a reply line that had
// already arrived whole is not noise, and a filter reply lost there never has its value
// written back.
TEST_F(Tentec, OrionReadsEveryWholeReplyBeforeItsPollEmptiesTheBuffer)
{
    auto d = model(3000);
    d->SetFrequency(140300);
    EXPECT_EQ(sent("?RMF\r*AF14030000\r", [&] { runSender(*d); }), "?RMF\r*AF14030000\r");
    // The KV reply brings the next emptying three passes near, with two lines still
    // waiting ahead of the filter reply: one line is read per pass.
    answer(*d, "@KVABA\r@AF14030000\r@BF14030000\r@RMF2400\r");
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.find("*RMF2400\r") == std::string::npos && std::chrono::steady_clock::now() < end) {
        d->Poll();
        got += sentUpToNow(*d);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_NE(got.find("*RMM0\r*RMF2400\r"), std::string::npos) << got;
}

TEST_F(Tentec, OrionLinesLeaveAtLeast10MsApart)
{
    using Clock = std::chrono::steady_clock;
    auto d = model(3000);
    const auto start = Clock::now();
    for (int mode : {0, 1, 3})
        d->SetMode(mode, 5);
    std::vector<Clock::time_point> arrived;
    std::string got;
    while (arrived.size() < 3 && Clock::now() - start < std::chrono::seconds(2)) {
        runSender(*d);
        const std::string chunk = readPeer(m_peer, 6, 1);
        got += chunk;
        while (got.size() >= 6 * (arrived.size() + 1))
            arrived.push_back(Clock::now());
    }
    ASSERT_EQ(arrived.size(), 3u) << got;
    EXPECT_EQ(got, "*RMM2\r*RMM0\r*RMM5\r");
    // Measured from the commands: bytes may reach the far end late under load, never before
    // they were written.
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(arrived[i] - start).count(), i * 10000);
}

TEST_F(Tentec, OrionRepliesSetVfosModesAndSplit)
{
    auto d = model(3000);
    platform::takePostedMessages();
    for (const char* line : {"@AF14025000\r", "@BF14030000\r", "@RMM3\r", "@RSM6\r", "@KVAB\r", "@KVABBX\r",
                             "@XYZ\r", "@AF12x4\r", "@KVABB\r"}) {
        answer(*d, line);
        d->Poll();
    }
    EXPECT_EQ(d->GetVfoFrequency(0), 140250u);
    EXPECT_EQ(d->GetVfoFrequency(1), 140300u);
    EXPECT_EQ(d->GetFrequencyHz(0), 14025000u);
    EXPECT_EQ(d->GetCwReverse(), 1);
    EXPECT_EQ(d->GetVfo(), 1);
    EXPECT_TRUE(d->IsSplit());
    EXPECT_EQ(d->GetRxFrequency(), 140250u);
    EXPECT_EQ(d->GetTxFrequency(), 140300u);
    // One report, of the KV reply: VFO B, in the sub receiver's mode (FSK is reported as PSK).
    const auto messages = frequencyMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 140300u);
    EXPECT_EQ(int(messages[0].lParam), 4);
    // A new mode line for VFO B follows the sub receiver's digit.
    d->SetMode(1, 5);
    EXPECT_EQ(lines(*d, "*RMM0\r"), "*RMM0\r");
}

TEST_F(Tentec, OrionQueriesOnThe21stPassThenEvery121UntilAKvReply)
{
    auto d = model(3000);
    // The pass at which each "?AF" query is written, with the rest of the queries after it.
    std::vector<int> queries;
    std::string got;
    int pass = 0;
    auto run = [&](int until) {
        while (pass < until) {
            ++pass;
            // Passes 20 ms apart at least: the queries after "?AF" leave 10 ms apart by the
            // clock, all five within the passes run here.
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            d->Poll();
            // Each query counted in the pass that wrote it, however late the relay hands it over.
            got += sentUpToNow(*d);
            std::this_thread::sleep_until(next);
            for (size_t at; (at = got.find("?AF\r")) != std::string::npos; got.erase(0, at + 4))
                queries.push_back(pass);
        }
    };
    run(150);
    EXPECT_EQ(queries, (std::vector<int>{21, 142}));
    EXPECT_NE(got.find("?BF\r?RMM\r?RSM\r?KV\r"), std::string::npos) << got;
    answer(*d, "@KVABA\r");
    got.clear();
    queries.clear();
    const int replyPass = pass + 1;
    run(pass + 6);
    EXPECT_EQ(queries, std::vector<int>{replyPass + 3});
}

TEST_F(Tentec, JupiterAndOmni7WriteFourByteFrequencies)
{
    struct Row {
        const char* name;
        int model;
        std::function<void(Tentec&, CRadioGeneric&)> setup;
        std::function<void(CRadioGeneric&)> op;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"Jupiter frequency on 40 m", 3002, nullptr, [](CRadioGeneric& d) { d.SetFrequency(70150); },
         "2A 41 00 6B 0A 58 0D 2A 4D 32 32 0D"},
        {"frequency beyond 32 bits is not written", 3002, nullptr,
         [](CRadioGeneric& d) { d.SetFrequency(30000000); }, ""},
        {"Jupiter CW with VFO B in USB on 20 m", 3002,
         [](Tentec& t, CRadioGeneric& d) {
             d.Poll(); // the first pass asks (and empties the buffer)
             t.rigAnswers(d, t.jupiterRecord('A', 7015000) + t.jupiterRecord('B', 14025000) + "M11\r");
             d.Poll();
         },
         [](CRadioGeneric& d) { d.SetMode(0, 3); }, "2A 4D 33 31 0D"},
        {"Omni VII split on and off", 3003, nullptr,
         [](CRadioGeneric& d) {
             d.SetSplit(140300);
             EXPECT_TRUE(d.IsSplit());
             d.SetSplit(0);
             EXPECT_FALSE(d.IsSplit());
         },
         "2A 42 00 D6 14 B0 0D 2A 4D 31 32 0D 2A 4E 01 0D 2A 4E 00 0D"},
        {"Jupiter split: nothing written", 3002, nullptr, [](CRadioGeneric& d) { d.SetSplit(140300); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto d = model(row.model);
        if (row.setup) {
            row.setup(*this, *d);
            sent("", [&] { d->Poll(); });
        }
        row.op(*d);
        const std::string expected = bytesOf(row.expected);
        // The writes leave from the poll, 20 ms apart; the first pass's queries come first.
        std::string got = sent(expected + "?A\r?B\r?M\r", [&] { d->Poll(); }, 500);
        for (const char* query : {"?A\r", "?B\r", "?M\r", "?N\r"})
            for (size_t at; (at = got.find(query)) != std::string::npos;)
                got.erase(at, 3);
        EXPECT_EQ(hexOf(got.substr(0, expected.size())), row.expected);
        d.reset();
        sent();
    }
}

TEST_F(Tentec, JupiterWritesKeepTheirGaps)
{
    using Clock = std::chrono::steady_clock;
    auto d = model(3002);
    const auto start = Clock::now();
    d->SetFrequency(140250);
    std::vector<Clock::time_point> arrived;
    std::string got;
    // "*A" block (7), "*M" block (5).
    while (got.size() < 12 && Clock::now() - start < std::chrono::seconds(2)) {
        got += readPeer(m_peer, 12 - got.size(), 1);
        if (got.size() >= 7 && arrived.empty())
            arrived.push_back(Clock::now());
        if (got.size() >= 12 && arrived.size() == 1)
            arrived.push_back(Clock::now());
        d->Poll();
    }
    ASSERT_EQ(arrived.size(), 2u) << hexOf(got);
    // Measured from the command: bytes may reach the far end late, never before they were written.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(arrived[1] - start).count(), 20000);
}

TEST_F(Tentec, JupiterAndOmni7RecordsReportVfosAndSplit)
{
    // Jupiter: both VFOs reported once; a record that is missing leaves its VFO alone.
    auto jupiter = model(3002);
    jupiter->Poll();
    sent("?A\r?B\r?M\r", [&] { jupiter->Poll(); });
    platform::takePostedMessages();
    const std::string answerText = jupiterRecord('A', 7015000) + jupiterRecord('B', 14025000) + "M31\r";
    answer(*jupiter, answerText.substr(0, 15));
    jupiter->Poll();
    EXPECT_EQ(jupiter->GetVfoFrequency(0), 0u) << "15 bytes are not enough";
    answer(*jupiter, answerText.substr(15));
    jupiter->Poll();
    EXPECT_EQ(jupiter->GetVfoFrequency(0), 70150u);
    EXPECT_EQ(jupiter->GetVfoMode(0), 0);
    EXPECT_EQ(jupiter->GetVfoFrequency(1), 140250u);
    EXPECT_EQ(jupiter->GetVfoMode(1), 1);
    EXPECT_EQ(jupiter->GetFrequencyHz(0), 7015000u);
    const auto messages = frequencyMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].wParam, 70150u);
    EXPECT_EQ(messages[1].wParam, 0u); // VFO B is not current
    jupiter.reset();
    sent();

    // Omni VII: the N record sets split; a malformed VFO B record is not reported.
    auto omni = model(3003);
    omni->Poll();
    sent("?A\r?B\r?M\r?N\r", [&] { omni->Poll(); });
    answer(*omni, jupiterRecord('A', 7015000) + jupiterRecord('B', 14025000) + "M51\r" + std::string("N\x01\r", 3));
    omni->Poll();
    EXPECT_EQ(omni->GetVfoMode(0), 0); // 5 is CW on the Omni VII
    EXPECT_TRUE(omni->IsSplit());
    EXPECT_EQ(omni->GetRxFrequency(), 70150u);
    EXPECT_EQ(omni->GetTxFrequency(), 140250u);
    platform::takePostedMessages();
    for (int i = 0; i < 20; ++i)
        omni->Poll();
    sent("?A\r?B\r?M\r?N\r", [&] { omni->Poll(); });
    answer(*omni, jupiterRecord('A', 7020000) + jupiterRecord('X', 0) + "M33\r" + std::string("N\0\r", 3));
    omni->Poll();
    EXPECT_EQ(omni->GetVfoFrequency(0), 70200u);
    EXPECT_EQ(omni->GetVfoFrequency(1), 140250u);
    EXPECT_FALSE(omni->IsSplit());
    const auto omniMessages = frequencyMessages();
    ASSERT_EQ(omniMessages.size(), 1u);
    EXPECT_EQ(omniMessages[0].wParam, 70200u);
}

TEST_F(Tentec, ManagerMakesEveryTenTecAndOlderYaesuModel)
{
    struct Made {
        int model;
        const std::type_info& type;
    };
    const Made made[] = {
        {3000, typeid(CRadioTentecOrion)},     {3004, typeid(CRadioTentecOrionII)},
        {3002, typeid(CRadioTentecJupiter)},   {3003, typeid(CRadioTentecOmni7)},
        {3001, typeid(CRadioTentecOmni6)},     {2010, typeid(CRadioFt100)},
        {207572, typeid(CRadioFt757GxII)},     {20817, typeid(CRadioFt817)},
        {20847, typeid(CRadioFt847)},          {20857, typeid(CRadioFt857)},
        {20897, typeid(CRadioFt897)},          {2090, typeid(CRadioFt900)},
        {2092, typeid(CRadioFt920)},           {2099, typeid(CRadioFt990)},
        {2100, typeid(CRadioFt1000)},          {2110, typeid(CRadioFt1000mp)},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.model);
        ASSERT_EQ(RADIO_create(0, m.model), 1);
        CRadioGeneric* driver = RADIO_getDriver(0);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(typeid(*driver), m.type);
        EXPECT_EQ(driver->GetModel(), m.model);
    }
    ASSERT_EQ(RADIO_create(0, 3001), 1);
    auto* omni6 = dynamic_cast<CRadioTentecOmni6*>(RADIO_getDriver(0));
    ASSERT_NE(omni6, nullptr);
    EXPECT_EQ(static_cast<CRadioCivDriver&>(*omni6).*CivPeek::address(), 0x04);
    RADIO_closeAll();
}
