// The logger's rotator table: the three orderings the rotators window shows, the refresh
// it posts (and does not post), the ageing of entries no longer reported, the display
// order kept in the settings, and the LAN dispatcher's refusals never reaching it.
#include "app/qx_app.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "maps/rotator_table.h"
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "platform/post_queue.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes every message off the posted queue and counts those telling the rotators window to
// refresh. Each call therefore also resets the count: the next one sees only what was posted after
// it, and messages for other windows are dropped too.
int rotatorRefreshes()
{
    int n = 0;
    for (const platform::PostedMessage& m : platform::takePostedMessages())
        if (m.message == platform::WM_APP && m.wParam == QX_WND_ROTATORS)
            ++n;
    return n;
}

// Walks indexes upwards until the table answers null, so the result holds the antennas of one band
// in display order, and is empty for a band with no entries.
std::vector<std::string> row(int band)
{
    std::vector<std::string> names;
    for (int i = 0; const tagROTATOR_INFO* e = ROTATORS_getInRow(band, i); ++i)
        names.push_back(e->szAntennaName);
    return names;
}

// Here the index comes first and the band second, the reverse of ROTATORS_getInRow; both are ints,
// so the compiler would not notice a swap.
std::vector<std::string> stack(int band)
{
    std::vector<std::string> names;
    for (int i = 0; const tagROTATOR_INFO* e = ROTATORS_getInGroup(i, band); ++i)
        names.push_back(std::string(e->szGroupName) + "/" + e->szAntennaName);
    return names;
}

std::vector<std::string> rotators()
{
    std::vector<std::string> names;
    for (int i = 0; const tagROTATOR_INFO* e = ROTATORS_getAt(i); ++i)
        names.push_back(std::string(e->szRotatorName) + "/" + e->szAntennaName);
    return names;
}

class RotatorTable : public ::testing::Test {
protected:
    // The table is global state. Reports that arrive while it is switched off survive
    // ROTATORS_init, so it is freed first. The data root has to be set before ROTATORS_init, which
    // reads the display order from the settings. Emptying the queue last lets each test count
    // refreshes from zero.
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path() + "root/");
        ROTATORS_free();
        ROTATORS_init();
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        ROTATORS_free();
        QxApp().SetIniPath("");
        platform::takePostedMessages();
    }
    qxtest::TempDir dir;
};

TEST_F(RotatorTable, ThreeOrderingsOfTheReports)
{
    ROTATORS_update("Stack", "Tower", "Yagi20", 5, 100, 90);
    ROTATORS_update("Stack", "Tower", "Beam20", 5, 110, 90); // same rotator, same group
    ROTATORS_update("", "Mast", "Dipole", 5, 45, 45);
    ROTATORS_update("Low", "Attic", "Loop40", 3, 10, 10);
    EXPECT_EQ(row(5), (std::vector<std::string>{"Beam20", "Dipole", "Yagi20"}));
    EXPECT_EQ(row(3), std::vector<std::string>{"Loop40"});
    // One entry per group of a band and per rotator: the one reported first.
    EXPECT_EQ(stack(5), std::vector<std::string>{"Stack/Yagi20"});
    EXPECT_EQ(stack(3), std::vector<std::string>{"Low/Loop40"});
    // Sorted by rotator name, not by report order. Tower is represented by Yagi20, its first
    // report, although Beam20 sorts before it.
    EXPECT_EQ(rotators(), (std::vector<std::string>{"Attic/Loop40", "Mast/Dipole", "Tower/Yagi20"}));
    // Band 5 holds three entries at indexes 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(ROTATORS_getInRow(5, 3), nullptr);
    EXPECT_EQ(ROTATORS_getInRow(28, 0), nullptr);
    EXPECT_EQ(ROTATORS_getAt(-1), nullptr);

    // A move to another band leaves the old row and joins the new one, sorted.
    ROTATORS_update("", "Mast", "Dipole", 6, 45, 45);
    ROTATORS_update("", "Mast", "Alpha", 6, 45, 45);
    EXPECT_EQ(row(5), (std::vector<std::string>{"Beam20", "Yagi20"}));
    EXPECT_EQ(row(6), (std::vector<std::string>{"Alpha", "Dipole"}));

    // Bands outside the table are ignored; names are cut at 255 characters.
    ROTATORS_update("", "X", "Nowhere", 28, 1, 1);
    ROTATORS_update("", "X", "Nowhere", -1, 1, 1);
    const std::string longName(300, 'L');
    ROTATORS_update("", "Mast", longName.c_str(), 6, 1, 1);
    EXPECT_EQ(row(6).back(), longName.substr(0, 255));
    // The second report must find the entry already stored under the cut name. If the full 300
    // characters were compared, it would add a fourth entry to the row.
    ROTATORS_update("", "Mast", longName.c_str(), 6, 1, 1);
    EXPECT_EQ(row(6).size(), 3u);
    for (const std::string& name : rotators())
        EXPECT_EQ(name.find("X/"), std::string::npos);

    // A group whose name went empty no longer stands for its group.
    ROTATORS_update("", "Tower", "Yagi20", 5, 100, 90);
    // Beam20 still carries the group name Stack, but it does not step in by itself: the group
    // stays out of the list until Beam20's next report.
    EXPECT_TRUE(stack(5).empty());
    ROTATORS_update("Stack", "Tower", "Beam20", 5, 110, 90);
    EXPECT_EQ(stack(5), std::vector<std::string>{"Stack/Beam20"});
}

