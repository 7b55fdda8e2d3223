#include "platform/ini_store.h"
#include "test_support.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace platform;

namespace {

std::string read(const char* section, const char* key, const char* fallback, const std::string& path, int size = 256)
{
    std::vector<char> buffer(size_t(size) + 1, 'X');
    const int count = getProfileString(section, key, fallback, buffer.data(), size, path);
    EXPECT_EQ(size_t(count), std::string(buffer.data()).size());
    return buffer.data();
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

const char* const kSample =
    "; written by hand\n"
    "[Options]\n"
    "Font = Courier New  \n"
    "Quoted=\"  with blanks  \"\n"
    "Single='x'\n"
    "Unbalanced=\"abc\n"
    "Empty=\n"
    "Twice=first\n"
    "twice=second\n"
    "; Hidden=comment\n"
    "\n"
    "[ StationInfo ]\n"
    "Callsign=QQ1XYZ\n"
    "Name=A=B\n";

} // namespace

TEST(IniStore, ReadsWithProfileSemantics)
{
    qxtest::TempDir dir;
    const std::string ini = dir.file("qx.ini");
    qxtest::writeFile(ini, kSample);
    struct Case {
        const char *section, *key, *fallback, *expected;
    } cases[] = {
        {"Options", "Font", "d", "Courier New"},
        {"OPTIONS", "font", "d", "Courier New"},       // names ignore case
        {"Options", "Quoted", "d", "  with blanks  "}, // one pair of quotes goes, what is inside stays
        {"Options", "Single", "d", "x"},
        {"Options", "Unbalanced", "d", "\"abc"},
        {"Options", "Empty", "d", ""},                 // present but empty: no default
        {"Options", "Twice", "d", "first"},            // first occurrence wins
        {"Options", "Hidden", "d", "d"},               // comment lines hold no keys
        {"StationInfo", "Callsign", "d", "QQ1XYZ"},    // blanks inside the brackets
        {"StationInfo", "Name", "d", "A=B"},
        {"StationInfo", "Missing", "dflt  ", "dflt"},  // default loses trailing blanks
        {"Nowhere", "Font", "dflt", "dflt"},
        {"Options", "Missing", nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.section, c.key, c.fallback, ini), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(read("Options", "Font", "absent file", dir.file("none.ini")), "absent file");
}

TEST(IniStore, CutsLongValuesToTheBuffer)
{
    qxtest::TempDir dir;
    const std::string ini = dir.file("qx.ini");
    const std::string longValue(1500, 'v');
    ASSERT_TRUE(writeProfileString("S", "K", longValue.c_str(), ini));
    EXPECT_EQ(read("S", "K", "", ini, 1023), std::string(1022, 'v'));
    EXPECT_EQ(read("S", "K", "", ini, 2000), longValue);
    char untouched = 'X';
    EXPECT_EQ(getProfileString("S", "K", "", &untouched, 0, ini), 0);
    EXPECT_EQ(untouched, 'X');
}

TEST(IniStore, WritesReplaceInPlaceAndKeepTheRest)
{
    qxtest::TempDir dir;
    const std::string ini = dir.file("qx.ini");
    qxtest::writeFile(ini, "; top\r\n[A]\r\nOne=1\r\nTwo=2\r\n\r\n[B]\r\nX=y\r\n");
    ASSERT_TRUE(writeProfileString("a", "ONE", "uno", ini));  // existing key keeps its place and spelling
    ASSERT_TRUE(writeProfileString("A", "Three", "3", ini));  // new key after the section's last key
    ASSERT_TRUE(writeProfileString("A", "Two", nullptr, ini)); // null value removes the key
    ASSERT_TRUE(writeProfileString("C", "New", " spaced ", ini));
    ASSERT_TRUE(writeProfileString("B", "Bad", "line1\nInjected=1", ini)); // a value stays one line
    EXPECT_EQ(qxtest::readFile(ini),
              "; top\r\n[A]\r\nOne=uno\r\nThree=3\r\n\r\n[B]\r\nX=y\r\nBad=line1\r\n[C]\r\nNew= spaced \r\n");
    ASSERT_TRUE(writeProfileString("B", nullptr, nullptr, ini)); // null key removes the section
    EXPECT_EQ(getProfileSectionNames(ini), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(getProfileSection("a", ini),
              (std::vector<std::pair<std::string, std::string>>{{"One", "uno"}, {"Three", "3"}}));
    EXPECT_EQ(read("C", "New", "", ini), "spaced");
}

TEST(IniStore, CreatesTheFileAtomicallyAndKeepsItsMode)
{
    qxtest::TempDir dir;
    const std::string ini = dir.file("qx.ini");
    ASSERT_TRUE(writeProfileString("Files", "Path", "/tmp", ini));
    EXPECT_EQ(qxtest::readFile(ini), "[Files]\nPath=/tmp\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(ini.c_str(), &before), 0);
    ASSERT_TRUE(writeProfileString("Files", "Path", "/var", ini));
    struct stat after {};
    ASSERT_EQ(::stat(ini.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino); // replaced, not rewritten in place
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"qx.ini"}));

    // A link is followed: the file it names is replaced, the link stays.
    ASSERT_EQ(::symlink(ini.c_str(), dir.file("link.ini").c_str()), 0);
    ASSERT_TRUE(writeProfileString("Files", "Path", "/opt", dir.file("link.ini")));
    struct stat link {};
    ASSERT_EQ(::lstat(dir.file("link.ini").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(read("Files", "Path", "", ini), "/opt");
}

TEST(IniStore, FailedWriteLeavesFileAndReadsUnchanged)
{
    qxtest::TempDir dir;
    EXPECT_FALSE(writeProfileString("S", "K", "v", dir.file("missing/qx.ini")));
    // A folder where the file should be: the rename fails after the temporary file was written.
    const std::string blocked = dir.file("blocked.ini");
    ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
    EXPECT_FALSE(writeProfileString("S", "K", "v", blocked));
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"blocked.ini"}));
    EXPECT_EQ(read("S", "K", "dflt", blocked), "dflt");
}

TEST(IniStore, SeesChangesMadeBehindItsBack)
{
    qxtest::TempDir dir;
    const std::string ini = dir.file("qx.ini");
    qxtest::writeFile(ini, "[S]\nK=1\n");
    EXPECT_EQ(read("S", "K", "", ini), "1");

    // Same size, same inode, rewritten in place, possibly within one clock tick.
    qxtest::writeFile(ini, "[S]\nK=2\n");
    const timespec times[2] = {{0, UTIME_OMIT}, {1'700'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, ini.c_str(), times, 0), 0);
    EXPECT_EQ(read("S", "K", "", ini), "2");

    qxtest::writeFile(ini, "[S]\nK=333\n"); // another size
    EXPECT_EQ(read("S", "K", "", ini), "333");

    ASSERT_EQ(::unlink(ini.c_str()), 0);
    EXPECT_EQ(read("S", "K", "gone", ini), "gone");
}

TEST(IniStore, ABurstSeesItsOwnWritesAndTheDiskAfterIt)
{
    qxtest::TempDir dir;
    const std::string ini = dir.file("qx.ini");
    const std::string later = dir.file("later.ini");
    qxtest::writeFile(ini, "[S]\nK=1\nL=1\n");
    {
        ProfileReadBurst burst;
        EXPECT_EQ(read("S", "K", "", ini), "1");
        EXPECT_EQ(read("S", "K", "none", later), "none");
        qxtest::writeFile(ini, "[S]\nK=22\nL=1\n"); // behind the store's back
        EXPECT_EQ(read("S", "K", "", ini), "1");
        std::string seenElsewhere;
        std::thread([&] { seenElsewhere = read("S", "K", "", ini); }).join();
        EXPECT_EQ(seenElsewhere, "22");
        // A write starts from the file as it is on the disk, and is read back at once.
        ASSERT_TRUE(writeProfileString("S", "L", "2", ini));
        EXPECT_EQ(read("S", "K", "", ini), "22");
        EXPECT_EQ(read("S", "L", "", ini), "2");
        ASSERT_TRUE(writeProfileString("S", "K", "3", later)); // seen missing before
        EXPECT_EQ(read("S", "K", "none", later), "3");
        qxtest::writeFile(ini, "[S]\nK=4444\n");
        { ProfileReadBurst nested; }
        EXPECT_EQ(read("S", "K", "", ini), "22");
    }
    EXPECT_EQ(read("S", "K", "", ini), "4444");
}

TEST(IniStore, ABegunWriteIsReadAtOnceAndTheNextWriteFollowsIt)
{
    qxtest::TempDir dir;
    const std::string ini = dir.file("qx.ini");
    qxtest::writeFile(ini, "[S]\nK=1\n");
    ProfileReadBurst burst; // a burst that looked at the file before is no exception
    EXPECT_EQ(read("S", "K", "", ini), "1");
    auto write = beginProfileWrite("S", "K", "2", ini);
    ASSERT_TRUE(write);
    EXPECT_EQ(qxtest::readFile(ini), "[S]\nK=1\n");
    EXPECT_EQ(read("S", "K", "", ini), "2");
    std::string seenElsewhere;
    std::thread([&] { seenElsewhere = read("S", "K", "", ini); }).join();
    EXPECT_EQ(seenElsewhere, "2");
    // A write begun meanwhile starts from the first one's content, whichever finishes first.
    std::thread next([&] { EXPECT_TRUE(writeProfileString("S", "J", "3", ini)); });
    EXPECT_TRUE(write->Finish());
    next.join();
    EXPECT_EQ(qxtest::readFile(ini), "[S]\nK=2\nJ=3\n");
    EXPECT_FALSE(beginProfileWrite("S", "K", "2", ini)); // nothing to write

    // A folder where the file should be: the rename fails and the old content is read again.
    const std::string blocked = dir.file("blocked.ini");
    ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
    auto failing = beginProfileWrite("S", "K", "v", blocked);
    ASSERT_TRUE(failing);
    EXPECT_EQ(read("S", "K", "dflt", blocked), "v");
    // The same value again is no write only if the first one lands: it waits to see.
    auto same = std::async(std::launch::async, [&] { return writeProfileString("S", "K", "v", blocked); });
    EXPECT_EQ(same.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_FALSE(failing->Finish());
    EXPECT_FALSE(same.get());
    EXPECT_EQ(read("S", "K", "dflt", blocked), "dflt");
}

TEST(IniStore, AWriteThatChangesNothingDoesNotWaitForTheWriteUnderway)
{
    qxtest::TempDir dir;
    const std::string ini = dir.file("qx.ini");
    qxtest::writeFile(ini, "[S]\nK=1\n[T]\nX=5\n");
    auto write = beginProfileWrite("S", "K", "2", ini);
    ASSERT_TRUE(write);
    // Unchanged before and after the write underway: done at once (on this very thread,
    // a wait would never end).
    EXPECT_TRUE(writeProfileSection("T", {{"X", "5"}}, ini));
    EXPECT_TRUE(writeProfileString("T", "X", "5", ini));
    EXPECT_TRUE(write->Finish());
    EXPECT_EQ(qxtest::readFile(ini), "[S]\nK=2\n[T]\nX=5\n");
}
