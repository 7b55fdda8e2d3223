/*
 * Writes call files into a temporary data folder, opens them according to a plan and checks which
 * files are chosen, how their lines or records are counted and what the searches then find. The
 * stores live behind free functions and not in an object, so they outlast a test unless closed;
 * TearDown does that and switches deferred reading off. Reading happens inside SCP_openWith or,
 * when deferred, in pieces: each posted message is handed to SCP_continueLoading until the reading
 * is done. Several tests compare the two ways, which must end with the same stores.
 */
#include "refdata/scp/scp_files.h"

#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "refdata/data_file_path.h"
#include "refdata/scp/scp_search.h"
#include "scp_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

class ScpFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order counts: the database path is asked for only after the data root points to the
        // temporary folder, so that the plan uses this test's own files.
        SETTINGS_initNames();
        ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
        plan.folder = QxApp().GetDatabasePath();
        plan.bandClass = "HF";
        // All bands and modes are open by default; a test that needs one closed clears it before
        // opening.
        for (bool& b : plan.contestBand)
            b = true;
        for (bool& m : plan.contestMode)
            m = true;
        // The folder alone; the installed master file has its own test.
        REFDATA_setInstalledFolder("");
    }
    void TearDown() override
    {
        SCP_setDeferredLoading(false);
        SCP_close();
        REFDATA_setInstalledFolder(m_installed);
    }

    // Folder and name are joined with nothing between them, so plan.folder has to end with its own
    // separator.
    void put(const std::string& name, const std::string& text) { qxtest::writeFile(plan.folder + name, text); }
    // The first index is the band and the second the mode, with -1 for none in particular, so (-1,
    // -1) is the general file. SCP_selectBandMode takes them the other way round, mode first.
    static std::string generalName() { return SCP_getMasterFile(-1, -1)->name; }

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    tagSCP_OPEN_PLAN plan;
    // Initialised when the fixture is built, before SetUp changes the setting, so TearDown can
    // restore the original folder.
    const std::string m_installed = REFDATA_installedFolder();
};

// The check-partial list of `text`, forced (the typed text may be unchanged): first the
// text itself when a store holds it exactly, else "[UNIQUE]"; then the calls found.
std::vector<std::string> partialResults(const char* text)
{
    SCP_startSearch(text, 100, 0);
    SCP_startSearch(text, 100, 1);
    std::vector<std::string> out;
    std::string call;
    // Results are fetched by a rising index until the getter reports that there is none.
    for (int i = 0; SCP_getPartialResult(i, call); ++i)
        out.push_back(call);
    return out;
}

// Runs the posted pieces of a deferred reading as the main window does; the pieces run.
int drainLoadSteps()
{
    // Each round takes the whole queue. After a piece returned 0 the queue is looked at again,
    // since that piece may have posted the next one; a nonzero result or a round without a load
    // message ends the loop.
    int pieces = 0;
    for (bool more = true; more;) {
        more = false;
        for (const platform::PostedMessage& m : platform::takePostedMessages())
            if (m.message == QXM_SCP_LOAD_STEP) {
                ++pieces;
                more = SCP_continueLoading(unsigned(m.wParam)) == 0;
            }
    }
    return pieces;
}

// Builds a file of 5480 leading bytes followed by the calls, each ended by a zero byte. The zero
// has to be added as a string of length 1, because appending "\0" as a literal would add nothing.
std::string dta(const std::vector<std::string>& calls)
{
    std::string bytes(5480, 'H');
    for (const std::string& c : calls)
        bytes += c + std::string(1, '\0');
    return bytes;
}

// Builds one fixed record of 26 bytes with the call at its front, padded with zeros. The call must
// be shorter than 20 characters to keep a zero before the byte set below; an empty call gives a
// record without one.
std::string dtbRecord(const char* call)
{
    std::string record(26, '\0');
    std::memcpy(record.data(), call, std::strlen(call));
    record[20] = 'X'; // exchange bytes after the call
    return record;
}

} // namespace

