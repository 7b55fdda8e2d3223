// The operating technique and SO2R state: the readers with their fallbacks, the setters
// writing at once, the operating modes saved once per log, the S&P option, the frequency
// watch, the message actions and the Advanced SO2R scenario file.
#include "app/qx_app.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/store/qso_record.h"
#include "platform/ini_store.h"
#include "platform/post_queue.h"
#include "control/so2r/so2r_operating.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qxtest;

namespace {

// The operating state lives in the module rather than in an object, so it outlasts a single test.
// The fixture therefore resets it on both sides: SetUp points the settings at an empty temporary
// folder and reads them, and TearDown drops what the test left.
struct So2rOperating : ::testing::Test {
    TempDir dir;
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path());
        // Messages left in the queue by earlier code would otherwise be counted by the tests that
        // inspect what was posted.
        platform::takePostedMessages();
        SO2R_setSearchAndPounceOption(-1);
        SO2R_readSettings();
    }
    void TearDown() override
    {
        SO2R_setSearchAndPounceOption(-1);
        SO2R_readSettings(); // nothing of this test's folder stays in the module
        // Saving happens once per log, so this call uses up a save still pending while the
        // settings still point at this test's folder; a later test cannot inherit it.
        SO2R_saveOperatingModes();
        platform::takePostedMessages();
        QxApp().SetIniPath("");
    }
    // Writes to the settings store behind the module's back. The module notices the new value only
    // at the next SO2R_readSettings.
    void put(const char* key, const char* value, const char* section = "Operating")
    {
        QxApp().WriteSettingStringByName(section, key, value);
    }
    std::string get(const char* key, const char* section = "Operating")
    {
        std::string out;
        QxApp().GetSettingStringByName(section, key, "<none>", out);
        return out;
    }
};

} // namespace

TEST_F(So2rOperating, ReadersTakeTheStoredValuesWithTheirFallbacks)
{
    // The file holds the threshold in units of 100 Hz while the getter answers in Hz, so a stored
    // 20 reads as 2000. A wanted 0 in this table stands for the default of 300.
    struct Case {
        const char* technique;
        const char* threshold;
        int wantTechnique, wantThresholdHz;
    };
    // Techniques other than 0, 1 and 2, including text, fall back to 0. Thresholds 0 and 25 lie
    // outside 1..20 and give the default 3, that is 300 Hz.
    for (const Case& c : {Case{"0", "3", 0, 300}, Case{"1", "1", 1, 100}, Case{"2", "20", 2, 2000},
                          Case{"5", "0", 0, 300}, Case{"-1", "25", 0, 300}, Case{"x", "", 0, 0}}) {
        put("Technique", c.technique);
        put("FrequencyChangeThreshold", c.threshold);
        SO2R_readSettings();
        EXPECT_EQ(SO2R_getTechnique(), c.wantTechnique) << c.technique;
        // An empty value reads as 0, which is outside 1..20: the default 3.
        EXPECT_EQ(SO2R_getFrequencyChangeThreshold(), c.wantThresholdHz ? c.wantThresholdHz : 300) << c.threshold;
    }
    // Defaults of a fresh settings file.
    EXPECT_EQ(SO2R_getAutoWipeQso(), 0);
    EXPECT_EQ(SO2R_getAutoPopulateBandMap(), 0);
    EXPECT_EQ(SO2R_getAutoPopulateBandMapCheckCall(), 1);
    EXPECT_EQ(SO2R_getEsmMode(), 0);
    EXPECT_EQ(SO2R_getScenario(), 0);

    // EsmMode is kept in the Options section, unlike the other keys here, which use Operating.
    put("EsmMode", "1", "Options");
    put("AutoPopulateBandMapCheckCall", "0");
    put("DefaultScenario", "5");
    SO2R_readSettings();
    EXPECT_EQ(SO2R_getEsmMode(), 1);
    EXPECT_EQ(SO2R_getAutoPopulateBandMapCheckCall(), 0);
    EXPECT_EQ(SO2R_getScenario(), 0) << "the current scenario starts at 0 whatever the default";
    EXPECT_EQ(SO2R_getDefaultScenario(), 5);
}

