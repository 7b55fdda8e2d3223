/*
 * Runs one sequence of load, look-up and free over four country-data modules through a table of
 * function pointers, then queries the entity lists of CIS and EEC directly. Each test writes its
 * own data files below a temporary data root, loads them and compares the entity that a callsign
 * resolves to. The load functions take no handle, so the tables belong to the modules and outlast
 * a test unless they are freed. Message boxes are recorded, which lets the tests count the errors
 * reported to the user.
 */
#include "refdata/secondary_country_files.h"

#include "app/qx_app.h"
#include "refdata/country_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Belarus and Region Two share the primary prefix EU, so file order decides a search by prefix.
// Region Two holds only exact calls, marked "=", and both would also fit Belarus's prefix EW.
const char* const kRegions = "Ukraine: 16: 29: EU: 50.0: -30.0: -2.0: UR:\n"
                             "    UR,US,UT,EM;\n"
                             "Belarus: 16: 29: EU: 53.9: -27.6: -3.0: EU:\n"
                             "    EU,EV,EW;\n"
                             "Region Two: 16: 29: EU: 53.9: -27.6: -3.0: EU:\n"
                             "    =EW2XYZ,=EW2ABCDEFGHIJ;\n";

struct Module {
    const char* file;
    int (*load)();
    void (*free)();
    int (*lookup)(const char*, tagCTY_ENTITY*);
};

const Module kModules[] = {
    {"CTY_CIS.DAT", CIS_load, CIS_free, CIS_lookupCallsign},
    {"CTY_EEC.DAT", EEC_load, EEC_free, EEC_lookupCallsign},
    {"CTY_LUPROV.DAT", LUPROV_load, LUPROV_free, CTY_lookupLuProvince},
    {"CTY_OBL.DAT", OBL_load, OBL_free, OBL_lookupCallsign},
};

class SecondaryFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QxApp().SetDataRoot(dir.path())); }
    void TearDown() override
    {
        // Modules that a test left unloaded or has already freed are freed here too, so free must
        // accept being called at any time.
        for (const auto& m : kModules)
            m.free();
    }
    void writeCountryFile(const std::string& name, const std::string& text)
    {
        qxtest::writeFile(QxApp().GetCountryFilesPath() + name, text);
    }
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
};

} // namespace

