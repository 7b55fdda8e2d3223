/*
 * Checks the table that turns one key into another, from its saved form to the lookup of a pressed
 * key. An entry is a source code and mask followed by a target code and mask. Entries live in one
 * shared table, are written as numbered settings and are tried in order, so their position matters
 * both in the file and when keys are translated.
 */
#include "app/redefined_keys.h"

#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "platform/ini_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class RedefinedKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        // The data directory must point to the temporary one before the paths are set up, or the
        // tests would use the user's own settings. Loading from this empty store comes last, as
        // the tests count entries from zero.
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        ASSERT_TRUE(QxApp().InitPaths("-n"));
        REDEFKEYS_load();
    }
    std::string value(const char* key)
    {
        std::string out;
        // The default "-" makes a missing key visible.
        QxApp().GetSettingStringByName("RedefinedKeys", key, "-", out);
        return out;
    }
    qxtest::TempDir dir;
};

std::pair<uint32_t, uint32_t> translated(uint32_t code, uint32_t mask)
{
    REDEFKEYS_translate(&code, &mask);
    return {code, mask};
}

} // namespace

TEST_F(RedefinedKeys, SavedAsFourNumbersAndReadBack)
{
    REDEFKEYS_insert(0, 38, 0, 49, 1);
    REDEFKEYS_insert(1, 368, 4, 369, 0);
    REDEFKEYS_insert(5, 1, 1, 1, 1); // past the end: nothing
    REDEFKEYS_save();
    EXPECT_EQ(value("Key0"), "38 0 49 1");
    EXPECT_EQ(value("Key1"), "368 4 369 0");
    EXPECT_EQ(value("Key2"), "-");

    // A removed entry leaves no stale key behind.
    REDEFKEYS_remove(0);
    REDEFKEYS_save();
    EXPECT_EQ(value("Key0"), "368 4 369 0");
    EXPECT_EQ(value("Key1"), "-");

    // A short value keeps the previous line's numbers; reading stops at the first gap.
    QxApp().WriteSettingStringByName("RedefinedKeys", "Key1", "65");
    QxApp().WriteSettingStringByName("RedefinedKeys", "Key3", "66 0 67 0");
    REDEFKEYS_load();
    ASSERT_EQ(REDEFKEYS_getCount(), 2);
    uint32_t sc, sm, tc, tm;
    ASSERT_EQ(REDEFKEYS_get(1, &sc, &sm, &tc, &tm), 1);
    // Only 65 comes from Key1; 4, 369 and 0 are left from Key0, "368 4 369 0". Key3 is not reached
    // because Key2 is missing.
    EXPECT_EQ(std::vector<uint32_t>({sc, sm, tc, tm}), std::vector<uint32_t>({65, 4, 369, 0}));
    EXPECT_EQ(REDEFKEYS_get(2, &sc, &sm, &tc, &tm), 0);
}

TEST_F(RedefinedKeys, ApplyOnceAndTheFirstMatchWins)
{
    REDEFKEYS_insert(0, 'A', 0, 'B', 0);
    REDEFKEYS_insert(1, 'B', 0, 'C', 0);
    REDEFKEYS_insert(2, 'A', 0, 'Z', 0);
    // The result B is not looked up again, which would give C, and the later entry for Z is never
    // reached.
    EXPECT_EQ(translated('A', 0), std::make_pair(uint32_t('B'), 0u));
    EXPECT_EQ(translated('B', 0), std::make_pair(uint32_t('C'), 0u));
    EXPECT_EQ(translated('A', 1), std::make_pair(uint32_t('A'), 1u)) << "another mask is another key";
}

TEST_F(RedefinedKeys, ASourceWithTheSameNameIsReplacedAndGoesLast)
{
    REDEFKEYS_addByName('+', 0, 'x', 0);
    REDEFKEYS_addByName('q', 0, 'w', 0);
    EXPECT_EQ(REDEFKEYS_addByName(363, 0, 'y', 0), 1) << "the keypad plus key has the same name";
    ASSERT_EQ(REDEFKEYS_getCount(), 2);
    uint32_t sc, sm, tc, tm;
    // The old plus entry is gone and q has moved up to index 0, so the new one is at index 1.
    REDEFKEYS_get(1, &sc, &sm, &tc, &tm);
    EXPECT_EQ(sc, 363u);
    EXPECT_EQ(tc, uint32_t('y'));

    REDEFKEYS_addAzerty();
    // The two entries above stay and 13 are added.
    EXPECT_EQ(REDEFKEYS_getCount(), 15);
    EXPECT_EQ(translated(233, 0), std::make_pair(50u, 1u)); // é gives Shift+2
    EXPECT_EQ(translated(58, 0), std::make_pair(47u, 1u));
}
