// The text CAT drivers over a real pseudo-terminal: the exact command texts of every
// operation, the request rhythm counted in poll passes, and what the answers do to the
// radio's state and the frequency message.
#include "text_cat_harness.h"

#include "log/file/log_accessors.h"
#include "radio/drivers/flex/radio_flex6000.h"
#include "radio/drivers/kenwood/radio_kenwood.h"
#include "radio/drivers/none/radio_none.h"
#include "radio/drivers/yaesu/radio_new_yaesu.h"
#include "radio/frequency_offsets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <typeinfo>

using namespace qxtest;

namespace {

// Fixture for the tests below. It adds a frequency offset a test can turn on and puts the settings
// that outlive a driver back in TearDown, so one test's entry mode or offset does not change the
// command texts another expects.
class TextCat : public TextCatTest {
public:
    // A 1 kHz offset on 20 m: the rig runs 1 kHz below the log.
    void offsetOn20m()
    {
        // The value is in steps of 100 Hz, like the drivers' frequencies: 10 is 1 kHz, so an order
        // for 140250 goes out as 140240, written 14024000 Hz. Writing the value is not enough; the
        // offset also has to be enabled.
        QxApp().WriteSettingStringByName("FrequencyOffset", "R0B5", "10");
        FREQOFFSET_setEnabled(1);
    }

protected:
    void TearDown() override
    {
        // The entry mode and the offset switch are set through free functions and belong to no
        // driver, so closing the port does not reset them.
        LOG_setCurrentModeId(0);
        FREQOFFSET_setEnabled(0);
        TextCatTest::TearDown();
    }
    // The frequencies, in units of 100 Hz, of the messages posted since the messages were last
    // taken, in the order they came. Taking them empties the list, so a test that wants just its
    // own step's messages calls frequencyMessages() first and ignores the result.
    std::vector<uint64_t> messageFrequencies()
    {
        std::vector<uint64_t> found;
        for (const auto& m : frequencyMessages())
            found.push_back(uint64_t(m.wParam));
        return found;
    }
};

// One operation with the text each family must write for it. A row gets a freshly opened driver,
// so it starts on VFO A with no split, and what must come before `op` goes into `settings` or
// `setup`.
struct CommandRow {
    const char* name;
    int entryMode; // the entry line's mode (the Kenwood-style frequency commands send it)
    std::function<void(TextCat&)> settings; // before the driver opens
    std::function<void(CRadioGeneric&)> setup; // its commands are read and not compared
    // The order under test. What it makes the driver write is compared byte for byte, so the order
    // of the commands counts too.
    std::function<void(CRadioGeneric&)> op;
    std::string plain; // Kenwood, K2, SDR-1000
    // Null and "" differ: null means the same text as `plain`, while "" means the K3 and K4 must
    // write nothing, as when VFO B is chosen.
    const char* k3; // K3 and K4 where they differ, else null
    std::string flex;
};

const std::vector<CommandRow>& commandRows()
{
    // Frequencies are given in 100 Hz and written in Hz with eleven digits: 140250 becomes
    // 14025000 and goes out as FA00014025000. The K3 and K4 refuse VFO B, so a setup that selects
    // it leaves them on VFO A; that is why their split row writes FB and FT1 where the others
    // write FA and FT0.
    static const std::vector<CommandRow> rows = {
        {"SSB on 20 m", 1, nullptr, nullptr, [](CRadioGeneric& d) { d.SetFrequency(140250); },
         "FA00014025000;MD2;", nullptr, "ZZFA00014025000;ZZMD01;"},
        {"CW on 20 m", 0, nullptr, nullptr, [](CRadioGeneric& d) { d.SetFrequency(140250); },
         "FA00014025000;MD3;", nullptr, "ZZFA00014025000;ZZMD04;"},
        {"CW reverse", 0, [](TextCat&) { QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "1"); }, nullptr,
         [](CRadioGeneric& d) { d.SetFrequency(140250); }, "FA00014025000;MD7;", nullptr, "ZZFA00014025000;ZZMD03;"},
        {"SSB on 40 m is LSB", 1, nullptr, nullptr, [](CRadioGeneric& d) { d.SetFrequency(70500); },
         "FA00007050000;MD1;", nullptr, "ZZFA00007050000;ZZMD00;"},
        {"SSB on 60 m is USB", 1, nullptr, nullptr, [](CRadioGeneric& d) { d.SetFrequency(53570); },
         "FA00005357000;MD2;", nullptr, "ZZFA00005357000;ZZMD01;"},
        {"SSB outside every band is LSB", 1, nullptr, nullptr, [](CRadioGeneric& d) { d.SetFrequency(1234); },
         "FA00000123400;MD1;", nullptr, "ZZFA00000123400;ZZMD00;"},
        {"frequency offset", 0, [](TextCat& t) { t.offsetOn20m(); }, nullptr,
         [](CRadioGeneric& d) { d.SetFrequency(140250); }, "FA00014024000;MD3;", nullptr, "ZZFA00014024000;ZZMD04;"},
        {"modes", 0, nullptr, nullptr,
         [](CRadioGeneric& d) {
             // Kenwood turns these into MD6, MD4, MD3, MD3, MD2 and MD2 in turn. The Flex has its
             // own numbers and sends ZZMD07 for 4 to 7, so the two columns do not map one to one.
             for (int mode : {2, 3, 4, 5, 6, 7})
                 d.SetMode(mode, 5);
             // The second argument picks the sideband: mode 1 with 2 here gives LSB (MD1), whereas
             // with 5 it gives USB (MD2).
             d.SetMode(1, 2);
         },
         "MD6;MD4;MD3;MD3;MD2;MD2;MD1;", nullptr, "ZZMD30;ZZMD05;ZZMD07;ZZMD07;ZZMD07;ZZMD07;ZZMD00;"},
        {"split on and off", 0, nullptr, nullptr,
         [](CRadioGeneric& d) {
             // A nonzero argument is the transmit frequency and turns split on, and 0 turns it
             // off. The other VFO gets its frequency before FT1, so the rig is not put into split
             // with an old frequency there.
             d.SetSplit(140300);
             d.SetSplit(0);
         },
         "FB00014030000;FT1;FT0;", nullptr, "ZZFB00014030000;FT1;FT0;"},
        {"split on from VFO B", 0, nullptr, [](CRadioGeneric& d) { d.SelectVfo(1); },
         [](CRadioGeneric& d) { d.SetSplit(140300); }, "FA00014030000;FT0;", "FB00014030000;FT1;",
         "ZZFA00014030000;FT0;"},
        {"VFO B chosen", 0, nullptr, nullptr, [](CRadioGeneric& d) { d.SelectVfo(1); }, "FR1;FT1;", "",
         "FR1;FT1;"},
        {"current VFO chosen again", 0, nullptr, nullptr, [](CRadioGeneric& d) { d.SelectVfo(0); }, "", "", ""},
        {"VFO A chosen from B", 0, nullptr, [](CRadioGeneric& d) { d.SelectVfo(-1); },
         [](CRadioGeneric& d) { d.SelectVfo(0); }, "FR0;FT0;", "", "FR0;FT0;"},
        {"other VFO", 0, nullptr, nullptr, [](CRadioGeneric& d) { EXPECT_EQ(d.SetOtherVfoFrequency(140300, 0), 1); },
         "FB00014030000;", "FB00014030000;MD$3;", "ZZFB00014030000;"},
        {"RIT", 0, nullptr, nullptr,
         [](CRadioGeneric& d) {
             // RIT moves by one command a step: 3 writes RU three times, -2 writes RD twice and 0
             // writes nothing.
             d.ClearRit();
             d.RitUpDown(3);
             d.RitUpDown(-2);
             d.RitUpDown(0);
         },
         "RC;RU;RU;RU;RD;RD;", nullptr, "ZZRC;ZZRU;ZZRU;ZZRU;ZZRD;ZZRD;"},
        {"frequency steps", 0, nullptr, [](CRadioGeneric& d) { d.SetFrequency(140250); },
         [](CRadioGeneric& d) {
             d.MoveFrequency(-50); // -50 / 100 is 0
             // The division truncates towards zero: -150 / 100 is -1, so 140250 becomes 140249
             // (14024900 Hz), and 250 / 100 is 2, which gives 140251. The step of 0 still writes
             // the unchanged frequency, and no step writes a mode.
             d.MoveFrequency(-150);
             d.MoveFrequency(250);
         },
         "FA00014025000;FA00014024900;FA00014025100;", nullptr,
         "ZZFA00014025000;ZZFA00014024900;ZZFA00014025100;"},
        {"band memory recall", 0,
         [](TextCat&) { QxApp().WriteSettingStringByName("RADIO1", "B5M0", "140100 140200"); }, nullptr,
         [](CRadioGeneric& d) { d.RecallBandMemory(5, 0); }, "FR0;FT0;FA00014010000;FB00014020000;MD3;", nullptr,
         "FR0;FT0;ZZFA00014010000;ZZFB00014020000;ZZMD04;"},
        {"band memory recall with offset", 0,
         [](TextCat& t) {
             // The offset applies to both stored frequencies: 142000 goes out as 141990 and 142100
             // as 142090. The mode is not the entry line's, which is 0 in both recall rows: 142000
             // yields MD2 where 140100 yields MD3.
             QxApp().WriteSettingStringByName("RADIO1", "B5M1", "142000 142100");
             t.offsetOn20m();
         },
         nullptr, [](CRadioGeneric& d) { d.RecallBandMemory(5, 1); },
         "FR0;FT0;FA00014199000;FB00014209000;MD2;", nullptr, "FR0;FT0;ZZFA00014199000;ZZFB00014209000;ZZMD01;"},
    };
    return rows;
}

} // namespace