TEST_F(SecondaryFiles, EachModuleLoadsLooksUpAndFrees)
{
    for (const auto& m : kModules) {
        SCOPED_TRACE(m.file);
        tagCTY_ENTITY e;
        // The fill pattern makes a stray write visible: four bytes of 0x5A read back as 0x5A5A5A5A
        // in nCqZone if a failed look-up leaves the entity alone.
        std::memset(&e, 0x5A, sizeof e);
        EXPECT_EQ(m.lookup("UR5ABC", &e), 0); // never loaded: out untouched
        EXPECT_EQ(e.nCqZone, 0x5A5A5A5A);

        // The file is written as cty_cis.dat, for example, while the module is known by
        // CTY_CIS.DAT, so loading has to ignore letter case.
        std::string lower = m.file;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(c));
        writeCountryFile(lower, kRegions);
        EXPECT_EQ(m.load(), 1);
        EXPECT_EQ(m.load(), 1); // a second load replaces the table
        EXPECT_EQ(m.lookup("UT7QQ", &e), 1);
        EXPECT_STREQ(e.szPrefix, "UR");
        // The exact call EW2XYZ has to win over the prefix EW, and still match with /P appended;
        // otherwise the answer would be Belarus.
        EXPECT_EQ(m.lookup("EW2XYZ/P", &e), 1);
        EXPECT_STREQ(e.szName, "Region Two");
        // Dropping the final K of this 14-character call leaves EW2ABCDEFGHIJ, an exact call of
        // Region Two. Uncut, it would fit only the prefix EW.
        EXPECT_EQ(m.lookup("EW2ABCDEFGHIJK", &e), 1); // only 13 characters are read
        EXPECT_STREQ(e.szName, "Region Two");
        EXPECT_EQ(m.lookup("K1ABC", &e), 0);

        m.free();
        std::memset(&e, 0x5A, sizeof e);
        EXPECT_EQ(m.lookup("UT7QQ", &e), 0);
        EXPECT_EQ(e.nCqZone, 0x5A5A5A5A);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SecondaryFiles, MissingOrEmptyFileTellsTheUserAndFindsNothing)
{
    for (const auto& m : kModules) {
        SCOPED_TRACE(m.file);
        // The recorder is shared by the whole loop, so it is emptied for each module to let the
        // counts below run 1, 2, 3.
        boxes.boxes.clear();
        EXPECT_EQ(m.load(), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // The file, what it is for and where it goes.
        const std::string& text = boxes.boxes[0].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), std::string("Unable to open the file ") + m.file + ".");
        EXPECT_NE(text.find(std::string("\n\n") + m.file + ": "), std::string::npos) << text;
        EXPECT_NE(text.find("(country-file format"), std::string::npos) << text;
        EXPECT_NE(text.find("Put it in " + QxApp().GetCountryFilesPath() + " (any letter case)."), std::string::npos) << text;
        // Not fatal: what still works is said.
        EXPECT_EQ(text.find("Fatal"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\n\nThe log opens and QSOs are logged without ") + m.file),
                  std::string::npos) << text;
        tagCTY_ENTITY e;
        EXPECT_EQ(m.lookup("UT7QQ", &e), 0);

        // A file that can be opened but defines no entity counts as a failed load and brings up a
        // second box.
        writeCountryFile(m.file, "# nothing but a comment\n");
        EXPECT_EQ(m.load(), 0);
        EXPECT_EQ(boxes.boxes.size(), 2u);

        // A malformed file is reported once, with its line, and the program goes on.
        writeCountryFile(m.file, "Broken: 1: 2: EU:\n  XX;\n");
        EXPECT_EQ(m.load(), 0);
        ASSERT_EQ(boxes.boxes.size(), 3u);
        EXPECT_NE(boxes.boxes[2].text.find("in line 1"), std::string::npos);
    }
}

TEST_F(SecondaryFiles, CisAndEecQueries)
{
    writeCountryFile("CTY_CIS.DAT", kRegions);
    writeCountryFile("CTY_EEC.DAT", kRegions);
    EXPECT_EQ(CIS_getCount(), 0);
    EXPECT_EQ(CIS_findByPrefix("EU"), nullptr);
    ASSERT_EQ(CIS_load(), 1);
    ASSERT_EQ(EEC_load(), 1);
    EXPECT_EQ(CIS_getCount(), 3);
    EXPECT_EQ(EEC_getCount(), 3);
    ASSERT_NE(CIS_getEntity(1), nullptr);
    EXPECT_STREQ(CIS_getEntity(1)->szPrefix, "UR");
    EXPECT_STREQ(EEC_getEntity(3)->szName, "Region Two");
    // Entity numbers run from 1 to the count, here 3, so 0 and 4 both give null.
    EXPECT_EQ(CIS_getEntity(0), nullptr);
    EXPECT_EQ(EEC_getEntity(4), nullptr);

    ASSERT_NE(CIS_findByPrefix("EU"), nullptr);
    EXPECT_STREQ(CIS_findByPrefix("EU")->szName, "Belarus"); // the first in file order
    EXPECT_EQ(CIS_findByPrefix(""), nullptr);
    EXPECT_EQ(CIS_findByPrefix("E"), nullptr);
    // Only the primary prefix counts here: US is in Ukraine's prefix list, yet it is not known as
    // a prefix of its own.
    EXPECT_EQ(CIS_isKnownPrefix("UR"), 1);
    EXPECT_EQ(CIS_isKnownPrefix("US"), 0);
}
