#include "refdata/country_file.h"

#include "test_rule_set.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <string>

namespace {

const char* const kRealCty = "/usr/share/hamradio-files/cty.dat";

struct CallCase {
    const char* call;
    const char* prefix; // "" = not resolved
    const char* wpx;
    int cq, itu, continent;
};

tagCTY_ENTITY lookup(const CCty& cty, const char* call, int* result = nullptr)
{
    tagCTY_ENTITY e;
    std::memset(&e, 0x5A, sizeof e);
    int r = cty.Lookup(call, &e, 1);
    if (result)
        *result = r;
    return e;
}

void expectCases(const CCty& cty, std::initializer_list<CallCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        int r = 0;
        tagCTY_ENTITY e = lookup(cty, c.call, &r);
        EXPECT_EQ(r, *c.prefix ? 1 : 0);
        EXPECT_STREQ(e.szPrefix, c.prefix);
        EXPECT_STREQ(e.szWpxPrefix, c.wpx);
        EXPECT_EQ(e.nCqZone, c.cq);
        EXPECT_EQ(e.nItuZone, c.itu);
        EXPECT_EQ(e.nContinent, c.continent);

        // What a QSO takes from its entity: the same, without the WPX prefix and call area.
        tagCTY_ENTITY q;
        std::memset(&q, 0x5A, sizeof q);
        EXPECT_EQ(cty.LookupEntity(c.call, &q), r);
        EXPECT_STREQ(q.szPrefix, e.szPrefix);
        EXPECT_STREQ(q.szName, e.szName);
        EXPECT_EQ(q.nCqZone, e.nCqZone);
        EXPECT_EQ(q.nItuZone, e.nItuZone);
        EXPECT_EQ(q.nContinent, e.nContinent);
        EXPECT_EQ(q.dLatitude, e.dLatitude);
        EXPECT_EQ(q.dLongitude, e.dLongitude);
        EXPECT_EQ(q.dUtcOffset, e.dUtcOffset);
        EXPECT_EQ(q.nEntity, e.nEntity);
        EXPECT_EQ(q.nAdif, e.nAdif);
        EXPECT_STREQ(q.szWpxPrefix, "");
        EXPECT_STREQ(q.szCallArea, "");
    }
}

} // namespace

TEST(CountryFile, RealFileResolvesAwkwardCalls)
{
    CCty cty;
    ASSERT_EQ(cty.Load(kRealCty, 1), 346);
    expectCases(cty, {
        {"K1ABC", "K", "K1", 5, 8, 2},
        {"DL/K1ABC", "DL", "DL0", 14, 28, 1},       // portable prefix before the call
        {"K1ABC/DL", "DL", "DL0", 14, 28, 1},       // ... and after it
        {"W1ABC/KH6", "KH6", "KH6", 31, 61, 6},
        {"HB0/K1ABC/P", "HB0", "HB0", 14, 28, 1},
        {"VE3ABC/W4", "K", "W4", 5, 8, 2},          // the shorter token wins
        {"K1ABC/P", "K", "K1", 5, 8, 2},
        {"K1ABC/M", "K", "K1", 5, 8, 2},
        {"K1ABC/MM", "K", "K1", 5, 8, 2},
        {"K1ABC/AM", "K", "K1", 5, 8, 2},
        {"K1ABC/QRP", "K", "K1", 5, 8, 2},
        {"K1ABC/MM/X", "GM", "MM0", 14, 27, 1},     // only the last token is a designator
        {"VK2ABC/3", "VK", "VK3", 30, 59, 6},       // call-area digit replaces the digit run
        {"K1ABC/4", "K", "K4", 5, 8, 2},
        {"S21AB/9", "S2", "S29", 22, 41, 5},        // two-digit run: the last digit changes
        {"JA1ABC/2", "JA", "JA2", 25, 45, 5},
        {"3D2AB", "3D2", "3D2", 32, 56, 6},
        {"3D2CR", "3D2/c", "3D2", 32, 56, 6},       // exact entry of an entity with "/"
        {"3D20CR/P", "3D2/c", "3D20", 32, 56, 6},
        {"7O2A", "7O", "7O2", 37, 48, 5},           // exact entry with a CQ-zone override
        {"LU8VAS/V", "LU", "LU8", 13, 16, 3},       // exact entry with an ITU-zone override
        {"KG4AB", "KG4", "KG4", 8, 11, 2},          // Guantanamo only with 5 characters
        {"KG4A", "K", "KG4", 5, 8, 2},
        {"KG4ABC", "K", "KG4", 5, 8, 2},
        {"KG44AB", "KG4", "KG44", 8, 11, 2},
        {"RA9ABC", "UA9", "RA9", 17, 30, 5},
        {"4U1VIC", "4U1V", "4U1", 15, 28, 1},       // WAE-only entity kept
        {"IT9ABC", "IT9", "IT9", 15, 28, 1},
        {"AA", "K", "AA0", 5, 8, 2},                // whole call equals a prefix alias
        {"Q1ABC", "", "", 0, 0, 0},
        {"P", "", "", 0, 0, 0},                     // nothing left after the designator
    });
}