namespace {
// A model to run the command rows on. `model` is the id given to the factory, and `opened` is what
// the driver asks by itself on opening, which has to be read before a row's own text can be
// compared.
struct Family {
    const char* name;
    int model;
    const char* opened;
    // Set for the K3 and K4, whose commands leave from Poll: text has to be collected with
    // `paced`, as a plain `sent` runs no poll passes. It also selects the `k3` column.
    bool k3;
    bool flex;
};
// One family a test, so that the six run side by side.
class TextCatFamily : public TextCat, public ::testing::WithParamInterface<Family> {};
} // namespace

namespace {

// The text up to its last ";" without the whole commands `drop`, then the rest as it is.
std::string withoutCommands(const std::string& text, std::initializer_list<const char*> drop)
{
    // With "IF;" to drop, "IF;FA00014025000;IF" becomes "FA00014025000;IF". The unfinished tail is
    // kept so that stray bytes still make a comparison fail.
    std::string out;
    size_t start = 0;
    // Text without a ";" skips the loop and comes back unchanged. When the text ends in ";",
    // `start` equals its size, for which substr gives an empty string.
    for (size_t end = text.find(';'); end != std::string::npos; start = end + 1, end = text.find(';', start)) {
        const std::string command = text.substr(start, end + 1 - start);
        // The whole command is compared with its ";", so dropping the question "FB;" leaves an
        // order such as "FB00014030000;" in place.
        if (std::find(drop.begin(), drop.end(), command) == drop.end())
            out += command;
    }
    return out + text.substr(start);
}

} // namespace

// Each row sets the shared settings, opens a new driver, takes the opening questions, runs the
// setup and throws away its text, then runs the operation and compares. The drivers follow one
// another on the same terminal pair, so a row must leave nothing unread.
TEST_P(TextCatFamily, KenwoodFamilyAndFlexWriteTheCommandTexts)
{
    const Family& family = GetParam();
    // The K3 and K4 send each command from a poll pass, at least kCommandGap after the one
    // before, and their poll asks IF; (and, every 50 passes, FB;) of its own. A pass here
    // waits out the gap and then takes all it wrote, so the passes are counted by the
    // commands, not by how fast the terminal relays them on a loaded machine; and the poll's
    // requests, which fall among the commands wherever the count since opening lands, are
    // left out of what a row compares (no row's commands hold one).
    auto paced = [&](CRadioGeneric& driver, const std::string& expected, std::initializer_list<const char*> requests,
                     int passes = 0) {
        std::string got;
        // The limit only ends the wait for missing text. The comparison afterwards then fails and
        // shows what did arrive.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto pass = [&] {
            // Sleeping first guarantees that the gap since the last command is over, so the poll
            // that follows may send the next one.
            std::this_thread::sleep_for(CRadioElecraftK3::kCommandGap);
            driver.Poll();
            got += sentUpToNow(driver);
        };
        // A fixed number of passes serves a setup whose text is not known: with `expected` empty
        // the loop below would end at once and leave the setup's commands waiting to mix with the
        // row's.
        for (int i = 0; i < passes; ++i)
            pass();
        // The poll's own requests are taken out before measuring; otherwise a stray "IF;" would
        // count towards the length and end the wait too early.
        while (withoutCommands(got, requests).size() < expected.size() && std::chrono::steady_clock::now() < end)
            pass();
        // An extra command would need a pass of its own to leave, so three more are run to bring
        // it to light. For a row that expects "" these are the only passes.
        for (int round = 0; round < 3; ++round)
            pass();
        return withoutCommands(got, requests);
    };
    for (const CommandRow& row : commandRows()) {
        SCOPED_TRACE(std::to_string(family.model) + ": " + row.name);
        // The offset and the CW reverse setting outlive a driver, so both go back to off before
        // the row's own settings. Without this the rows after "CW reverse" would expect MD3 and
        // get MD7.
        FREQOFFSET_setEnabled(0);
        QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "0");
        if (row.settings)
            row.settings(*this);
        // Set before the operation, because SetFrequency on these drivers takes the mode it sends
        // from the entry line.
        LOG_setCurrentModeId(row.entryMode);
        auto driver = openModel(family.model);
        ASSERT_NE(driver, nullptr);
        // Opening asks FA;FB; itself: only the poll's IF; can fall among them.
        EXPECT_EQ(family.k3 ? paced(*driver, family.opened, {"IF;"}) : sent(family.opened), family.opened);
        if (row.setup) {
            row.setup(*driver);
            // Neither branch checks the setup's text. "x" counts only for its length: `sent` waits
            // up to 600 ms for a first byte and then collects what follows.
            if (family.k3)
                paced(*driver, "", {}, 60);
            else
                sent("x", [] {}, 600);
        }
        row.op(*driver);
        // The Flex has its own column. For the K3 and K4 the test is on the pointer, so an empty
        // `k3` is still chosen and means silence; null falls back to `plain`.
        const std::string expected = family.flex ? row.flex : family.k3 && row.k3 ? row.k3 : row.plain;
        EXPECT_EQ(family.k3 ? paced(*driver, expected, {"IF;", "FB;"}) : sent(expected), expected);
        // The driver is closed before the last read, so nothing it wrote while closing is taken
        // for the next driver's opening text.
        driver.reset();
        sent();
    }
}

