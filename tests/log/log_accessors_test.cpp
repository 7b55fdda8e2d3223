/*
 * Checks that the log's accessors and the bytes of the log file agree, mostly by calling a setter
 * and reading the file back at fixed offsets. Some header setters reach the disk by themselves,
 * while window slots and CW messages are looked up in the file after LOG_saveHeader(). Options go
 * to the application's settings instead and are mirrored in memory. The message tests work between
 * MORSEMSG_init() and MORSEMSG_reset(), and the sequence numbers, which need no log, between
 * SYNC_init() and SYNC_free().
 */
#include "log_fixture.h"

#include "keying/cw_message_store.h"
#include "log/default_cw_messages.h"
#include "log/file/log_accessors.h"
#include "network/sequence_id.h"
#include "rules/rules_access.h"

using namespace logtest;

namespace {
// Starts each test with an open log of one K1AR contact and with the option mirrors freshly read.
class LogAccessors : public LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        qxtest::writeFile(path(), logFile(header(), {record("K1AR")}));
        ASSERT_TRUE(open(path()));
        LOG_readOptionMirrors();
    }
    // Reads the disk anew on each call, so it shows what was really written; a copy kept from
    // before a setter is out of date.
    std::string file() { return qxtest::readFile(path()); }
};
} // namespace

// The getter has a side effect: finding zero in the header, it puts 300 there and writes it to the
// file.
TEST_F(LogAccessors, ZeroRatePeriodReadsAsThreeHundredAndIsWrittenBack)
{
    LOG_getHeader()->nRatePeriod = 0;
    EXPECT_EQ(LOG_getRatePeriod(), 300);
    EXPECT_EQ(i32At(file(), 10408), 300);
    LOG_setRatePeriod(600);
    EXPECT_EQ(LOG_getRatePeriod(), 600);
    EXPECT_EQ(i32At(file(), 10408), 600);
}

TEST_F(LogAccessors, HeaderSettersWriteTheHeaderAtOnce)
{
    LOG_setBandPlan(3);
    LOG_setAnnouncementBands(0x101);
    LOG_setMinOffTime(45);
    // The path is cut to 259 characters. With its terminator it fills 10144 to 10403, right up to
    // the off time at 10404, which must still read 45.
    LOG_setTargetsPath(std::string(300, 'T').c_str());
    const std::string f = file();
    EXPECT_EQ(u8At(f, 10420), 3);
    EXPECT_EQ(i32At(f, 10140), 0x101);
    EXPECT_EQ(i32At(f, 10404), 45);
    EXPECT_EQ(textAt(f, 10144), std::string(259, 'T'));
    EXPECT_EQ(textAt(f, 0), "4.60.0");
    // The header is rewritten in place: the contact after it is neither lost nor doubled.
    EXPECT_EQ(f.size(), kHeader + kRecord);
}

TEST_F(LogAccessors, ShownBandsLeaveOutHiddenOnesButNeverAll)
{
    const struct {
        uint32_t mask;
        // Hiding four bands takes four off the count. A mask that would hide them all is stored as
        // 0, which shows every band again.
        int shown;
        uint32_t stored;
    } cases[] = {{0, RULES_getBandCount(), 0}, {0b1111, RULES_getBandCount() - 4, 0b1111},
                 {0xFFFFFFFF, RULES_getBandCount(), 0}};
    for (const auto& c : cases) {
        LOG_setHiddenBandsMask(c.mask);
        EXPECT_EQ(LOG_getShownBandCount(), c.shown) << c.mask;
        EXPECT_EQ(LOG_getHiddenBandsMask(), c.stored) << c.mask;
        EXPECT_EQ(uint32_t(i32At(file(), 10136)), c.stored) << c.mask;
    }
}