TEST_F(So2rOperating, BindingsFollowTechniqueAndSuspension)
{
    // Shift and Caps Lock count as bound only under technique 2, whereas the foot switch binding
    // holds under every technique listed. A suspension turns all three off.
    struct Case {
        int technique;
        bool suspended;
        int shift, caps, foot;
    };
    SO2R_setShiftBinding(1);
    SO2R_setCapsLockBinding(1);
    SO2R_setFootSwitchBinding(1);
    // The bindings are set once before the loop, so differing answers come from the technique and
    // the suspension being applied when a binding is read.
    for (const Case& c : {Case{0, false, 0, 0, 1}, Case{1, false, 0, 0, 1}, Case{2, false, 1, 1, 1},
                          Case{2, true, 0, 0, 0}, Case{1, true, 0, 0, 0}}) {
        SO2R_setTechnique(c.technique);
        c.suspended ? SO2R_suspendBindings() : SO2R_resumeBindings();
        EXPECT_EQ(SO2R_isShiftBoundToSecondary(), c.shift) << c.technique << c.suspended;
        EXPECT_EQ(SO2R_isCapsLockBoundToSecondary(), c.caps) << c.technique << c.suspended;
        EXPECT_EQ(SO2R_isFootSwitchBoundToSecondary(), c.foot) << c.technique << c.suspended;
    }
    SO2R_resumeBindings();
    // The stored values are still 1 although the getters answered 0 on the way: neither a
    // suspension nor another technique overwrites the operator's choice.
    EXPECT_EQ(get("ShiftBindToSecondaryRadio"), "1");
    EXPECT_EQ(get("CapsLockBindToSecondaryRadio"), "1");
    EXPECT_EQ(get("SecondFootSwitchBindToSecondaryRadio"), "1");
    EXPECT_EQ(get("Technique"), "1");
    SO2R_readSettings(); // a log open clears a suspension left behind
    // The suspension is set again on purpose so that the following read has something to clear.
    // The foot switch is the one to ask, because the stored technique is 1 and the other two would
    // read 0 anyway.
    SO2R_suspendBindings();
    SO2R_readSettings();
    EXPECT_EQ(SO2R_isFootSwitchBoundToSecondary(), 1);
}

TEST_F(So2rOperating, SettersWriteTheirOwnKeysAtOnce)
{
    SO2R_setAutoWipeQso(1);
    SO2R_setAutoPopulateBandMap(0);
    SO2R_setAutoPopulateBandMapCheckCall(0);
    EXPECT_EQ(get("AutoWipeQso"), "1");
    EXPECT_EQ(get("AutoPopulateBandMap"), "0");
    EXPECT_EQ(get("AutoPopulateBandMapCheckCall"), "0") << "its own value, not the band-map flag's";
    // The setter takes Hz but stores whole hundreds, rounding down: 450 is written as 4 and reads
    // back as 400.
    SO2R_setFrequencyChangeThreshold(450);
    EXPECT_EQ(get("FrequencyChangeThreshold"), "4");
    EXPECT_EQ(SO2R_getFrequencyChangeThreshold(), 400);
    // Choosing a scenario sets the current one and also stores it as the default.
    SO2R_setScenario(6);
    EXPECT_EQ(SO2R_getScenario(), 6);
    EXPECT_EQ(get("DefaultScenario"), "6");
    SO2R_setScenario(8); // outside the table: ignored
    EXPECT_EQ(SO2R_getScenario(), 6);
    // The second argument is noSave: with 1 the mode changes in memory only, with 0 it is written
    // as well.
    SO2R_setEsmMode(1, 1);
    EXPECT_EQ(SO2R_getEsmMode(), 1);
    EXPECT_EQ(get("EsmMode", "Options"), "<none>") << "noSave keeps the file as it is";
    SO2R_setEsmMode(1, 0);
    EXPECT_EQ(get("EsmMode", "Options"), "1");
}

