/*
 * Runs the country resolver against real and made-up country files in a temporary data root.
 * CTY_init picks and parses a file, after which callsigns resolve to entities and the add and
 * remove hooks keep an index that marks the first QSO of an entity in its band and mode slot. The
 * resolver, the log and the settings are shared by the whole process, so the fixture sets them up
 * before each test and clears them afterwards. Tests that log QSOs call CTY_init first, then
 * change the log through helpers that keep list and index in step.
 */
#include "refdata/country_resolver.h"

#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "log/store/log_state.h"
#include "refdata/country_file.h"
#include "refdata/data_file_path.h"
#include "test_rule_set.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

class CountryResolver : public ::testing::Test {
protected:
    // An ASSERT that fails in here makes GoogleTest skip the test body, so no test runs on an
    // unset data root.
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
        logState().qsos.clear();
    }
    // Also runs after a test that stopped at a failed ASSERT, and after tests that freed the
    // resolver themselves or never opened it, so CTY_free has to accept being called with nothing
    // loaded.
    void TearDown() override
    {
        CTY_free();
        logState().qsos.clear();
    }
    // The name is written with the case given. Several tests depend on that to show that file
    // names are matched without regard to case.
    void putCountryFile(const std::string& name, const std::string& text)
    {
        qxtest::writeFile(QxApp().GetCountryFilesPath() + name, text);
    }
    // Copies the system's file into the data root, so it is found as the user's own and a test may
    // delete it. The hamradio-files package must be installed.
    void putRealCountryFile() { putCountryFile("cty.dat", qxtest::readFile("/usr/share/hamradio-files/cty.dat")); }

    // Puts a QSO into the log at `index` and runs the hook as the log does.
    tagQSO_v4* add(int index, const char* call, int band, int mode, const char* time, int inserted = 0,
                   int appending = 0, int* result = nullptr)
    {
        tagQSO_v4* q = logState().pool.Allocate();
        std::strcpy(q->szLoggedCall, call);
        q->nBandID = band;
        q->nModeID = mode;
        // Copies the five characters of "HH:MM" and no terminator.
        std::memcpy(q->szTime, time, 5);
        // atoi stops at the colon, so only the hour counts: "12:30" gives kStart + 43200, the same
        // as "12:45".
        q->lgmtTime = kStart + 3600 * std::atoi(time);
        q->dwUniqueID = ++m_unique;
        tagQSO_v4* raw = q;
        auto& qsos = logState().qsos;
        // The record must be in the list before the hook runs, since the hook is told its index.
        // The index may be at most the current size, which appends.
        qsos.insert(qsos.begin() + index, q);
        int r = CTY_onQsoAdded(index, raw, inserted, appending);
        if (result)
            *result = r;
        return raw;
    }
    // The reverse order of add: the hook sees the record while it is still in the list and
    // allocated, then it leaves the list, and only then does it go back to the pool.
    void remove(int index)
    {
        tagQSO_v4* q = logState().qsos[index];
        CTY_onQsoRemoved(q, index);
        logState().qsos.erase(logState().qsos.begin() + index);
        logState().pool.Release(q);
    }
    // Bit 0x4 is the new-country mark: it is set on the QSO that counts as the first of its entity
    // in its slot.
    static bool marked(const tagQSO_v4* q) { return (q->dwFlags & 0x4) != 0; }

    static constexpr int64_t kStart = 1767225600; // 2026-01-01 00:00 UTC
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    ScopedRuleSet rules;
    // GoogleTest builds a new fixture for each test, so the ids start again at 1 every time.
    uint32_t m_unique = 0;
};

} // namespace

