/*
 * Checks how a system locale becomes a language code, how the text of a language table is parsed,
 * and how a selected table then answers string lookups. The selection is shared by the whole
 * process: LANG_select changes what APP_string returns afterwards, so each test ends by going back
 * to English.
 */
#include "app/language.h"
#include "foundation/string_table.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {
struct Language : ::testing::Test {
    qxtest::TempDir dir;
    void TearDown() override { LANG_select(LANG_ENGLISH, ""); }
};
} // namespace

TEST_F(Language, SystemLanguageGivesTheDefaultCode)
{
    const struct {
        const char* system;
        int code;
    } cases[] = {{"de_DE", LANG_GERMAN}, {"es", LANG_SPANISH}, {"fr_CA", LANG_FRENCH},
                 {"it_IT", LANG_ITALIAN}, {"en_US", LANG_ENGLISH}, {"nl_NL", LANG_ENGLISH}, {"", LANG_ENGLISH}};
    // Both de_DE and a bare "es" are matched, and a language without a table, such as nl_NL, falls
    // back to English.
    for (const auto& c : cases)
        EXPECT_EQ(LANG_defaultCode(c.system), c.code) << c.system;
    EXPECT_EQ(LANG_fileName(LANG_GERMAN), "qxdeu.lng");
    EXPECT_EQ(LANG_fileName(LANG_ENGLISH), "");
    EXPECT_EQ(LANG_fileName(7), "");
}

TEST_F(Language, TableLinesAreReadWithEscapesAndBadLinesSkipped)
{
    const auto table = LANG_parseTable("# comment\r\n"
                                       "57618 Zusammenfassung\r\n"
                                       "\n"
                                       "58408 Eins\\nZwei\\tDrei \\\\ Ende\n"
                                       "abc not a number\n"
                                       "57636Uhr\n"
                                       "57636 Uhr\n"
                                       "57636 Uhrzeit\n");
    // Three ids remain: the comment, the blank line, the line without a number and "57636Uhr",
    // which lacks the space after its id, add nothing.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at(57618), "Zusammenfassung");
    EXPECT_EQ(table.at(58408), "Eins\nZwei\tDrei \\ Ende");
    EXPECT_EQ(table.at(57636), "Uhrzeit"); // the later line wins
}

TEST_F(Language, ALoadedTableAnswersItsIdsAndEnglishTheRest)
{
    qxtest::writeFile(dir.file("qxdeu.lng"), "57618 Zusammenfassung\n");
    ASSERT_TRUE(LANG_select(LANG_GERMAN, dir.path()));
    EXPECT_EQ(LANG_getCurrentCode(), LANG_GERMAN);
    EXPECT_EQ(APP_string(57618), "Zusammenfassung");
    // The table holds only 57618, so this id gets its English text, and id 1 below gets the
    // caller's fallback.
    EXPECT_EQ(APP_string(57636), "Clock");
    EXPECT_EQ(APP_string(1, "none"), "none");

    // A missing table leaves English in place.
    EXPECT_FALSE(LANG_select(LANG_FRENCH, dir.path()));
    // German was selected until now: the failed call drops it instead of keeping it.
    EXPECT_EQ(LANG_getCurrentCode(), LANG_ENGLISH);
    EXPECT_EQ(APP_string(57618), "Summary");
    EXPECT_TRUE(LANG_select(LANG_ENGLISH, dir.path()));
}