TEST_F(RotatorTable, DisplayOrderSortsTheRowsAndIsKept)
{
    // The names show that sorting goes by character code and respects case: 9 is 57, A is 65, Z is
    // 90 and a is 97.
    for (const char* name : {"A", "Z", "9", "a"})
        ROTATORS_update("", "R", name, 5, 0, 0);
    EXPECT_EQ(row(5), (std::vector<std::string>{"9", "A", "Z", "a"}));
    // Discards the refreshes posted by the four reports, so the next count belongs to the order
    // change alone.
    rotatorRefreshes();
    ROTATORS_setDisplayOrder(1);
    EXPECT_EQ(rotatorRefreshes(), 1);
    EXPECT_EQ(row(5), (std::vector<std::string>{"a", "Z", "A", "9"}));
    int stored = -1;
    QxSettings().GetSettingInt(SECTION_Rotators, KEY_Rotators_DisplayOrder, 0, stored);
    EXPECT_EQ(stored, 1);
    // The next log reads it back.
    ROTATORS_free();
    ROTATORS_init();
    EXPECT_EQ(ROTATORS_getDisplayOrder(), 1);
    ROTATORS_update("", "R", "M", 5, 0, 0);
    ROTATORS_update("", "R", "N", 5, 0, 0);
    EXPECT_EQ(row(5), (std::vector<std::string>{"N", "M"}));
}

TEST_F(RotatorTable, RefreshesOnlyOnChangeAndAgesOut)
{
    ROTATORS_update("G", "R", "Yagi", 5, 100, 90);
    EXPECT_EQ(rotatorRefreshes(), 1);
    // The same report again: no refresh, but the ageing starts over.
    for (int i = 0; i < 10; ++i)
        ROTATORS_age();
    // Age counts down by one a step from ROTATORS_FRESH_AGE.
    EXPECT_EQ(ROTATORS_getInRow(5, 0)->nAge, ROTATORS_FRESH_AGE - 10);
    ROTATORS_update("G", "R", "Yagi", 5, 100, 90);
    EXPECT_EQ(rotatorRefreshes(), 0);
    EXPECT_EQ(ROTATORS_getInRow(5, 0)->nAge, ROTATORS_FRESH_AGE);
    // A heading change refreshes.
    ROTATORS_update("G", "R", "Yagi", 5, 101, 90);
    EXPECT_EQ(rotatorRefreshes(), 1);

    // Fresh for 16 steps, stale for 16 more, then gone from every list.
    for (int i = 0; i < 15; ++i)
        ROTATORS_age();
    EXPECT_EQ(rotatorRefreshes(), 0);
    EXPECT_GT(ROTATORS_getInRow(5, 0)->nAge, ROTATORS_STALE_AGE);
    // The 16th step since the heading change brings the age down to exactly ROTATORS_STALE_AGE.
    // Only this crossing posts a refresh; the 15 steps before it changed nothing on show.
    ROTATORS_age();
    EXPECT_EQ(rotatorRefreshes(), 1);
    EXPECT_EQ(ROTATORS_getInRow(5, 0)->nAge, ROTATORS_STALE_AGE);
    for (int i = 0; i < 15; ++i)
        ROTATORS_age();
    EXPECT_EQ(rotatorRefreshes(), 0);
    ASSERT_NE(ROTATORS_getInRow(5, 0), nullptr);
    // Step 32 removes the entry and posts the second refresh.
    ROTATORS_age();
    EXPECT_EQ(rotatorRefreshes(), 1);
    EXPECT_EQ(ROTATORS_getInRow(5, 0), nullptr);
    EXPECT_EQ(ROTATORS_getInGroup(0, 5), nullptr);
    EXPECT_EQ(ROTATORS_getAt(0), nullptr);
    // The name comes back as a new entry.
    ROTATORS_update("G", "R", "Yagi", 5, 100, 90);
    EXPECT_EQ(rotators(), std::vector<std::string>{"R/Yagi"});
}