TEST_F(CountryResolver, CountryFileChoiceAndFallbackWarnings)
{
    struct Case {
        int setting; // -1: never chosen
        std::vector<const char*> present;
        const char* warning; // "" = none
        const char* loaded;  // "" = the opening fails
        int settingAfter;    // the choice the next opening finds
    } cases[] = {
        {2, {"cty.dat"}, "Country file \"CTY_QX_MOD.DAT\" not found.\nWill use \"CTY.DAT\" instead.", "cty.dat", 0},
        {1, {"CTY.DAT"}, "Country file \"CTY_QX.DAT\" not found.\nWill use \"CTY.DAT\" instead.", "CTY.DAT", 0},
        {2, {"CTY_QX.DAT", "CTY.DAT"}, "Country file \"CTY_QX_MOD.DAT\" not found.\nWill use \"CTY_QX.DAT\" instead.",
         "CTY_QX.DAT", 1},
        {2, {"Cty_Qx_Mod.dat", "CTY.DAT"}, "", "Cty_Qx_Mod.dat", 2},
        {7, {"CTY_QX.DAT", "CTY.DAT"}, "", "CTY_QX.DAT", 7},
        {0, {"CTY_QX_MOD.DAT", "CTY.DAT"}, "", "CTY.DAT", 0},
        // Nothing chosen yet: the best file present, without a word, and still no choice.
        {-1, {"CTY.DAT"}, "", "CTY.DAT", -1},
        {-1, {"CTY_QX.DAT", "CTY.DAT"}, "", "CTY_QX.DAT", -1},
        {2, {}, "Country file \"CTY_QX_MOD.DAT\" not found.\nWill use \"CTY.DAT\" instead.", "", 0},
    };
    // The installed folder is not part of the fixture, so the old value is kept and put back after
    // the loop.
    const std::string installed = REFDATA_installedFolder();
    REFDATA_setInstalledFolder(""); // only what the data root holds
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " loaded " << c.loaded);
        qxtest::TempDir root;
        ASSERT_TRUE(QxApp().SetDataRoot(root.path()));
        // For -1 nothing is written, so the setting is truly absent and not merely a low number.
        if (c.setting >= 0)
            QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, c.setting);
        for (const char* name : c.present)
            putCountryFile(name, std::string("Land ") + name + ": 1: 2: EU: 0: 0: 0: TL:\n TL;\n");
        boxes.boxes.clear();
        int ok = CTY_init(1, 1, 1, nullptr);
        // Index of the box expected next: 0 without a warning, 1 after one. When no file can be
        // opened the fatal box comes after the warning, so both are checked.
        size_t box = 0;
        if (*c.warning) {
            ASSERT_GE(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, c.warning);
            box = 1;
        }
        if (*c.loaded) {
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(boxes.boxes.size(), box);
            // Entities are numbered from 1; 0 stands for no entity.
            ASSERT_NE(CTY_getEntity(1), nullptr);
            EXPECT_EQ(std::string(CTY_getEntity(1)->szName), std::string("Land ") + c.loaded);
        } else {
            EXPECT_EQ(ok, 0);
            ASSERT_EQ(boxes.boxes.size(), box + 1);
            const std::string& text = boxes.boxes[box].text;
            // Only the first line is compared whole; the explanation below it is searched for its
            // key phrases.
            EXPECT_EQ(text.substr(0, text.find('\n')), "Fatal error : Unable to open file " + QxApp().GetCountryFilesPath() + "CTY.DAT");
            EXPECT_NE(text.find("CTY.DAT: the country file every log resolves callsigns with"), std::string::npos) << text;
            EXPECT_NE(text.find("Put it in " + QxApp().GetCountryFilesPath()), std::string::npos) << text;
            // Left uninitialised on purpose: after a failed opening the lookup must return 0, and
            // the record is not read.
            tagCTY_ENTITY e;
            EXPECT_EQ(CTY_lookupCallsign("TL1A", &e), 0);
        }
        std::string after;
        // The default "-1" comes back only when no value is stored, so the cases that end in -1
        // prove that opening a file did not store a choice.
        QxApp().GetSettingString(SECTION_DataFiles, KEY_DataFiles_CtyFile, "-1", after);
        EXPECT_EQ(std::atoi(after.c_str()), c.settingAfter);
        CTY_free();
        // The warning is given once: the next opening takes the file used without a word.
        if (*c.warning && *c.loaded) {
            // Emptied again, or the warning of the first opening would still be in the list and
            // fail the check below.
            boxes.boxes.clear();
            EXPECT_EQ(CTY_init(1, 1, 1, nullptr), 1);
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(std::string(CTY_getEntity(1)->szName), std::string("Land ") + c.loaded);
            CTY_free();
        }
    }
    REFDATA_setInstalledFolder(installed);
}

