/*
 * Checks the settings store from both ends: the table that turns numeric ids into section and key
 * names, and the typed reads and writes that rely on it. The storage tests share a fixture that
 * fills the name table first and then points the store behind QxSettings() at an ini file in a
 * temporary directory. They write raw text or typed values, read them back, and in places compare
 * the whole file. The table test needs no file and stands outside the fixture.
 */
#include "foundation/settings_store.h"
#include "platform/ini_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reads and writes by id look up their names in this table, so it is filled before a test
        // body runs.
        SETTINGS_initNames();
        QxSettings().SetIniPath(dir.file("qx.ini"));
    }
    // The store outlives the fixture, so its path is changed here, while dir still exists; the
    // member is destroyed only after TearDown.
    void TearDown() override { QxSettings().SetIniPath(""); }

    qxtest::TempDir dir;
};

} // namespace

TEST(SettingsNames, TableHoldsEveryIdWithItsName)
{
    SETTINGS_initNames();
    SETTINGS_initNames(); // a second call changes nothing
    // Any name added to or taken from the table changes this number.
    EXPECT_EQ(SETTINGS_getNameCount(), 654u);
    // A null name marks an id that must have no entry, whether it lies between used ids, like 11
    // and 2548, or far above them, like 70000.
    const struct {
        unsigned id;
        const char* name;
    } cases[] = {
        {0, "Options"},          {1, "AutomaticBackup"},         {77, "InterlockFeature"},
        {999, "ExperimentalFeatures"}, {1009, "LocalSpotsLifetime"}, {1431, "LogCabrilloRemoveQrpExtension"},
        {2300, "PassFreq"},      {2515, "RxCwPLUSLabel"},        {2599, nullptr},
        {2699, "CwSpeed"},       {2734, "ListLocalSpotsOnTop"},  {4202, "2ndOutput"},
        {4501, "Primary F1"},    {4801, "MMTTY Path Radio 1"},   {5602, "BandPlanAsFilter"},
        {6001, "StationInfoName"}, {6601, "R%dB%d"},             {6701, "R%dCAT%d"},
        {7301, "File%d"},        {7701, "SingleClickActions"},   {9005, "BandOnly"},
        {900, nullptr},          {11, nullptr},                  {2548, nullptr},
        {9100, nullptr},         {70000, nullptr},
    };
    for (const auto& c : cases) {
        const char* name = SETTINGS_getName(c.id);
        if (!c.name)
            EXPECT_EQ(name, nullptr) << c.id;
        else
            EXPECT_STREQ(name, c.name) << c.id;
    }
    // The constants name the same ids as the table.
    EXPECT_STREQ(SETTINGS_getName(KEY_Radio_DisplayTimeAndSpotter), "DisplayTimeAndSpotter");
    // Sections and keys share one id space, so one lookup serves both kinds of constant.
    EXPECT_STREQ(SETTINGS_getName(SECTION_Interlock), "Interlock");
    EXPECT_STREQ(SETTINGS_getName(KEY_QTC_CwSpeed), "CwSpeed");
}

TEST_F(SettingsStore, BooleansAreFalseOnlyForTheTextZero)
{
    // The default counts only for an absent key; an empty value is present and reads as 1. "00" is
    // also 1, because the text is compared and not its number, while the blanks around " 0 " do
    // not matter.
    const struct {
        const char* stored; // null: key absent
        int defaultFlag, expected;
    } cases[] = {
        {"0", 1, 0}, {"1", 0, 1}, {"00", 0, 1}, {"yes", 0, 1}, {"", 0, 1}, {" 0 ", 1, 0}, {nullptr, 1, 1}, {nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // The rows reuse one key. A null deletes what the row before left; otherwise the first
        // absent row would still read the 0 from " 0 " instead of its default 1.
        QxSettings().WriteSettingString(SECTION_Options, KEY_Options_Popup, c.stored);
        // No row expects -1, so a read that leaves out alone fails.
        int out = -1;
        QxSettings().GetSettingBool(SECTION_Options, KEY_Options_Popup, c.defaultFlag, out);
        EXPECT_EQ(out, c.expected) << (c.stored ? c.stored : "(absent)");
    }
    // Any non-zero flag is stored as 1, so the 7 does not reach the file.
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_Popup, 7);
    std::string text;
    QxSettings().GetSettingString(SECTION_Options, KEY_Options_Popup, "", text);
    EXPECT_EQ(text, "1");
}