TEST_F(ScpFiles, GeneralFileIsTheFirstPresentInItsOrder)
{
    struct Case {
        std::vector<const char*> present;
        bool vuhf;
        const char* loaded; // "" for none
    };
    // The cases give the order: MASTER.SCP before MASTER.DTA before HF.SCP, and HF.DTA before
    // HF.DTB. With vuhfLocatorContest set the VHF files are used and a MASTER.SCP alone counts as
    // no file. A file name in lower case is found and reported in capitals.
    for (const Case& c : {Case{{"MASTER.SCP", "MASTER.DTA", "HF.SCP"}, false, "MASTER.SCP"},
                          Case{{"MASTER.DTA", "HF.SCP"}, false, "MASTER.DTA"},
                          Case{{"HF.DTB", "HF.DTA"}, false, "HF.DTA"},
                          Case{{"HF.DTB"}, false, "HF.DTB"},
                          Case{{"MASTER.SCP", "VHF.DTB", "VHF.SCP"}, true, "VHF.SCP"},
                          Case{{"MASTER.SCP"}, true, ""},
                          Case{{"master.scp"}, false, "MASTER.SCP"}}) {
        // A new folder for each case, so the files of one case cannot win in the next.
        qxtest::TempDir folder;
        plan.folder = folder.path();
        plan.vuhfLocatorContest = c.vuhf;
        plan.bandClass = c.vuhf ? "VHF" : "HF";
        for (const char* name : c.present) {
            // Both binary kinds get the same bytes, although their layouts differ, because only
            // the choice of the file is checked here and not its calls.
            const bool binary = std::strstr(name, ".DT") != nullptr;
            qxtest::writeFile(folder.file(name), binary ? dta({"K1AR"}) : "K1AR\n");
        }
        SCP_openWith(plan);
        EXPECT_EQ(generalName(), c.loaded) << c.present[0];
        EXPECT_EQ(SCP_getMasterFileCount(), *c.loaded ? 1 : 0);
        SCP_close();
    }
}

TEST_F(ScpFiles, ScpTextLinesReleaseRecordsAndRejectedLines)
{
    // The lines try one rule each: two comment marks, an empty line, text after a space, a
    // character no call may have, lower case with a tab, a release line, a CR LF ending and a line
    // longer than one read.
    put("MASTER.SCP", "# comment\n! note\n\nDL1ABC =more text\nDL1-ABC\nk1ar\tx\nVER20231201\nW1AW\r\n" +
                          std::string(1100, 'A') + "\n");
    SCP_openWith(plan);
    const tagSCP_FILE_ENTRY* e = SCP_getMasterFile(-1, -1);
    ASSERT_EQ(e->layout, SCP_LAYOUT_SCP);
    // DL1ABC, DL1-ABC, k1ar, VER..., W1AW and the long line read in two pieces.
    EXPECT_EQ(e->records, 7);
    EXPECT_EQ(e->callsigns, 3) << "DL1ABC, k1ar, W1AW; the pieces of the long line are too long";
    // The eight digits after VER become year, month and day, and ".00" is added as the last part.
    EXPECT_STREQ(e->release.release, "2023.12.01.00");
    EXPECT_EQ(e->release.dated, 0);
    EXPECT_TRUE(SCP_isInMasterFile("DL1ABC"));
    EXPECT_TRUE(SCP_isInMasterFile("k1ar"));
    // The release line counts as a record above but is not stored as a call.
    EXPECT_FALSE(SCP_isInMasterFile("VER20231201"));
    EXPECT_FALSE(SCP_isInMasterFile("DL1-ABC"));
}