// The last argument names each test after its model, so a failure or a filter shows "ElecraftK3"
// and not an index.
INSTANTIATE_TEST_SUITE_P(Models, TextCatFamily,
                         ::testing::Values(Family{"Kenwood", 1, "FA;FB;", false, false},
                                           Family{"ElecraftK2", 5000, "FA;FB;", false, false},
                                           Family{"FlexSdr1000", 4000, "FA;FB;", false, false},
                                           Family{"ElecraftK3", 5001, "FA;FB;", true, false},
                                           Family{"ElecraftK4", 5002, "FA;FB;", true, false},
                                           Family{"Flex6000", 4001, "ZZFA;ZZFB;", false, true}),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

TEST_F(TextCat, ElecraftK3SendsEachCommandAloneAfterItsGap)
{
    auto k3 = openModel(5001);
    // The driver writes from its poll, so each wait for text has to run passes as well. Without
    // this pump the opening questions would not come out.
    auto pump = [&] { k3->Poll(); };
    EXPECT_EQ(sent("FA;FB;", pump), "FA;FB;");
    // Lets the gap after the opening "FB;" run out, so that the single Poll below is free to send
    // "FR0;" at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));

    // The second command waits for the next pass at least 10 ms after the first.
    const auto start = std::chrono::steady_clock::now();
    k3->SendRaw("FR0;FT0;", -1);
    k3->Poll();
    // Measured after the pass and from before the order. If even this span is shorter than the
    // gap, "FT0;" cannot have left yet and `first` must be "FR0;" alone. On a slow machine the gap
    // may be over already, so that check is then left out.
    const bool soon = std::chrono::steady_clock::now() - start < CRadioElecraftK3::kCommandGap;
    const std::string first = sent("FR0;");
    if (soon) {
        EXPECT_EQ(first, "FR0;");
    }
    std::this_thread::sleep_for(CRadioElecraftK3::kCommandGap);
    // Joining both parts checks the order and completeness of the two commands whether or not the
    // stricter check above could be made.
    EXPECT_EQ(first + sent("FT0;", pump), "FR0;FT0;");

    // A given length is honoured; text after the last ";" is not sent.
    const char bytes[] = "MD3;MD2;PARTIAL";
    // The length of 4 covers "MD3;" alone, while -1 below means up to the end of the string.
    k3->SendRaw(bytes, 4);
    EXPECT_EQ(sent("MD3;", pump), "MD3;");
    k3->SendRaw(bytes, -1);
    EXPECT_EQ(sent("MD3;MD2;", pump), "MD3;MD2;");

    // Only VFO A can be chosen.
    EXPECT_EQ(k3->SelectVfo(1), 0);
    EXPECT_EQ(k3->GetVfo(), 0);
    EXPECT_EQ(sent("", pump), "");
}

namespace {
// One answer a pass: the rig's text, then what the driver shows.
struct AnswerStep {
    const char* name;
    std::function<void(CRadioGeneric&)> before; // an order given first
    std::string answer;
    // The messages of this step alone, as each step takes the list empty. An empty list means that
    // the answer must not move the entry line.
    std::vector<uint64_t> messages;
    uint32_t frequency; // the current VFO's frequency after it
    // The driver's whole state after the step, including what the answer did not touch: cwReverse
    // stays 1 through USB, RTTY and FM, and goes back to 0 with the next CW answer.
    int vfo, mode, split, ritOn, ritOffset, cwReverse;
};
} // namespace

// One driver goes through all the steps, so each starts from the state the one before left, and
// their order matters: the same answer is reported the first time and not the second.
TEST_F(TextCat, KenwoodAnswersMoveTheEntryLineOncePerChange)
{
    const uint32_t f = 140250;
    // The malformed answers carry 14027000 Hz, a frequency no other step uses, so an answer
    // wrongly accepted would show as 140270. Index 36 lies among the zeros before the ";" and
    // index 5 among the frequency's digits. The last step goes from 70120 by 1000 / 100 = 10 to
    // 70130, and the rig's 70150 is ignored.
    const std::vector<AnswerStep> steps = {
        {"first answer is reported", nullptr, kenwoodIf(14025000, '3'), {f}, f, 0, 0, 0, 0, 0, 0},
        {"unchanged answer is not", nullptr, kenwoodIf(14025000, '3'), {}, f, 0, 0, 0, 0, 0, 0},
        {"a new frequency", nullptr, kenwoodIf(14026000, '3'), {140260}, 140260, 0, 0, 0, 0, 0, 0},
        {"37 bytes", nullptr, kenwoodIf(14027000, '3').erase(36, 1), {}, 140260, 0, 0, 0, 0, 0, 0},
        {"39 bytes", nullptr, kenwoodIf(14027000, '3').insert(36, "0"), {}, 140260, 0, 0, 0, 0, 0, 0},
        {"unknown answer", nullptr, "ID019;", {}, 140260, 0, 0, 0, 0, 0, 0},
        {"not digits", nullptr, kenwoodIf(14027000, '3').replace(5, 1, "x"), {}, 140260, 0, 0, 0, 0, 0, 0},
        // CW reverse alone is no change of frequency, mode or VFO.
        {"CW reverse", nullptr, kenwoodIf(14026000, '7'), {}, 140260, 0, 0, 0, 0, 0, 1},
        {"USB", nullptr, kenwoodIf(14026000, '2'), {140260}, 140260, 0, 1, 0, 0, 0, 1},
        {"RTTY", nullptr, kenwoodIf(14026000, '6'), {140260}, 140260, 0, 2, 0, 0, 0, 1},
        {"FM", nullptr, kenwoodIf(14026000, '4'), {140260}, 140260, 0, 3, 0, 0, 0, 1},
        {"CW", nullptr, kenwoodIf(14026000, '3'), {140260}, 140260, 0, 0, 0, 0, 0, 0},
        {"split and RIT change nothing reported", nullptr, kenwoodIf(14026000, '3', '0', '1', "-0050", '1'), {},
         140260, 0, 0, 1, 1, -50, 0},
        {"VFO B", nullptr, kenwoodIf(7010000, '3', '1'), {70100}, 70100, 1, 0, 0, 0, 0, 0},
        {"inside the answer skip", [](CRadioGeneric& d) { d.SetMode(0, 3); }, kenwoodIf(7011000, '3', '1'), {},
         70100, 1, 0, 0, 0, 0, 0},
        {"after the answer skip", nullptr, kenwoodIf(7012000, '3', '1'), {70120}, 70120, 1, 0, 0, 0, 0, 0},
        {"within a second of a step", [](CRadioGeneric& d) { d.MoveFrequency(1000); }, kenwoodIf(7015000, '3', '1'),
         {70130}, 70130, 1, 0, 0, 0, 0, 0},
    };
    auto kenwood = openModel(1);
    EXPECT_EQ(sent("FA;FB;"), "FA;FB;");
    // Throws away messages posted while opening, so that the first step sees just its own.
    frequencyMessages();
    for (const AnswerStep& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.before) {
            step.before(*kenwood);
            // Takes the order's command off the line. "x" again stands for one byte to wait for,
            // so each order given here has to write something.
            sent("x");
        }
        answer(*kenwood, step.answer);
        kenwood->Poll();
        EXPECT_EQ(messageFrequencies(), step.messages);
        EXPECT_EQ(kenwood->GetFrequency(), step.frequency);
        EXPECT_EQ(kenwood->GetVfo(), step.vfo);
        EXPECT_EQ(kenwood->GetMode(), step.mode);
        EXPECT_EQ(kenwood->IsSplit(), step.split);
        EXPECT_EQ(kenwood->IsRitOn(), step.ritOn);
        EXPECT_EQ(kenwood->GetRitOffset(), step.ritOffset);
        EXPECT_EQ(kenwood->GetCwReverse(), step.cwReverse);
    }
    // After the second's hold the answers count again. "FA"/"FB" answers set the VFO and,
    // in split, the transmit frequency; no message.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Puts the rig back on VFO A with split on, so that VFO B is the transmit VFO when the "FB"
    // answer comes.
    answer(*kenwood, kenwoodIf(14025000, '3', '0', '1'));
    kenwood->Poll();
    EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{140250});
    answer(*kenwood, kenwoodVfo('B', 14030000));
    kenwood->Poll();
    EXPECT_TRUE(frequencyMessages().empty());
    EXPECT_EQ(kenwood->GetVfoFrequency(1), 140300u);
    // The driver gives the same VFO in two units: 140300 in 100 Hz and 14030000 in Hz.
    EXPECT_EQ(kenwood->GetFrequencyHz(1), 14030000u);
    EXPECT_EQ(kenwood->GetTxFrequency(), 140300u);
    EXPECT_EQ(kenwood->GetRxFrequency(), 140250u);
}