TEST_F(So2rOperating, OperatingModesFollowTheRecordsTheSpOptionAndAreSavedOncePerLog)
{
    // The record's byRadio selects which radio's mode is changed. Value initialisation leaves it 0
    // in the first record, so only the second needs setting.
    tagQSO_v4 radio1{}, radio2{};
    radio2.byRadio = 1;
    radio1.byEntryFlags = 0x80;
    SO2R_setOperatingMode(&radio1, SO2R_MODE_SP);
    EXPECT_EQ(radio1.byEntryFlags, 0x81) << "the S&P bit, other bits kept";
    EXPECT_EQ(SO2R_getOperatingMode(0), 1);
    EXPECT_EQ(SO2R_getOperatingMode(1), 0);
    SO2R_setOperatingMode(&radio1, SO2R_MODE_RUN);
    EXPECT_EQ(radio1.byEntryFlags, 0x80);
    SO2R_setOperatingMode(&radio2, SO2R_MODE_SP);
    SO2R_setOperatingMode(nullptr, SO2R_MODE_SP); // nothing
    EXPECT_EQ(SO2R_getOperatingMode(0), 0);
    EXPECT_EQ(SO2R_getOperatingMode(1), 1);

    // The option only masks the answer. The mode set for radio 1 is kept underneath and shows
    // again once the option is back on.
    SO2R_setSearchAndPounceOption(0);
    EXPECT_EQ(SO2R_getOperatingMode(1), 0) << "S&P option off: every radio runs";
    SO2R_setSearchAndPounceOption(1);
    EXPECT_EQ(SO2R_getOperatingMode(1), 1);

    // The radio manager's current radio is radio 1 (0): primary = slot 0.
    SO2R_saveOperatingModes();
    EXPECT_EQ(get("OperatingModePrimaryRadio"), "0");
    EXPECT_EQ(get("OperatingModeSecondaryRadio"), "1");
    // The stored value is changed to differ from the mode in memory, which is still 1, so a second
    // save that wrote anything would show up as "1".
    put("OperatingModeSecondaryRadio", "0");
    SO2R_saveOperatingModes(); // once per log: the flag is gone
    EXPECT_EQ(get("OperatingModeSecondaryRadio"), "0");
    // The file now holds 1 and 0 while memory holds 0 and 1, so the answers after the read can
    // only have come from the file.
    put("OperatingModePrimaryRadio", "1");
    SO2R_readSettings();
    EXPECT_EQ(SO2R_getOperatingMode(0), 1);
    EXPECT_EQ(SO2R_getOperatingMode(1), 0);
}

TEST_F(So2rOperating, TheFrequencyWatchAnswersAtAndBeyondTheThreshold)
{
    // Without a radio the remembered frequency is 0 (100 Hz units); threshold 3.
    tagQSO_v4 entry{};
    // The wanted answer is a sum of bits: 1 asks for the wipe and 2 for the band map entry, so 3
    // means both. The frequency is in 100 Hz units, like the threshold.
    struct Case {
        int mode;
        const char* call;
        int wipe, populate;
        int64_t frequency;
        int want;
    };
    // The distance counts in both directions and the threshold itself is included: 3 and -3 both
    // answer 3, while 2 answers 0. With only the wipe enabled a move of 30 answers 1, with only
    // the band map 2.
    for (const Case& c : {Case{1, "DL1ABC", 1, 1, 3, 3}, Case{1, "DL1ABC", 1, 1, -3, 3},
                          Case{1, "DL1ABC", 1, 1, 2, 0}, Case{1, "DL1ABC", 1, 0, 30, 1},
                          Case{1, "DL1ABC", 0, 1, 30, 2}, Case{1, "DL1ABC", 0, 0, 30, 0},
                          Case{1, "", 1, 1, 30, 0}, Case{0, "DL1ABC", 1, 1, 30, 0}}) {
        SO2R_setAutoWipeQso(c.wipe);
        SO2R_setAutoPopulateBandMap(c.populate);
        SO2R_setOperatingMode(&entry, c.mode);
        SO2R_noteRunFrequency(0, c.call);
        // Here -1 means nothing is remembered, since 0 is a real remembered value. The row with
        // the empty call follows rows that remembered 0, so the old value has to be forgotten and
        // not merely left unset.
        EXPECT_EQ(SO2R_getRememberedFrequency(0), (c.mode == 1 && *c.call) ? 0 : -1);
        EXPECT_EQ(SO2R_checkRunFrequencyMoved(0, c.frequency), c.want)
            << c.mode << " '" << c.call << "' " << c.frequency;
        EXPECT_EQ(SO2R_checkRunFrequencyMoved(1, c.frequency), 0) << "radio 2 remembers nothing";
    }
    SO2R_setOperatingMode(&entry, 1);
    SO2R_noteRunFrequency(0, "K1AR");
    SO2R_readSettings();
    EXPECT_EQ(SO2R_getRememberedFrequency(0), -1) << "a log open forgets it";
}