TEST(CountryFile, RealFileWithoutWaeEntities)
{
    CCty cty;
    int count = cty.Load(kRealCty, 0);
    EXPECT_GT(count, 300);
    EXPECT_LT(count, 346);
    expectCases(cty, {
        {"4U1VIC", "OE", "4U1", 15, 28, 1},
        {"IT9ABC", "I", "IT9", 15, 28, 1},
        {"GB2ELH", "GM", "GB2", 14, 27, 1},
    });
    for (int i = 0; i < cty.GetCount(); ++i) {
        EXPECT_EQ(cty.GetEntity(i)->nEntity, i + 1);
        EXPECT_NE(cty.GetEntity(i)->szPrefix[0], '*');
    }
    EXPECT_EQ(cty.GetEntity(-1), nullptr);
    EXPECT_EQ(cty.GetEntity(count), nullptr);
}

TEST(CountryFile, CallAreasWhenTheRuleSetCountsThem)
{
    CCty cty;
    ASSERT_GT(cty.Load(kRealCty, 1), 0);
    struct { const char* call; const char* area; } cases[] = {
        {"RA9ABC", "UA9"}, {"UA9ABC", "UA9"}, {"7K1ABC", "JA1"}, {"KH7XX", "KH7"},
        {"K1ABC", "K1"},   {"S21AB", "S2"},   {"OH2BH", "OH2"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(lookup(cty, c.call).szCallArea, "") << c.call;
    ScopedRuleSet rules;
    rules->bCallAreaMults = 1;
    for (const auto& c : cases)
        EXPECT_STREQ(lookup(cty, c.call).szCallArea, c.area) << c.call;
}

TEST(CountryFile, EmptyCallLeavesTheRecordAlone)
{
    CCty cty;
    ASSERT_GT(cty.Load(kRealCty, 1), 0);
    tagCTY_ENTITY e;
    std::memset(&e, 0x5A, sizeof e);
    EXPECT_EQ(cty.Lookup("", &e, 1), 0);
    EXPECT_EQ(cty.LookupEntity("", &e), 0);
    EXPECT_EQ(e.nCqZone, 0x5A5A5A5A);
}

class CountryFileFixture : public ::testing::Test {
protected:
    int load(const std::string& text, int keepWae = 1)
    {
        qxtest::writeFile(dir.file("CTY.DAT"), text);
        return cty.Load(dir.file("CTY.DAT"), keepWae);
    }
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    CCty cty;
};

TEST_F(CountryFileFixture, ExactEntriesOverridesAndAliasOrder)
{
    ASSERT_EQ(load("United States: 05: 08: NA: 37.60: 91.87: 5.0: K:\r\n"
                   "    K,W,=K1ABC(4)[7]<40.5/75.25>{SA}~-4.5~,\r\n"
                   "    =K1ABD(3,=K1ABE[9](oops;\r\n"
                   "Test Land: 10: 11: AF: 1.0: 2.0: 3.0: XX:\r\n"
                   "   # a comment inside the block\r\n"
                   "   k1,=k1abf;\r\n"),
              2);
    auto e = lookup(cty, "K1ABC");
    EXPECT_STREQ(e.szPrefix, "K");
    EXPECT_EQ(e.nCqZone, 4);
    EXPECT_EQ(e.nItuZone, 7);
    EXPECT_DOUBLE_EQ(e.dLatitude, 40.5);
    EXPECT_DOUBLE_EQ(e.dLongitude, 75.25);
    EXPECT_EQ(e.nContinent, 3);
    EXPECT_DOUBLE_EQ(e.dUtcOffset, -4.5);
    EXPECT_STREQ(e.szWpxPrefix, "K1");

    e = lookup(cty, "K1ABD"); // unclosed override: nothing set
    EXPECT_STREQ(e.szPrefix, "K");
    EXPECT_EQ(e.nCqZone, 5);
    e = lookup(cty, "K1ABE"); // the closed override before the unclosed one stays
    EXPECT_EQ(e.nItuZone, 9);
    EXPECT_EQ(e.nCqZone, 5);

    // The longer alias (lower-case in the file) wins over K; the exact one over a prefix.
    EXPECT_STREQ(lookup(cty, "K1XYZ").szPrefix, "XX");
    EXPECT_STREQ(lookup(cty, "K1ABF").szPrefix, "XX");
    EXPECT_STREQ(lookup(cty, "K2ABC").szPrefix, "K");
    EXPECT_EQ(lookup(cty, "K1ABF").nEntity, 2);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CountryFileFixture, LaterPrefixAliasOfTheSameTextWinsAndExactKeepsFileOrder)
{
    ASSERT_EQ(load("One: 1: 1: EU: 0: 0: 0: AA1:\n AB1,=AB1X;\n"
                   "Two: 2: 2: EU: 0: 0: 0: AA2:\n AB1,=AB1X;\n"),
              2);
    EXPECT_STREQ(lookup(cty, "AB1Y").szPrefix, "AA2");
    EXPECT_STREQ(lookup(cty, "AB1X").szPrefix, "AA1");
}

// Calls resolved one after another in alphabetical order, as a master file's are, resolve
// as each would alone: a call sharing its first characters with the one before it may be
// matched by a longer alias, a shorter one, or none.
TEST_F(CountryFileFixture, CallsInTurnResolveAsEachAlone)
{
    auto fields = [](const tagCTY_ENTITY& e, int r) {
        return std::to_string(r) + " " + e.szPrefix + " " + e.szWpxPrefix + " " + e.szCallArea + " " +
               std::to_string(e.nEntity) + " " + std::to_string(e.nCqZone) + " " + std::to_string(e.nItuZone) + " " +
               std::to_string(e.nContinent) + " " + std::to_string(e.nAdif);
    };
    // `other` holds the same aliases: a look-up in it between two in `cty` makes each of
    // those a first one.
    auto expectSame = [&](const CCty& other, const std::vector<std::string>& calls) {
        std::vector<std::string> inTurn, alone;
        for (const std::string& call : calls) {
            int r = 0;
            const tagCTY_ENTITY e = lookup(cty, call.c_str(), &r);
            inTurn.push_back(call + ": " + fields(e, r));
        }
        for (const std::string& call : calls) {
            lookup(other, call.c_str());
            int r = 0;
            const tagCTY_ENTITY e = lookup(cty, call.c_str(), &r);
            alone.push_back(call + ": " + fields(e, r));
        }
        EXPECT_EQ(inTurn, alone);
    };

    const std::string aliases = "One: 1: 1: EU: 0: 0: 0: AA:\n AB,ABCD,ABCDEF,Q1;\n"
                                "Two: 2: 2: NA: 0: 0: 0: BB:\n ABC,ABCDX,=ABCDXY;\n";
    ASSERT_EQ(load(aliases), 2);
    CCty other;
    ASSERT_EQ(other.Load(dir.file("CTY.DAT"), 1), 2);
    expectSame(other, {"ABCDEFG", "ABCDEG", "ABCDXY", "ABCDXZ", "ABCE", "ABX", "AC", "AB", "Q1A", "Q2", "ABCDEF",
                       "ABCDE", "ABCDEFGHIJKLM", "ABCD1", "ABC"});

    ASSERT_EQ(cty.Load(kRealCty, 1), 346);
    ASSERT_EQ(other.Load(kRealCty, 1), 346);
    std::vector<std::string> master;
    std::ifstream in("/usr/share/hamradio-files/MASTER.SCP");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            master.push_back(line);
    ASSERT_GT(master.size(), 80000u);
    expectSame(other, master);
}

// The longest prefix alias that matches wins whatever the lengths of the aliases sharing
// its first characters: one character, a long one, one starting with a digit.
TEST_F(CountryFileFixture, LongestPrefixAliasWinsAtEveryLength)
{
    ASSERT_EQ(load("One: 1: 1: EU: 0: 0: 0: A:\n A;\n"
                   "Two: 2: 2: EU: 0: 0: 0: AB:\n AB,9X;\n"
                   "Five: 5: 5: EU: 0: 0: 0: AB12C:\n AB12C,9XY12;\n"
                   "Four: 4: 4: EU: 0: 0: 0: CD4:\n CD44;\n"),
              4);
    const std::pair<const char*, const char*> cases[] = {
        {"AB12CD", "AB12C"}, {"AB12C", "AB12C"}, {"AB12", "AB"}, {"AB1", "AB"}, {"AB", "AB"},
        {"AC1", "A"},        {"A", "A"},         {"CD44A", "CD4"}, {"CD4", ""},  {"9XY12A", "AB12C"},
        {"9XY1", "AB"},      {"ZZ1", ""},
    };
    for (const auto& [call, prefix] : cases)
        EXPECT_STREQ(lookup(cty, call).szPrefix, prefix) << call;
}

TEST_F(CountryFileFixture, DroppedEntitiesAdifNumbersAndSharedWaeAliases)
{
    const char* text = "# ADIF 206\n"
                       "Vienna Intl Ctr: 15: 28: EU: 48.20: -16.30: -1.0: *4U1V:\n"
                       "    =4U1VIC,=C7A;\n"
                       "# ADIF 999\n"
                       "Version: 1: 1: EU: 0: 0: 0: 0VER:\n"
                       "    =VER20230502,\n"
                       "    0V;\n"
                       "Austria: 15: 28: EU: 47.33: -13.33: -1.0: OE:\n"
                       "    OE,=4U1VIC,=OE1XYZ,=VERSION;\n";
    ASSERT_EQ(load(text, 1), 2);
    EXPECT_EQ(cty.GetEntity(0)->nAdif, 206);
    EXPECT_EQ(cty.GetEntity(1)->nAdif, 999); // a dropped entity leaves the number pending
    EXPECT_STREQ(lookup(cty, "4U1VIC").szPrefix, "4U1V");
    EXPECT_STREQ(lookup(cty, "C7A").szPrefix, "4U1V");
    EXPECT_STREQ(lookup(cty, "0V1AA").szPrefix, "");
    EXPECT_STREQ(lookup(cty, "VERSION").szPrefix, "");

    ASSERT_EQ(load(text, 0), 1);
    EXPECT_STREQ(lookup(cty, "4U1VIC").szPrefix, "OE");
    EXPECT_STREQ(lookup(cty, "C7A").szPrefix, "");
    EXPECT_EQ(cty.GetEntity(0)->nAdif, 999);
}

TEST_F(CountryFileFixture, ContinentOverridesOfTheRuleSet)
{
    const char* text = "Antarctica: 13: 74: SA: -90.00: 0.00: 0.0: CE9:\n CE9,KC4;\n"
                       "Chile: 12: 14: SA: -30: 71: 4: CE:\n CE;\n";
    ASSERT_EQ(load(text), 2);
    EXPECT_EQ(lookup(cty, "CE9AA").nContinent, 3);
    EXPECT_STREQ(CCty::GetContinentName(7), "");
    {
        ScopedRuleSet rules;
        rules->bCountryOverrides = 1;
        rules->mapCountryOverrides = {"CE9"};
        ASSERT_EQ(load(text), 2);
        EXPECT_EQ(lookup(cty, "KC4AAA").nContinent, 7);
        EXPECT_EQ(lookup(cty, "CE3AA").nContinent, 3);
        EXPECT_STREQ(CCty::GetContinentName(7), "AN");
    }
    struct { int code; const char* name; } names[] = {{0, ""}, {1, "EU"}, {2, "NA"}, {3, "SA"},
                                                      {4, "AF"}, {5, "AS"}, {6, "OC"}, {8, ""}};
    for (const auto& n : names) {
        EXPECT_STREQ(CCty::GetContinentName(n.code), n.name);
        if (n.code >= 1 && n.code <= 6) {
            EXPECT_EQ(CCty::ContinentFromText(n.name), n.code);
        }
    }
    EXPECT_EQ(CCty::ContinentFromText("ANT"), 7);
    EXPECT_EQ(CCty::ContinentFromText("xx"), 0);
    EXPECT_EQ(CCty::ContinentFromText("E"), 0);
}

TEST_F(CountryFileFixture, HeaderWithSevenFieldsFailsTheLoadWithItsLine)
{
    EXPECT_EQ(load("# comment\n"
                   "One: 1: 1: EU: 0: 0: 0: AA1:\n AB1;\n"
                   "\n"
                   "Broken: 1: 1: EU: 0: 0: AA2:\n AB2;\n"),
              -2);
    // The owner tells the user, with what follows from it for the log.
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(cty.LoadError().substr(0, cty.LoadError().find('\n')), "Error in file " + dir.file("CTY.DAT") + " in line 5");
    EXPECT_NE(cty.LoadError().find("eight fields separated by \":\""), std::string::npos) << cty.LoadError();
    EXPECT_EQ(cty.GetCount(), 0);
    EXPECT_STREQ(lookup(cty, "AB1X").szPrefix, "");
}

namespace {
// The process's resident memory in kB ("VmRSS") or its peak since the last reset ("VmHWM").
long residentKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0 && line[std::strlen(field)] == ':')
            return std::stol(line.substr(std::strlen(field) + 1));
    return -1;
}
} // namespace