TEST_F(LogAccessors, WindowLayoutSlots)
{
    LogRect rect;
    uint8_t state = 9;
    // An unused slot gives -1 and clears both outputs, so the 9 put in state must come back as 0.
    EXPECT_EQ(LOG_getWindowLayout(12, rect, state), -1);
    EXPECT_EQ(rect.left + rect.top + rect.right + rect.bottom, 0);
    EXPECT_EQ(state, 0);

    LOG_setWindowLayout(12, LogRect{10, 20, 300, 400}, 2, 5);
    LOG_saveHeader();
    const std::string f = file();
    // A slot is five 4-byte numbers, so slot 12 starts at 688 + 240 = 928. The file's order is
    // top, bottom, left, right, unlike LogRect's.
    const size_t slot = 688 + 20 * 12;
    EXPECT_EQ(i32At(f, slot), 20);      // top
    EXPECT_EQ(i32At(f, slot + 4), 400); // bottom
    EXPECT_EQ(i32At(f, slot + 8), 10);  // left
    EXPECT_EQ(i32At(f, slot + 12), 300);
    // The show value is stored one higher, 2 as 3, so that a slot full of zeros can be told from a
    // saved value of 0.
    EXPECT_EQ(i32At(f, slot + 16), 3);
    EXPECT_EQ(u8At(f, 2188 + 12), 5);
    EXPECT_EQ(LOG_getWindowLayout(12, rect, state), 2);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(state, 5);
}

TEST_F(LogAccessors, OptionMirrorsWriteTheirSettings)
{
    LOG_setAutoGuessMode(2);
    // Any non-zero value counts as yes: 7 is stored as "1".
    LOG_setDistancesInMiles(7);
    LOG_setCheckCallAutoRefresh(1);
    LOG_setDxpedInfoSwitchingKey(2);
    LOG_setDxpedInfoSwitchingKey(3); // out of range: ignored
    std::string text;
    QxApp().GetSettingString(SECTION_Options, KEY_Options_AutoGuessMode, "", text);
    EXPECT_EQ(text, "2");
    QxApp().GetSettingString(SECTION_Options, KEY_Options_DistancesInMiles, "", text);
    EXPECT_EQ(text, "1");
    QxApp().GetSettingString(SECTION_CheckCall, KEY_CheckCall_AutomaticRefresh, "", text);
    EXPECT_EQ(text, "1");
    QxApp().GetSettingString(SECTION_Options, KEY_Options_DxpedInfoSwitchingKey, "", text);
    EXPECT_EQ(text, "2");
    EXPECT_EQ(LOG_getDxpedInfoSwitchingKey(), 2);

    // Written behind the mirrors' back, these settings count only once the mirrors are read again.
    // The 3 comes back as 1, while the check call mode keeps its 2.
    QxApp().WriteSettingString(SECTION_Options, KEY_Options_CwAutoSending, "3");
    QxApp().WriteSettingString(SECTION_Options, KEY_Options_CheckCallMode, "2");
    LOG_readOptionMirrors();
    EXPECT_EQ(LOG_getCwAutoSendingMode(), 1);
    EXPECT_EQ(LOG_getCheckCallMode(), 2);
    EXPECT_EQ(LOG_getAutoGuessMode(), 2);
    EXPECT_EQ(LOG_getDistancesInMiles(), 1);
}

TEST_F(LogAccessors, EntryStateAndQsoFrequency)
{
    EXPECT_EQ(LOG_getEntryBandId(), 5);
    EXPECT_EQ(LOG_getQsoFrequency(LOG_getQso(0)), 140250u);
    // A contact without a frequency gets one from its band: band 3 gives 70000.
    tagQSO_v4 q {};
    q.nBandID = 3;
    EXPECT_EQ(LOG_getQsoFrequency(&q), 70000u);
    LOG_setStartTime(100);
    // A start time of zero is ignored, so the 100 stays.
    LOG_setStartTime(0);
    EXPECT_EQ(LOG_getStartTime(), 100);

    const uint16_t first = LOG_nextLogId();
    // The cast lets the comparison hold where the 16-bit number wraps from 65535 to 0.
    EXPECT_EQ(LOG_nextLogId(), uint16_t(first + 1));
}

TEST_F(LogAccessors, CwMessagesLiveInTheHeader)
{
    MORSEMSG_init();
    // Text is put in capitals and cut to 120 characters: "TU " and 117 of the 200 letters. With
    // the terminator that fills a 121-byte slot.
    MORSEMSG_setText(4, MORSEMSG_SET_SP, "tu " + std::string(200, 'e'));
    MORSEMSG_setText(14, MORSEMSG_SET_RUN, "no such slot");
    LOG_saveHeader();
    const std::string f = file();
    EXPECT_EQ(textAt(f, 3957 + 121 * 4), "TU " + std::string(117, 'E'));
    EXPECT_EQ(MORSEMSG_getText(4, MORSEMSG_SET_SP), "TU " + std::string(117, 'E'));
    MORSEMSG_reset();
    // Reset empties the messages in memory, whatever the saved file holds.
    EXPECT_EQ(MORSEMSG_getText(4, MORSEMSG_SET_SP), "");
}