namespace {
struct RhythmCase {
    int model;
    // In milliseconds. A poll pass is 10 ms, so 100 adds 10 passes to the wait after an answer.
    int pollingRate;
};
} // namespace

TEST_F(TextCat, KenwoodStyleRequestRhythmInPasses)
{
    for (const RhythmCase c : {RhythmCase{1, 0}, RhythmCase{1, 100}, RhythmCase{4000, 0}, RhythmCase{4001, 0},
                               RhythmCase{4001, 50}}) {
        SCOPED_TRACE(std::to_string(c.model) + " PollingRate " + std::to_string(c.pollingRate));
        // Written before the driver is made, so that it opens with this case's rate. Each case
        // writes its own, so the one before does not linger.
        QxApp().WriteSettingStringByName("RADIO1", "PollingRate", std::to_string(c.pollingRate).c_str());
        const bool flex = c.model == 4001;
        const std::string request = flex ? "ZZIF;ZZFB;" : "IF;FB;";
        auto driver = openModel(c.model);
        EXPECT_EQ(sent(flex ? "ZZFA;ZZFB;" : "FA;FB;"), flex ? "ZZFA;ZZFB;" : "FA;FB;");
        // A silent rig is asked on the 51st pass, and again 51 passes later.
        for (int round = 0; round < 2; ++round) {
            // The same 50 quiet passes hold for every PollingRate here, so the setting does not
            // stretch the wait for a silent rig. The second round shows that the count starts
            // again with the request.
            quietPasses(*driver, 50);
            driver->Poll();
            EXPECT_EQ(sent(request), request);
        }
        // An answering rig: both answers are taken on the next pass, and the next request
        // comes 20 passes after the last, plus the polling rate.
        answer(*driver, flex ? flexIf(14025000, 4) + "ZZFB00014030000;" : kenwoodIf(14025000, '3') + "FB00014030000;");
        driver->Poll();
        EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{140250});
        EXPECT_EQ(driver->GetVfoFrequency(1), 140300u);
        // The pass that took the answers is the first, then come 18 quiet ones and the asking
        // pass: 20 in all. A rate of 50 makes it 1 + 23 + 1 = 25, and 100 makes it 30.
        quietPasses(*driver, 18 + c.pollingRate / 10);
        driver->Poll();
        EXPECT_EQ(sent(request), request);
        driver.reset();
        sent();
    }
}

TEST_F(TextCat, ElecraftK3RequestRhythmInPasses)
{
    for (const int rate : {0, 100}) {
        SCOPED_TRACE(rate);
        QxApp().WriteSettingStringByName("RADIO1", "PollingRate", std::to_string(rate).c_str());
        auto k3 = openModel(5002);
        // The opening questions leave from poll passes too, as many as the machine's speed
        // requires, so they are counted: the first "IF;" is due on a pass counted from opening.
        int passes = 0;
        EXPECT_EQ(sent("FA;FB;",
                       [&] {
                           k3->Poll();
                           ++passes;
                       }),
                  "FA;FB;");
        // Were 34 or more passes used up by opening, the quiet stretch before pass 35 would be
        // empty or negative and the count would prove nothing, so the test stops here.
        ASSERT_LT(passes, 34);
        // Silent: "IF;" on pass 35, "FB;" on pass 50.
        quietPasses(*k3, 34 - passes);
        k3->Poll();
        EXPECT_EQ(sent("IF;"), "IF;");
        // Passes 36 to 49 stay quiet and pass 50 asks "FB;".
        quietPasses(*k3, 14);
        k3->Poll();
        EXPECT_EQ(sent("FB;"), "FB;");
        // After the "FB" answer: "IF;" 15 passes later, "FB;" 15 after that.
        answer(*k3, kenwoodVfo('B', 14030000));
        k3->Poll();
        // With a rate of 100 this is 24 quiet passes, and "IF;" comes on the 25th after the one
        // that took the answer.
        quietPasses(*k3, 14 + rate / 10);
        k3->Poll();
        EXPECT_EQ(sent("IF;"), "IF;");
        answer(*k3, kenwoodIf(14025000, '3'));
        k3->Poll();
        EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{140250});
        // The pass that took the "IF" answer counts as one of the 15 since the request: 1 + 13 +
        // 1. The polling rate is not added here; it stretches only the wait before "IF;".
        quietPasses(*k3, 13);
        k3->Poll();
        EXPECT_EQ(sent("FB;"), "FB;");
        k3.reset();
        sent();
    }
}

