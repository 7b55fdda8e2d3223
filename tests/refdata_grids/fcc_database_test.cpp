// The US and Canadian callsign database: keys, look-ups through a test-written index of
// several blocks in all four tables, the kind a log opens it with, damaged files, and the
// UPDATEFCC download from a loopback server.
#include "refdata_files_fixture.h"

#include "../refdata_scp/loopback_server.h"
#include "log/entry/text_commands.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace {

using namespace outtest;
using namespace reftest;

TEST(FccKey, FollowsTheCallsignFormula)
{
    struct Case {
        const char* call;
        uint32_t key;
    } cases[] = {
        {"KA2XYZ", 343199744u},
        {"K1ABC", 328741824u},
        {"A1A", (18954u * 1) * 64},
        {"VE3ABC", (4u * 5117580 + 5 * 189540 + 3 * 18954 + 0 * 729 + 2 * 27 + 3) * 64},
        {"W1AW", (3u * 5117580 + 18954 + 0 + 23 * 27) * 64},
        {"K1ABC/4", 0}, {"K1ABCD", 0}, {"G4ABC", 0}, {"KAB1A", 0}, {"K1", 0}, {"K12A", 0}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FCC_makeKey(c.call), c.key) << c.call;
    EXPECT_EQ(FCC_makeKey("K1ABC") & 63u, 0u) << "the low bits stay free for the row";
}

// Calls chosen so that blocks of 4 begin with K1ABC, N2AA and W1AW.
const std::vector<std::pair<std::string, int>> kCalls = {
    {"K1ABC", 1},  {"K1ABD", 8},  {"KA2XYZ", 2}, {"K5ZZ", 36},  {"N2AA", 12}, {"N6XYZ", 6},
    {"N7ABC", 45}, {"NA1AA", 21}, {"W1AW", 11},  {"W9XYZ", 26}, {"VE3ABC", 56},
};

class FccDatabase : public OutputTest {
protected:
    std::string db() { return QxApp().GetDatabasePath(); }
    void write(int blockSize = 4) { writeFcc(fccFiles(kCalls, blockSize), db()); }
};

TEST_F(FccDatabase, LooksUpAtBlockBoundariesInAllFourTables)
{
    write();
    struct Case {
        const char* call;
        const char* text[4];
    } cases[] = {
        {"K1ABC", {"CT", "05", "08", "CT"}},   // the first key of the first block
        {"K1ABD", {"MI", "04", "08", "MI"}},
        {"K5ZZ", {"TX", "04", "07", "?TX"}},   // the last entry of a block
        {"N2AA", {"NJ", "05", "08", "?NJ"}},   // equal to the second block's first key
        {"NA1AA", {"MD", "05", "08", "MDC"}},
        {"W1AW", {"MA", "05", "08", "?MA"}},   // the third block's first key
        {"VE3ABC", {"ON", "04", "04", "ON?"}}, // in the last, shorter block
        {"K1ABB", {"", "", "", ""}},           // between keys
        {"A1A", {"", "", "", ""}},             // below the first key
        {"VY2ZZZ", {"", "", "", ""}},          // beyond the last key
        {"K1ABC/4", {"", "", "", ""}},
        {"K1ABCD", {"", "", "", ""}},
    };
    for (int kind = 0; kind < 4; ++kind) {
        ASSERT_EQ(FCC_load(kind), 1);
        for (const Case& c : cases)
            EXPECT_STREQ(FCC_lookup(c.call), c.text[kind]) << c.call << " kind " << kind;
    }
    EXPECT_STREQ(FCC_lookup("W9XYZ"), "WI");
    EXPECT_EQ(FCC_getLastRow(), 26);
    FCC_lookup("K1ABB");
    EXPECT_EQ(FCC_getLastRow(), 0);

    EXPECT_STREQ(FCC_getTableText("MD", 1), "05");
    EXPECT_STREQ(FCC_getTableText("MD", 2), "08");
    EXPECT_STREQ(FCC_getTableText("NT", 3), "TER");
    EXPECT_EQ(FCC_getTableText("XX", 1), nullptr);
    EXPECT_EQ(FCC_getStateZone("BC", 2), 2);
    EXPECT_EQ(FCC_getStateZone("XX", 1), 0);

    FCC_free();
    EXPECT_FALSE(FCC_isLoaded());
    EXPECT_STREQ(FCC_lookup("K1ABC"), "");
}

TEST_F(FccDatabase, DamagedFilesLeaveItUnloaded)
{
    const FccFiles good = fccFiles(kCalls, 4);
    auto withIndex = [&](std::string index) { return FccFiles{std::move(index), good.data}; };
    std::string zeroBlock = good.index, negativeBlock = good.index, shortKeys = good.index, pastEnd = good.index;
    zeroBlock.replace(4, 4, std::string(4, '\0'));
    negativeBlock.replace(4, 4, std::string(4, '\xFF'));
    shortKeys.resize(shortKeys.size() - 2);
    pastEnd.replace(4, 4, std::string("\x40\x00\x00\x00", 4)); // blocks of 64: the third lies past FCC.DTA
    struct Case {
        const char* name;
        FccFiles files;
    } cases[] = {
        {"block size 0", withIndex(zeroBlock)},
        {"negative block size", withIndex(negativeBlock)},
        {"short key array", withIndex(shortKeys)},
        {"blocks past the end", withIndex(pastEnd)},
        {"index too short for its head", withIndex(good.index.substr(0, 6))},
    };
    for (const Case& c : cases) {
        writeFcc(c.files, db());
        EXPECT_EQ(FCC_load(0), 0) << c.name;
        EXPECT_FALSE(FCC_isLoaded()) << c.name;
        EXPECT_STREQ(FCC_lookup("K1ABC"), "") << c.name;
    }
    std::remove((db() + "FCC.DTA").c_str());
    writeFcc(good, db());
    std::remove((db() + "FCC.DTA").c_str());
    EXPECT_EQ(FCC_load(0), 0) << "no FCC.DTA";

    // An index of no blocks loads and finds nothing; lower-case names are found too.
    std::remove((db() + "FCC.IDX").c_str());
    qxtest::writeFile(db() + "fcc.idx", std::string("\0\0\0\0\x04\0\0\0", 8));
    qxtest::writeFile(db() + "fcc.dta", "");
    EXPECT_EQ(FCC_load(0), 1);
    EXPECT_STREQ(FCC_lookup("K1ABC"), "");
}