TEST_F(ScpFiles, ReleaseLineIsReadInEitherCaseElseTheFileDate)
{
    struct Case {
        const char* text;
        const char* release;
        int dated, custom;
    };
    // The third case has both lines, and the custom mark wins: its release line is not used and
    // the file date takes its place.
    for (const Case& c : {Case{"#\n# Release 2023.05.02.00\nK1AR\n", "2023.05.02.00", 0, 0},
                          Case{"# RELEASE 2024.01.15.03\nK1AR\n", "2024.01.15.03", 0, 0},
                          Case{"# CUSTOM\n# RELEASE 2024.01.15.03\nK1AR\n", "", 1, 1},
                          Case{"K1AR\n", "", 1, 0}}) {
        put("MASTER.SCP", c.text);
        SCP_openWith(plan);
        const tagSCP_FILE_ENTRY* e = SCP_getMasterFile(-1, -1);
        // A release made from the file date depends on when the test runs, so only its length is
        // checked: "2023.05.02.00" has 13 characters.
        if (*c.release)
            EXPECT_STREQ(e->release.release, c.release) << c.text;
        else
            EXPECT_EQ(std::strlen(e->release.release), 13u) << c.text;
        EXPECT_EQ(e->release.dated, c.dated) << c.text;
        EXPECT_EQ(e->release.custom, c.custom) << c.text;
        SCP_close();
    }
}

TEST_F(ScpFiles, RealMasterFileLoadsWithItsRelease)
{
    put("MASTER.SCP", qxtest::readFile(scptest::kRealMaster));
    SCP_openWith(plan);
    const tagSCP_FILE_ENTRY* e = SCP_getMasterFile(-1, -1);
    EXPECT_STREQ(e->release.release, "2023.05.02.00");
    EXPECT_EQ(e->release.dated, 0);
    EXPECT_GT(e->callsigns, 80000);
    // Compared with the calls the test helper reads from the same file, so the exact number need
    // not be written here.
    EXPECT_EQ(e->callsigns, int(scptest::realMasterCalls().size()));
    EXPECT_TRUE(SCP_isInMasterFile("K1AR"));
}

// A fresh data root on a system with hamradio-files: its MASTER.SCP is searched where it
// lies, and a master file of the user's own (any case) wins over it.
TEST_F(ScpFiles, InstalledMasterFileIsReadInPlaceUntilTheFolderHasItsOwn)
{
    // SetUp had switched the installed folder off; this test is the one that needs it.
    REFDATA_setInstalledFolder(m_installed);
    SCP_openWith(plan);
    const tagSCP_FILE_ENTRY* e = SCP_getMasterFile(-1, -1);
    EXPECT_EQ(e->name, "MASTER.SCP");
    // The path is that of the installed file itself, which shows that nothing was copied into the
    // data folder.
    EXPECT_EQ(e->path, std::string(scptest::kRealMaster));
    EXPECT_STREQ(e->release.release, "2023.05.02.00");
    EXPECT_EQ(e->callsigns, int(scptest::realMasterCalls().size()));
    EXPECT_TRUE(SCP_isInMasterFile("K1AR"));
    EXPECT_TRUE(boxes.boxes.empty());
    SCP_close();

    put("master.scp", "ZZ9ZZZ\n");
    SCP_openWith(plan);
    // The entry must be fetched again: SCP_close has freed the one that e pointed to.
    e = SCP_getMasterFile(-1, -1);
    // The path keeps the spelling on disk, while names are reported in capitals.
    EXPECT_EQ(e->path, plan.folder + "master.scp");
    EXPECT_EQ(e->callsigns, 1);
    // The user's file replaces the installed one and is not added to it, so a call held only there
    // is no longer known.
    EXPECT_FALSE(SCP_isInMasterFile("K1AR"));
}