TEST_F(SettingsStore, IntegersReadTheLeadingNumber)
{
    // Parsing skips leading blanks, takes a sign and stops at the first other character, so "  +15
    // pts" gives 15. Text without a number gives 0, not the default, and values beyond the int
    // range stop at its ends. The lowest int is written as a difference because 2147483648 does
    // not fit an int.
    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {"42", 42}, {"12abc", 12}, {"-7", -7}, {"  +15 pts", 15}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1}, {nullptr, 1234},
    };
    for (const auto& c : cases) {
        QxSettings().WriteSettingString(SECTION_Bandmap, KEY_Bandmap_SpotBandwidth, c.stored);
        int out = -1;
        QxSettings().GetSettingInt(SECTION_Bandmap, KEY_Bandmap_SpotBandwidth, 1234, out);
        EXPECT_EQ(out, c.expected) << (c.stored ? c.stored : "(absent)");
    }
    QxSettings().WriteSettingInt(SECTION_Bandmap, KEY_Bandmap_SpotBandwidth, -300);
    int out = 0;
    EXPECT_EQ(QxSettings().GetSettingInt(SECTION_Bandmap, KEY_Bandmap_SpotBandwidth, 0, out), 4);
    EXPECT_EQ(out, -300);
}

TEST_F(SettingsStore, StringsReadAtMost1022CharactersAndNullWritesDelete)
{
    const std::string longText(1500, 'q');
    QxSettings().WriteSettingString(SECTION_Files, KEY_Files_LastFileName, longText.c_str());
    std::string out;
    // The result counts the characters delivered: 1022 of the 1500 written.
    EXPECT_EQ(QxSettings().GetSettingString(SECTION_Files, KEY_Files_LastFileName, "", out), 1022);
    EXPECT_EQ(out, longText.substr(0, 1022));

    QxSettings().WriteSettingString(SECTION_Files, KEY_Files_LastFileName, nullptr);
    // With the key gone, the default is delivered and its length returned.
    EXPECT_EQ(QxSettings().GetSettingString(SECTION_Files, KEY_Files_LastFileName, "default", out), 7);
    EXPECT_EQ(out, "default");

    QxSettings().WriteSettingStringByName("RADIO1", "PollingRate", "100");
    // Names match without regard to case, in the section as well as in the key.
    EXPECT_EQ(QxSettings().GetSettingStringByName("radio1", "pollingrate", "", out), 3);
    EXPECT_EQ(out, "100");
    QxSettings().WriteSettingStringByName("RADIO1", "PollingRate", nullptr);
    EXPECT_EQ(QxSettings().GetSettingStringByName("RADIO1", "PollingRate", "50", out), 2);
    EXPECT_EQ(out, "50");
}

TEST_F(SettingsStore, KeysOfUnnamedGroupsLiveInTheirUsersSections)
{
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_ExperimentalFeatures, 1);
    // The section comes from the first argument alone; the key's id does not decide it.
    QxSettings().WriteSettingString(SECTION_QTC, KEY_QTC_RxCwF1Message, "QTC?");
    const std::string file = qxtest::readFile(dir.file("qx.ini"));
    // Comparing the whole file also fixes its layout: no blank line between sections and no spaces
    // around the equals sign.
    EXPECT_EQ(file, "[Options]\nExperimentalFeatures=1\n[QTC]\nRxCwF1Message=QTC?\n");
}

TEST_F(SettingsStore, UnresolvedIdsReadNothingAndWriteNothing)
{
    qxtest::writeFile(dir.file("qx.ini"), "[Options]\nPopup=0\n");
    const struct {
        unsigned section, key;
    } cases[] = {
        {900, KEY_Options_Popup},   // a group without a section name
        {SECTION_Options, 11},      // a key id without a name
        {12345, KEY_Options_Popup}, // no such id at all
    };
    for (const auto& c : cases) {
        // These start values differ from the defaults passed below and from the stored 0, so a
        // real read and a fallback to the default would both show.
        std::string text = "untouched";
        int flag = 5, number = 6;
        // An unresolved id does not even deliver the default, unlike an absent key under a valid
        // id.
        EXPECT_EQ(QxSettings().GetSettingString(c.section, c.key, "d", text), 0);
        EXPECT_EQ(QxSettings().GetSettingBool(c.section, c.key, 1, flag), 0);
        EXPECT_EQ(QxSettings().GetSettingInt(c.section, c.key, 1, number), 0);
        EXPECT_EQ(text, "untouched");
        EXPECT_EQ(flag, 5);
        EXPECT_EQ(number, 6);
        QxSettings().WriteSettingString(c.section, c.key, "x");
        QxSettings().WriteSettingInt(c.section, c.key, 1);
    }
    // One comparison after all rows is enough, since a stray write from any of them would still be
    // in the file.
    EXPECT_EQ(qxtest::readFile(dir.file("qx.ini")), "[Options]\nPopup=0\n");
}
