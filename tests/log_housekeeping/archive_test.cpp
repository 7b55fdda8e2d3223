// The archive's file choice and ZIP writer over a real log folder: which files each type
// takes (the log name matched literally, whatever characters it holds), the entries,
// methods and CRCs as two independent readers (unzip and python3's zipfile) see them, and
// the adding-a-file flag while the progress hook runs.
#include "log/housekeeping/archive.h"
#include "foundation/regexp/reg_exp.h"
#include "log_housekeeping/zip_reader.h"
#include "log_lifecycle/cqww_log_fixture.h"

#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace {

using namespace lifecycle;
using qxtest::readZip;
using qxtest::runArchiveCommand;
namespace fs = std::filesystem;

struct ArchiveTest : LifecycleTest {
    std::string folder;
    void SetUp() override
    {
        LifecycleTest::SetUp();
        folder = dir.path() + "contest/";
        fs::create_directories(folder);
    }
    void openLog(const std::string& name)
    {
        qxtest::writeFile(folder + name, cqwwLog(cqwwQsos(30)));
        ASSERT_EQ(LOG_openLog(folder + name, 1), 1);
    }
    void touch(const std::string& name, const std::string& bytes = "") const
    {
        qxtest::writeFile(folder + name, bytes.empty() ? "contents of " + name + "\n" : bytes);
    }
    // The names the type would add, found through a real ZIP file. Only the names are read,
    // with zipinfo: a listing costs a few milliseconds, where python3 starts for a second
    // and more on a loaded machine, and the tests ask for dozens of them. Methods and CRCs
    // are the other tests' matter.
    std::set<std::string> taken(int bit, int extended)
    {
        const std::string zipPath = dir.path() + "probe.zip";
        CZipWriter zip;
        EXPECT_TRUE(zip.Create(zipPath));
        EXPECT_EQ(ARCHIVE_addType(zip, bit, extended), 0);
        EXPECT_EQ(zip.Close(), ZIP_OK);
        int status = -1;
        const std::string listing = runArchiveCommand("unzip -Z1 '" + zipPath + "' 2>&1", &status);
        fs::remove(zipPath);
        std::set<std::string> names;
        if (status == 1 && listing == "Empty zipfile.\n")
            return names;
        EXPECT_EQ(status, 0) << listing;
        for (size_t at = 0, end; at < listing.size(); at = end + 1) {
            end = listing.find('\n', at);
            if (end == std::string::npos)
                end = listing.size();
            names.insert(listing.substr(at, end - at));
        }
        return names;
    }
};

TEST(ArchiveNames, EveryCharacterSpecialInTheDialectIsEscapedAndMatchesItself)
{
    for (char c : std::string("^$.[]()|?+*\\-")) {
        const std::string name = std::string("a") + c + "b";
        const std::string pattern = "^" + ARCHIVE_escapeLogName(name) + "(_err)+";
        std::unique_ptr<CRegExp> re;
        ASSERT_NO_THROW(re = std::make_unique<CRegExp>(pattern)) << pattern;
        EXPECT_TRUE(re->Match(name + "_err.txt")) << pattern;
        EXPECT_FALSE(re->Match("aXb_err.txt")) << pattern;
        EXPECT_FALSE(re->Match("ab_err.txt")) << pattern;
    }
    // Letters after a backslash would be class escapes: they stay as they are.
    EXPECT_EQ(ARCHIVE_escapeLogName("CQWW-2025 d<x>"), "CQWW\\-2025 d<x>");
    EXPECT_EQ(ARCHIVE_zipPath("/logs/cq(ww)+1.qx4", 1764374400 + 3723), "/logs/cq(ww)+1_20251129010203.zip");
    EXPECT_EQ(ARCHIVE_zipPath("/logs.d/CQWW", 1764374400), "/logs.d/CQWW_20251129000000.zip");
    for (const char* stored : {"x.mp3", "x.MP3", "x.Z", "x.zip", "x.ZOO", "x.arc", "x.lzh", "x.arj", "x.gz", "x.TGZ"})
        EXPECT_TRUE(ARCHIVE_isStoredName(stored)) << stored;
    for (const char* deflated : {"x.qx4", "x.log", "x.mp3.txt", "gz", "x.tgz.not"})
        EXPECT_FALSE(ARCHIVE_isStoredName(deflated)) << deflated;
}