// A file fifty times Debian's, of valid countries over and over, is refused with nothing
// loaded, and without the memory reading it would take (some hundreds of megabytes).
TEST_F(CountryFileFixture, ACountryFileFarLargerThanAnyIsRefusedInLittleMemory)
{
    {
        const std::string real = qxtest::readFile(kRealCty);
        std::ofstream out(dir.file("CTY.DAT"), std::ios::binary);
        for (int i = 0; i < 50; ++i)
            out << real;
    }
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5"; // the peak starts again from what is resident now
    }
    const long before = residentKb("VmRSS");
    ASSERT_GT(before, 0);
    const int loaded = cty.Load(dir.file("CTY.DAT"), 1);
    const long peak = residentKb("VmHWM");
    EXPECT_LT(peak - before, 16 * 1024) << "kB more at the peak";
    ASSERT_EQ(loaded, -2);
    EXPECT_EQ(cty.LoadError(), "The file " + dir.file("CTY.DAT") +
                                   " is larger than a country file can be (8 MB).\nIt is not a country file, or it is damaged.");
    EXPECT_EQ(cty.GetCount(), 0);
    EXPECT_TRUE(boxes.boxes.empty()); // the owner tells the user
    // A device that never ends is read no further than a country file can go.
    EXPECT_EQ(cty.Load("/dev/zero", 1), -2);
    EXPECT_NE(cty.LoadError().find("larger than a country file"), std::string::npos) << cty.LoadError();
}