TEST_F(TextCat, FlexAnswersAndVfoBAvailability)
{
    auto flex = openModel(4001);
    EXPECT_EQ(sent("ZZFA;ZZFB;"), "ZZFA;ZZFB;");
    // VFO B counts as missing until the rig has answered for it, and a later "?;" makes it missing
    // again.
    EXPECT_TRUE(flex->IsVfoUnavailable(1));
    answer(*flex, "ZZFB00014030000;");
    flex->Poll();
    EXPECT_FALSE(flex->IsVfoUnavailable(1));
    EXPECT_EQ(flex->GetVfoFrequency(1), 140300u);
    // A refusal: no VFO B, and the cycle ends as after an answer.
    answer(*flex, "?;");
    flex->Poll();
    EXPECT_TRUE(flex->IsVfoUnavailable(1));
    // The request comes on the 21st pass after the refusal. Had the refusal not ended the cycle,
    // the driver would stay silent until the 51st pass, as with a rig that does not answer.
    quietPasses(*flex, 20);
    flex->Poll();
    EXPECT_EQ(sent("ZZIF;ZZFB;"), "ZZIF;ZZFB;");

    // The mode number in the "ZZIF" answer, then the mode and CW reverse flag the driver must show
    // for it.
    struct Mode {
        int value, mode, cwReverse;
    };
    frequencyMessages();
    uint64_t hz = 14025000;
    for (const Mode m : {Mode{7, 1, 0}, Mode{3, 0, 1}, Mode{4, 0, 0}, Mode{30, 2, 0}, Mode{11, 3, 0}, Mode{5, 3, 0},
                         Mode{0, 1, 0}}) {
        SCOPED_TRACE(m.value);
        // Every answer moves by 100 Hz, one unit, so each has to post a message even where the
        // mode stays the same, as from 11 to 5, which both read as mode 3.
        hz += 100;
        answer(*flex, flexIf(hz, m.value));
        flex->Poll();
        EXPECT_EQ(messageFrequencies(), std::vector<uint64_t>{hz / 100});
        EXPECT_EQ(flex->GetMode(), m.mode);
        EXPECT_EQ(flex->GetCwReverse(), m.cwReverse);
    }
    // RIT, split and VFO B; a 40-byte answer is dropped.
    answer(*flex, flexIf(7010000, 4, '1', '1', "+0120", '1'));
    flex->Poll();
    EXPECT_EQ(flex->GetVfo(), 1);
    EXPECT_EQ(flex->IsSplit(), 1);
    EXPECT_EQ(flex->GetRitOffset(), 120);
    // Takes one of the zeros before the ";". The frequency stays at 70100 although the answer says
    // 7020000 Hz.
    answer(*flex, flexIf(7020000, 4, '1').erase(39, 1));
    flex->Poll();
    EXPECT_EQ(flex->GetFrequency(), 70100u);
}

namespace {
// Like CommandRow, but with the model in the row, since these models differ in digits, in split
// commands and in whether VFO B can be set at all.
struct YaesuRow {
    const char* name;
    int model;
    std::function<void(TextCat&)> settings;
    std::function<void(CRadioGeneric&)> setup;
    std::function<void(CRadioGeneric&)> op;
    std::string expected;
};
} // namespace

TEST_F(TextCat, YaesuModelsWriteTheCommandTexts)
{
    auto frequency = [](CRadioGeneric& d) { d.SetFrequency(140250); };
    auto cwFrequency = [](CRadioGeneric& d) { d.SetFrequencyAndMode(140250, 0); };
    auto vfoB = [](CRadioGeneric& d) { d.SelectVfo(1); };
    // Used for several models, whose split commands differ while the order stays the same: split
    // on, transmit frequency, split off.
    auto splitOnOff = [](CRadioGeneric& d) {
        d.SetSplit(140300);
        d.SetSplit(0);
        d.SetSplit(0); // already off: nothing
    };
    auto other = [](CRadioGeneric& d) { EXPECT_EQ(d.SetOtherVfoFrequency(140300, 0), 1); };
    // The frequency has eight digits on some models and nine on others: 14025000 against
    // 014025000. The first digit after MD is the VFO, 0 for A and 1 for B, except on the FT-450,
    // which writes MD03 on either.
    const std::vector<YaesuRow> rows = {
        {"frequency", 2950, nullptr, nullptr, frequency, "FA14025000;MD02;"},
        {"frequency and CW", 2200, nullptr, nullptr, cwFrequency, "FA14025000;MD03;"},
        {"frequency on 40 m", 2120, nullptr, nullptr, [](CRadioGeneric& d) { d.SetFrequency(70500); },
         "FA07050000;MD01;"},
        {"frequency on VFO B", 2300, nullptr, vfoB, frequency, "FB14025000;MD12;"},
        {"frequency with offset", 2500, [](TextCat& t) { t.offsetOn20m(); }, nullptr, frequency,
         "FA14024000;MD02;"},
        {"FT-891 frequency", 20891, nullptr, nullptr, cwFrequency, "FA014025000;MD03;"},
        {"FT-991 frequency", 2991, nullptr, nullptr, cwFrequency, "FA014025000;MD03;"},
        {"FTDX-10 frequency", 210, nullptr, nullptr, cwFrequency, "FA014025000;MD03;"},
        {"FTX-1 frequency", 2001, nullptr, nullptr, cwFrequency, "FA014025000;MD03;"},
        {"FT-450 frequency", 2450, nullptr, nullptr, cwFrequency, "FA14025000;MD03;"},
        {"modes", 2900, [](TextCat&) { QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "1"); }, nullptr,
         [](CRadioGeneric& d) {
             // CW reverse is on, so mode 0 gives MD07 where it would give MD03. Mode 1 gives MD02,
             // and 6 and 7 give the same.
             for (int mode : {0, 1, 2, 3, 4, 5, 6, 7})
                 d.SetMode(mode, 5);
         },
         "MD07;MD02;MD06;MD04;MD06;MD08;MD02;MD02;"},
        {"mode on VFO B", 2950, nullptr, vfoB, [](CRadioGeneric& d) { d.SetMode(0, 5); }, "MD13;"},
        {"FT-450 mode on VFO B", 2450, nullptr, vfoB, [](CRadioGeneric& d) { d.SetMode(0, 5); }, "MD03;"},
        {"other VFO", 2950, nullptr, nullptr,
         [](CRadioGeneric& d) {
             EXPECT_EQ(d.SetOtherVfoFrequency(140300, 0), 1);
             // A mode of -1 leaves the mode alone, so this order writes FB without an MD.
             EXPECT_EQ(d.SetOtherVfoFrequency(70300, -1), 1);
         },
         "FB14030000;MD13;FB07030000;"},
        {"FT-891 other VFO", 20891, nullptr, nullptr, other, "FB014030000;"},
        {"FT-991 other VFO", 2991, nullptr, nullptr, other, "FB014030000;MD13;"},
        {"FTX-1 other VFO", 2001, nullptr, nullptr, other, "FB014030000;MD13;"},
        {"FT-450 has no other VFO", 2450, nullptr, nullptr,
         [](CRadioGeneric& d) { EXPECT_EQ(d.SetOtherVfoFrequency(140300, 0), 0); }, ""},
        {"split", 2950, nullptr, nullptr, splitOnOff, "FT1;FB14030000;FT0;"},
        {"split from VFO B", 2950, nullptr, vfoB, [](CRadioGeneric& d) { d.SetSplit(140300); }, "FT0;FA14030000;"},
        {"FT-891 split", 20891, nullptr, nullptr, splitOnOff, "ST1;FB014030000;ST0;"},
        {"FTX-1 split", 2001, nullptr, nullptr, splitOnOff, "ST1;FB014030000;ST0;"},
        {"FT-991 split", 2991, nullptr, nullptr, splitOnOff, "FT3;FB014030000;FT2;"},
        {"FTDX-101 split", 2101, nullptr, nullptr, splitOnOff, "FT3;FB014030000;FT2;"},
        {"FT-450 split wraps the VFO switch", 2450, nullptr, nullptr, splitOnOff, "FT1;VS1;FB14030000;VS0;FT0;"},
        {"VFO select", 2950, nullptr, nullptr,
         [](CRadioGeneric& d) {
             // The first order names the VFO already in use and writes nothing, 1 goes to B, and
             // -1 switches to the other one, here back to A.
             d.SelectVfo(0);
             d.SelectVfo(1);
             d.SelectVfo(-1);
         },
         "FR3;FT1;FR0;FT0;"},
        {"FT-450 VFO select", 2450, nullptr, nullptr,
         [](CRadioGeneric& d) {
             d.SelectVfo(1);
             d.SelectVfo(0);
         },
         "VS1;VS0;"},
        {"FTX-1 VFO select", 2001, nullptr, nullptr, [](CRadioGeneric& d) { d.SelectVfo(1); }, "VS1;"},
        {"RIT is not driven", 2950, nullptr, nullptr,
         [](CRadioGeneric& d) {
             d.ClearRit();
             d.RitUpDown(2);
             // The step is ignored like RIT: none of the three orders may write a byte.
             d.MoveFrequency(100);
         },
         ""},
    };
    for (const YaesuRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.model) + ": " + row.name);
        // The same reset as for the Kenwood rows: without it the offset row would shift each later
        // frequency by 1 kHz.
        FREQOFFSET_setEnabled(0);
        QxApp().WriteSettingStringByName("RADIO1", "CwReverse", "0");
        if (row.settings)
            row.settings(*this);
        auto driver = openModel(row.model);
        ASSERT_NE(driver, nullptr);
        if (row.setup) {
            row.setup(*driver);
            // Takes the setup's command so that only the operation's text is compared. The setups
            // here all select VFO B, which writes something on each model that uses one.
            sent("x");
        }
        row.op(*driver);
        EXPECT_EQ(sent(row.expected), row.expected);
        driver.reset();
        sent();
    }
}