TEST_F(ScpFiles, DtaAndDtbLayouts)
{
    // The four records are W1AW twice, K1AR and the VER string; the 16-character string is
    // dropped. Without the duplicate and the VER string two calls remain.
    put("MASTER.DTA", dta({"W1AW", "K1AR", "W1AW", "VER20240115", "ABCDEFGHIJKLMNOP"}));
    SCP_openWith(plan);
    const tagSCP_FILE_ENTRY* e = SCP_getMasterFile(-1, -1);
    EXPECT_EQ(e->records, 4) << "a duplicate counts, a string too long for a call does not";
    EXPECT_EQ(e->callsigns, 2);
    EXPECT_STREQ(e->release.release, "2024.01.15.00");
    SCP_close();

    // A file that ends where the calls would begin is valid: it has no records, and its release
    // comes from the file date.
    put("MASTER.DTA", std::string(5480, 'H'));
    SCP_openWith(plan);
    EXPECT_EQ(SCP_getMasterFile(-1, -1)->records, 0);
    EXPECT_EQ(SCP_getMasterFile(-1, -1)->release.dated, 1);
    SCP_close();

    // MASTER.DTA comes before HF.DTB in the order, so it has to go before the other layout can be
    // chosen.
    std::remove((plan.folder + "MASTER.DTA").c_str());
    // Three whole records and 5 bytes of a fourth: the rest is ignored, the record with an empty
    // call counts as a record but not as a call.
    put("HF.DTB", dtbRecord("OH2BH") + dtbRecord("") + dtbRecord("N2IC") + "short");
    SCP_openWith(plan);
    e = SCP_getMasterFile(-1, -1);
    EXPECT_EQ(e->name, "HF.DTB");
    EXPECT_EQ(e->records, 3);
    EXPECT_EQ(e->callsigns, 2);
    EXPECT_TRUE(SCP_isInMasterFile("N2IC"));
}

TEST_F(ScpFiles, PerModeBandAndContestFilesAreChosenForTheBandAndMode)
{
    put("MASTER.SCP", "K1AR\n");
    put("MASTER_CW.SCP", "DL1ABC\n");
    put("HF_20.SCP", "OH2BH\n");
    put("HF_40_SSB.SCP", "N2IC\n");
    put("CQWW.SCP", "W1AW\n");
    put("CQWW_20_CW.SCP", "VE3EJ\n");
    plan.contestFileId = "CQWW";
    // Band index 3 is 40 m, as 5 is 20 m below. Closing it must keep HF_40_SSB.SCP from being
    // read, which leaves 3 of the 4 master files.
    plan.contestBand[3] = false; // 40 m is not a band of this contest

    SCP_openWith(plan);
    EXPECT_EQ(SCP_getMasterFileCount(), 3);
    EXPECT_EQ(SCP_getContestFileCount(), 2);
    EXPECT_EQ(SCP_getMasterFile(3, 1), nullptr);
    ASSERT_NE(SCP_getContestFile(5, 0), nullptr);
    EXPECT_EQ(SCP_getContestFile(5, 0)->name, "CQWW_20_CW.SCP");

    struct Case {
        int mode, band;
        const char* master;
        const char* contest;
    };
    // Each case starts with the mode, 0 for CW and 1 for SSB, then the band. On 20 m in CW both
    // MASTER_CW.SCP and HF_20.SCP would fit, and the one for the mode wins. The contest file for
    // 20 m CW is used only where both agree; elsewhere CQWW.SCP serves.
    for (const Case& c : {Case{0, 5, "MASTER_CW.SCP", "CQWW_20_CW.SCP"}, Case{1, 5, "HF_20.SCP", "CQWW.SCP"},
                          Case{1, 2, "MASTER.SCP", "CQWW.SCP"}, Case{0, 2, "MASTER_CW.SCP", "CQWW.SCP"}}) {
        SCP_selectBandMode(c.mode, c.band);
        EXPECT_EQ(SCP_getSelectedMasterFile()->name, c.master) << c.mode << " " << c.band;
        EXPECT_EQ(SCP_getSelectedContestFile()->name, c.contest) << c.mode << " " << c.band;
    }
    SCP_selectBandMode(0, 5);
    EXPECT_TRUE(SCP_isInMasterFile("DL1ABC"));
    // Only the selected file is searched: K1AR is in the general file, which the CW file has
    // replaced.
    EXPECT_FALSE(SCP_isInMasterFile("K1AR"));
    EXPECT_TRUE(SCP_isInAdditionalFile("VE3EJ"));
    SCP_selectBandMode(1, 5);
    EXPECT_TRUE(SCP_isInMasterFile("OH2BH"));
    EXPECT_TRUE(SCP_isInAdditionalFile("W1AW"));
}