TEST_F(FccDatabase, OpeningALogLoadsTheKindItsContestAsks)
{
    write();
    struct Case {
        int contest, modeCategory;
        const char* text;
    } cases[] = {
        {200, 0, "05"},  // CQ WW CW: CQ zones
        {200, 3, "CT"},  // CQ WW RTTY: codes
        {4, 0, "08"},    // IARU HF: ITU zones
        {103, 0, "CT"},  // section texts (CT is its own)
        {1, 0, "CT"},    // anything else: codes
    };
    for (const Case& c : cases) {
        Station s;
        s.contest = c.contest;
        s.modeCategory = c.modeCategory;
        open(s, {}, "FCC" + std::to_string(c.contest) + "_" + std::to_string(c.modeCategory) + ".qx4");
        EXPECT_TRUE(FCC_isLoaded()) << c.contest;
        EXPECT_STREQ(FCC_lookup("K1ABC"), c.text) << c.contest;
        EXPECT_STREQ(FCC_lookup("N2AA"), c.contest == 103 ? "?NJ" : c.contest == 4 ? "08" : c.contest == 200 && c.modeCategory == 0 ? "05" : "NJ");
    }
    LOG_openLog("", 1);
    EXPECT_FALSE(FCC_isLoaded()) << "closing the log frees it";
}

std::vector<std::string> leftovers(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strncmp(e->d_name, "FCD", 3) == 0 || std::strncmp(e->d_name, "FCI", 3) == 0)
                names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

TEST_F(FccDatabase, UpdateFccDownloadsBothFilesAndReloads)
{
    write();
    Station s;
    open(s, {}, "CQWW.qx4");
    ASSERT_STREQ(FCC_lookup("K1ABC"), "05");

    qxtest::TempDir served;
    std::filesystem::create_directories(served.path() + "baseFcc");
    auto newer = kCalls;
    newer.push_back({"K1XYZ", 60});
    newer[0].second = 4; // K1ABC moves to Alabama
    const FccFiles update = fccFiles(newer, 4);
    qxtest::writeFile(served.path() + "baseFcc/fcc.dta", update.data);
    auto server = fileServer(served.path());
    ASSERT_GT(server->port(), 0);
    QxApp().WriteSettingStringByName("DataFiles", "FccServer", ("http://127.0.0.1:" + std::to_string(server->port())).c_str());

    // The index is missing on the server: the installed pair stays, still loaded.
    boxes.answers = {platform::IDYES};
    EXPECT_EQ(LOG_getTextCommandCode("UPDATEFCC"), 152);
    tagQSO_v4 entry{};
    LOG_processTextCommand("UPDATEFCC", &entry, nullptr);
    ASSERT_GE(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Download latest fcc from 127.0.0.1?");
    EXPECT_EQ(boxes.boxes.back().text, "Downloading error!\n[404] Not Found");
    EXPECT_TRUE(FCC_isLoaded());
    EXPECT_STREQ(FCC_lookup("K1ABC"), "05");
    EXPECT_STREQ(FCC_lookup("K1XYZ"), "");
    EXPECT_EQ(qxtest::readFile(db() + "FCC.IDX"), fccFiles(kCalls, 4).index);
    EXPECT_TRUE(leftovers(db()).empty());

    // Both files there: both replace the installed pair, which is loaded again.
    qxtest::writeFile(served.path() + "baseFcc/fcc.idx", update.index);
    boxes.boxes.clear();
    boxes.answers = {platform::IDYES};
    LOG_processTextCommand("FCCUPDATE", &entry, nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.boxes.back().text;
    EXPECT_TRUE(FCC_isLoaded());
    EXPECT_STREQ(FCC_lookup("K1ABC"), "04");
    EXPECT_STREQ(FCC_lookup("K1XYZ"), "03");
    EXPECT_EQ(qxtest::readFile(db() + "FCC.DTA"), update.data);
    EXPECT_EQ(qxtest::readFile(db() + "FCC.IDX"), update.index);
    EXPECT_TRUE(leftovers(db()).empty());

    // The same size again: no update, nothing asked.
    boxes.boxes.clear();
    LOG_processTextCommand("UPDATEFCC", &entry, nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "No update available.");

    // Answered No: nothing downloaded.
    qxtest::writeFile(served.path() + "baseFcc/fcc.dta", update.data + std::string(4, '\0'));
    boxes.boxes.clear();
    boxes.answers = {platform::IDNO};
    LOG_processTextCommand("UPDATEFCC", &entry, nullptr);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(qxtest::readFile(db() + "FCC.DTA"), update.data);
}

} // namespace