TEST_F(TextCat, YaesuBandMemoryRecallPausesBetweenModeAndFrequency)
{
    QxApp().WriteSettingStringByName("RADIO1", "B5M0", "140100 140200");
    auto yaesu = openModel(2950);
    // Taken before the order, so the time measured at the end covers the whole pause.
    const auto start = std::chrono::steady_clock::now();
    yaesu->RecallBandMemory(5, 0);
    // The first mode command leaves at once, without a poll.
    EXPECT_EQ(sent("MD03;"), "MD03;");
    // The rest is sent from the poll once the pause is over, so the wait has to run passes. The
    // mode is repeated after the frequency.
    EXPECT_EQ(sent("FA14010000;MD03;", [&] { yaesu->Poll(); }), "FA14010000;MD03;");
    EXPECT_GE(std::chrono::steady_clock::now() - start, CRadioNewYaesuGeneric::kRecallPause);
    EXPECT_EQ(yaesu->GetVfoFrequency(0), 140100u);
    // No FB command is written for the second frequency; the driver just remembers it for VFO B.
    EXPECT_EQ(yaesu->GetVfoFrequency(1), 140200u);
}

namespace {
// The digits of the "FR" and "FT" answers and what the driver must make of them, with VFO A on
// 140250 and VFO B on 140300.
struct SplitRow {
    int fr, ft;
    int split, current;
    uint32_t tx, rx;
};
} // namespace

// Each answer makes the driver ask the next question: IF, OI, FR, FT. The split state and the
// messages are settled after the last, and the count to the next chain starts there.
TEST_F(TextCat, YaesuChainRunsOneAnswerPerPassAndRestartsAfterAStall)
{
    auto yaesu = openModel(2950);
    // This also shows that the driver asks nothing on opening, unlike the Kenwood family.
    quietPasses(*yaesu, 50);
    yaesu->Poll();
    EXPECT_EQ(sent("IF;"), "IF;");
    // A refused answer stalls the chain until the counter asks again, 51 passes on.
    for (const int length : {26, 28}) {
        // A proper answer for this model has 27 characters. One digit less or more makes it 26 or
        // 28, and both must be refused.
        std::string refused = yaesuIf("IF", 27, 14025000, '3');
        if (length == 26)
            refused.erase(5, 1);
        else
            refused.insert(5, "0");
        answer(*yaesu, refused);
        yaesu->Poll();
        // The pass that refused the answer is the first, then come 49 quiet ones and the asking
        // pass: 51 since the last request.
        quietPasses(*yaesu, 49);
        yaesu->Poll();
        EXPECT_EQ(sent("IF;"), "IF;");
    }
    // IF and OI in one read: taken on two passes, each asking the next question.
    frequencyMessages();
    answer(*yaesu, yaesuIf("IF", 27, 14025000, '3', "+0020", '1') + yaesuIf("OI", 27, 14030000, '2'));
    yaesu->Poll();
    EXPECT_EQ(sent("OI;"), "OI;");
    yaesu->Poll();
    EXPECT_EQ(sent("FR;"), "FR;");
    answer(*yaesu, "FR0;");
    yaesu->Poll();
    EXPECT_EQ(sent("FT;"), "FT;");
    answer(*yaesu, "FT1;");
    yaesu->Poll();
    // The answer to "FT;" ends the chain, so no further question may follow it.
    EXPECT_EQ(sentUpToNow(*yaesu), "");
    // Both reported, VFO B first; neither moves the entry line off the current VFO A.
    const auto messages = frequencyMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].lParam, 1); // VFO B's mode: SSB
    EXPECT_EQ(messages[1].wParam, 140250u);
    EXPECT_EQ(yaesu->IsSplit(), 1);
    // The current VFO is the one that transmits, in this case and in each row of the table below:
    // FR0 with FT1 receives on A and transmits on B, so it is 1.
    EXPECT_EQ(yaesu->GetVfo(), 1);
    EXPECT_EQ(yaesu->GetTxFrequency(), 140300u);
    EXPECT_EQ(yaesu->GetRxFrequency(), 140250u);
    EXPECT_EQ(yaesu->IsRitOn(), 1);
    EXPECT_EQ(yaesu->GetRitOffset(), 20);
    // The next chain: 21 passes after the end.
    quietPasses(*yaesu, 20);
    yaesu->Poll();
    EXPECT_EQ(sent("IF;"), "IF;");

    // The end-of-chain table of FR and FT.
    const SplitRow table[] = {
        {0, 1, 1, 1, 140300, 140250}, {1, 1, 1, 1, 140300, 140250}, {2, 1, 1, 0, 140250, 140300},
        {5, 1, 1, 0, 140250, 140300}, {3, 0, 0, 1, 140300, 140300}, {4, 0, 0, 1, 140300, 140300},
        {0, 0, 0, 0, 140250, 140250}, {2, 0, 0, 0, 140250, 140250}, {6, 1, 0, 0, 140250, 140250},
    };
    for (const SplitRow& row : table) {
        SCOPED_TRACE("FR " + std::to_string(row.fr) + " FT " + std::to_string(row.ft));
        // All four answers go in at once and wait in the port. From the second row on, "IF" comes
        // unasked, before the next chain is due, and still starts one; that is why no "IF;" is
        // among the questions expected.
        answer(*yaesu, yaesuIf("IF", 27, 14025000, '3') + yaesuIf("OI", 27, 14030000, '2') + "FR" +
                           std::to_string(row.fr) + ";FT" + std::to_string(row.ft) + ";");
        // One answer is taken a pass, so four passes finish the chain. Fewer would leave answers
        // behind for the next row.
        for (int i = 0; i < 4; ++i)
            yaesu->Poll();
        EXPECT_EQ(sent("OI;FR;FT;"), "OI;FR;FT;");
        EXPECT_EQ(yaesu->IsSplit(), row.split);
        EXPECT_EQ(yaesu->GetVfo(), row.current);
        EXPECT_EQ(yaesu->GetTxFrequency(), row.tx);
        EXPECT_EQ(yaesu->GetRxFrequency(), row.rx);
    }
}