// The program reads the files after the log is ready to type in: meanwhile a search sees
// the log's calls only, never a half-filled store; once the last piece has run the files
// are searched, with the band and mode chosen meanwhile.
TEST_F(ScpFiles, DeferredReadingSearchesTheLogUntilTheFilesAreIn)
{
    put("MASTER.SCP", qxtest::readFile(scptest::kRealMaster));
    put("MASTER_CW.SCP", "DL1ABC\nK1ARX\n");
    // The message queue is shared by the whole process, so pieces left by an earlier test are
    // thrown away before this reading posts its own.
    platform::discardPostedMessages(QXM_SCP_LOAD_STEP, QXM_SCP_LOAD_STEP);
    SCP_setDeferredLoading(true);
    SCP_openWith(plan);
    EXPECT_TRUE(SCP_isLoading());
    SCP_addLogCall("K1ARR");
    SCP_selectBandMode(1, 5); // SSB on 20 m: the general master file
    // K1AR is in the master file but not in the log, so the list starts with "[UNIQUE]" although
    // the file would know the call.
    EXPECT_EQ(partialResults("K1AR"), (std::vector<std::string>{"[UNIQUE]", "K1ARR"}));
    EXPECT_FALSE(SCP_isInMasterFile("K1AR"));

    EXPECT_GE(drainLoadSteps(), 1);
    EXPECT_FALSE(SCP_isLoading());
    const std::vector<std::string> found = partialResults("K1AR");
    ASSERT_GT(found.size(), 2u);
    EXPECT_EQ(found[0], "K1AR") << "known from the master file";
    EXPECT_NE(std::find(found.begin(), found.end(), "K1ARR"), found.end());
    EXPECT_TRUE(SCP_isInMasterFile("K1AR"));
    // The choice of mode still works after the reading, and both files were read, not just the one
    // selected meanwhile.
    SCP_selectBandMode(0, 5); // CW: the mode's own file
    EXPECT_TRUE(SCP_isInMasterFile("DL1ABC"));
    EXPECT_EQ(SCP_getMasterFileCount(), 2);
    EXPECT_EQ(SCP_getSelectedMasterFile()->name, "MASTER_CW.SCP");
    EXPECT_STREQ(SCP_getMasterFile(-1, -1)->release.release, "2023.05.02.00");
    EXPECT_TRUE(boxes.boxes.empty()) << "no progress window or box for a reading in pieces";
}

// Closing (another log opened) drops a reading not yet done; its late pieces do nothing,
// and whoever asks about the files before the pieces have run gets them read at once.
TEST_F(ScpFiles, DeferredReadingEndsWithTheStoresAndAnswersWhoAsksFirst)
{
    put("MASTER.SCP", "K1AR\nVER20240101\n");
    platform::discardPostedMessages(QXM_SCP_LOAD_STEP, QXM_SCP_LOAD_STEP);
    SCP_setDeferredLoading(true);
    SCP_openWith(plan);
    // Taking the message out of the queue keeps it in hand, so that it can be delivered late,
    // after the reading it belongs to has been closed.
    std::vector<platform::PostedMessage> first = platform::takePostedMessages();
    ASSERT_EQ(first.size(), 1u);
    SCP_close();
    EXPECT_FALSE(SCP_isLoading());
    EXPECT_EQ(SCP_continueLoading(unsigned(first[0].wParam)), 0);

    SCP_openWith(plan);
    // The wParam ties a piece to its reading. The old one is ignored, so the new reading is
    // neither advanced nor ended by it.
    EXPECT_EQ(SCP_continueLoading(unsigned(first[0].wParam)), 0) << "a piece of an earlier reading";
    EXPECT_TRUE(SCP_isLoading());
    // Asking for the entry completes the reading on the spot, which is why nothing is loading two
    // lines further down.
    EXPECT_EQ(SCP_getMasterFile(-1, -1)->callsigns, 1);
    EXPECT_STREQ(SCP_getMasterFile(-1, -1)->release.release, "2024.01.01.00");
    EXPECT_FALSE(SCP_isLoading());
    EXPECT_TRUE(SCP_isInMasterFile("K1AR"));
    EXPECT_EQ(drainLoadSteps(), 1) << "the posted piece finds nothing left";
}

