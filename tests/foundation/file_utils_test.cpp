/*
 * Checks the path, file and log helpers against literal expected results. The first test works on
 * strings alone; the tests that touch the disk each build what they need in a qxtest::TempDir of
 * their own, so they share no files. Where a helper can report trouble in a message box, a
 * MessageBoxRecorder collects the boxes, and the tests assert their number as well as their text.
 * An empty recorder is therefore a result too: it shows that the calls before it stayed quiet.
 */
#include "foundation/file_utils.h"
#include "test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(FileUtils, PathsAndExtensions)
{
    std::string folder, name;
    TOOLS_splitPath("/logs/2026/cq.qx4", folder, name);
    EXPECT_EQ(folder, "/logs/2026");
    EXPECT_EQ(name, "cq.qx4");
    // Without a slash the whole text comes back as folder and as name, so a caller must not take
    // the folder for an existing directory.
    TOOLS_splitPath("cq.qx4", folder, name);
    EXPECT_EQ(folder, "cq.qx4");
    EXPECT_EQ(name, "cq.qx4");

    // The cut falls behind the last dot, and the dot itself stays: "a.b.c" becomes "a.b.". A dot
    // that opens the name starts no extension, so ".hidden" is left whole.
    const char* truncations[][2] = {{"cq.qx4", "cq."}, {".hidden", ".hidden"}, {"noext", "noext"}, {"a.b.c", "a.b."}};
    for (const auto& c : truncations) {
        std::string text = c[0];
        TOOLS_truncateExtension(text);
        EXPECT_EQ(text, c[1]) << c[0];
    }
    EXPECT_EQ(TOOLS_hasLogExtension("x.LOG"), 1);
    EXPECT_EQ(TOOLS_hasLogExtension(".log"), 0);
    EXPECT_EQ(TOOLS_hasLogExtension("x.logs"), 0);

    // The code is 0 for a usable name and otherwise tells the reason. A bad character is reported
    // by its own value, ':' as 58; as a signed char 0xE9 gives 233 - 256 = -23. Device names have
    // negative codes of their own, whatever their case or extension: "con.txt" and "CON" both give
    // -4. "COM10" is no device name here.
    const struct {
        const char* name;
        int code;
    } names[] = {
        {"log.qx4", 0}, {"a:b", 58}, {"con.txt", -4}, {"CON", -4}, {".hidden", 0}, {"...", 46}, {"COM1", -7},
        {"lpt1.txt", -16}, {"CLOCK$", -2}, {"aux", -3}, {"nul.x", -5}, {"prn", -6}, {"", -1}, {nullptr, -1},
        {"a\x01", 1}, {"caf\xE9", -23}, {"a|b", '|'}, {"COM10", 0},
    };
    for (const auto& c : names)
        EXPECT_EQ(TOOLS_checkFileName(c.name), c.code) << (c.name ? c.name : "(null)");
    // 255 characters is the longest name accepted; one more gives the same -1 as an empty or null
    // name.
    EXPECT_EQ(TOOLS_checkFileName(std::string(256, 'a').c_str()), -1);
    EXPECT_EQ(TOOLS_checkFileName(std::string(255, 'a').c_str()), 0);

    qxtest::MessageBoxRecorder boxes;
    EXPECT_EQ(TOOLS_checkLogFileExtension("/logs/test.QX4", true, true), 1);
    EXPECT_EQ(TOOLS_checkLogFileExtension("/logs/test.qxb", true, false), 1);
    // The same .qxb name that passed above is refused once the second argument is false. Of the
    // refusals in this test, only the one called with true, false raises a box.
    EXPECT_EQ(TOOLS_checkLogFileExtension("/logs/test.qxb", false, true), 0);
    EXPECT_EQ(TOOLS_checkLogFileExtension("/logs/test.txt", false, false), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(TOOLS_checkLogFileExtension("/logs/test.txt", true, false), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "\"test.txt\" does not appear to be a valid Quoxtera Binary file\nand cannot be loaded.");

    // Eight bytes hold seven characters and the terminator. The slash turns into '_', and
    // "QQ1XYZ_" already fills the buffer, so the rest of the call is dropped.
    char buffer[8];
    EXPECT_STREQ(TOOLS_makeFileNameFromCall("QQ1XYZ/P-1", buffer, sizeof buffer), "QQ1XYZ_");
    EXPECT_STREQ(TOOLS_makeFileNameFromCall("QQ/1", buffer, sizeof buffer), "QQ_1");
}

TEST(FileUtils, FoldersAndFiles)
{
    qxtest::TempDir dir;
    // The last component counts as a file name: a/b is created, file.txt is not.
    TOOLS_createDirectoryPath(dir.path() + "a/b/file.txt");
    EXPECT_EQ(TOOLS_isDirectory(dir.path() + "a/b", 0), 1);
    // With 0 the path is judged as it stands, and a trailing slash makes the answer 0. With 1 the
    // last component is put aside, so a/b/file.txt answers for a/b.
    EXPECT_EQ(TOOLS_isDirectory(dir.path() + "a/b/", 0), 0);
    EXPECT_EQ(TOOLS_isDirectory(dir.path() + "a/b/file.txt", 1), 1);
    EXPECT_EQ(TOOLS_fileExists(dir.path() + "a/b/file.txt"), 0);

    // True treats the last component as a file name and leaves it out; false makes it a folder as
    // well.
    EXPECT_TRUE(TOOLS_makePath(dir.path() + "c/d/e.txt", true));
    EXPECT_EQ(TOOLS_isDirectory(dir.path() + "c/d/e.txt", 0), 0);
    EXPECT_TRUE(TOOLS_makePath(dir.path() + "f/g", false));
    EXPECT_EQ(TOOLS_isDirectory(dir.path() + "f/g", 0), 1);

    TOOLS_createFileIfMissing(dir.file("new.txt"));
    // Size 0 means an empty file and -1 a missing one, so the two must not be lumped together.
    EXPECT_EQ(TOOLS_getFileSize(dir.file("new.txt")), 0);
    EXPECT_EQ(TOOLS_getFileSize(dir.file("none.txt")), -1);
    EXPECT_EQ(TOOLS_fileExists(dir.path() + "ne*.txt"), 1);
    EXPECT_EQ(TOOLS_fileExists(dir.path() + "x*.txt"), 0);

    qxtest::writeFile(dir.file("source.bin"), "0123456789");
    // Offset 3 and length 4 select the bytes 3 to 6, which are "3456".
    TOOLS_copyFileRange(dir.file("source.bin"), dir.file("part.bin"), 3, 4);
    EXPECT_EQ(qxtest::readFile(dir.file("part.bin")), "3456");

    qxtest::writeFile(dir.file("CTY.DAT"), "x");
    std::string found;
    EXPECT_TRUE(TOOLS_findFileNoCase(dir.path(), "cty.dat", found));
    // The path found carries the spelling on the disk, not the one asked for.
    EXPECT_EQ(found, dir.file("CTY.DAT"));
    EXPECT_FALSE(TOOLS_findFileNoCase(dir.path(), "a", found)); // a folder is no data file
}

TEST(FileUtils, BackupCopies)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::writeFile(dir.file("cq.qx4"), "log bytes");
    // The last argument shapes the default name: false turns cq.qx4 into cq.BAK, true into
    // cq.qx4.BAK. An explicit target is used as given.
    EXPECT_TRUE(TOOLS_copyFileToBackup(dir.file("cq.qx4"), nullptr, false));
    EXPECT_EQ(qxtest::readFile(dir.file("cq.BAK")), "log bytes");
    EXPECT_TRUE(TOOLS_copyFileToBackup(dir.file("cq.qx4"), "", true));
    EXPECT_EQ(qxtest::readFile(dir.file("cq.qx4.BAK")), "log bytes");
    EXPECT_TRUE(TOOLS_copyFileToBackup(dir.file("cq.qx4"), dir.file("other").c_str(), false));
    EXPECT_EQ(qxtest::readFile(dir.file("other")), "log bytes");
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_FALSE(TOOLS_copyFileToBackup(dir.file("missing.qx4"), nullptr, false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[TOOLS_copyFileToBackup]\nProblem making backup file, cause:\nNo such file or directory\n\n" +
                                       dir.file("missing.qx4"));
}

// Only the file name's extension makes way for ".BAK": a dot in a folder name stays, and a
// name without an extension gets ".BAK" added rather than no copy at all.
TEST(FileUtils, BackupPathReplacesTheFileNamesExtensionOnly)
{
    // Of several extensions only the last one goes, so cq.ww.qx4 becomes cq.ww.BAK. A leading dot
    // belongs to the name, and .hidden keeps it.
    const std::pair<const char*, const char*> cases[] = {
        {"/logs/cq.qx4", "/logs/cq.BAK"},
        {"/logs/2025.cqww/cq.qx4", "/logs/2025.cqww/cq.BAK"},
        {"/logs/2025.cqww/cq", "/logs/2025.cqww/cq.BAK"},
        {"/logs/cq.ww.qx4", "/logs/cq.ww.BAK"},
        {"/logs/.hidden", "/logs/.hidden.BAK"},
        {"cq.qx4", "cq.BAK"},
    };
    for (const auto& [file, backup] : cases)
        EXPECT_EQ(TOOLS_getBackupPath(file), backup) << file;

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::filesystem::create_directories(dir.file("2025.cqww"));
    qxtest::writeFile(dir.file("2025.cqww/cq"), "log bytes");
    EXPECT_TRUE(TOOLS_copyFileToBackup(dir.file("2025.cqww/cq"), nullptr, false));
    EXPECT_EQ(qxtest::readFile(dir.file("2025.cqww/cq.BAK")), "log bytes");
    // A cut at the last dot of the whole path would have written here.
    EXPECT_FALSE(std::filesystem::exists(dir.file("2025.BAK")));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(FileUtils, DataFileReleaseAndLogLines)
{
    qxtest::TempDir dir;
    // A release line that is usable gives its text and dated 0. In the other rows the release is
    // made from the file's modification date with ".00" behind it, and dated is 1.
    const struct {
        const char* content;
        const char* release;
        int dated, custom;
    } cases[] = {
        {"# Country file\n# RELEASE 2026.03.01.02\nrest\n", "2026.03.01.02", 0, 0},
        {"# CUSTOM\r\n# RELEASE 2026.03.01.02\n", "2001.09.09.00", 1, 1}, // custom files carry no release
        {"data line # RELEASE 2026.03.01.02\n", "2001.09.09.00", 1, 0},
        {"# RELEASE 2026.3.1.2 and more\n", "2001.09.09.00", 1, 0},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("data.txt");
        qxtest::writeFile(path, c.content);
        // 1000040000 is 12:53:20 UTC, so the calendar date is the same from UTC-12 to UTC+11. The
        // time must be set after the write, which would otherwise replace it with the current one.
        const timespec times[2] = {{1000040000, 0}, {1000040000, 0}}; // 2001-09-09 midday UTC
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        tagDATA_FILE_RELEASE release;
        ASSERT_TRUE(TOOLS_readDataFileRelease(path, release));
        EXPECT_STREQ(release.release, c.release) << c.content;
        EXPECT_EQ(release.dated, c.dated) << c.content;
        EXPECT_EQ(release.custom, c.custom) << c.content;
    }
    tagDATA_FILE_RELEASE release;
    EXPECT_FALSE(TOOLS_readDataFileRelease(dir.file("none"), release));

    TOOLS_appendToLogFile(dir.file("debug.log"), "port %d opened", 3);
    TOOLS_appendToLogFile(dir.file("debug.log"), "%s", std::string(5000, 'x').c_str());
    const std::string log = qxtest::readFile(dir.file("debug.log"));
    ASSERT_GT(log.size(), 21u);
    // Only the fixed separators of the 21-character time prefix are compared, since the digits
    // between them change with the clock.
    EXPECT_EQ(log.substr(4, 1) + log.substr(7, 1) + log.substr(10, 1) + log.substr(19, 2), "//-: ");
    EXPECT_EQ(log.substr(21, 14), "port 3 opened\n");
    // Two prefixes, the first text with its newline (14), and the second text cut from 5000 to
    // 4095 characters plus a newline: 42 + 14 + 4096 = 4152.
    EXPECT_EQ(log.size(), 2 * 21 + 14 + 4095 + 1);
}