TEST_F(TextCat, YaesuPollingRateDelaysTheNextChain)
{
    QxApp().WriteSettingStringByName("RADIO1", "PollingRate", "100");
    auto yaesu = openModel(2991);
    quietPasses(*yaesu, 50);
    yaesu->Poll();
    EXPECT_EQ(sent("IF;"), "IF;");
    answer(*yaesu, yaesuIf("IF", 28, 14025000, '3') + yaesuIf("OI", 28, 14030000, '3') + "FT0;");
    for (int i = 0; i < 3; ++i)
        yaesu->Poll();
    EXPECT_EQ(sent("OI;FT;"), "OI;FT;");
    // The 20 quiet passes after a chain plus 100 / 10 for the polling rate, so the next "IF;"
    // comes on the 31st.
    quietPasses(*yaesu, 30);
    yaesu->Poll();
    EXPECT_EQ(sent("IF;"), "IF;");
}

TEST_F(TextCat, YaesuModelChainsEndWithTheirOwnSplitAnswers)
{
    struct ChainCase {
        const char* name;
        int model;
        std::string answers;
        // What the driver asks while it takes the answers. The chain's first question is not in
        // it, as the first answer is given before it is asked.
        std::string questions;
        int split, current;
        uint32_t tx, rx;
        // VFO B's message comes first, then VFO A's. In these cases the frequency goes with the
        // VFO that was current before the chain ended, and the other message carries 0. After
        // "FT-991 split" VFO B is current, so the next case expects {140300, 0}.
        std::vector<uint64_t> messages;
    };
    const std::string if28 = yaesuIf("IF", 28, 14025000, '3') + yaesuIf("OI", 28, 14030000, '3');
    const std::vector<ChainCase> cases = {
        {"FT-991 split", 2991, if28 + "FT1;", "OI;FT;", 1, 1, 140300, 140250, {0, 140250}},
        // Split off again: both VFOs are reported although neither changed.
        {"FT-991 split off", 2991, if28 + "FT0;", "OI;FT;", 0, 0, 140250, 140250, {140300, 0}},
        {"FT-891 split", 20891, if28 + "ST1;", "OI;ST;", 1, 0, 140250, 140300, {0, 140250}},
        {"FT-891 no split", 20891, if28 + "ST0;", "OI;ST;", 0, 0, 140250, 140250, {0, 140250}},
        {"FTX-1", 2001,
         yaesuIf("IF", 30, 14025000, 'A') + yaesuIf("OI", 30, 14030000, 'H') + "FT0;", "OI;FT;", 0, 0, 140250,
         140250, {0, 140250}},
        // FT-450: transmitting on the other VFO swaps the chain's VFOs.
        {"FT-450 swapped", 2450,
         "FT1;VS0;TX1;" + yaesuIf("IF", 27, 14030000, '3') + yaesuIf("OI", 27, 14025000, '3'), "VS;TX;IF;OI;", 1, 1,
         140300, 140250, {0, 140250}},
        {"FT-450 plain", 2450,
         "FT0;VS0;TX0;" + yaesuIf("IF", 27, 14025000, '3') + yaesuIf("OI", 27, 14030000, '3'), "VS;TX;IF;OI;", 0, 0,
         140250, 140250, {140300, 0}},
    };
    // Kept while the model stays the same, so a model's second case starts from the state its
    // first one left. Splitting such a pair or changing its order changes the messages expected.
    std::unique_ptr<CRadioGeneric> driver;
    int openModelId = -1;
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.model != openModelId) {
            driver.reset();
            // Takes what the old driver wrote up to its close, so that the new model starts with
            // an empty line.
            sent();
            driver = openModel(c.model);
            openModelId = c.model;
        }
        frequencyMessages();
        answer(*driver, c.answers);
        // A question has three characters and the first answer needs none, so this is the number
        // of answers: "OI;FT;" gives 6 / 3 + 1 = 3 passes and the FT-450's four questions give 5.
        for (size_t i = 0; i < c.questions.size() / 3 + 1; ++i)
            driver->Poll();
        EXPECT_EQ(sent(c.questions), c.questions);
        EXPECT_EQ(driver->IsSplit(), c.split);
        EXPECT_EQ(driver->GetVfo(), c.current);
        EXPECT_EQ(driver->GetTxFrequency(), c.tx);
        EXPECT_EQ(driver->GetRxFrequency(), c.rx);
        EXPECT_EQ(messageFrequencies(), c.messages);
    }
    // The FTX-1 reads "A" and "H" as FM.
    driver.reset();
    auto ftx1 = openModel(2001);
    answer(*ftx1, yaesuIf("IF", 30, 14025000, 'A') + yaesuIf("OI", 30, 14030000, 'D') + "FT0;");
    for (int i = 0; i < 3; ++i)
        ftx1->Poll();
    EXPECT_EQ(ftx1->GetVfoMode(0), 3);
    EXPECT_EQ(ftx1->GetVfoMode(1), 1); // an unlisted character is SSB
}

TEST_F(TextCat, YaesuCommandsHoldTheChainForTheirSkipPasses)
{
    auto yaesu = openModel(2950);
    yaesu->SetFrequency(140250);
    EXPECT_EQ(sent("FA14025000;MD02;"), "FA14025000;MD02;");
    answer(*yaesu, yaesuIf("IF", 27, 14025000, '2'));
    // For five passes the answer lies untouched in the port. The sixth takes it, which shows as
    // the next question.
    for (int i = 0; i < 5; ++i)
        yaesu->Poll();
    EXPECT_EQ(sentUpToNow(*yaesu), "");
    yaesu->Poll();
    EXPECT_EQ(sent("OI;"), "OI;");
    // Choosing the VFO already current sends nothing but still skips two passes.
    yaesu->SelectVfo(0);
    // The answer is already there for both skipped passes, so the silence comes from the skip and
    // not from a missing answer.
    answer(*yaesu, yaesuIf("OI", 27, 14030000, '2'));
    yaesu->Poll();
    yaesu->Poll();
    EXPECT_EQ(sentUpToNow(*yaesu), "");
    yaesu->Poll();
    EXPECT_EQ(sent("FR;"), "FR;");
}

TEST_F(TextCat, ManagerMakesEveryTextCatModel)
{
    // `id` is what the manager is asked for and `model` what it then reports. They differ for 210,
    // which is driven and reported as 2101. Only the FT-450 has no VFO B.
    struct Model {
        int id, model, protocol, hasVfoB;
        // A reference, because type_info cannot be copied. The objects last for the whole program.
        const std::type_info& type;
    };
    const Model models[] = {
        {1, 1, 3, 1, typeid(CRadioKenwood)},          {5000, 5000, 5, 1, typeid(CRadioElecraftK2)},
        {5001, 5001, 5, 1, typeid(CRadioElecraftK3)}, {5002, 5002, 5, 1, typeid(CRadioElecraftK4)},
        {4000, 4000, 6, 1, typeid(CRadioFlexSdr1000)}, {4001, 4001, 6, 1, typeid(CRadioFlex6000)},
        {2200, 2200, 2, 1, typeid(CRadioFt2000)},     {2450, 2450, 2, 0, typeid(CRadioFt450)},
        {20891, 20891, 2, 1, typeid(CRadioFt891)},    {2950, 2950, 2, 1, typeid(CRadioFt950)},
        {2991, 2991, 2, 1, typeid(CRadioFt991)},      {210, 2101, 2, 1, typeid(CRadioFtdx101)},
        {2101, 2101, 2, 1, typeid(CRadioFtdx101)},    {2120, 2120, 2, 1, typeid(CRadioFtdx1200)},
        {2300, 2300, 2, 1, typeid(CRadioFtdx3000)},   {2500, 2500, 2, 1, typeid(CRadioFtdx5000)},
        {2900, 2900, 2, 1, typeid(CRadioFtdx9000)},   {2001, 2001, 2, 1, typeid(CRadioFtx1)},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.id);
        // Every round puts a new driver in the place of radio 0, so the pointer is fetched again
        // each time and not kept.
        EXPECT_EQ(RADIO_create(0, m.id), 1);
        CRadioGeneric* driver = RADIO_getDriver(0);
        ASSERT_NE(driver, nullptr);
        // Compares the exact class of the object, so a driver merely derived from the expected one
        // would fail.
        EXPECT_EQ(typeid(*driver), m.type);
        EXPECT_EQ(RADIO_getModel(0), m.model);
        EXPECT_EQ(RADIO_getProtocol(0), m.protocol);
        EXPECT_EQ(RADIO_hasVfoB(0), m.hasVfoB);
        EXPECT_EQ(RADIO_hasCat(0), 1);
    }
    // "Dummy" keeps the no-radio driver on its port.
    EXPECT_EQ(RADIO_create(0, 9999), 1);
    EXPECT_NE(dynamic_cast<CRadioNone*>(RADIO_getDriver(0)), nullptr);
}