// A country file that is missing, empty or not one at all: one box that says what is
// wrong with which file and that the log is not opened, and nothing claims the program
// will stop (it does not).
TEST_F(CountryResolver, ABadCountryFileSaysWhatIsWrongAndThatTheLogIsNotOpened)
{
    // The third text is split after \x7f because a hex escape swallows every hex digit that
    // follows, and the E would be one.
    const struct {
        const char* text; // null: no file
        const char* wrong;
    } cases[] = {
        {nullptr, "CTY.DAT: the country file every log resolves callsigns with"},
        {"# only a comment\n", "It holds no country"},
        {"\x7f" "ELF\x02\x01\x01 garbage; without a single colon\n", " in line 1\nThe line should begin a country: eight fields"},
    };
    const std::string installed = REFDATA_installedFolder();
    // Without this the case with no file would find the system's cty.dat and open without an
    // error.
    REFDATA_setInstalledFolder("");
    for (const auto& c : cases) {
        qxtest::TempDir root;
        ASSERT_TRUE(QxApp().SetDataRoot(root.path()));
        if (c.text)
            putCountryFile("CTY.DAT", c.text);
        boxes.boxes.clear();
        EXPECT_EQ(CTY_init(1, 1, 1, nullptr), 0);
        // Exactly one box, so the cause and the consequence have to stand in the same text.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const std::string& text = boxes.boxes[0].text;
        EXPECT_EQ(boxes.boxes[0].caption, "Quoxtera");
        EXPECT_NE(text.find(QxApp().GetCountryFilesPath() + "CTY.DAT"), std::string::npos) << text;
        EXPECT_NE(text.find(c.wrong), std::string::npos) << text;
        EXPECT_NE(text.find("\n\nThe log is not opened: it cannot be scored without a country file."), std::string::npos)
            << text;
        EXPECT_EQ(text.find("will stop"), std::string::npos) << text;
        CTY_free();
    }
    REFDATA_setInstalledFolder(installed);
}

// A fresh data root on a system with hamradio-files: its cty.dat is read where it lies,
// with no box, and a copy of the user's own (any case) wins over it.
TEST_F(CountryResolver, InstalledCountryFileIsReadInPlaceUntilTheDataRootHasItsOwn)
{
    // The whole test depends on the installed package, so it stops here if the file is missing.
    ASSERT_TRUE(std::filesystem::exists("/usr/share/hamradio-files/cty.dat"));
    // Asked for in upper case and found in lower case: the installed folder is searched without
    // regard to case too.
    EXPECT_EQ(REFDATA_findReadableFile(QxApp().GetCountryFilesPath(), "CTY.DAT"), "/usr/share/hamradio-files/cty.dat");
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    tagCTY_ENTITY e;
    ASSERT_EQ(CTY_lookupCallsign("DL1ABC", &e), 1);
    EXPECT_STREQ(e.szName, "Fed. Rep. of Germany");
    EXPECT_EQ(e.nCqZone, 14);
    CTY_free();
    EXPECT_FALSE(std::filesystem::exists(QxApp().GetCountryFilesPath() + "CTY.DAT")) << "nothing is copied";

    // DL belongs to this made-up entity, so the same callsign now shows by its name which of the
    // two files was read.
    putCountryFile("Cty.Dat", "Own Land: 1: 2: EU: 0: 0: 0: DL:\n DL;\n");
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    ASSERT_EQ(CTY_lookupCallsign("DL1ABC", &e), 1);
    EXPECT_STREQ(e.szName, "Own Land");
    // Covers both openings, as the recorder was not emptied in between.
    EXPECT_TRUE(boxes.boxes.empty());
}