TEST_F(So2rOperating, MessageActionBytesPostTheirActions)
{
    struct Case {
        unsigned char byte;
        int action;
    };
    // In the rows from 129 to 135 the action is the byte minus 128, so 132 gives 4. Byte 138 does
    // not follow that rule and gives 9, and the bytes without an action answer 0.
    for (const Case& c : {Case{128, 0}, Case{129, 1}, Case{132, 4}, Case{135, 7}, Case{136, 0}, Case{137, 0},
                          Case{138, 9}, Case{139, 0}, Case{'A', 0}}) {
        // With 0 as second argument the call only tells whether the byte is an action and posts
        // nothing; with 1 it gives the same answer and posts the message.
        EXPECT_EQ(SO2R_postMessageAction(c.byte, 0), c.action ? 1 : 0) << int(c.byte);
        EXPECT_TRUE(platform::takePostedMessages().empty());
        EXPECT_EQ(SO2R_postMessageAction(c.byte, 1), c.action ? 1 : 0);
        // Taking the messages also empties the queue, which the next row relies on when it expects
        // nothing to be posted.
        const auto posted = platform::takePostedMessages();
        if (!c.action) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << int(c.byte);
        EXPECT_EQ(posted[0].message, QXM_SO2R_ACTION);
        EXPECT_EQ(int(posted[0].wParam), c.action);
        EXPECT_EQ(posted[0].lParam, 0);
    }
}

TEST_F(So2rOperating, TheScenarioFileFillsTheTable)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before SO2R_readSettings loads it.
    std::ofstream(QxSettings().GetCfgPath() + "SO2R_Advanced.ini")
        << "[CW Scenario 1]\r\nName=Run + S&P\r\nPrimary F1=CQ $MYCALL\r\nPrimary Plus=TU\r\n"
           "Secondary F1=$TR2 QRZ?\r\nSecondary Insert=$TR1 $HISCALL\r\n"
           "[RTTY Scenario 8]\r\nName=Last\r\nSecondary F7=RY\r\n";
    SO2R_readSettings();
    // Scenarios count from 0 here but from 1 in the file, so "CW Scenario 1" is index 0 and "RTTY
    // Scenario 8" is index 7 with mode 2.
    EXPECT_EQ(SO2R_getScenarioName(0, 0), "Run + S&P");
    // The arguments are key, scenario, mode and radio, with 0 for primary and 1 for secondary. F1
    // is key 0 and F7 key 6, then come Insert as 7 and Plus as 8.
    EXPECT_EQ(SO2R_getScenarioString(0, 0, 0, 0), "CQ $MYCALL");
    EXPECT_EQ(SO2R_getScenarioString(8, 0, 0, 0), "TU");
    EXPECT_EQ(SO2R_getScenarioString(0, 0, 0, 1), "$TR2 QRZ?");
    EXPECT_EQ(SO2R_getScenarioString(7, 0, 0, 1), "$TR1 $HISCALL");
    EXPECT_EQ(SO2R_getScenarioString(1, 0, 0, 0), "");
    EXPECT_EQ(SO2R_getScenarioName(7, 2), "Last");
    EXPECT_EQ(SO2R_getScenarioString(6, 7, 2, 1), "RY");
    // The name "Last" belongs to scenario 8 of RTTY only. Falling back to CW finds no such
    // section, hence the empty name.
    EXPECT_EQ(SO2R_getScenarioName(7, 9), "") << "another mode reads as CW";
    // Missing sections, and indexes outside the table.
    EXPECT_EQ(SO2R_getScenarioName(1, 1), "");
    EXPECT_EQ(SO2R_getScenarioString(0, 3, 1, 0), "");
    // Key 9 is one past Plus, and scenario 8 below is one past the last index, 7. Both answer an
    // empty string, as negative indexes do.
    EXPECT_EQ(SO2R_getScenarioString(9, 0, 0, 0), "");
    EXPECT_EQ(SO2R_getScenarioString(0, 8, 0, 0), "");
    EXPECT_EQ(SO2R_getScenarioString(-1, -1, 0, 0), "");
}