namespace {
// A TS-2000 for Hamlib's rigctl: answers what its Kenwood backend asks when it opens and
// before it sets anything, and keeps every command it received. It stands on 3.5 MHz AM,
// so that no order of the test finds the rig already where it should go (Hamlib then
// sends nothing).
class Ts2000ForHamlib {
public:
    // If the terminal does not open, no thread is started and the object just holds an empty list.
    explicit Ts2000ForHamlib(const std::string& path) : m_fd(openPeer(path))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~Ts2000ForHamlib()
    {
        // The order matters: the thread uses the descriptor, so it is told to stop and joined
        // before the descriptor is closed.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    std::vector<std::string> Commands()
    {
        // A copy is handed out under the lock, as the thread may still be adding commands.
        std::lock_guard lock(m_lock);
        return m_commands;
    }

private:
    void Run()
    {
        const std::map<std::string, std::string> answers = {
            {"ID;", "ID019;"},         {"PS;", "PS1;"},           {"AI;", "AI0;"},
            {"IF;", kenwoodIf(3500000, '5')}, {"FA;", "FA00003500000;"}, {"FB;", "FB00003510000;"},
            {"MD;", "MD5;"},           {"FR;", "FR0;"},           {"FT;", "FT0;"},
        };
        // Keeps an unfinished command between reads, since the terminal may hand over "FA000" and
        // the rest separately.
        std::string pending;
        while (!m_stop) {
            // The 20 ms limit lets the loop look at m_stop regularly, so the destructor does not
            // wait on a silent line.
            const std::string got = readPeer(m_fd, 256, 20);
            pending += got;
            std::string reply;
            // A read can hold several commands. Each one is erased after its turn, and text
            // without a ";" stays for the next read.
            for (size_t end; (end = pending.find(';')) != std::string::npos; pending.erase(0, end + 1)) {
                const std::string command = pending.substr(0, end + 1);
                {
                    std::lock_guard lock(m_lock);
                    m_commands.push_back(command);
                }
                const auto known = answers.find(command);
                // An unlisted command of up to four characters, the ";" included, is refused with
                // "?;". A longer one, such as "FA00014025000;", is recorded and gets no answer.
                if (known != answers.end())
                    reply += known->second;
                else if (command.size() <= 4)
                    reply += "?;";
            }
            // The answers to one read go out together. The "!" is there because a cast to void
            // alone does not silence GCC's warning about an unused result.
            if (!reply.empty())
                (void)!::write(m_fd, reply.data(), reply.size());
        }
    }
    int m_fd;
    // Written by the destructor and read by the thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_commands;
    // Started in the constructor's body, when the other members it uses are ready.
    std::thread m_thread;
};
} // namespace

// Hamlib's TS-2000 backend as an independent encoder of the same protocol: the frequency
// and mode commands it writes are the ones the Kenwood driver writes.
TEST_F(TextCat, KenwoodCommandsMatchHamlibsTs2000Backend)
{
    // The shell finds the program or returns nonzero. Without it there is nothing to compare with,
    // so the test is skipped and does not fail.
    if (std::system("command -v rigctl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
    // One order in two forms: rigctl's arguments with the command Hamlib must write, and the same
    // order to our driver.
    struct Case {
        const char* args;
        std::string hamlib;
        std::function<void(CRadioGeneric&)> ours;
    };
    // Hamlib names the sideband while our driver derives it from SetMode's second argument: mode 1
    // gives USB with 5 and LSB with 3. Frequencies are in Hz for rigctl and in 100 Hz for the
    // driver.
    const Case cases[] = {
        {"F 14025000", "FA00014025000;", [](CRadioGeneric& d) { d.SetFrequency(140250); }},
        {"F 7050000", "FA00007050000;", [](CRadioGeneric& d) { d.SetFrequency(70500); }},
        {"M CW 0", "MD3;", [](CRadioGeneric& d) { d.SetMode(0, 5); }},
        {"M USB 0", "MD2;", [](CRadioGeneric& d) { d.SetMode(1, 5); }},
        {"M LSB 0", "MD1;", [](CRadioGeneric& d) { d.SetMode(1, 3); }},
        {"M RTTY 0", "MD6;", [](CRadioGeneric& d) { d.SetMode(2, 5); }},
        {"M FM 0", "MD4;", [](CRadioGeneric& d) { d.SetMode(3, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Declared outside the block so that it outlives the terminal pair and the fake rig, both
        // of which are gone before our own driver is opened.
        std::vector<std::string> hamlib;
        {
            PtyPair pty(m_extra);
            ASSERT_TRUE(pty.ok());
            // Made after the pair and therefore destroyed first, so its thread has ended before
            // the terminals go away.
            Ts2000ForHamlib rig(pty.b);
            // Hamlib's wait for an answer (200 ms) suits a radio, not a busy machine: a fake
            // rig answering later would get the order again.
            const std::string command = "timeout 60 rigctl -m 2014 -s 9600 -C timeout=10000 -r " + pty.a + " " +
                                        c.args + " >" + m_extra.file("rigctl.txt") + " 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << readFile(m_extra.file("rigctl.txt"));
            // Read once rigctl has ended, while the fake rig still exists.
            hamlib = rig.Commands();
        }
        // Hamlib reads the rig's state around its order; its one setting command is ours.
        std::string set;
        // Questions such as "FA;" have three characters and drop out by length; "AI0;" is longer
        // but is not the order. Joining the rest makes an order sent twice fail the comparison.
        for (const std::string& command : hamlib)
            if (command.size() > 3 && command != "AI0;")
                set += command;
        EXPECT_EQ(set, c.hamlib);
        // SetFrequency sends the entry line's mode, so it is set to a known value before our
        // driver gets its order.
        LOG_setCurrentModeId(0);
        auto kenwood = openModel(1);
        sent("FA;FB;");
        c.ours(*kenwood);
        // Our frequency command carries the entry line's mode as well.
        EXPECT_EQ(sent(c.hamlib).substr(0, c.hamlib.size()), c.hamlib);
        kenwood.reset();
        sent();
    }
}