// A log opened again takes the country file as the last one read it only when nothing
// that shaped it changed: the file's bytes (even at the same size), the WAE choice, the
// rule set's continent overrides.
TEST_F(CountryResolver, NextOpeningReadsTheCountryFileAgainOnlyWhenItChanged)
{
    // Gives "name/continent", such as "Land One/1" for an entity in EU, or an empty string when
    // the callsign resolves to nothing. One comparison thus covers both the file's text and the
    // continent override.
    auto nameOf = [](const char* call) {
        tagCTY_ENTITY e {};
        return CTY_lookupCallsign(call, &e) ? std::string(e.szName) + "/" + std::to_string(e.nContinent) : "";
    };
    putCountryFile("CTY.DAT", "Land One: 1: 2: EU: 0: 0: 0: DL:\n DL;\n"
                              "Wae Land: 1: 2: EU: 0: 0: 0: *TA1:\n TA1;\n");
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    EXPECT_EQ(nameOf("DL1ABC"), "Land One/1");
    EXPECT_EQ(nameOf("TA1AB"), "Wae Land/1");
    CTY_free();
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    EXPECT_EQ(nameOf("DL1ABC"), "Land One/1");

    CTY_free();
    // "Two" is as long as "One", so the file keeps its size and only a look at its bytes can tell
    // the two apart.
    putCountryFile("CTY.DAT", "Land Two: 1: 2: EU: 0: 0: 0: DL:\n DL;\n"
                              "Wae Land: 1: 2: EU: 0: 0: 0: *TA1:\n TA1;\n");
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    EXPECT_EQ(nameOf("DL1ABC"), "Land Two/1");

    // Opened again without CTY_free in between, with only the third argument changed. The starred
    // TA1 entity is left out, and as no other entity here covers TA1AB it resolves to nothing.
    ASSERT_EQ(CTY_init(1, 1, 0, nullptr), 1); // again without the WAE entities
    EXPECT_EQ(nameOf("TA1AB"), "");
    {
        // Lives only in this block; the opening after it must give the file's own continent again.
        ScopedRuleSet overriding;
        overriding->bCountryOverrides = 1;
        // The override is matched by the entity's prefix, and moves DL from continent 1 to 7.
        overriding->mapCountryOverrides = {"DL"};
        ASSERT_EQ(CTY_init(1, 1, 0, nullptr), 1);
        EXPECT_EQ(nameOf("DL1ABC"), "Land Two/7");
    }
    ASSERT_EQ(CTY_init(1, 1, 0, nullptr), 1);
    EXPECT_EQ(nameOf("DL1ABC"), "Land Two/1");
    EXPECT_TRUE(boxes.boxes.empty());
}

