// The recent-logs list in the settings file: written as the file's last section, and not
// written at all when the file already ends with it (every log opening writes the list).
#include "app/qx_app.h"
#include "app/recent_file_list.h"
#include "platform/ini_store.h"
#include "test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// A failed stat gives 0, so a missing file does not compare equal to one that was there before.
ino_t inodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct RecentList : ::testing::Test {
    qxtest::TempDir dir;
    std::string ini;
    void SetUp() override
    {
        // Set ahead of InitPaths, so that a data folder taken from the environment lies in this
        // test's temporary folder and not in the user's own.
        setenv("XDG_DATA_HOME", (dir.path() + "xdg/").c_str(), 1);
        ASSERT_TRUE(QxApp().InitPaths(""));
        ini = QxApp().GetIniPath();
    }
    // The profile cache outlives the fixture; emptying it keeps this test's settings from the next
    // one.
    void TearDown() override { platform::clearProfileCache(); }
};
} // namespace

TEST_F(RecentList, TheListIsWrittenLastInTheFileInPlaceOfWhatTheSectionHeld)
{
    // Whole files are compared, so the place of the other sections counts too. In the second case
    // adding a, then b, gives File1=b and File2=a, and [Options] moves ahead of the list.
    const struct {
        const char* name;
        std::string before;
        std::vector<std::string> added; // oldest first
        std::string after;
    } cases[] = {
        {"no section yet", "[Options]\nFont=10 1\n", {"/logs/a.qx4"},
         "[Options]\nFont=10 1\n[RecentFileList]\nFile1=/logs/a.qx4\n"},
        {"section before another", "[RecentFileList]\nFile1=/logs/a.qx4\n[Options]\nFont=10 1\n",
         {"/logs/a.qx4", "/logs/b.qx4"},
         "[Options]\nFont=10 1\n[RecentFileList]\nFile1=/logs/b.qx4\nFile2=/logs/a.qx4\n"},
        {"stale entries", "[RecentFileList]\nFile1=/old/x.qx4\nFile7=/old/y.qx4\n", {"/logs/a.qx4"},
         "[RecentFileList]\nFile1=/logs/a.qx4\n"},
        {"empty list", "[Options]\nFont=10 1\n[RecentFileList]\nFile1=/logs/a.qx4\n", {},
         "[Options]\nFont=10 1\n"},
        {"empty list, empty section last", "[Options]\nFont=10 1\n[RecentFileList]\n", {}, "[Options]\nFont=10 1\n"},
        {"name spelt otherwise", "[recentfilelist]\nFile1=/logs/a.qx4\n[Options]\nFont=10 1\n", {"/logs/a.qx4"},
         "[Options]\nFont=10 1\n[RecentFileList]\nFile1=/logs/a.qx4\n"},
    };
    for (const auto& c : cases) {
        qxtest::writeFile(ini, c.before);
        // The file was written behind the profile store's back, so text cached from the previous
        // case must go first.
        platform::clearProfileCache();
        // ReadList is not called, so entries already in the file, such as File7 of the stale case,
        // must vanish.
        CRecentFileListIni list;
        for (const std::string& path : c.added)
            list.Add(path);
        list.WriteList();
        EXPECT_EQ(qxtest::readFile(ini), c.after) << c.name;
    }
}

TEST_F(RecentList, AFileThatAlreadyEndsWithTheListIsNotRewritten)
{
    const std::string text = "[Options]\nFont=10 1\n[RecentFileList]\nFile1=/logs/b.qx4\nFile2=/logs/a.qx4\n";
    qxtest::writeFile(ini, text);
    platform::clearProfileCache();
    const ino_t inode = inodeOf(ini);
    CRecentFileListIni list;
    // Fills the list with b, a; without it, adding b would leave b alone and the text would
    // differ.
    list.ReadList();
    list.Add("/logs/b.qx4"); // the log opened last, opened again
    list.WriteList();
    EXPECT_EQ(qxtest::readFile(ini), text);
    EXPECT_EQ(inodeOf(ini), inode); // an atomic replace would have made a new file

    // Moves a from second place to first without a duplicate. The section is still last, but its
    // content differs, so it has to be written.
    list.Add("/logs/a.qx4");
    list.WriteList();
    EXPECT_EQ(qxtest::readFile(ini), "[Options]\nFont=10 1\n[RecentFileList]\nFile1=/logs/a.qx4\nFile2=/logs/b.qx4\n");
}
