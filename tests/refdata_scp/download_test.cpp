/*
 * Downloads files from real HTTP servers on the loopback interface with CDownloadHttpFile and
 * checks the result code, the bytes on disk, left-over temporary files, message boxes and the
 * progress window. Two servers and one served folder are shared by the suite, while every test has
 * its own target folder, box recorder and progress record. SetUp installs a factory that gives the
 * downloader a window writing into that record, and TearDown puts the former factory back. A
 * typical test writes a file into the served folder, fetches it by URL into the target folder and
 * compares the contents.
 */
#include "refdata/download/download_http_file.h"

#include "refdata/download/download_progress.h"
#include "loopback_server.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dirent.h>

#include <cstdio>
#include <fstream>

namespace {

bool httpLibraryMapped()
{
    // The kernel lists each mapped shared library here with its path, so searching the lines for
    // the library's name tells whether it is loaded. If the file cannot be opened no line is read
    // and the answer is false.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libcurl") != std::string::npos)
            return true;
    return false;
}

// Taken before main, whatever the order the tests run in.
const bool g_httpLibraryMappedAtStart = httpLibraryMapped();

// Stands for the user in front of the progress window: records what it was shown and
// presses Cancel after `cancelAfter` pumps (never when negative).
struct ProgressRecord {
    // upper starts at -1 so that a window never opened differs from one opened with no steps.
    int opened = 0, upper = -1, steps = 0, pumps = 0;
    std::string title, text;
    int cancelAfter = -1;
};

// Keeps a reference to the test's record and no data of its own, because the window object is
// handed over as a unique_ptr and may be gone when the test looks at what was shown.
class RecordingProgress : public CDownloadProgressUi {
public:
    explicit RecordingProgress(ProgressRecord& r) : m_r(r) {}
    void Open(const std::string& title, const std::string& text, int upper, int) override
    {
        ++m_r.opened;
        m_r.title = title;
        m_r.text = text;
        m_r.upper = upper;
    }
    void Step() override { ++m_r.steps; }
    // With cancelAfter = 2 the first two calls return false and the third returns true. A negative
    // value stops the test at its first half, so the pumps are then not even counted.
    bool Pump() override { return m_r.cancelAfter >= 0 && ++m_r.pumps > m_r.cancelAfter; }
    void Close() override {}

private:
    ProgressRecord& m_r;
};

class Download : public ::testing::Test {
protected:
    // Python starts slowly: one server of each kind serves the whole suite.
    static void SetUpTestSuite()
    {
        // The folder comes first because the file server is started on its path. The servers are
        // released into plain static pointers, so the suite owns them until TearDownTestSuite.
        servedDir = new qxtest::TempDir;
        files = fileServer(servedDir->path()).release();
        own = ownServer().release();
    }
    static void TearDownTestSuite()
    {
        // The servers go before the folder: their destructor ends the process and waits for it, so
        // nothing is still serving from the folder when that is deleted.
        delete files;
        delete own;
        delete servedDir;
    }
    static std::string served(const std::string& name) { return servedDir->file(name); }

    void SetUp() override
    {
        // The lambda captures this fixture, so it must not stay installed after the test; TearDown
        // replaces it before the fixture is destroyed.
        previous = DOWNLOAD_setProgressFactory([this] { return std::make_unique<RecordingProgress>(progress); });
    }
    void TearDown() override { DOWNLOAD_setProgressFactory(previous); }

    // Files of the target folder other than the target: left-over temporary files.
    std::vector<std::string> strayFiles(const std::string& keep) const
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(target.path().c_str())) {
            // Names with a leading dot are passed over, which covers the entries "." and "..". A
            // folder that cannot be opened gives an empty list.
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.' && keep != e->d_name)
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }

    static inline qxtest::TempDir* servedDir = nullptr;
    static inline LoopbackServer* files = nullptr;
    static inline LoopbackServer* own = nullptr;
    qxtest::TempDir target;
    qxtest::MessageBoxRecorder boxes;
    ProgressRecord progress;
    DownloadProgressFactory previous;
};

} // namespace