// The release of a country file: its "# RELEASE" line, else the "=VERyyyymmdd" alias the
// public files carry among their aliases, else the file's date.
TEST_F(CountryResolver, CountryFileReleaseComesFromTheFileBeforeItsDate)
{
    // dated is 0 when the release was found in the file's text and 1 when the file's date had to
    // stand in for it.
    tagDATA_FILE_RELEASE r{};
    ASSERT_TRUE(CTY_readFileRelease("/usr/share/hamradio-files/cty.dat", r));
    EXPECT_STREQ(r.release, "2023.05.02.00");
    EXPECT_EQ(r.dated, 0);

    // An alias counts only with exactly eight digits after =VER, and ".00" is added: 20240115
    // becomes 2024.01.15.00. The last two cases have seven and nine digits, and =VERSION has none,
    // so they fall back to the date. In the third case the RELEASE line wins over the alias.
    const struct {
        const char* text;
        const char* release; // "" = the file's date
    } cases[] = {
        {"Canada: 5: 9: NA: 44: 80: 5: VE:\n    VE,=VE2EM/M,=VER20240115,\n    =VY0X;\n", "2024.01.15.00"},
        {"Canada: 5: 9: NA: 44: 80: 5: VE:\n    VE,=VER20240115;\n", "2024.01.15.00"},
        {"# RELEASE 2025.02.03.01\nCanada: 5: 9: NA: 44: 80: 5: VE:\n    =VER20240115;\n", "2025.02.03.01"},
        {"Serbia: 15: 28: EU: 44: -21: -1: YU:\n    YU,=VERSION,=VER2024011;\n", ""},
        {"Serbia: 15: 28: EU: 44: -21: -1: YU:\n    YU,=VER202401150;\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        putCountryFile("CTY.DAT", c.text);
        tagDATA_FILE_RELEASE got{};
        ASSERT_TRUE(CTY_readFileRelease(QxApp().GetCountryFilesPath() + "CTY.DAT", got));
        if (*c.release) {
            EXPECT_STREQ(got.release, c.release);
            EXPECT_EQ(got.dated, 0);
        } else {
            EXPECT_EQ(got.dated, 1);
        }
    }
    // False is for a file that cannot be read; a readable file without a release still gives true.
    EXPECT_FALSE(CTY_readFileRelease(QxApp().GetCountryFilesPath() + "NONE.DAT", r));
}

// A file named in the fourth argument is loaded without its starred entities even though the WAE
// argument is 1. Only Italy is left of the two, and IT9ABC falls back from the prefix IT9 to the
// shorter I.
TEST_F(CountryResolver, ContestFileIsLoadedWithoutWaeEntities)
{
    putCountryFile("cty_cqm.dat", "Sicily: 15: 28: EU: 37.5: -14.0: -1.0: *IT9:\n IT9;\n"
                                  "Italy: 15: 28: EU: 42.8: -12.6: -1.0: I:\n I;\n");
    ASSERT_EQ(CTY_init(1, 1, 1, "CTY_CQM.DAT"), 1);
    EXPECT_EQ(CTY_getEntityCount(), 1);
    tagCTY_ENTITY e;
    ASSERT_EQ(CTY_lookupCallsign("IT9ABC", &e), 1);
    EXPECT_STREQ(e.szPrefix, "I");
    EXPECT_TRUE(boxes.boxes.empty());
}

// Every query has a harmless answer with no country file loaded: 0 for counts and lookups, null
// for an entity, and -1 for an index, because 0 is a valid index.
TEST_F(CountryResolver, LookupsBeforeInitFindNothing)
{
    tagCTY_ENTITY e;
    tagQSO_v4 q {};
    std::strcpy(q.szLoggedCall, "K1ABC");
    // A plausible entity number, so the search below cannot fail merely because the record has no
    // entity.
    q.nEntity = 1;
    EXPECT_EQ(CTY_lookupCallsign("K1ABC", &e), 0);
    EXPECT_EQ(CTY_getEntity(1), nullptr);
    EXPECT_EQ(CTY_getEntityCount(), 0);
    EXPECT_EQ(CTY_findWorkedEntity(&q), -1);
    EXPECT_EQ(CTY_onQsoAdded(0, &q, 0, 0), 0);
    EXPECT_EQ(CTY_getCountOnBand(5), 0);
    EXPECT_EQ(CTY_getNewCountryCumulative(10, -1, -1), 0);
    EXPECT_EQ(CTY_getTotalQsoCount(-1, -1), 0);
    // Starts with an old entry to show that the list is replaced, not added to. The zone heading
    // is written even when there are no entities to list.
    std::vector<std::string> list {"old"};
    CTY_listEntitiesInZone("5", 1, list);
    EXPECT_EQ(list, std::vector<std::string> {"[5]"});
}

// Counting is per band and per mode here, so K on band 5, K on band 4 and DL in mode 1 each take a
// mark of their own. Throughout this test the add hook gives 0 for a QSO that takes the mark and 1
// for one that does not.
TEST_F(CountryResolver, NewCountryMarkFollowsAddsInsertsAndDeletes)
{
    putRealCountryFile();
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    int r = -1;
    tagQSO_v4* k1 = add(0, "K1ABC", 5, 0, "10:05", 0, 0, &r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(marked(k1));
    EXPECT_STREQ(CTY_getEntity(k1->nEntity)->szPrefix, "K");
    EXPECT_EQ(k1->byContinent, 2);
    EXPECT_EQ(k1->nEntityRef, 0);

    tagQSO_v4* w2 = add(1, "W2XYZ", 5, 0, "12:30", 0, 0, &r);
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(marked(w2));
    tagQSO_v4* k3 = add(2, "K3AA", 4, 0, "12:40"); // another band
    EXPECT_TRUE(marked(k3));
    tagQSO_v4* dl = add(3, "DL1AB", 5, 1, "12:45"); // another mode
    EXPECT_TRUE(marked(dl));
    // Hourly counts cover marked QSOs only: K1ABC at 10:05 counts in hour 10, while W2XYZ in hour
    // 12 adds nothing.
    EXPECT_EQ(CTY_getNewCountryHourCount(10, 5, 0), 1);
    EXPECT_EQ(CTY_getNewCountryHourCount(12, 5, 0), 0);
    // Adds up the hours through 23, with -1 for any band or mode: K on band 5, K on band 4 and DL
    // make 3.
    EXPECT_EQ(CTY_getNewCountryCumulative(23, -1, -1), 3);
    // The result is the log index of the QSO holding the mark in the same slot, here K1ABC at 0.
    EXPECT_EQ(CTY_findWorkedEntity(w2), 0);
    EXPECT_EQ(CTY_countEntityQsos("K", 0, 5, 0), 2);
    // Two marks on band 5, K in mode 0 and DL in mode 1; the next line narrows this to mode 0 and
    // leaves one.
    EXPECT_EQ(CTY_getCountOnBand(5), 2);
    EXPECT_EQ(CTY_getCountOnBandMode(5, 0), 1);
    // Counts all QSOs with the continent, marked or not: K1ABC, W2XYZ and K3AA.
    EXPECT_EQ(CTY_getContinentQsoCount(2, -1, -1), 3);
    EXPECT_EQ(CTY_getContinentQsoCount(1, -1, -1), 1);

    // Deleting the first moves the mark, and the hourly count, to the next one.
    remove(0);
    // W2XYZ is now at index 0 and the earliest K in its slot, so the new-country count moves from
    // hour 10 to hour 12.
    EXPECT_TRUE(marked(w2));
    EXPECT_EQ(CTY_getNewCountryHourCount(10, 5, 0), 0);
    EXPECT_EQ(CTY_getNewCountryHourCount(12, 5, 0), 1);
    EXPECT_EQ(CTY_findWorkedEntity(w2), 0);
    EXPECT_EQ(CTY_getTotalQsoCount(-1, -1), 3);

    // Inserting an earlier QSO of the entity takes the mark back.
    tagQSO_v4* n9 = add(0, "N9ZZ", 5, 0, "09:00", 1, 0, &r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(marked(n9));
    EXPECT_FALSE(marked(w2));
    EXPECT_EQ(CTY_findWorkedEntity(w2), 0);
    EXPECT_EQ(CTY_findWorkedEntity(k3), 2); // later indexes moved up
    // Still 1: the mark passed from W2XYZ to N9ZZ, and both must not count at once.
    EXPECT_EQ(CTY_getNewCountryCumulative(23, 5, 0), 1);

    // A changed QSO: removed in place, then added again.
    CTY_onQsoRemoved(w2, -1);
    // The callsign changes only between removal and new add, so the index takes the record out as
    // K and puts it back as another entity.
    std::strcpy(w2->szLoggedCall, "JA1XYZ");
    // The record never left the list; 1 is the position it already has, behind N9ZZ.
    EXPECT_EQ(CTY_onQsoAdded(1, w2, 0, 0), 0);
    EXPECT_TRUE(marked(w2));
    EXPECT_EQ(CTY_countEntityQsos("K", 0, 5, 0), 1);
}

// A reset drops the counts and takes new counting modes, but keeps the parsed entities, so a log
// can be indexed again without reading the file.
TEST_F(CountryResolver, ResetEmptiesTheIndexAndKeepsTheCountryFile)
{
    EXPECT_EQ(CTY_resetIndex(1, 1), 0); // nothing loaded
    EXPECT_EQ(CTY_getEntityCount(), 0);
    putRealCountryFile();
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    const int entities = CTY_getEntityCount();
    const size_t shown = boxes.boxes.size();
    add(0, "K1ABC", 5, 0, "10:05", 0, 1);
    add(1, "K2ABC", 5, 0, "10:06", 0, 1);
    std::remove((QxApp().GetCountryFilesPath() + "cty.dat").c_str()); // a reload would fail now

    // The first argument switches counting per mode off, as CTY_isCountPerMode shows below.
    ASSERT_EQ(CTY_resetIndex(0, 1), 1);
    EXPECT_EQ(CTY_getEntityCount(), entities);
    EXPECT_EQ(CTY_getCountOnBand(5), 0);
    EXPECT_EQ(CTY_getTotalQsoCount(-1, -1), 0);
    EXPECT_EQ(CTY_getNewCountryCumulative(47, -1, -1), 0);
    EXPECT_EQ(CTY_isCountPerMode(), 0);
    // The list is emptied by hand so that the next add starts at index 0, in step with the empty
    // index.
    logState().qsos.clear();
    tagQSO_v4* k = add(0, "K3ABC", 5, 1, "11:00", 0, 1);
    EXPECT_TRUE(marked(k));
    EXPECT_EQ(CTY_getCountOnBand(5), 1);
    EXPECT_EQ(CTY_getContinentQsoCount(2, -1, -1), 1);
    EXPECT_EQ(CTY_getNewCountryHourCount(11, 5, 1), 1);
    // No further box, so the deleted file was not looked for.
    EXPECT_EQ(boxes.boxes.size(), shown);
}

// The mask 0x114 takes three flags together: 0x4 is the mark, 0x10 is set for a callsign without
// an entity, and 0x100 is set for both the unresolved and the invalid QSO. None of the three
// records may carry the mark.
TEST_F(CountryResolver, UnknownInvalidAndNonMultiplierQsos)
{
    putRealCountryFile();
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    tagQSO_v4* unknown = add(0, "Q1XYZ", 5, 0, "10:00");
    EXPECT_EQ(unknown->dwFlags & 0x114, 0x110u);
    EXPECT_EQ(unknown->nEntity, 0);

    rules->qsoValid = 0;
    tagQSO_v4* invalid = add(1, "K1ABC", 5, 0, "10:01");
    EXPECT_EQ(invalid->dwFlags & 0x114, 0x100u);
    // An invalid QSO still gets its entity; only the counting leaves it out.
    EXPECT_NE(invalid->nEntity, 0);
    rules->qsoValid = 1;
    // With the country no multiplier the QSO is valid but unmarked, so all three flags are clear.
    rules->countryMultiplier = 0;
    tagQSO_v4* plain = add(2, "K1ABD", 5, 0, "10:02");
    EXPECT_EQ(plain->dwFlags & 0x114, 0u);
    rules->countryMultiplier = 1;
    // Neither K record took a mark, so K does not count as worked.
    EXPECT_EQ(CTY_findWorkedEntity(plain), -1);
    EXPECT_EQ(CTY_getTotalQsoCount(-1, -1), 2);
}

// With both counting modes off the whole log is one slot: K2ABC is no new country although its
// band and mode are both unused.
TEST_F(CountryResolver, WithoutPerBandAndPerModeOneQsoMarksEverywhere)
{
    putRealCountryFile();
    ASSERT_EQ(CTY_init(0, 0, 1, nullptr), 1);
    EXPECT_TRUE(marked(add(0, "K1ABC", 5, 0, "10:00", 0, 1)));
    EXPECT_FALSE(marked(add(1, "K2ABC", 3, 1, "10:05", 0, 1)));
    tagCTY_ENTITY k;
    ASSERT_EQ(CTY_lookupCallsign("W1AW", &k), 1);
    // The two QSOs used neither 2 nor 9 as band or mode, and K is still not new; with two QSOs it
    // is also past "at most once".
    EXPECT_EQ(CTY_isNewCountry(&k, 2, 9), 0);
    EXPECT_EQ(CTY_isWorkedAtMostOnce(&k, 2, 9), 0);
    EXPECT_EQ(CTY_isCountPerBand(), 0);
    // Takes effect on the QSOs already indexed, with no new opening or reset.
    CTY_setCountPerBand(1);
    EXPECT_EQ(CTY_isCountPerBand(), 1);
    EXPECT_EQ(CTY_isNewCountry(&k, 2, 9), 1);
    // The two K QSOs lie on bands 5 and 3, so no band holds more than one and the answer turns
    // from 0 to 1.
    EXPECT_EQ(CTY_isWorkedAtMostOnce(&k, 2, 5), 1);
}

// CTY_fillEntityFields works on a record that is not in the log. It returns 1 only if the callsign
// would be a new country: DL is, K is already worked on band 5, and an unresolved or empty
// callsign gives 0.
TEST_F(CountryResolver, FillEntityFieldsOfEntryAndSpotRecords)
{
    putRealCountryFile();
    ASSERT_EQ(CTY_init(1, 1, 1, nullptr), 1);
    add(0, "K1ABC", 5, 0, "10:00");

    // Zeroed, so its mode is 0 like that of K1ABC and both fall into the same slot.
    tagQSO_v4 r {};
    r.nBandID = 5;
    std::strcpy(r.szLoggedCall, "DL1ABC");
    EXPECT_EQ(CTY_fillEntityFields(&r), 1);
    EXPECT_EQ(r.nCqZone, 14);
    EXPECT_EQ(r.nItuZone, 28);
    EXPECT_EQ(r.byContinent, 1);
    EXPECT_NEAR(r.fLatitude, 51.0, 1.0);
    EXPECT_LT(r.fLongitude, 0.0f); // east of Greenwich: negative in the file's convention

    std::strcpy(r.szLoggedCall, "W1AW");
    EXPECT_EQ(CTY_fillEntityFields(&r), 0);
    EXPECT_EQ(r.nCqZone, 5);

    // The record still holds the zone and position of W1AW, so the zeros below prove that an
    // unresolved callsign clears them.
    std::strcpy(r.szLoggedCall, "Q1XYZ");
    EXPECT_EQ(CTY_fillEntityFields(&r), 0);
    EXPECT_EQ(r.nCqZone, 0);
    EXPECT_EQ(r.fLatitude, 0.0f);
    EXPECT_EQ(r.dwFlags & 0x100, 0x100u);
    // An empty callsign is not an unknown one: the 0x100 flag left by the last call goes away.
    r.szLoggedCall[0] = 0;
    EXPECT_EQ(CTY_fillEntityFields(&r), 0);
    EXPECT_EQ(r.dwFlags & 0x100, 0u);

    std::vector<std::string> list;
    // Kind 1 lists by CQ zone, which is why K, in zone 5, has to appear.
    CTY_listEntitiesInZone("5", 1, list);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], "[5]");
    EXPECT_NE(std::find(list.begin(), list.end(), "K"), list.end());
    // A zone without entities leaves only the heading, and the entries of the previous call are
    // gone.
    CTY_listEntitiesInZone("0", 2, list);
    EXPECT_EQ(list.size(), 1u);
}