// Numbers are counted for each pair of station and id. A number given explicitly is kept as it is
// and can raise the highest but not lower it: after 40 and then 12, the next free one is 41.
TEST(SequenceIds, NumbersFollowTheHighestOfEachStation)
{
    SYNC_init("STN1", 7);
    EXPECT_EQ(SYNC_registerQso("STN1", 7, nullptr, 0), 1u);
    EXPECT_EQ(SYNC_registerQso("STN1", 7, nullptr, 40), 40u);
    EXPECT_EQ(SYNC_registerQso("STN1", 7, nullptr, 12), 12u);
    EXPECT_EQ(SYNC_registerQso("STN1", 7, nullptr, 0), 41u);
    EXPECT_EQ(SYNC_registerQso("STN2", 7, nullptr, 0), 1u);
    EXPECT_EQ(SYNC_registerQso("STN1", 8, nullptr, 0), 1u);
    SYNC_free();
    EXPECT_EQ(SYNC_getLastSequence("STN1", 7), 0u);
}

TEST_F(LogAccessors, DefaultCwMessagesFollowTheContest)
{
    MORSEMSG_init();
    // A null text is not checked for that contest. The two rows for contest 1 differ only in the
    // mode category: category 3 leaves out the ++ and -- marks.
    const struct {
        int contest, modeCategory;
        const char *f1, *f2, *f3, *spInsert;
    } cases[] = {
        {1, 0, "$RSTEXCHSENT CQ $MYCALL $MYCALL ++TEST--", "$SETEXCHSENT ++$RST-- $ZONE", "$ZONE", "R UR $F2"},
        {1, 3, "$RSTEXCHSENT CQ $MYCALL $MYCALL TEST", "$SETEXCHSENT $RST $ZONE", "$ZONE", "R UR $F2"},
        {305, 0, nullptr, "$SETEXCHSENT ++$RST-- $SERIAL $ZONE", "$RAWSERIAL $ZONE", nullptr},
        {200, 3, nullptr, "$SETEXCHSENT $RST $ZONE $ZONE2", "$ZONE $ZONE2", nullptr},
        {104, 0, nullptr, "$SETEXCHSENT $SERIAL $PREC $MYCALL $CHECK $STATE", "$CORRECT TU $CR", nullptr},
        {2705, 0, nullptr, "$SETEXCHSENT ++$RST-- $SERIAL $SECTION", "$RAWSERIAL $SECTION", nullptr},
        {3600, 0, "$RSTEXCHSENT NA $MYCALL $MYCALL", "$SETEXCHSENT $SERIAL $MYNAME $STATE", "$SERIAL",
         "$LOGGEDCALL $QSOB4 $GUESSEXCH $F2 $MYCALL"},
    };
    for (const auto& c : cases) {
        // Changing the header in memory is enough; the default messages are built from it without
        // a save.
        LOG_getHeader()->nContestId = c.contest;
        LOG_getHeader()->nModeCategoryId = c.modeCategory;
        LOG_setDefaultRunMessages();
        LOG_setDefaultSpMessages();
        if (c.f1) {
            EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), c.f1) << c.contest;
        }
        EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_RUN), c.f2) << c.contest;
        EXPECT_EQ(MORSEMSG_getText(2, MORSEMSG_SET_RUN), c.f3) << c.contest;
        // The second message is the same in both sets.
        EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_SP), c.f2) << c.contest;
        EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_SP), "DE $MYCALL");
        if (c.spInsert) {
            EXPECT_EQ(MORSEMSG_getText(7, MORSEMSG_SET_SP), c.spInsert) << c.contest;
        }
    }
    // Runs after the loop, so it looks at the messages of the last row, contest 3600.
    EXPECT_EQ(MORSEMSG_getText(7, MORSEMSG_SET_RUN), "$LOGGEDCALL $QSOB4 $GUESSEXCH $MYCALL $F2");
    MORSEMSG_reset();
}