TEST_F(ArchiveTest, ALogNameWithSpecialCharactersTakesExactlyItsOwnFiles)
{
    struct Case {
        std::string log;
        std::vector<std::string> own, others;
    };
    const Case cases[] = {
        {"cq(ww)+1", {"cq(ww)+1_err.txt", "cq(ww)+1_err_err.txt"}, {"cq(ww)+1_x_err.txt", "cqww1_err.txt", "cq(ww)+11_err.txt"}},
        {"a*b", {"a*b_err.txt"}, {"a*b_x_err.txt", "aab_err.txt", "ab_err.txt"}},
        {"what?", {"what?_err.txt"}, {"wha_err.txt", "what?_2_err.txt"}},
        {"a|b", {"a|b_err.txt"}, {"a_err.txt", "b_err.txt", "a|bb_err.txt"}},
        {"back\\slash", {"back\\slash_err.txt"}, {"backslash_err.txt", "back\\slash_old_err.txt"}},
        {"x[1]^$", {"x[1]^$_err.txt"}, {"x1_err.txt", "x[1]^$-copy_err.txt"}},
        // The name turns up again inside another log's file name.
        {"a", {"a_err.txt"}, {"a_b_a_err.txt", "ab_err.txt"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        openLog(c.log + ".qx4");
        for (const std::string& f : c.own)
            touch(f);
        for (const std::string& f : c.others)
            touch(f);
        std::set<std::string> expected;
        for (const std::string& f : c.own)
            expected.insert(c.log + "/" + f);
        EXPECT_EQ(taken(ARCHIVE_BIT_ERRORS, 0), expected) << c.log;
        // The file of the log's name is looked up by that exact name, not as a wildcard.
        touch(c.log + ".log");
        touch("aXb.log");
        touch("x1.log");
        EXPECT_EQ(taken(5, 0), std::set<std::string>{c.log + "/" + c.log + ".log"}) << c.log;
        EXPECT_TRUE(boxes.boxes.empty()) << c.log << ": " << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
        LOG_openLog("", 1);
    }
}

TEST_F(ArchiveTest, EveryTypeGoesInUnderTheLogNameStoredOrDeflatedAndBothReadersAcceptIt)
{
    openLog("CQWW.qx4");
    const std::vector<std::string> files = {
        "CQWW.qx4.qtc", "CQWW_20251129120000.qx4", "CQWW_err.txt", "CQWW_err.qx4", "CQWW_20251129.qx4.qtc",
        "CQWW.log", "CQWW.adi", "CQWW.edi", "CQWW.txt", "CQWW.csv", "CQWW.sum", "CQWW.lgs", "CQWW.not",
        "CQWW.gab", "CQWW.pkt", "CQWW.dxc", "CQWW.ntk", "CQWW.lcr", "CQWW.wwv", "CQWW.wcy", "CQWW.ry1",
        "CQWW.ry2", "CQWW-1.mp3", "CQWW-20251129.MP3"};
    for (const std::string& f : files)
        touch(f, std::string(5000, f[5]) + f);
    // Not taken: other logs' files, a folder with a log's extension, an mp3 without a number.
    for (const char* f : {"OTHER.qx4", "OTHER.log", "CQWW-x.mp3"})
        touch(f);
    fs::create_directories(folder + "CQWW.pkt.d.log");

    const std::string zipPath = ARCHIVE_zipPath(folder + "CQWW.qx4", 1764374400);
    CZipWriter zip;
    ASSERT_TRUE(zip.Create(zipPath));
    for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit)
        ASSERT_EQ(ARCHIVE_addType(zip, bit, 0), 0) << bit;
    ASSERT_EQ(zip.Close(), ZIP_OK);
    EXPECT_TRUE(boxes.boxes.empty());

    const auto entries = readZip(zipPath);
    ASSERT_EQ(entries.count("BAD"), 0u) << entries.begin()->second;
    std::set<std::string> expected = {"CQWW/CQWW.qx4"};
    for (const std::string& f : files)
        expected.insert("CQWW/" + f);
    std::set<std::string> names;
    for (const auto& [name, info] : entries) {
        names.insert(name);
        const bool stored = name.ends_with(".mp3") || name.ends_with(".MP3");
        EXPECT_EQ(info.substr(0, 3), stored ? "0 1" : "8 1") << name; // method, CRC right
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(entries.at("CQWW/CQWW.qx4"), "8 1 " + std::to_string(kHeader + 30 * kRecord));

    int status = -1;
    const std::string test = runArchiveCommand("unzip -t '" + zipPath + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << test;
    const std::string listing = runArchiveCommand("unzip -v '" + zipPath + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(listing.find("Stored"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Defl:N"), std::string::npos) << listing;
    EXPECT_NE(listing.find("CQWW/CQWW-1.mp3"), std::string::npos) << listing;
}

TEST_F(ArchiveTest, ExtendedModeTakesTheOtherLogsFiles)
{
    openLog("CQWW.qx4");
    for (const char* f : {"CQWW_20251129120000.qx4", "OTHER.qx4", "other.QX4", "OTHER_err.txt", "OTHER.log",
                                 "OTHER-7.mp3", "OTHER.qx4.qtc", "CQWW.qx4.qtc", "notes.txt"})
        touch(f);
    const std::set<std::string> logs = {"CQWW/CQWW.qx4", "CQWW/CQWW_20251129120000.qx4", "CQWW/OTHER.qx4",
                                        "CQWW/other.QX4"};
    EXPECT_EQ(taken(ARCHIVE_BIT_LOG, 1), logs);
    EXPECT_EQ(taken(ARCHIVE_BIT_TIMESTAMPED_LOGS, 1), std::set<std::string>{}) << "the log's bit takes them";
    EXPECT_EQ(taken(ARCHIVE_BIT_ERRORS, 1), std::set<std::string>{"CQWW/OTHER_err.txt"});
    EXPECT_EQ(taken(ARCHIVE_BIT_QTC, 1), (std::set<std::string>{"CQWW/OTHER.qx4.qtc", "CQWW/CQWW.qx4.qtc"}));
    EXPECT_EQ(taken(5, 1), std::set<std::string>{"CQWW/OTHER.log"});
    EXPECT_EQ(taken(ARCHIVE_BIT_AUDIO, 1), std::set<std::string>{"CQWW/OTHER-7.mp3"});
    // Not extended: the log's own files only.
    EXPECT_EQ(taken(ARCHIVE_BIT_LOG, 0), std::set<std::string>{"CQWW/CQWW.qx4"});
    EXPECT_EQ(taken(ARCHIVE_BIT_AUDIO, 0), std::set<std::string>{});
    EXPECT_EQ(ARCHIVE_addMatchingFiles(nullptr, ARCHIVE_AUDIO_PATTERN, "mp3", 1, 1), 1);
    EXPECT_EQ(ARCHIVE_addMatchingFiles(nullptr, ARCHIVE_AUDIO_PATTERN, "mp3", 0, 1), 0);
}

TEST_F(ArchiveTest, TheFlagIsUpWhileAFileIsAddedAndTheHookRunsEveryChunk)
{
    openLog("CQWW.qx4");
    touch("CQWW-1.mp3", std::string(5 * (1 << 20) + 123, 'x'));
    touch("CQWW.txt", std::string(3 * (1 << 20), 'y'));
    CZipWriter zip;
    ASSERT_TRUE(zip.Create(dir.path() + "flag.zip"));
    int calls = 0, busyCalls = 0;
    zip.SetProgressHook([&] {
        ++calls;
        busyCalls += ARCHIVE_isBusy() == 1 && ARCHIVE_isAddingFile() == 1;
    });
    EXPECT_EQ(ARCHIVE_isBusy(), 0);
    ASSERT_EQ(ARCHIVE_addType(zip, ARCHIVE_BIT_AUDIO, 0), 0);
    EXPECT_EQ(calls, 6) << "one call a stored MiB";
    ASSERT_EQ(ARCHIVE_addType(zip, 8, 0), 0);
    EXPECT_EQ(calls, 6 + 12) << "one call every 256 KiB deflated";
    EXPECT_EQ(busyCalls, calls);
    EXPECT_EQ(ARCHIVE_isBusy(), 0);
    EXPECT_EQ(zip.Close(), ZIP_OK);
}

TEST_F(ArchiveTest, AFailedAdditionSaysWhyAndKeepsWhatWentInBefore)
{
    openLog("CQWW.qx4");
    touch("CQWW.not");
    fs::create_directories(folder + "CQWW.log"); // found by its name, but cannot be read
    const std::string zipPath = dir.path() + "failed.zip";
    CZipWriter zip;
    ASSERT_TRUE(zip.Create(zipPath));
    EXPECT_EQ(ARCHIVE_addType(zip, 12, 0), 0);
    EXPECT_EQ(ARCHIVE_addType(zip, 5, 0), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Is a directory\n\nCQWW.log");
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_FALSE(fs::exists(zipPath)) << "the archive takes its name only when it is whole";
    ASSERT_EQ(zip.Close(), ZIP_OK);
    const auto entries = readZip(zipPath);
    ASSERT_EQ(entries.count("BAD"), 0u);
    EXPECT_EQ(entries.count("CQWW/CQWW.not"), 1u);
    EXPECT_EQ(entries.count("CQWW/CQWW.log"), 0u);

    // An archive that cannot be created.
    CZipWriter nowhere;
    EXPECT_FALSE(nowhere.Create(dir.path() + "missing/x.zip"));
}

} // namespace

// An archive is a file the user keeps: its permissions follow the umask, not the private
// ones of the temporary file it is written in.
TEST_F(ArchiveTest, TheArchiveTakesThePermissionsOfANewFile)
{
    openLog("CQWW.qx4");
    const std::string zipPath = dir.path() + "kept.zip";
    const mode_t previous = ::umask(022);
    CZipWriter zip;
    ASSERT_TRUE(zip.Create(zipPath));
    EXPECT_EQ(ARCHIVE_addType(zip, 5, 0), 0);
    EXPECT_EQ(zip.Close(), ZIP_OK);
    ::umask(previous);
    EXPECT_EQ(fs::status(zipPath).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    LOG_openLog("", 1);
}