TEST_F(ScpFiles, NoFilesLeavesEmptyStoresAndTheLogStoreFollowsTheLog)
{
    SCP_openWith(plan);
    EXPECT_EQ(SCP_getMasterFileCount(), 0);
    // The general entry exists even without a file, so callers get a pointer with the layout NONE
    // here and not null.
    EXPECT_EQ(SCP_getMasterFile(-1, -1)->layout, SCP_LAYOUT_NONE);
    EXPECT_FALSE(SCP_isInMasterFile("K1AR"));
    // The log store keeps one copy for each time a call is added, so the call stays known until
    // both have been removed.
    SCP_addLogCall("K1AR");
    SCP_addLogCall("K1AR");
    EXPECT_TRUE(SCP_isInLog("K1AR"));
    SCP_removeLogCall("K1AR");
    EXPECT_TRUE(SCP_isInLog("K1AR"));
    SCP_removeLogCall("K1AR");
    EXPECT_FALSE(SCP_isInLog("K1AR"));
    EXPECT_TRUE(boxes.boxes.empty());
    SCP_close();
    EXPECT_EQ(SCP_getSelectedMasterFile(), nullptr) << "nothing points into freed entries after closing";
    SCP_addLogCall("K1AR"); // closed: nothing happens
}

// The reading in pieces and the reading at once store the same calls the same way.
TEST_F(ScpFiles, ReadingInPiecesStoresWhatAReadingAtOnceStores)
{
    put("MASTER.SCP", qxtest::readFile(scptest::kRealMaster));
    struct Store {
        int records = 0;
        std::vector<int> perLength;
        std::vector<std::vector<std::string>> found;
        bool operator==(const Store&) const = default;
    };
    auto store = [] {
        Store s;
        const tagSCP_FILE_ENTRY* e = SCP_getMasterFile(-1, -1);
        s.records = e->records;
        // Length 0 is no real call length and so gives the number of all stored calls;
        // perLength[0] is therefore the total.
        for (int length = 0; length <= CNp1Buffer::kMaxLength; ++length)
            s.perLength.push_back(e->buffer->GetCount(length));
        for (const char* text : {"K1A", "DL1", "9A1", "JA?B", "/P"})
            s.found.push_back(partialResults(text));
        return s;
    };
    SCP_openWith(plan);
    const Store atOnce = store();
    SCP_close();
    platform::discardPostedMessages(QXM_SCP_LOAD_STEP, QXM_SCP_LOAD_STEP);
    SCP_setDeferredLoading(true);
    SCP_openWith(plan);
    EXPECT_GE(drainLoadSteps(), 1);
    EXPECT_TRUE(store() == atOnce);
    // Keeps the comparison above from passing on two stores that are both empty.
    EXPECT_GT(atOnce.perLength[0], 80000);
}