// Its TLS and Kerberos libraries would cost every start some megabytes and milliseconds.
TEST_F(Download, TheHttpLibraryIsLoadedByTheFirstUseNotAtStart)
{
    EXPECT_FALSE(g_httpLibraryMappedAtStart);
    CDownloadHttpFile d;
    std::string host;
    // Taking a URL apart is already a use that loads the library. The host comes back without its
    // port.
    EXPECT_EQ(d.GetServerName("http://127.0.0.1:8080/cty.dat", host), 1);
    EXPECT_EQ(host, "127.0.0.1");
    // This proves something only if no earlier test in the same process has used the library,
    // since it stays mapped once loaded.
    EXPECT_TRUE(httpLibraryMapped());
}

TEST_F(Download, SuccessReplacesTheFileAndShowsProgressForLargeFilesOnly)
{
    const std::string big(102400, 'B');
    qxtest::writeFile(served("MASTER.SCP"), big);
    qxtest::writeFile(served("small.dat"), std::string(3000, 's'));
    LoopbackServer* server = files;
    // The port stays 0 when python could not be started or printed no port line; stopping here
    // avoids a row of misleading download errors.
    ASSERT_GT(server->port(), 0);
    const std::string path = target.file("MASTER.SCP");
    // The old content makes a replacement visible: a download that left the target alone would
    // still read "old".
    qxtest::writeFile(path, "old");

    CDownloadHttpFile d;
    EXPECT_EQ(d.Download(server->url("MASTER.SCP").c_str(), path.c_str(), 0, 0, 0), 1);
    EXPECT_EQ(qxtest::readFile(path), big);
    EXPECT_EQ(progress.opened, 1);
    // 102400 bytes are 25 blocks of 4096, and the window is given one step more.
    EXPECT_EQ(progress.upper, 26);
    EXPECT_EQ(progress.title, "Downloading");
    EXPECT_EQ(progress.text, server->url("MASTER.SCP"));
    EXPECT_TRUE(strayFiles("MASTER.SCP").empty());

    // The record adds up over downloads, so it is cleared before each count that must start from
    // 0.
    progress = {};
    EXPECT_EQ(d.Download(server->url("small.dat").c_str(), target.file("small.dat").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(progress.opened, 0) << "a file under 4096 bytes shows no window";
    // The same 102400 bytes that opened a window above open none here.
    EXPECT_EQ(d.Download(server->url("MASTER.SCP").c_str(), target.file("direct.tmp").c_str(), 1, 1, 0), 1);
    EXPECT_EQ(qxtest::readFile(target.file("direct.tmp")), big);
    EXPECT_EQ(progress.opened, 0) << "noProgress";
    EXPECT_TRUE(boxes.boxes.empty());
}

// A downloaded file is the user's like any other: its permissions follow the umask, not
// the private ones of the temporary file it arrived in.
TEST_F(Download, DownloadedFileTakesThePermissionsOfANewFile)
{
    qxtest::writeFile(served("perm.dat"), std::string(5000, 'p'));
    CDownloadHttpFile d;
    // New files are asked for with 0666, so mask 022 must give 0644 and mask 027 must give 0640.
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        // The umask belongs to the whole process and is put back right after the download. The
        // check of the download is an EXPECT and not an ASSERT, so a failure cannot leave the test
        // before that.
        const mode_t previous = ::umask(mask);
        const std::string path = target.file("perm.dat");
        // Without this the second round would meet the file of the first, and its permissions
        // could come from there.
        std::remove(path.c_str());
        EXPECT_EQ(d.Download(files->url("perm.dat").c_str(), path.c_str(), 0, 1, 0), 1);
        ::umask(previous);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

TEST_F(Download, FailuresTellTheCauseAndLeaveTheFileAlone)
{
    ASSERT_GT(files->port(), 0);
    ASSERT_GT(own->port(), 0);
    const std::string path = target.file("CTY.DAT");
    struct Case {
        std::string url, cause;
    };
    // The first three cases must give exactly this cause after the headline. The empty cause of
    // the last one leaves the wording open and asks only that some text follows.
    for (const Case& c : {Case{files->url("missing.dat"), "[404] Not Found"}, Case{own->url("status/418"), "[418] I'm a teapot"},
                          Case{own->url("status/499"), "[499] http error"}, Case{own->url("truncated"), ""}}) {
        qxtest::writeFile(path, "old");
        boxes.boxes.clear();
        CDownloadHttpFile d;
        EXPECT_EQ(d.Download(c.url.c_str(), path.c_str(), 0, 0, 0), 0) << c.url;
        EXPECT_EQ(qxtest::readFile(path), "old") << c.url;
        EXPECT_TRUE(strayFiles("CTY.DAT").empty()) << c.url;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.url;
        const std::string& text = boxes.boxes[0].text;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(text.rfind("Downloading error!\n", 0), 0u) << text;
        if (!c.cause.empty())
            EXPECT_EQ(text, "Downloading error!\n" + c.cause);
        else
            EXPECT_GT(text.size(), std::string("Downloading error!\n").size()) << "a cause is given";
    }

    // Quiet: the same failure without a box.
    boxes.boxes.clear();
    CDownloadHttpFile d;
    EXPECT_EQ(d.Download(own->url("status/404").c_str(), path.c_str(), 0, 0, 1), 0);
    EXPECT_TRUE(boxes.boxes.empty());

    // A target folder that does not exist: nothing can be created.
    qxtest::writeFile(served("x.dat"), "data");
    // The box list was empty just before, so the single box found next belongs to this download,
    // and it has to name the path.
    EXPECT_EQ(d.Download(files->url("x.dat").c_str(), target.file("no/such/x.dat").c_str(), 0, 0, 0), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("no/such"), std::string::npos) << boxes.boxes[0].text;
}

TEST_F(Download, CancelEndsSilentlyWithoutReplacing)
{
    ASSERT_GT(own->port(), 0);
    const std::string path = target.file("MASTER.SCP");
    qxtest::writeFile(path, "old");
    progress.cancelAfter = 2;
    CDownloadHttpFile d;
    EXPECT_EQ(d.Download(own->url("slow").c_str(), path.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(progress.opened, 1);
    // 257 follows the same rule as the 26 above: 256 blocks of 4096 bytes and one more.
    EXPECT_EQ(progress.upper, 257);
    EXPECT_EQ(qxtest::readFile(path), "old");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(strayFiles("MASTER.SCP").empty());

    // Without a length the window still comes once 4 KB have arrived.
    progress = {};
    // Clearing the record also set cancelAfter back to -1, so this download runs to its end.
    EXPECT_EQ(d.Download(own->url("nolength/20000").c_str(), path.c_str(), 0, 0, 0), 1);
    EXPECT_EQ(qxtest::readFile(path), std::string(20000, 'N'));
}

TEST_F(Download, UpdateNeededComparesSizesAndServerNames)
{
    qxtest::writeFile(served("CTY.DAT"), std::string(5000, 'c'));
    LoopbackServer* server = files;
    ASSERT_GT(server->port(), 0);
    const std::string url = server->url("CTY.DAT");
    CDownloadHttpFile d;
    EXPECT_EQ(d.IsUpdateNeeded("http://127.0.0.1:1/never", target.file("absent").c_str(), 0), 1)
        << "a missing local file needs no question to the server";
    // Same length but other bytes: only the sizes are compared, so 5000 against 5000 means no
    // update.
    qxtest::writeFile(target.file("CTY.DAT"), std::string(5000, 'x'));
    EXPECT_EQ(d.IsUpdateNeeded(url.c_str(), target.file("CTY.DAT").c_str(), 1), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    // The last argument silences the box: the call with 1 showed none, this one reports that there
    // is nothing to fetch.
    EXPECT_EQ(d.IsUpdateNeeded(url.c_str(), target.file("CTY.DAT").c_str(), 0), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "No update available.");
    qxtest::writeFile(target.file("CTY.DAT"), "short");
    EXPECT_EQ(d.IsUpdateNeeded(url.c_str(), target.file("CTY.DAT").c_str(), 0), 1);
    // A size that cannot be learned counts as an update needed, and the box count stays at 1.
    EXPECT_EQ(d.IsUpdateNeeded(server->url("missing").c_str(), target.file("CTY.DAT").c_str(), 0), 1);
    EXPECT_EQ(boxes.boxes.size(), 1u) << "an unknown remote size says nothing";

    std::string host = "stale";
    EXPECT_NE(d.GetServerName("https://files.example.org/files/country/CTY.DAT", host), 0);
    EXPECT_EQ(host, "files.example.org");
    // host still holds the name from the call before, so the empty string shows that a failure
    // clears it.
    EXPECT_EQ(d.GetServerName("not a url", host), 0);
    EXPECT_EQ(host, "");
}