// The last country's prefixes end with ";"; a file that ends before it is cut short, and
// is refused at its last line whatever the country kept or dropped.
TEST_F(CountryFileFixture, AFileThatEndsInsideACountryIsRefusedAtItsLastLine)
{
    const char* const whole = "One: 1: 1: EU: 0: 0: 0: AA1:\n AB1;\n";
    const struct {
        std::string text;
        int keepWae;
        const char* where; // what follows the file's name
    } cases[] = {
        {std::string(whole) + "Two: 1: 1: EU: 0: 0: 0: AA2:\n AB2,\n AB3", 1,
         " in line 5\nThe file ends inside the country that begins in line 3 (\"Two\")"},
        {std::string(whole) + "Two: 1: 1: EU: 0: 0: 0: AA2:\n\n", 1,
         " in line 4\nThe file ends inside the country that begins in line 3 (\"Two\")"},
        {std::string(whole) + "# ADIF 5\nTwo: 1: 1: EU: 0: 0: 0: A", 1,
         " in line 4\nThe file ends inside the country that begins in line 4 (\"Two\")"},
        {std::string(whole) + "Dropped: 1: 1: EU: 0: 0: 0: *AA3:\n AB3,\n", 0,
         " in line 4\nThe file ends inside the country that begins in line 3 (\"Dropped\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(load(c.text, c.keepWae), -2);
        EXPECT_EQ(cty.LoadError().rfind("Error in file " + dir.file("CTY.DAT") + c.where, 0), 0u) << cty.LoadError();
        EXPECT_EQ(cty.GetCount(), 0);
        EXPECT_STREQ(lookup(cty, "AB1X").szPrefix, "");
    }
    EXPECT_EQ(load(whole), 1);
    EXPECT_EQ(load(std::string(whole) + "Dropped: 1: 1: EU: 0: 0: 0: *AA3:\n AB3;", 0), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CountryFileFixture, MissingAndUnreadableFiles)
{
    EXPECT_EQ(cty.Load(dir.file("NONE.DAT"), 1), -1);
    EXPECT_TRUE(boxes.boxes.empty());
    // A folder opens but cannot be read.
    ASSERT_EQ(::mkdir(dir.file("FOLDER.DAT").c_str(), 0700), 0);
    EXPECT_EQ(cty.Load(dir.file("FOLDER.DAT"), 1), -2);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(cty.LoadError().rfind("Error opening file CTY.DAT.\n\nOperation canceled! [", 0), 0u);
    EXPECT_NE(cty.LoadError().find(dir.file("FOLDER.DAT")), std::string::npos) << cty.LoadError();
    EXPECT_EQ(cty.Load(dir.file("NONE.DAT"), 1), -1);
    EXPECT_EQ(cty.LoadError(), "");
}