TEST_F(RotatorTable, WithoutALogReportsAreKeptUnshownAndUnaged)
{
    ROTATORS_free();
    ROTATORS_update("G", "R", "Yagi", 5, 100, 90);
    EXPECT_EQ(ROTATORS_isEnabled(), 0);
    EXPECT_EQ(ROTATORS_getInRow(5, 0), nullptr);
    EXPECT_EQ(ROTATORS_getAt(0), nullptr);
    // 40 steps are more than the 32 that remove an entry in an enabled table, so finding it at
    // full age after ROTATORS_init proves that ageing stood still.
    for (int i = 0; i < 40; ++i)
        ROTATORS_age();
    ROTATORS_init();
    ASSERT_NE(ROTATORS_getInRow(5, 0), nullptr);
    EXPECT_EQ(ROTATORS_getInRow(5, 0)->nAge, ROTATORS_FRESH_AGE);
    // Unlike reports gathered while disabled, entries present when the table is freed are lost.
    ROTATORS_free();
    ROTATORS_init();
    EXPECT_EQ(ROTATORS_getInRow(5, 0), nullptr);
}

TEST_F(RotatorTable, OnlyReportsTheDispatcherAcceptsReachTheTable)
{
    PROTOCOL_setOwnStationName("LOGGER");
    // The text is taken by value because PROTOCOL_seal changes the string in place.
    auto dispatch = [](std::string text) {
        PROTOCOL_seal(text);
        return PROTOCOL_dispatch(text.c_str(), 0);
    };
    // In order: a heading above 360, an empty rotator name, a group name of 15 characters, a
    // missing last number, and a valid report addressed to a station other than LOGGER. The last
    // returns 1 because the message itself is in order, yet it must not be stored either.
    struct Case {
        const char* text;
        int result;
    } refused[] = {
        {"READAZIMUTH: \"ROT\" \"\" \"G\" \"R\" \"A1\" 5 361 10", 0},
        {"READAZIMUTH: \"ROT\" \"\" \"G\" \"\" \"A2\" 5 10 10", 0},
        {"READAZIMUTH: \"ROT\" \"\" \"GROUPNAMEISLONG\" \"R\" \"A3\" 5 10 10", 0},
        {"READAZIMUTH: \"ROT\" \"\" \"G\" \"R\" \"A4\" 5 10", 0},
        {"READAZIMUTH: \"ROT\" \"OTHER\" \"G\" \"R\" \"A5\" 5 10 10", 1}, // for another station
    };
    for (const Case& c : refused)
        EXPECT_EQ(dispatch(c.text), c.result) << c.text;
    EXPECT_EQ(ROTATORS_getAt(0), nullptr);
    EXPECT_EQ(ROTATORS_getInRow(5, 0), nullptr);
    // Both ends of the heading range are accepted, and 360 is stored as it came, not turned into
    // 0.
    EXPECT_EQ(dispatch("READAZIMUTH: \"ROT\" \"\" \"G\" \"R\" \"Yagi\" 5 360 0"), 1);
    const tagROTATOR_INFO* e = ROTATORS_getInRow(5, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->szGroupName, "G");
    EXPECT_STREQ(e->szRotatorName, "R");
    EXPECT_EQ(e->nAntennaHeading, 360);
    EXPECT_EQ(e->nRotatorHeading, 0);
}

} // namespace