// Outside a reading, a file and single calls go into the store the searches use.
TEST_F(ScpFiles, AFileReadIntoTheSearchedStoreIsSearchedAtOnce)
{
    SCP_openWith(plan);
    const std::string path = plan.folder + "EXTRA.SCP";
    qxtest::writeFile(path, "# extra calls\nZZ9ZZZ\nVER20240301\nOH2BH x\n");
    tagSCP_FILE_ENTRY extra;
    // The 3 are the two calls and the VER line, which counts as a record here too; the comment
    // line does not.
    EXPECT_EQ(SCP_loadFile(std::fopen(path.c_str(), "rb"), "EXTRA.SCP", path.c_str(), SCP_LAYOUT_SCP, &extra, 0), 3);
    EXPECT_STREQ(extra.release.release, "2024.03.01.00");
    EXPECT_TRUE(SCP_isInMasterFile("ZZ9ZZZ"));
    EXPECT_TRUE(SCP_isInMasterFile("OH2BH"));
    EXPECT_FALSE(SCP_isInAdditionalFile("OH2BH"));
    // No contest file is open, yet a single call can be added to that store and is found after
    // compacting.
    SCP_addContestCall("W1AW");
    SCP_compactContestBuffer();
    EXPECT_TRUE(SCP_isInAdditionalFile("W1AW"));
    EXPECT_EQ(partialResults("ZZ9"), (std::vector<std::string>{"[UNIQUE]", "ZZ9ZZZ"}));
}

// A reading in pieces has files found, parsed and indexed beside the pieces: cut short at
// any piece, it is either completed at once by whoever asks (the same files as a reading
// at once) or dropped by closing or a new open, never leaving work on what is freed.
TEST_F(ScpFiles, AReadingCutShortAtAnyPieceIsCompletedOrDroppedWhole)
{
    put("MASTER.SCP", qxtest::readFile(scptest::kRealMaster));
    put("MASTER_CW.SCP", "DL1ABC\nK1ARX\n");
    put("HF_20.SCP", "OH2BH\n");
    // Asking for the first entry completes a reading that is still going on, so these numbers are
    // those of a finished one wherever it was cut. Each of the three files adds four numbers.
    auto counts = [] {
        std::vector<int> out;
        for (const tagSCP_FILE_ENTRY* e : {SCP_getMasterFile(-1, -1), SCP_getMasterFile(-1, 0), SCP_getMasterFile(5, -1)})
            out.insert(out.end(), {e->records, e->callsigns, e->buffer->GetCount(0), e->buffer->GetCount(4)});
        return out;
    };
    SCP_openWith(plan);
    const std::vector<int> atOnce = counts();
    SCP_close();

    platform::discardPostedMessages(QXM_SCP_LOAD_STEP, QXM_SCP_LOAD_STEP);
    SCP_setDeferredLoading(true);
    auto runPieces = [](int count) {
        // Stops early when the reading is done before count pieces have run. The loop relies on a
        // piece being posted for as long as the reading goes on, or it would not end.
        for (int run = 0; run < count && SCP_isLoading();)
            for (const platform::PostedMessage& m : platform::takePostedMessages())
                if (m.message == QXM_SCP_LOAD_STEP) {
                    SCP_continueLoading(unsigned(m.wParam));
                    ++run;
                }
    };
    // Each number cuts the reading at another place. If it was already done by then, the round
    // checks that completing, reopening and closing do no harm to a finished reading.
    for (int pieces : {1, 2, 3, 5, 8, 13}) {
        SCP_openWith(plan);
        runPieces(pieces);
        // The call to counts is what completes the reading here, and the result must equal the one
        // taken from the reading at once.
        EXPECT_EQ(counts(), atOnce) << pieces << " pieces, then completed";
        EXPECT_TRUE(SCP_isInMasterFile("K1AR"));
        SCP_openWith(plan); // the completed reading's stores give way to a new one
        runPieces(pieces);
        SCP_openWith(plan); // dropped
        runPieces(pieces);
        SCP_close(); // dropped
        // Messages of the dropped readings are cleared, so the next round counts only its own
        // pieces.
        platform::discardPostedMessages(QXM_SCP_LOAD_STEP, QXM_SCP_LOAD_STEP);
    }
}
