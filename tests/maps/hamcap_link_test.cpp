// The propagation program's link: never available here, yet its settings are read at log
// open (a page outside 0..4 becoming 0) and written at once by the menu's setters; the
// solar report that would be passed and the program's band numbers follow their rules.
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "maps/hamcap_link.h"
#include "maps/solar_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Each test works on a data root in a temporary folder of its own, so settings one test writes are
// not read by the next.
struct HamcapLink : ::testing::Test {
    qxtest::TempDir dir;
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxSettings().SetDataRoot(dir.path() + "root"));
    }
    void TearDown() override
    {
        // The link's state belongs to the module, not to the fixture, so it has to be released
        // here or the next test would inherit it.
        HAMCAP_release();
        QxSettings().SetIniPath("");
    }
    // Reads the settings file itself rather than asking the store, so a test can tell that a value
    // has reached the disk.
    std::string iniText() const
    {
        std::ifstream in(QxSettings().GetIniPath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Asks the settings store, not the HAMCAP getters, so a setter that changed only its variable
    // in memory would be caught.
    std::string stored(unsigned key) const
    {
        std::string value;
        QxSettings().GetSettingString(SECTION_HamCap, key, "", value);
        return value;
    }
};

// A normal, an empty and a null call are all handed over while the link is unmade; each must
// return quietly and leave it unready.
TEST_F(HamcapLink, NeverAvailableAndShowsNothing)
{
    HAMCAP_init();
    EXPECT_EQ(HAMCAP_create(), 0);
    EXPECT_EQ(HAMCAP_isReady(), 0) << "retried on every call, never made";
    EXPECT_EQ(HAMCAP_isReady(), 0);
    HAMCAP_showStation("DL1ABC", 5, 0);
    HAMCAP_showStation("", 5, 0);
    HAMCAP_showStation(nullptr, 5, 0);
    EXPECT_EQ(HAMCAP_isReady(), 0);
}

TEST_F(HamcapLink, SettingsReadAtLogOpen)
{
    HAMCAP_init();
    EXPECT_EQ(HAMCAP_getTab(), 1) << "Charts by default";
    EXPECT_EQ(HAMCAP_getInBackground(), 0);
    EXPECT_EQ(HAMCAP_getIndexPassing(), 1);
    EXPECT_EQ(HAMCAP_getIndexPriority(), 0);

    // A page out of range becomes 0, not the nearest bound: "7" gives 0, not 4. The row with 4
    // stands before it, so that 0 cannot be a leftover.
    const struct {
        const char* stored;
        int tab;
    } tabs[] = {{"0", 0}, {"4", 4}, {"7", 0}, {"-1", 0}, {"2", 2}};
    for (const auto& t : tabs) {
        QxSettings().WriteSettingString(SECTION_HamCap, KEY_HamCap_Tab, t.stored);
        // Writing to the store does not tell the link anything; init is the step that reads the
        // settings again.
        HAMCAP_init();
        EXPECT_EQ(HAMCAP_getTab(), t.tab) << t.stored;
    }
    // These values all differ from the defaults checked above (0, 1 and 0), so a key that was not
    // read would show.
    QxSettings().WriteSettingString(SECTION_HamCap, KEY_HamCap_InBackground, "1");
    QxSettings().WriteSettingString(SECTION_HamCap, KEY_HamCap_IndexPassing, "3");
    QxSettings().WriteSettingString(SECTION_HamCap, KEY_HamCap_IndexPriority, "1");
    HAMCAP_init();
    EXPECT_EQ(HAMCAP_getInBackground(), 1);
    EXPECT_EQ(HAMCAP_getIndexPassing(), 3);
    EXPECT_EQ(HAMCAP_getIndexPriority(), 1);
}

TEST_F(HamcapLink, SettersWriteAtOnce)
{
    HAMCAP_init();
    HAMCAP_setTab(3);
    HAMCAP_setInBackground(1);
    EXPECT_EQ(HAMCAP_getTab(), 3);
    EXPECT_EQ(stored(KEY_HamCap_Tab), "3");
    EXPECT_EQ(stored(KEY_HamCap_InBackground), "1");
    // No save is asked for before this, so finding the section in the file proves that the setters
    // wrote it.
    EXPECT_NE(iniText().find("[HamCap]"), std::string::npos);

    // WWV only and WCY only also choose the preferred report; none and all leave it.
    const struct {
        int kind, priorityBefore, priorityAfter;
    } cases[] = {{2, 1, 0}, {3, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        // The priority goes first because setting the passing kind may change it. In the first
        // case 1 is set, then kind 2 turns it to 0; the other way round 1 would remain.
        HAMCAP_setIndexPriority(c.priorityBefore);
        HAMCAP_setIndexPassing(c.kind);
        EXPECT_EQ(HAMCAP_getIndexPassing(), c.kind);
        EXPECT_EQ(HAMCAP_getIndexPriority(), c.priorityAfter) << c.kind;
        EXPECT_EQ(stored(KEY_HamCap_IndexPassing), std::to_string(c.kind));
        EXPECT_EQ(stored(KEY_HamCap_IndexPriority), std::to_string(c.priorityAfter));
    }
    // Init reads everything back from the store: the 0 just written, and page 3 from the start of
    // the test, which is not the default 1.
    HAMCAP_setInBackground(0);
    HAMCAP_init();
    EXPECT_EQ(HAMCAP_getInBackground(), 0);
    EXPECT_EQ(HAMCAP_getTab(), 3);
}

// Passing 0 gives no report, 1 the later of the two, 2 WWV only and 3 WCY only. Priority decides
// only between equal times under passing 1.
TEST_F(HamcapLink, SolarReportChoice)
{
    tagSolarData wwv{}, wcy{}, quietK{}, noSsn{};
    wwv.time = 1000, wwv.SSN = 120, wwv.K = 2;
    wcy.time = 1000, wcy.SSN = 110, wcy.K = 3;
    tagSolarData laterWcy = wcy;
    laterWcy.time = 2000;
    // This report is the newest, at 3000, but its K is 0. The result is then null: the choice does
    // not fall back to the older WCY report at 1000.
    quietK = wwv, quietK.time = 3000, quietK.K = 0;
    noSsn = wwv, noSsn.SSN = 0;
    const struct {
        const char* name;
        const tagSolarData *wwv, *wcy;
        int passing, priority;
        const tagSolarData* expected;
    } cases[] = {
        {"none", &wwv, &wcy, 0, 0, nullptr},
        {"equal times, WWV first", &wwv, &wcy, 1, 0, &wwv},
        {"equal times, WCY first", &wwv, &wcy, 1, 1, &wcy},
        {"the later report", &wwv, &laterWcy, 1, 0, &laterWcy},
        {"WWV alone", &wwv, nullptr, 1, 1, &wwv},
        {"WCY alone", nullptr, &wcy, 1, 0, &wcy},
        {"neither", nullptr, nullptr, 1, 0, nullptr},
        {"WWV only though WCY is later", &wwv, &laterWcy, 2, 1, &wwv},
        {"WCY only", &wwv, &wcy, 3, 0, &wcy},
        {"WCY only, none there", &wwv, nullptr, 3, 0, nullptr},
        {"latest has K 0", &quietK, &wcy, 1, 0, nullptr},
        {"SSN 0", &noSsn, nullptr, 2, 0, nullptr},
    };
    // Pointers are compared, so the function must return the caller's own report and not an equal
    // one.
    for (const auto& c : cases)
        EXPECT_EQ(HAMCAP_chooseSolarReport(c.wwv, c.wcy, c.passing, c.priority), c.expected) << c.name;
}

TEST_F(HamcapLink, BandIndex)
{
    // Bands 2 to 9 become 0 to 7, the band less two; the two on either side have no number and
    // give -1.
    const int expected[] = {-1, -1, 0, 1, 2, 3, 4, 5, 6, 7, -1, -1};
    for (int band = 0; band < int(std::size(expected)); ++band)
        EXPECT_EQ(HAMCAP_bandIndex(band), expected[band]) << band;
    EXPECT_EQ(HAMCAP_bandIndex(27), -1) << "60 m";
    EXPECT_EQ(HAMCAP_bandIndex(-1), -1);
}

} // namespace
